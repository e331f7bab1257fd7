#include "wake_mask.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orv {

namespace {

// The values of the system's headers, here too natively, where the rule is tested.
constexpr unsigned long kEveryOldKind = 0x00FF;  // QS_KEY to QS_HOTKEY
constexpr unsigned long kRawInput = 0x0400;      // QS_RAWINPUT
constexpr unsigned long kTouch = 0x0800;         // QS_TOUCH
constexpr unsigned long kPen = 0x1000;           // QS_POINTER

#ifdef _WIN32
static_assert(kEveryOldKind == (QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER | QS_PAINT |
                                QS_SENDMESSAGE | QS_HOTKEY));
static_assert(kRawInput == QS_RAWINPUT);
#ifdef QS_TOUCH
static_assert(kTouch == QS_TOUCH && kPen == QS_POINTER);
#endif
#endif

}  // namespace

unsigned long MessageWakeMask(const SystemVersion& version) noexcept {
    unsigned long mask = kEveryOldKind;
    if (version.family != SystemVersion::Family::WindowsNT) return mask;
    const auto atLeast = [&version](unsigned long major, unsigned long minor) {
        return version.major > major || (version.major == major && version.minor >= minor);
    };
    if (atLeast(5, 1)) mask |= kRawInput;
    if (atLeast(6, 2)) mask |= kTouch | kPen;
    return mask;
}

}  // namespace orv
