#include "support/wine_workstation.h"

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

namespace orv::test {

namespace {

// Runs a command of the rig with WINEPREFIX set to `prefix`; its exit code.
int runWith(const std::string& prefix, const std::vector<std::string>& argv) {
    std::string command = "WINEPREFIX='" + prefix + "'";
    for (const std::string& arg : argv) command += " '" + arg + "'";
    command += " </dev/null >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

WineWorkstation::WineWorkstation(const TestDir& dir) : prefix_(dir.file("workstation-prefix")) {
    const char* own = std::getenv("WINEPREFIX");
    if (!own || !*own) throw std::runtime_error("no WINEPREFIX to copy");
    if (prefix_.find('\'') != std::string::npos || std::string(own).find('\'') != std::string::npos)
        throw std::runtime_error("a prefix path with a quote");
    if (std::system(("cp -a '" + std::string(own) + "' '" + prefix_ + "'").c_str()) != 0)
        throw std::runtime_error("cannot copy the Wine prefix " + std::string(own));
    // -p: the server stays up between programs, as the test's own does.
    if (runWith(prefix_, {"wineserver", "-p"}) != 0)
        throw std::runtime_error("cannot start a wineserver for " + prefix_);
}

WineWorkstation::~WineWorkstation() { runWith(prefix_, {"wineserver", "-k"}); }

}  // namespace orv::test
