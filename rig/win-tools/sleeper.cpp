// Stays alive until it is killed. With a file name as its argument it first
// writes its process id there (decimal, one line), whole or not at all.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string target = argv[1];
        const std::string part = target + ".part";
        std::FILE* file = std::fopen(part.c_str(), "wb");
        if (!file) return 2;
        std::fprintf(file, "%lu\n", GetCurrentProcessId());
        if (std::fclose(file) != 0 || !MoveFileA(part.c_str(), target.c_str())) return 2;
    }
    for (;;) Sleep(1000);
}
