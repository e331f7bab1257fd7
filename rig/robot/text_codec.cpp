/*
 * Converts between raw bytes and the two printable forms used on the command line and in output
 * lines. Both decoders go through byteFromHex, so they take upper- and lower-case digits alike and
 * throw on anything else. No function gives a byte a meaning of its own, so NULs and bytes from
 * any code page pass through.
 */
#include "text_codec.h"

#include <stdexcept>

namespace robot {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char byteFromHex(char high, char low) {
    int h = hexDigit(high);
    int l = hexDigit(low);
    if (h < 0 || l < 0) throw std::runtime_error("bad hex digits in escaped text");
    return static_cast<char>(h * 16 + l);
}

}  // namespace

std::string escapeBytes(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Unsigned, because a negative char would break both the range test and the digit index:
        // 0xC7 gives digits[12] and digits[7], hence "%C7".
        auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%') {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%41" has size 3 and passes with i = 0, "%4" has size 2 and
        // throws.
        if (i + 2 >= text.size())
            throw std::runtime_error("escaped text ends inside %XX");
        out += byteFromHex(text[i + 1], text[i + 2]);
        i += 2;
    }
    return out;
}

std::string decodeHex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::runtime_error("hex text has an odd length");
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) out += byteFromHex(hex[i], hex[i + 1]);
    return out;
}

}  // namespace robot
