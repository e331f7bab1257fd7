#include "support/wine_workstation.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "support/native_program.h"

namespace orv::test {

namespace {

using namespace std::chrono_literals;

constexpr auto kDisplayStartLimit = 20s;
// How long the display may take to remove its lock file once told to end.
constexpr auto kDisplayEndLimit = 5s;

// Runs a command of the rig on the seat; its exit code.
int runOn(const WineSeat& seat, const std::vector<std::string>& argv) {
    return runProgram(argv, 60s, seatEnvironment(seat)).exitCode;
}

// An Xvfb on the first free display number, which it writes to its stdout.
std::unique_ptr<ChildProcess> startDisplay(std::string& name) {
    Launch launch;
    launch.argv = {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    launch.stdoutPipe = true;
    auto display = std::make_unique<ChildProcess>(launch);
    const auto deadline = ChildProcess::Clock::now() + kDisplayStartLimit;
    std::string said;
    while (said.find('\n') == std::string::npos) {
        if (display->readStdout(said, deadline) != ChildProcess::Read::Some)
            throw std::runtime_error("Xvfb did not say its display number");
    }
    name = ":" + said.substr(0, said.find('\n'));
    return display;
}

}  // namespace

WineWorkstation::WineWorkstation(const TestDir& dir) {
    const char* own = std::getenv("WINEPREFIX");
    if (!own || !*own) throw std::runtime_error("no WINEPREFIX to copy");
    display_ = startDisplay(seat_.display);
    seat_.prefix = dir.file("workstation-prefix");
    try {
        const ProgramResult copy = runProgram({"cp", "-a", own, seat_.prefix}, 120s);
        if (copy.exitCode != 0)
            throw std::runtime_error("cannot copy the Wine prefix " + std::string(own) + ": " + copy.err);
        // -p: the server stays up between programs, as the test's own does.
        if (runOn(seat_, {"wineserver", "-p"}) != 0)
            throw std::runtime_error("cannot start a wineserver for " + seat_.prefix);
    } catch (...) {
        display_->terminate(kDisplayEndLimit);
        throw;
    }
}

WineWorkstation::~WineWorkstation() {
    runOn(seat_, {"wineserver", "-k"});
    // Told, not killed: Xvfb removes its lock file as it ends.
    display_->terminate(kDisplayEndLimit);
}

}  // namespace orv::test
