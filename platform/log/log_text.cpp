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

}  // namespace

void AppendHeader(std::string& block, const Timestamp& t, unsigned long processId) {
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
    block += " (processo ";
    appendDigits(block, processId, 1);
    block += ") ===\r\n";
}

void AppendValue(std::string& out, std::string_view value) {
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

void AppendItem(std::string& block, std::string_view label, std::string_view value) {
    block.append(label.data(), label.size());
    block += ": ";
    AppendValue(block, value);
    block += "\r\n";
}

void ConcealIn(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
}

std::size_t FirstWholeBlock(std::string_view tail) {
    constexpr char marker[] = "\r\n=== ";
    static_assert(std::string_view(marker).substr(2) == kBlockStart);
    const std::size_t at = tail.find(marker, 0, sizeof marker - 1);
    return at == std::string_view::npos ? tail.size() : at + 2;
}

}  // namespace orv::runlog
