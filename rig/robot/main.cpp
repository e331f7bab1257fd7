// robot.exe: reads and drives the windows of the programs in this Wine prefix,
// for tests that must see what a user sees, and sets the prefix's registry
// values they read. One record per output line.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "commands.h"
#include "record.h"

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
    {"reg-get", robot::getRegistryValue}, {"reg-set", robot::setRegistryValue},
    {"reg-delete", robot::deleteRegistryEntry},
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
    "  ping      --hwnd H [--every MS] [--until T] [--timeout MS] [--for MS]\n"
    "  reg-get   --key K --name N                a value record, or nothing when there is none\n"
    "  reg-set   --key K --name N [--type T] --data D   (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD)\n"
    "  reg-delete --key K [--name N]             the value, or the key with all below it\n"
    "  session                                   commands from stdin, one a line, each ended by an end record\n";

// Runs one command (its name, then its options); 0, or 2 for a wait that ran
// out of time, or 1 for any other failure, with `why`.
int run(const robot::Args& words, std::string& why) {
    for (const Command& command : commands) {
        if (words.empty() || words.front() != command.name) continue;
        try {
            command.run(robot::Args(words.begin() + 1, words.end()));
            return 0;
        } catch (const robot::TimedOut& e) {
            why = std::string("robot ") + command.name + ": " + e.what();
            return 2;
        } catch (const std::exception& e) {
            why = std::string("robot ") + command.name + ": " + e.what();
            return 1;
        }
    }
    why = "robot: unknown command " + (words.empty() ? std::string() : words.front()) + "\n" + usage;
    return 1;
}

// One robot for a whole test: a Wine program takes a tenth of a second to
// start, a line to one that runs a millisecond. Each line holds a command's
// words as the command line has them (texts escaped, so a single space parts
// them); its records come back, then "end code=N" (and why=T but for 0).
// Ends with its stdin.
int session() {
    _setmode(_fileno(stdin), _O_BINARY);
    std::string line;
    for (int c; (c = std::getchar()) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        robot::Args words;
        for (std::size_t at = 0; at < line.size();) {
            std::size_t space = line.find(' ', at);
            if (space == std::string::npos) space = line.size();
            if (space > at) words.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        line.clear();
        std::string why;
        const int code = run(words, why);
        robot::Record end("end");
        end.number("code", code);
        if (code != 0) end.text("why", why);
        end.print();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Records end in "\n" alone, whatever reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 1;
    }
    if (std::strcmp(argv[1], "session") == 0 && argc == 2) return session();
    std::string why;
    const int code = run(robot::Args(argv + 1, argv + argc), why);
    if (code != 0) std::fprintf(stderr, "%s\n", why.c_str());
    return code;
}
