// Where the running program lives.
#pragma once
#include <string>

namespace orv {

// The full path of the running executable, as the system gives it. Throws
// SystemError when the system gives none, or only the start of a path too
// long for the file routines (MAX_PATH): the start of a path names another
// file, so no folder is ever taken from a cut path.
std::string executablePath();

#ifdef _WIN32
// Makes the program's folder the current folder (the system folder should
// that fail), before any library is loaded: the system searches the current
// folder for a library named without a folder, and the folder the program
// was started from may be anybody's (a downloads folder, one under C:\ that
// every user may write). The program reads no file by a relative path.
void leaveTheStartFolder() noexcept;
#endif

// The folder part of a path, up to and including its last "\" (or "/"
// natively); empty when there is none.
std::string folderOf(const std::string& path);

}  // namespace orv
