// Which running executables count as "the same name": pure text rules, no
// system calls, so they build and are tested on any platform.
#pragma once
#include <cstddef>
#include <string_view>

namespace orv {

// What follows the last '\' or ':' of the text (the whole text when it has neither).
std::string_view fileNamePart(std::string_view text) noexcept;

// The text in a fixed system buffer: up to its first NUL, at most `capacity` bytes.
std::string_view boundedText(const char* buffer, std::size_t capacity) noexcept;

// Matches candidates against one name. The mode is fixed when the matcher is
// made: a name with a folder part is compared with the candidate's whole path,
// a bare file name only with the candidate's file-name part. Names compare as
// sameText does (platform/classes/text.h): a-z as A-Z, every other byte,
// accented letters of the 8-bit code page included, exactly.
class ExeNameMatcher {
public:
    explicit ExeNameMatcher(std::string_view name) noexcept;

    bool wholePath() const noexcept { return wholePath_; }
    bool matches(std::string_view candidate) const noexcept;

private:
    std::string_view name_;
    bool wholePath_;
};

}  // namespace orv
