// Which system the program runs on, as the system tells it.
#pragma once

namespace orv {

struct SystemVersion {
    enum class Family : unsigned char {
        Unknown,       // the system did not tell: `error` holds why
        Windows95,     // 95, 98, ME
        WindowsNT,     // NT 4, 2000 and later
        OtherWindows,  // another platform of the version record (Win32s)
        NotWindows,    // natively
    };
    Family family = Family::Unknown;
    unsigned long error = 0;
    unsigned long major = 0, minor = 0, build = 0;  // Windows; the 95 family's build without its version
    char text[128] = {};  // Windows: its service pack ("Service Pack 3"); natively its name and release
};

SystemVersion ReadSystemVersion() noexcept;

}  // namespace orv
