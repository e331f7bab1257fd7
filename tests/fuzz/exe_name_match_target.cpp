// The leftover-name matcher against outside names and executable paths. The
// input is a name, a line feed, then a candidate (no line feed: an empty
// candidate). The mode and the verdict must be those of a plain second
// reading of the rules; and the system's fixed buffers are read up to their
// first NUL and never past their end.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plain_definitions.h"
#include "platform/classes/text.h"
#include "process/exe_name_match.h"

namespace {

bool folderMark(char c) { return c == '\\' || c == ':'; }

std::string_view plainFileName(std::string_view text) {
    size_t start = text.size();
    while (start > 0 && !folderMark(text[start - 1])) --start;
    return text.substr(start);
}

bool plainMatch(std::string_view name, std::string_view candidate) {
    const bool wholePath = std::any_of(name.begin(), name.end(), folderMark);
    return orv::fuzz::plainSameText(wholePath ? candidate : plainFileName(candidate), name);
}

// The text in a system buffer of `capacity` bytes, cut to fit and not
// NUL-terminated when it fills the buffer; read from an exactly sized block.
void checkBounded(std::string_view text, size_t capacity) {
    const auto buffer = std::make_unique<char[]>(capacity);  // zeroed
    std::copy_n(text.begin(), std::min(text.size(), capacity), buffer.get());
    const std::string_view expected = text.substr(0, std::min({text.find('\0'), text.size(), capacity}));
    FUZZ_CHECK(orv::boundedText(buffer.get(), capacity) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string_view name = input.substr(0, split);
    const std::string_view candidate = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    FUZZ_CHECK(orv::fileNamePart(name) == plainFileName(name));
    FUZZ_CHECK(orv::fileNamePart(candidate) == plainFileName(candidate));
    const orv::ExeNameMatcher matcher(name);
    FUZZ_CHECK(matcher.wholePath() == std::any_of(name.begin(), name.end(), folderMark));
    FUZZ_CHECK(matcher.matches(candidate) == plainMatch(name, candidate));
    FUZZ_CHECK(orv::sameText(name, candidate) == orv::fuzz::plainSameText(name, candidate));

    // A name always matches itself and itself in the other letter case; a
    // bare name also in any folder.
    FUZZ_CHECK(matcher.matches(name));
    FUZZ_CHECK(matcher.matches(orv::fuzz::flipCase(name)));
    FUZZ_CHECK(matcher.matches(orv::fuzz::flipCase(candidate)) == matcher.matches(candidate));
    if (!matcher.wholePath()) FUZZ_CHECK(matcher.matches("C:\\" + std::string(candidate) + "\\" + std::string(name)));

    // The 95 family's 260-byte executable text, the NT family's 300-byte path.
    checkBounded(candidate, 260);
    checkBounded(candidate, 300);
    checkBounded(candidate, 1);
    return 0;
}
