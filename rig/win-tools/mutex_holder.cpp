// mutex_holder [--abandon] NAME: creates and takes the named mutex, prints
// "held", and keeps it until stdin (when it is a pipe) closes, or until it is
// killed. With --abandon it then ends still owning it, so that the mutex is
// left abandoned for whoever else has it open (mutex_opener).
// Prints "busy" and exits with 1 when another process holds it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "hold.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    const bool abandon = argc == 3 && std::strcmp(argv[1], "--abandon") == 0;
    if (argc != 2 && !abandon) {
        std::fputs("usage: mutex_holder [--abandon] NAME\n", stderr);
        return 2;
    }
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[argc - 1]);
    if (!mutex) {
        std::fprintf(stderr, "CreateMutexA failed, system error %lu\n", GetLastError());
        return 3;
    }
    const DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        std::puts("busy");
        return 1;
    }
    holdUntilStdinCloses();
    if (abandon) return 0;  // the thread's end abandons the mutex
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
