/*
 * Extracts one named section from INI-style text. ReadDefinitionSection loads the file and hands
 * its text to DefinitionSectionLines, which walks it line by line, switching collection on or off
 * at each section header. What it returns is already trimmed, so callers can look keys up without
 * handling stray blanks.
 */
#include "definitions_file.h"

#include "platform/classes/text.h"
#include "platform/os/file.h"

namespace orv {

namespace {

// Splits at CR, LF or CR LF; calls `line` for each line, the last one included.
template <class F>
void forEachLine(std::string_view text, F line) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        line(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text that ends with a line break yields no extra empty line here.
    if (start < text.size()) line(text.substr(start));
}

// Two characters at least, so that a lone "[" is no header and the caller can strip both brackets.
bool isSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Only the first '=' divides key from value: "a = b = c" becomes "a=b = c".
std::string storedForm(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::string(line);
    std::string stored(trim(line.substr(0, eq)));
    stored += '=';
    stored += trim(line.substr(eq + 1));
    return stored;
}

}  // namespace

std::vector<std::string> DefinitionSectionLines(std::string_view text, std::string_view section) {
    text = text.substr(0, text.find('\0'));  // a NUL ends the text
    std::vector<std::string> lines;
    bool inWanted = false;
    forEachLine(text, [&](std::string_view raw) {
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';') return;
        if (isSectionHeader(line)) {
            inWanted = sameText(trim(line.substr(1, line.size() - 2)), section);
            if (inWanted) lines.clear();  // a later section of the same name replaces it
            return;
        }
        if (inWanted) lines.push_back(storedForm(line));
    });
    return lines;
}

std::vector<std::string> ReadDefinitionSection(const std::string& path, std::string_view section) {
    return DefinitionSectionLines(readWholeFileDenyWrite(path), section);
}

}  // namespace orv
