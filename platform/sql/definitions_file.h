// The INI-style definitions files of the database access layer
// (dbxconnections.ini, dbxdrivers.ini).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The lines of the section named `section` (letter case of a-z aside; the last
// of two such sections counts), in file order: "key=value" lines with key and
// value trimmed, other lines as they are. Empty when there is no such section.
std::vector<std::string> DefinitionSectionLines(std::string_view text, std::string_view section);

// Reads the whole file at once, opened with writing by others denied, and
// returns that section's lines. Throws orv::Error when the file cannot be read.
std::vector<std::string> ReadDefinitionSection(const std::string& path, std::string_view section);

}  // namespace orv
