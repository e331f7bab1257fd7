// driver_hold_probe PATH: chooses the driver library PATH as a connection
// does, prints "held" and waits until stdin (a pipe) closes, then loads the
// choice and prints "loaded" (our own driver, started with gds32.dll) or
// "built-in" (not our own). Exit code 0; 2 for a wrong call, 3 on an error.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>

#include "hold.h"
#include "platform/sql/driver_library.h"

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: driver_hold_probe PATH\n", stderr);
        return 2;
    }
    try {
        orv::DriverChoice choice = orv::ChooseDriver(argv[1]);
        const bool own = choice.ownLibrary;
        holdUntilStdinCloses();
        const orv::DriverLibrary library(choice, "getSQLDriverINTERBASE", "gds32.dll", "");
        choice.held = orv::HeldFile();
        std::puts(own ? "loaded" : "built-in");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 3;
    }
    return 0;
}
