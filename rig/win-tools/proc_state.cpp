// proc_state PID...: prints "PID alive" or "PID gone" for each process id,
// judged by the system's own record of the process (its exit code).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        std::fputs("usage: proc_state PID...\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const DWORD id = std::strtoul(argv[i], nullptr, 10);
        bool alive = false;
        const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id);
        if (process) {
            DWORD code = 0;
            alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
            CloseHandle(process);
        }
        std::printf("%lu %s\n", id, alive ? "alive" : "gone");
    }
    return 0;
}
