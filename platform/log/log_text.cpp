#include "log_text.h"

namespace orv::runlog {

namespace {

void appendDigits(std::string& out, unsigned long value, std::size_t minimumWidth) {
    char digits[20];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < sizeof digits);
    for (std::size_t i = n; i < minimumWidth; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

bool isControl(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Windows-1252's 0x80 to 0x9F in Unicode (its five unused codes as the C1
// controls, as Windows reads them).
constexpr unsigned short kHighCodes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The small letter of each capital that Windows-1252 holds.
unsigned lowerCase(unsigned code) noexcept {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) return code + 0x20;
    if (code == 0x152 || code == 0x160 || code == 0x17D) return code + 1;
    return code == 0x178 ? 0xFF : code;
}

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    if (code >= 0x800) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    } else {
        out += static_cast<char>(0xC0 | code >> 6);
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

void appendValue(std::string& out, std::string_view value) {
    const bool cut = value.size() > kMaxValue;
    if (cut) value = value.substr(0, kMaxValue);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
            out += "\r\n  ";
        } else if (c != '\t' && isControl(c)) {
            out += '?';
        } else {
            out += c;
        }
    }
    if (cut) out += " (...)";
}

}  // namespace

void AppendBlockHeader(std::string& block, const Timestamp& t, std::string_view about) {
    block += kBlockStart;
    appendDigits(block, t.year, 4);
    block += '-';
    appendDigits(block, t.month, 2);
    block += '-';
    appendDigits(block, t.day, 2);
    block += ' ';
    appendDigits(block, t.hour, 2);
    block += ':';
    appendDigits(block, t.minute, 2);
    block += ':';
    appendDigits(block, t.second, 2);
    block += " (";
    block.append(about.data(), about.size());
    block += ") ===\r\n";
}

void AppendItem(std::string& block, std::string_view label, std::string_view value) {
    block.append(label.data(), label.size());
    block += ": ";
    appendValue(block, value);
    block += "\r\n";
}

std::string Folded(std::string_view text, bool utf8) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = static_cast<unsigned char>(text[i]);
        const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (!utf8 && code >= 0x80 && code < 0xA0) {
            code = kHighCodes[code - 0x80];
        } else if (utf8 && code >= 0xC2 && code <= 0xDF && (next & 0xC0) == 0x80) {
            code = (code & 0x1F) << 6 | (next & 0x3F);
            ++i;
        } else if (utf8 && code >= 0x80) {
            out += text[i];
            continue;
        }
        appendUtf8(out, lowerCase(code));
    }
    return out;
}

bool HoldsSecret(std::string_view text, const std::vector<std::string>& foldedSecrets) {
    if (foldedSecrets.empty()) return false;
    const std::string asText = Folded(text, false);
    const std::string asUtf8 = Folded(text, true);
    for (const std::string& secret : foldedSecrets)
        if (asText.find(secret) != std::string::npos || asUtf8.find(secret) != std::string::npos) return true;
    return false;
}

std::size_t FirstWholeBlock(std::string_view tail) {
    constexpr char marker[] = "\r\n=== ";
    static_assert(std::string_view(marker).substr(2) == kBlockStart);
    const std::size_t at = tail.find(marker, 0, sizeof marker - 1);
    return at == std::string_view::npos ? tail.size() : at + 2;
}

}  // namespace orv::runlog
