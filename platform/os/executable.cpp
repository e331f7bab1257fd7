#include "executable.h"

#include "error.h"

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
void leaveTheStartFolder() noexcept {
    try {
        if (SetCurrentDirectoryA(folderOf(executablePath()).c_str())) return;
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
