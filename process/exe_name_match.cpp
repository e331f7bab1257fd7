/*
 * Cuts file names out of paths and buffers and compares them with one wanted name.
 */
#include "exe_name_match.h"

#include "platform/classes/text.h"

namespace orv {

std::string_view fileNamePart(std::string_view text) noexcept {
    const std::size_t last = text.find_last_of("\\:");
    return last == std::string_view::npos ? text : text.substr(last + 1);
}

std::string_view boundedText(const char* buffer, std::size_t capacity) noexcept {
    std::size_t length = 0;
    while (length < capacity && buffer[length] != '\0') ++length;
    return std::string_view(buffer, length);
}

// A folder part makes the name longer than its file part: "C:a.exe" has 7 characters against 5.
// Only a view is kept, so the text must outlive the matcher.
ExeNameMatcher::ExeNameMatcher(std::string_view name) noexcept
    : name_(name), wholePath_(fileNamePart(name).size() != name.size()) {}

bool ExeNameMatcher::matches(std::string_view candidate) const noexcept {
    return sameText(wholePath_ ? candidate : fileNamePart(candidate), name_);
}

}  // namespace orv
