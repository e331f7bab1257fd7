#include "window_class.h"

#include <vector>
#include <string>

#include "platform/forms/application.h"
#include "platform/os/error.h"

namespace orv {

namespace {

// GWL_USERDATA of a window of our classes holds its MessageTarget*, and
// nothing else: set here from the creation parameters, cleared by
// ForgetTarget. No other window of the program has its slot used.
LRESULT CALLBACK targetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG>(create->lpCreateParams));
    }
    auto* target = reinterpret_cast<MessageTarget*>(GetWindowLongA(window, GWL_USERDATA));
    if (!target) return DefWindowProcA(window, message, wParam, lParam);
    try {
        return target->HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        ShowEscapedException();
    }
    return 0;
}

}  // namespace

void EnsureWindowClass(const char* className, const char* iconName, HBRUSH background) {
    static std::vector<std::string> registered;
    for (const auto& name : registered)
        if (name == className) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = targetWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    if (iconName) {
        wc.hIcon = LoadIconA(wc.hInstance, iconName);
        // The group's own small image: without it the system makes one from
        // the group again, which costs the start of the program.
        wc.hIconSm = static_cast<HICON>(LoadImageA(wc.hInstance, iconName, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    }
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    check(RegisterClassExA(&wc), "RegisterClassExA");
    registered.push_back(className);
}

HWND CreateTargetWindow(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                        int width, int height, HWND parent, MessageTarget& target) {
    return check(CreateWindowExA(exStyle, className, text, style, x, y, width, height, parent, nullptr,
                                 GetModuleHandleA(nullptr), &target),
                 "CreateWindowExA");
}

void ForgetTarget(HWND window) noexcept {
    if (window) SetWindowLongA(window, GWL_USERDATA, 0);
}

}  // namespace orv
