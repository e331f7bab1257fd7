// file_holder PATH: opens the file for writing (others may still read and
// write), prints "held", and keeps it open until stdin (when it is a pipe)
// closes, or until it is killed. A reader that denies writing then fails.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "hold.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: file_holder PATH\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "CreateFileA failed, system error %lu\n", GetLastError());
        return 3;
    }
    holdUntilStdinCloses();
    CloseHandle(file);
    return 0;
}
