// Window texts are 8-bit bytes; on the robot's command line and in its output
// they travel escaped so that nothing (code pages, line ends, spaces) alters them.
#pragma once
#include <string>
#include <string_view>

namespace robot {

// Bytes up to the space, from 0x7F up, and '%' become %XX (upper-case hex);
// every other byte stays as it is. Reversible by unescapeBytes.
std::string escapeBytes(std::string_view bytes);

// Undoes escapeBytes; a '%' not followed by two hex digits is an error.
std::string unescapeBytes(std::string_view text);

// Plain hex, two digits per byte ("C741" -> "\xC7" "A").
std::string decodeHex(std::string_view hex);

}  // namespace robot
