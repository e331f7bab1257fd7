// proc_probe NAME: runs the leftover clearing with NAME and prints
// "result=1" or "result=0". Exit code 0; 2 for a wrong call, 3 on an error.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>

#include "process/terminate_processes.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: proc_probe NAME\n", stderr);
        return 2;
    }
    bool result = false;
    try {
        result = orv::TerminateProcessesByExeName(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 3;
    }
    std::printf("result=%d\n", result ? 1 : 0);
    return 0;
}
