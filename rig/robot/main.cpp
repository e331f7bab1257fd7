// robot.exe: reads and drives the windows of the programs in this Wine prefix,
// for tests that must see what a user sees. One record per output line.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "commands.h"

namespace {

struct Command {
    const char* name;
    void (*run)(const robot::Args&);
};

const Command commands[] = {
    {"list", robot::listWindows},      {"wait", robot::waitForWindow},   {"wait-gone", robot::waitUntilGone},
    {"dump", robot::dumpWindow},       {"click", robot::clickButton},    {"close", robot::closeWindow},
    {"sysclose", robot::systemClose},  {"screen", robot::describeScreen}, {"capture", robot::captureWindow},
    {"ping", robot::pingWindow},
};

const char usage[] =
    "usage: robot <command> [options]; texts are %XX-escaped bytes (or --name-hex)\n"
    "  list      [--class C] [--caption T] [--exe NAME] [--pid N] [--visible]\n"
    "  wait      same filter [--timeout MS]      exit 2 when nothing appeared\n"
    "  wait-gone --hwnd H [--timeout MS]         exit 2 when still there\n"
    "  dump      --hwnd H [--timeout MS]         the window and its descendants\n"
    "  click     --hwnd H (--text T | --id N) [--command]\n"
    "  close     --hwnd H                        posts WM_CLOSE\n"
    "  sysclose  --hwnd H [--send [--timeout MS]]  WM_SYSCOMMAND SC_CLOSE\n"
    "  screen                                    screen size and work area\n"
    "  capture   --hwnd H --out FILE.bmp [--window]\n"
    "  ping      --hwnd H [--every MS] [--until T] [--timeout MS] [--for MS]\n";

}  // namespace

int main(int argc, char** argv) {
    // Records end in "\n" alone, whatever reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 1;
    }
    for (const Command& command : commands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        try {
            command.run(robot::Args(argv + 2, argv + argc));
            return 0;
        } catch (const robot::TimedOut& e) {
            std::fprintf(stderr, "robot %s: %s\n", command.name, e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "robot %s: %s\n", command.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "robot: unknown command %s\n%s", argv[1], usage);
    return 1;
}
