// mutex_opener NAME: opens (or creates) the named mutex without taking it,
// prints "held", and keeps the handle until stdin (when it is a pipe) closes,
// or until it is killed. While it keeps it, a holder that dies leaves the
// mutex abandoned instead of gone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "hold.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: mutex_opener NAME\n", stderr);
        return 2;
    }
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[1]);
    if (!mutex) {
        std::fprintf(stderr, "CreateMutexA failed, system error %lu\n", GetLastError());
        return 3;
    }
    holdUntilStdinCloses();
    CloseHandle(mutex);
    return 0;
}
