#include "support/wine_workstation.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "support/child_process.h"
#include "support/native_program.h"

namespace orv::test {

namespace {

using namespace std::chrono_literals;

// Runs a command of the rig with WINEPREFIX set to `prefix`; its exit code.
int runWith(const std::string& prefix, const std::vector<std::string>& argv) {
    return runProgram(argv, 60s, withVariable(currentEnvironment(), "WINEPREFIX", prefix)).exitCode;
}

}  // namespace

WineWorkstation::WineWorkstation(const TestDir& dir) : prefix_(dir.file("workstation-prefix")) {
    const char* own = std::getenv("WINEPREFIX");
    if (!own || !*own) throw std::runtime_error("no WINEPREFIX to copy");
    const ProgramResult copy = runProgram({"cp", "-a", own, prefix_}, 120s);
    if (copy.exitCode != 0) throw std::runtime_error("cannot copy the Wine prefix " + std::string(own) + ": " + copy.err);
    // -p: the server stays up between programs, as the test's own does.
    if (runWith(prefix_, {"wineserver", "-p"}) != 0)
        throw std::runtime_error("cannot start a wineserver for " + prefix_);
}

WineWorkstation::~WineWorkstation() { runWith(prefix_, {"wineserver", "-k"}); }

}  // namespace orv::test
