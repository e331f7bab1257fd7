// Small rules on 8-bit text, shared by the layers and the program (orv_text,
// which depends on nothing).
#pragma once
#include <string>
#include <string_view>

namespace orv {

// Equal ignoring the letter case of a-z/A-Z only; every other byte must match.
bool sameText(std::string_view a, std::string_view b) noexcept;

// Drops leading and trailing characters with codes up to 32.
std::string_view trim(std::string_view s) noexcept;

}  // namespace orv
