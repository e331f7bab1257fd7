// Our window classes: one window procedure that hands each message to the
// C++ object behind the window, and keeps exceptions from crossing into the system.
#pragma once
#include <windows.h>

namespace orv {

class MessageTarget {
public:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageTarget() = default;
};

// Registers the class once per process. `iconName` names one of the
// program's icon groups (null: none); its large and small images go to the class.
void EnsureWindowClass(const char* className, const char* iconName, HBRUSH background);

// Creates a window of a class registered above, whose messages go to `target`.
// Throws SystemError when the window cannot be created.
HWND CreateTargetWindow(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                        int width, int height, HWND parent, MessageTarget& target);

// From now on the window's messages get the default handling only: for a
// target that goes before its window does.
void ForgetTarget(HWND window) noexcept;

}  // namespace orv
