/*
 * Asks the system what it is and fills a SystemVersion without throwing: through GetVersionEx on
 * Windows, through uname natively. A failed call leaves the record's defaults in place, so the
 * caller learns of it from the Unknown family and the error code on Windows, and from an empty
 * text natively.
 */
#include "system_version.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

namespace orv {

#ifdef _WIN32
SystemVersion ReadSystemVersion() noexcept {
    static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record of every 32-bit Windows");
    SystemVersion version;
    OSVERSIONINFOA v{};
    // GetVersionEx tells the record's layout by this size and fails when it is not set.
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) {
        version.error = GetLastError();
        return version;
    }
    const bool nt = v.dwPlatformId == VER_PLATFORM_WIN32_NT;
    version.family = nt                                            ? SystemVersion::Family::WindowsNT
                     : v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? SystemVersion::Family::Windows95
                                                                    : SystemVersion::Family::OtherWindows;
    version.major = v.dwMajorVersion;
    version.minor = v.dwMinorVersion;
    // The 95 family keeps its build number in the low word.
    version.build = nt ? v.dwBuildNumber : LOWORD(v.dwBuildNumber);
    static_assert(sizeof version.text == sizeof v.szCSDVersion);
    // The last byte is left out: it keeps the zero of its initializer and so ends the text.
    std::memcpy(version.text, v.szCSDVersion, sizeof version.text - 1);
    return version;
}
#else
SystemVersion ReadSystemVersion() noexcept {
    SystemVersion version;
    version.family = SystemVersion::Family::NotWindows;
    utsname name{};
    if (uname(&name) == 0) {
        std::strncat(version.text, name.sysname, sizeof version.text - 1);
        // The room left excludes the terminator strncat adds: after "Linux" it is 127 - 5 = 122
        // characters.
        std::strncat(version.text, " ", sizeof version.text - 1 - std::strlen(version.text));
        std::strncat(version.text, name.release, sizeof version.text - 1 - std::strlen(version.text));
    }
    return version;
}
#endif

}  // namespace orv
