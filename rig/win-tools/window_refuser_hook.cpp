// The hook of window_refuser: loaded by the system into every process of the
// desktop that creates a window, it refuses windows of one class in the
// processes of one executable's file name.
#include <windows.h>

namespace {

// Shared by every process that loads this library: set once by the tool.
__attribute__((section(".shared"), shared)) char refusedExe[MAX_PATH] = "";
__attribute__((section(".shared"), shared)) char refusedClass[256] = "";

const char* afterLast(const char* text, char mark) {
    const char* part = text;
    for (const char* c = text; *c; ++c)
        if (*c == mark || (mark == '\\' && *c == ':')) part = c + 1;
    return part;
}

bool refusedHere(HWND window) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
    if (lstrcmpiA(afterLast(path, '\\'), refusedExe) != 0) return false;
    // A class of the common controls 6 may carry a version before a '!'.
    char name[256] = {};
    GetClassNameA(window, name, sizeof name - 1);
    return lstrcmpiA(afterLast(name, '!'), refusedClass) == 0;
}

}  // namespace

// Which windows to refuse: of this class, in processes of this executable
// file name; both compared without regard to letter case.
extern "C" __declspec(dllexport) void SetRefusal(const char* exe, const char* windowClass) {
    lstrcpynA(refusedExe, exe, sizeof refusedExe);
    lstrcpynA(refusedClass, windowClass, sizeof refusedClass);
}

// The WH_CBT hook: a creation it refuses fails.
extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refusedHere(reinterpret_cast<HWND>(wParam))) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
