// Where the running program lives.
#pragma once
#include <string>

namespace orv {

// The full path of the running executable, as the system gives it.
std::string executablePath();

// The folder part of a path, up to and including its last "\" (or "/"
// natively); empty when there is none.
std::string folderOf(const std::string& path);

}  // namespace orv
