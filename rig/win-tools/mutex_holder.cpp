// mutex_holder NAME: creates and takes the named mutex, prints "held", and
// keeps it until stdin (when it is a pipe) closes, or until it is killed.
// Prints "busy" and exits with 1 when another process holds it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "hold.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: mutex_holder NAME\n", stderr);
        return 2;
    }
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[1]);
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
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
