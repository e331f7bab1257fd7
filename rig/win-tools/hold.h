// What the holder tools share: say "held", then keep what they hold until
// stdin (when it is a pipe) closes, or until they are killed.
#pragma once
#include <windows.h>

#include <cstdio>

// Returns once stdin, a pipe, has closed; without a pipe never returns.
inline void holdUntilStdinCloses() {
    std::puts("held");
    std::fflush(stdout);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input != INVALID_HANDLE_VALUE && input && GetFileType(input) == FILE_TYPE_PIPE) {
        char buffer[64];
        DWORD got = 0;
        while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        }
        return;
    }
    for (;;) Sleep(1000);
}
