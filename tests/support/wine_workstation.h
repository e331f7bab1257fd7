// Another workstation for tests under Wine: a copy of the test's Wine prefix
// with a wineserver of its own. Programs of one prefix do not see the other's
// named objects (the program's one-copy guard) nor its processes, as on two
// machines that share only the database server.
#pragma once
#include <string>

#include "support/wine_process.h"

namespace orv::test {

class WineWorkstation {
public:
    // Copies WINEPREFIX's prefix (cp -a) into `dir` and starts its server
    // (wineserver -p). Throws std::runtime_error when either fails.
    explicit WineWorkstation(const TestDir& dir);
    // wineserver -k: ends every program still running in the copy.
    ~WineWorkstation();
    WineWorkstation(const WineWorkstation&) = delete;
    WineWorkstation& operator=(const WineWorkstation&) = delete;

    // For WineOptions::prefix and Robot.
    const std::string& prefix() const noexcept { return prefix_; }

private:
    std::string prefix_;
};

}  // namespace orv::test
