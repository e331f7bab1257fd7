/*
 * Splits definitions text into physical lines, trims each, and lets a bracketed header open a
 * section that collects the lines after it. Lookups then work on that list: among sections of the
 * same name the last wins, among lines of the same key the first. Names and keys match byte by
 * byte, with only A-Z folded.
 */
#include "plain_definitions.h"

namespace orv::fuzz {

namespace {

// Without the cast, bytes from 0x80 up would count as blank where char is signed.
bool blank(char c) { return static_cast<unsigned char>(c) <= 32; }

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// The physical lines up to the first NUL; CR, LF and CR LF each end one.
std::vector<std::string> physicalLines(std::string_view text) {
    // Starts with one line, so empty text or a final line end leaves an empty line, which
    // plainSections skips.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

std::string plainTrim(std::string_view text) {
    std::string out(text);
    while (!out.empty() && blank(out.back())) out.pop_back();
    size_t first = 0;
    while (first < out.size() && blank(out[first])) ++first;
    return out.substr(first);
}

bool plainSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
    return true;
}

std::string flipCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

std::vector<PlainSection> plainSections(std::string_view text) {
    std::vector<PlainSection> sections;
    for (const std::string& physical : physicalLines(text)) {
        const std::string line = plainTrim(physical);
        if (line.empty() || line[0] == ';') continue;
        // "[]" passes too and opens a section with an empty name.
        if (line.size() >= 2 && line[0] == '[' && line[line.size() - 1] == ']') {
            sections.push_back({plainTrim(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        if (sections.empty()) continue;  // before the first section
        const size_t eq = line.find('=');
        // Only the first '=' splits: "a = b = c" becomes "a=b = c".
        sections.back().lines.push_back(eq == std::string::npos
                                            ? line
                                            : plainTrim(line.substr(0, eq)) + "=" + plainTrim(line.substr(eq + 1)));
    }
    return sections;
}

std::vector<std::string> plainSectionLines(const std::vector<PlainSection>& sections, std::string_view name) {
    // No early exit: a later section replaces an earlier one of that name, and their lines are not
    // merged.
    const PlainSection* last = nullptr;
    for (const PlainSection& section : sections)
        if (plainSameText(section.name, name)) last = &section;
    return last ? last->lines : std::vector<std::string>();
}

std::vector<std::string> plainSectionLines(std::string_view text, std::string_view name) {
    return plainSectionLines(plainSections(text), name);
}

std::optional<std::string> plainValue(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        // "key=" gives an empty text, not nullopt, and still hides later lines with that key.
        if (eq != std::string::npos && plainSameText(line.substr(0, eq), key)) return line.substr(eq + 1);
    }
    return std::nullopt;
}

}  // namespace orv::fuzz
