// Reading a window's pixels from the screen is only right where no other
// window covers it: message boxes of programs run side by side all open in
// the middle of the desktop, one on top of the other.
#pragma once
#include <windows.h>

#include "platform/os/handle.h"
#include "screen_image.h"

namespace robot {

// Robots run side by side take turns at raising and reading windows, or each
// would keep covering what another one is reading. Held while it lives.
class ScreenTurn {
public:
    explicit ScreenTurn(UINT timeoutMs);
    ~ScreenTurn();
    ScreenTurn(const ScreenTurn&) = delete;
    ScreenTurn& operator=(const ScreenTurn&) = delete;

private:
    orv::UniqueHandle mutex_;
};

// True when no visible top-level window above `topLevel` overlaps `area`.
bool unobscured(HWND topLevel, const RECT& area);

// The screen's pixels of `area` (screen coordinates) of the top-level window,
// raising the window first (without activating it) when another one covers
// that area. Throws when it stays covered for timeoutMs. Call it during a turn.
Pixels captureVisible(HWND topLevel, const RECT& area, UINT timeoutMs);

}  // namespace robot
