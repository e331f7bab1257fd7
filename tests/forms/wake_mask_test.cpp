/*
 * Checks MessageWakeMask against a table of system versions, each built by hand so that no row
 * depends on the machine running the test. Within the NT family the mask grows with the version:
 * raw input joins at 5.1, touch and pen at 6.2. The other families stay at the old kinds whatever
 * numbers they carry.
 */
#include "platform/forms/wake_mask.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Family = SystemVersion::Family;

SystemVersion version(Family family, unsigned long major, unsigned long minor) {
    SystemVersion v;
    v.family = family;
    v.major = major;
    v.minor = minor;
    return v;
}

// The kinds as Windows numbers them: QS_KEY to QS_HOTKEY, QS_RAWINPUT,
// QS_TOUCH and QS_POINTER.
constexpr unsigned long kOld = 0x00FF;
// Kept apart from kOld because NT 5.0 and 5.1 differ in this bit alone: 0x00FF against 0x04FF.
constexpr unsigned long kRaw = 0x0400;
// Both bits arrive together, so NT 6.2 and 10.0 expect 0x00FF | 0x0400 | 0x1800 = 0x1CFF.
constexpr unsigned long kTouchAndPen = 0x0800 | 0x1000;

TEST(WakeMaskTest, EveryKindTheRunningSystemNamesAndNoOther) {
    struct Case {
        const char* system;
        SystemVersion version;
        unsigned long mask;
    } const cases[] = {
        {"95", version(Family::Windows95, 4, 0), kOld},
        {"98", version(Family::Windows95, 4, 10), kOld},
        {"ME", version(Family::Windows95, 4, 90), kOld},
        {"NT 4", version(Family::WindowsNT, 4, 0), kOld},
        {"2000", version(Family::WindowsNT, 5, 0), kOld},
        {"XP", version(Family::WindowsNT, 5, 1), kOld | kRaw},
        {"XP x64 and Server 2003", version(Family::WindowsNT, 5, 2), kOld | kRaw},
        {"Vista", version(Family::WindowsNT, 6, 0), kOld | kRaw},
        {"7", version(Family::WindowsNT, 6, 1), kOld | kRaw},
        {"8", version(Family::WindowsNT, 6, 2), kOld | kRaw | kTouchAndPen},
        {"8.1", version(Family::WindowsNT, 6, 3), kOld | kRaw | kTouchAndPen},
        {"10 and 11", version(Family::WindowsNT, 10, 0), kOld | kRaw | kTouchAndPen},
        // A 95-family version number never counts as NT's.
        {"95 family reporting 6.2", version(Family::Windows95, 6, 2), kOld},
        {"not told", version(Family::Unknown, 0, 0), kOld},
        {"not told, with numbers", version(Family::Unknown, 10, 0), kOld},
        {"Win32s", version(Family::OtherWindows, 3, 10), kOld},
        {"natively", version(Family::NotWindows, 0, 0), kOld},
    };
    // Compares whole masks, so an extra kind fails just as a missing one does; a failed row is
    // named and the loop goes on.
    for (const Case& c : cases) EXPECT_EQ(MessageWakeMask(c.version), c.mask) << c.system;
}

}  // namespace
}  // namespace orv
