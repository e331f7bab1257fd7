// Reading a whole file at once.
#pragma once
#include <string>

namespace orv {

// Reads the whole file as bytes, opened for reading with writing by others
// denied (on Windows). Throws SystemError when it cannot be opened or read.
std::string readWholeFileDenyWrite(const std::string& path);

}  // namespace orv
