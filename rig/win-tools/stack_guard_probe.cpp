// stack_guard_probe: the stack guard as what ships has it.
//   stack_guard_probe guard       prints "guard=0x..." (the value chosen at start)
//   stack_guard_probe copy N      copies N bytes into a 16-byte buffer; prints
//                                 "returned" should the function return
//   stack_guard_probe             runs "copy 64" and "copy 16" in processes of
//                                 their own: "overrun=0x... within=0x..." (their exit codes)
// Exit code 0; 2 for a wrong call, 3 when a process cannot be run.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" uintptr_t __stack_chk_guard;

namespace {

// A guarded frame whose buffer takes as many bytes as it is told.
__attribute__((noinline)) void copyInto16(const char* bytes, std::size_t count) {
    char buffer[16];
    std::memcpy(buffer, bytes, count);
    std::fwrite(buffer, 1, 1, stdout);
}

DWORD exitCodeOf(const std::string& arguments) {
    char self[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, self, sizeof self)) std::exit(3);
    std::string line = std::string("\"") + self + "\" " + arguments;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) std::exit(3);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 2 && std::strcmp(argv[1], "guard") == 0) {
        std::printf("guard=0x%08lx\n", static_cast<unsigned long>(__stack_chk_guard));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "copy") == 0) {
        const std::size_t count = std::strtoul(argv[2], nullptr, 10);
        const std::string bytes(count, '#');
        copyInto16(bytes.data(), count);
        std::printf("\nreturned\n");
        return 0;
    }
    if (argc != 1) {
        std::fputs("usage: stack_guard_probe [guard | copy N]\n", stderr);
        return 2;
    }
    const DWORD overrun = exitCodeOf("copy 64");
    const DWORD within = exitCodeOf("copy 16");
    std::printf("overrun=0x%08lx within=0x%08lx\n", static_cast<unsigned long>(overrun),
                static_cast<unsigned long>(within));
    return 0;
}
