/*
 * Builds a block by appending to the caller's string, the header first and then the items, whose
 * values are cleaned so that none can look like a new block. Folding brings texts and secrets to
 * the same small-letter UTF-8, so that looking for a secret is a plain byte search. The marker
 * that opens a header is also what finds the first whole block in a log's tail. No state is kept
 * between calls.
 */
#include "log_text.h"

#include <algorithm>

namespace orv::runlog {

namespace {

// `value`'s last `width` digits into `at`, zeros before it.
void putDigits(char* at, unsigned long value, int width) {
    while (width-- > 0) {
        at[width] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as control
// characters.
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
    // 0xD7 is the multiplication sign, which has no small letter.
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) return code + 0x20;
    if (code == 0x152 || code == 0x160 || code == 0x17D) return code + 1;
    return code == 0x178 ? 0xFF : code;
}

// Takes codes up to 0xFFFF, three bytes at most: 0x20AC becomes E2 82 AC.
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
    // The limit counts bytes of the input; the indents added below can make the output longer.
    const bool cut = value.size() > kMaxValue;
    if (cut) value = std::string_view(value.data(), kMaxValue);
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

// What ends a name in the texts HoldsSecret is shown.
constexpr char kNameEnds[] = "\\/:\n";

// Whether the secret at `at` of `folded` lies inside a name of `shown`,
// longer than the secret, that `folded` holds there too.
bool insideAShownName(std::string_view folded, std::size_t at, std::string_view secret, std::string_view shown) {
    for (std::size_t begin = 0; begin < shown.size();) {
        const std::size_t end = std::min(shown.find_first_of(kNameEnds, begin), shown.size());
        const std::string_view name(shown.data() + begin, end - begin);
        begin = end + 1;
        // The first place of the name that could end at or past the secret's end.
        const std::size_t from = at + secret.size() > name.size() ? at + secret.size() - name.size() : 0;
        // A secret of 4 bytes at 10 and a name of 10 bytes give from = 4; the name found at 8
        // covers 8 to 17, so the secret is inside it. A first match past `at`, or npos, fails the
        // comparison.
        if (name.size() > secret.size() && name.find(secret) != std::string_view::npos && folded.find(name, from) <= at)
            return true;
    }
    return false;
}

}  // namespace

// `about` goes in as it is, unlike an item's value, so it must hold no line break.
void AppendBlockHeader(std::string& block, const Timestamp& t, std::string_view about) {
    char time[] = "0000-00-00 00:00:00 (";
    putDigits(time, t.year, 4);
    putDigits(time + 5, t.month, 2);
    putDigits(time + 8, t.day, 2);
    putDigits(time + 11, t.hour, 2);
    putDigits(time + 14, t.minute, 2);
    putDigits(time + 17, t.second, 2);
    (block += kBlockStart).append(time, sizeof time - 1).append(about.data(), about.size()) += ") ===\r\n";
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
            // C3 84 gives 0xC4, whose small letter 0xE4 is written back as C3 A4.
            code = (code & 0x1F) << 6 | (next & 0x3F);
            ++i;
        } else if (utf8 && code >= 0x80) {
            // Longer sequences pass byte by byte; no capital that lowerCase changes needs more
            // than two bytes.
            out += text[i];
            continue;
        }
        appendUtf8(out, lowerCase(code));
    }
    return out;
}

// The text's encoding is not known here, so it is folded both ways. One occurrence outside the
// shown names is enough, so the search goes on past covered ones, a byte at a time.
bool HoldsSecret(std::string_view text, const std::vector<std::string>& foldedSecrets, std::string_view shown) {
    if (foldedSecrets.empty()) return false;
    for (const bool utf8 : {false, true}) {
        const std::string text8 = Folded(text, utf8);
        const std::string_view folded = text8;
        for (const std::string_view secret : foldedSecrets)
            for (std::size_t at = folded.find(secret); at != std::string_view::npos; at = folded.find(secret, at + 1))
                if (!insideAShownName(folded, at, secret, shown)) return true;
    }
    return false;
}

std::size_t FirstWholeBlock(std::string_view tail) {
    constexpr char marker[] = "\r\n=== ";
    // Changing kBlockStart alone stops the build here.
    static_assert(std::string_view(marker).substr(2) == kBlockStart);
    const std::size_t at = tail.find(marker, 0, sizeof marker - 1);
    // In "x\r\n=== " the marker is at 1 and the block starts at 3.
    return at == std::string_view::npos ? tail.size() : at + 2;
}

}  // namespace orv::runlog
