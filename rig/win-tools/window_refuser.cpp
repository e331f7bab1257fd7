// window_refuser EXE CLASS: from now on, every window of that class that a
// process of that executable file name creates on this desktop fails to be
// created (a global WH_CBT hook refuses it), until stdin (when it is a pipe)
// closes or the tool is killed. Prints "held" once the hook is in place.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "hold.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 3) {
        std::fputs("usage: window_refuser EXE CLASS\n", stderr);
        return 2;
    }
    // A global hook's procedure must live in a library, which the system
    // loads into each process the hook reaches.
    const HMODULE library = LoadLibraryA("window_refuser_hook.dll");
    const auto setRefusal = reinterpret_cast<void (*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(library, "SetRefusal")));
    const auto refuseWindow = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library, "RefuseWindow")));
    if (!setRefusal || !refuseWindow) {
        std::fprintf(stderr, "window_refuser_hook.dll not loaded, system error %lu\n", GetLastError());
        return 3;
    }
    setRefusal(argv[1], argv[2]);
    const HHOOK hook = SetWindowsHookExA(WH_CBT, refuseWindow, library, 0);
    if (!hook) {
        std::fprintf(stderr, "SetWindowsHookExA failed, system error %lu\n", GetLastError());
        return 3;
    }
    holdUntilStdinCloses();
    UnhookWindowsHookEx(hook);
    return 0;
}
