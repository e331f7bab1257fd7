/*
 * Judges a path by its text alone and gives the length to look up, or 0.
 */
#include "log_folder.h"

namespace orv::runlog {

namespace {

bool isSeparator(char c) noexcept { return c == '\\' || c == '/'; }

}  // namespace

std::size_t AbsoluteFolder(std::string_view path) noexcept {
    const std::size_t n = path.size();
    // Stays 0 for short paths, so path[1] and path[2] are read only when present.
    const char drive = static_cast<char>(n >= 3 ? path[0] | 0x20 : 0);
    const bool share = n >= 3 && isSeparator(path[0]) && isSeparator(path[1]);
    if (!share && !(drive >= 'a' && drive <= 'z' && path[1] == ':' && isSeparator(path[2]))) return 0;
    return n > 3 && isSeparator(path[n - 1]) ? n - 1 : n;
}

}  // namespace orv::runlog
