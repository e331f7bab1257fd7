#include "exe_name_match.h"

namespace orv {

namespace {

char foldAsciiLower(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string_view fileNamePart(std::string_view text) noexcept {
    const std::size_t last = text.find_last_of("\\:");
    return last == std::string_view::npos ? text : text.substr(last + 1);
}

bool sameExeName(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAsciiLower(a[i]) != foldAsciiLower(b[i])) return false;
    }
    return true;
}

std::string_view boundedText(const char* buffer, std::size_t capacity) noexcept {
    std::size_t length = 0;
    while (length < capacity && buffer[length] != '\0') ++length;
    return std::string_view(buffer, length);
}

ExeNameMatcher::ExeNameMatcher(std::string_view name) noexcept
    : name_(name), wholePath_(fileNamePart(name).size() != name.size()) {}

bool ExeNameMatcher::matches(std::string_view candidate) const noexcept {
    return sameExeName(wholePath_ ? candidate : fileNamePart(candidate), name_);
}

}  // namespace orv
