// file_holder PATH: opens the file for writing (others may still read and
// write), prints "held", and keeps it open until stdin (when it is a pipe)
// closes, or until it is killed. A reader that denies writing then fails.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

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
    std::puts("held");
    std::fflush(stdout);

    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input != INVALID_HANDLE_VALUE && input && GetFileType(input) == FILE_TYPE_PIPE) {
        char buffer[64];
        DWORD got = 0;
        while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        }
        CloseHandle(file);
        return 0;
    }
    for (;;) Sleep(1000);
}
