#include "executable.h"

#include <string_view>

#include "error.h"
#include "platform/classes/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <unistd.h>
#endif

namespace orv {

std::string executablePath() {
#ifdef _WIN32
    // Every path the ANSI file routines take fits; a path that fills the
    // buffer was cut short (the system gives as much as fits, and only the
    // later versions say so).
    char buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n >= sizeof buffer) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    if (n == 0 || n >= sizeof buffer) throwLastError("GetModuleFileNameA");
    return std::string(buffer, n);
#else
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n >= static_cast<ssize_t>(sizeof buffer)) errno = ENAMETOOLONG;
    if (n < 0 || n >= static_cast<ssize_t>(sizeof buffer)) throwLastError("readlink");
    return std::string(buffer, static_cast<size_t>(n));
#endif
}

#ifdef _WIN32
namespace {

// Whether the current folder is already `folder`, but for a final "\" and
// the letter case of A-Z. Started from its own folder, as from a shortcut or
// the Explorer, the program is spared a change of folder (a round to the
// system's file layer); a folder written another way (a short name) counts
// as another, and is changed to as before.
bool isCurrentFolder(std::string_view folder) noexcept {
    char current[MAX_PATH + 1];
    const DWORD n = GetCurrentDirectoryA(sizeof current, current);
    if (n == 0 || n >= sizeof current) return false;
    std::string_view here(current, n);
    if (!here.empty() && here.back() == '\\') here.remove_suffix(1);
    if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
    return sameText(here, folder);
}

}  // namespace

void leaveTheStartFolder() noexcept {
    try {
        const std::string folder = folderOf(executablePath());
        if (isCurrentFolder(folder) || SetCurrentDirectoryA(folder.c_str())) return;
    } catch (...) {
        // no path for the program: the system folder below
    }
    char system[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryA(system, sizeof system);
    if (n > 0 && n < sizeof system) SetCurrentDirectoryA(system);
}
#endif

std::string folderOf(const std::string& path) {
#ifdef _WIN32
    const size_t slash = path.rfind('\\');
#else
    const size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace orv
