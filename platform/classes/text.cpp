/*
 * Compares and trims text byte by byte without consulting the locale.
 */
#include "text.h"

namespace orv {

namespace {
char upperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Without the cast, bytes from 128 up would be negative where char is signed, and would be trimmed
// as blanks.
bool isTrimmed(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

bool sameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

std::string_view trim(std::string_view s) noexcept {
    size_t begin = 0, end = s.size();
    while (begin < end && isTrimmed(s[begin])) ++begin;
    while (end > begin && isTrimmed(s[end - 1])) --end;
    // Text of blanks only gives an empty view. The result refers to the caller's characters, which
    // must outlive it.
    return s.substr(begin, end - begin);
}

}  // namespace orv
