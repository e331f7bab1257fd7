// The title an application carries until the program sets its own.
#pragma once
#include <string>

namespace orv {

// From the executable's path (already converted to the ANSI code page): the
// file name after the last "\", cut at its first ".", every letter from the
// second character on in lower case (Windows-1252).
std::string DefaultTitleFromPath(const std::string& ansiPath);

}  // namespace orv
