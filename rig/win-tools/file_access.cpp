// file_access PATH: what another program may do to a file: open it for
// reading, open it for writing (nothing is written), rename it (and back).
// Prints "read=E write=E rename=E", each E the system error (0: allowed).
// Exit code 0; 2 for a wrong call, 3 when a rename could not be undone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Each try shares everything, so that only the file's holder can refuse it.
DWORD tryOpen(const char* path, DWORD access) {
    const HANDLE file = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: file_access PATH\n", stderr);
        return 2;
    }
    const char* path = argv[1];
    const DWORD read = tryOpen(path, GENERIC_READ);
    const DWORD write = tryOpen(path, GENERIC_WRITE);
    const std::string moved = std::string(path) + ".moved";
    const DWORD rename = MoveFileA(path, moved.c_str()) ? 0 : GetLastError();
    std::printf("read=%lu write=%lu rename=%lu\n", read, write, rename);
    if (rename == 0 && !MoveFileA(moved.c_str(), path)) {
        std::fprintf(stderr, "MoveFileA back failed, system error %lu\n", GetLastError());
        return 3;
    }
    return 0;
}
