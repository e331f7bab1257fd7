/*
 * Gives one robot at a time the use of the screen and copies a window's pixels only while nothing
 * visible lies over them. captureVisible does not take a turn itself, so its caller has to keep a
 * ScreenTurn alive around it.
 */
#include "visible_area.h"

#include <stdexcept>

#include "platform/os/error.h"

namespace robot {

// The mutex has a name, so separate robot processes open the same one.
ScreenTurn::ScreenTurn(UINT timeoutMs)
    : mutex_(orv::check(CreateMutexA(nullptr, FALSE, "OrvRobotScreenTurn"), "CreateMutexA")) {
    DWORD waited = WaitForSingleObject(mutex_.get(), timeoutMs);
    // WAIT_ABANDONED also grants ownership: the previous holder ended without releasing it.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        throw std::runtime_error("another robot keeps the screen busy");
}

ScreenTurn::~ScreenTurn() { ReleaseMutex(mutex_.get()); }

bool unobscured(HWND topLevel, const RECT& area) {
    for (HWND above = GetWindow(topLevel, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above)) continue;
        RECT rect{};
        RECT overlap{};
        // Rectangles that only touch at an edge have an empty intersection and do not count as
        // covering.
        if (GetWindowRect(above, &rect) && IntersectRect(&overlap, &rect, &area)) return false;
    }
    return true;
}

Pixels captureVisible(HWND topLevel, const RECT& area, UINT timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (unobscured(topLevel, area)) {
            Pixels shot = captureScreen(area);
            // Checked again: a window that opened meanwhile may be in the picture.
            if (unobscured(topLevel, area)) return shot;
        } else {
            SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // Its owner draws the part that came to light in its own time.
            Sleep(150);
            continue;
        }
        if (GetTickCount() - start >= timeoutMs) throw std::runtime_error("the window stays covered by others");
        Sleep(50);
    }
}

}  // namespace robot
