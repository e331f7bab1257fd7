// A second, deliberately plain reading of the definitions-file rules, written
// apart from the program's reader so that fuzzing can compare the two.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::fuzz {

struct PlainSection {
    std::string name;                // trimmed text between the brackets
    std::vector<std::string> lines;  // "key=value" lines with key and value trimmed, others trimmed
};

// Drops leading and trailing bytes with codes up to 32.
std::string plainTrim(std::string_view text);

// Equal length, equal bytes once A-Z are folded to a-z.
bool plainSameText(std::string_view a, std::string_view b);

// Swaps the letter case of a-z and A-Z, every other byte kept.
std::string flipCase(std::string_view text);

// Every section of the text in file order, two of the same name kept apart.
std::vector<PlainSection> plainSections(std::string_view text);

// The lines of the last section named `name` (letter case of a-z aside), or none.
std::vector<std::string> plainSectionLines(const std::vector<PlainSection>& sections, std::string_view name);
std::vector<std::string> plainSectionLines(std::string_view text, std::string_view name);

// The text after the first '=' of the first line whose text before it equals
// `key` (letter case aside); nothing when no line has that key.
std::optional<std::string> plainValue(const std::vector<std::string>& lines, std::string_view key);

}  // namespace orv::fuzz
