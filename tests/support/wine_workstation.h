// Another workstation for tests under Wine: a copy of the test's Wine prefix
// with a wineserver and an X display of its own. Programs of one prefix do
// not see the other's named objects (the program's one-copy guard) nor its
// processes, nor cover its windows, as on two machines that share only the
// database server.
#pragma once
#include <memory>
#include <string>

#include "support/wine_process.h"

namespace orv::test {

class WineWorkstation {
public:
    // Starts an Xvfb of its own, copies WINEPREFIX's prefix (cp -a) into
    // `dir` and starts its server (wineserver -p). Throws std::runtime_error
    // when any of them fails.
    explicit WineWorkstation(const TestDir& dir);
    // wineserver -k: ends every program still running in the copy; then the display.
    ~WineWorkstation();
    WineWorkstation(const WineWorkstation&) = delete;
    WineWorkstation& operator=(const WineWorkstation&) = delete;

    // For WineOptions::seat, ProgramRun and Robot.
    const WineSeat& seat() const noexcept { return seat_; }

private:
    std::unique_ptr<ChildProcess> display_;
    WineSeat seat_;
};

}  // namespace orv::test
