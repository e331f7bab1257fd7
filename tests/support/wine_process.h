// Running Windows programs of the Windows build under Wine from native tests.
//
// The test command sources the rig's env.sh first: WINEPREFIX, DISPLAY,
// WINEDLLPATH and the rest come from the environment, which every started
// program inherits. A test marked WINE has its own Wine worker's prefix and
// display there from the start (support/worker/wine_worker.cpp). The rig
// keeps each prefix's wineserver up, so no server is ever a child of a test.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace orv::test {

// True when a Wine prefix is configured (WINEPREFIX set).
bool wineConfigured();
// What a test under Wine lacks without one, and how to get it.
inline constexpr const char kWineMissing[] =
    "WINEPREFIX is not set: tests under Wine need the rig's Wine workers (scripts/rig.sh up <dir>, "
    "then source <dir>/env.sh before ctest; scripts/run-tests.sh does both)";

// A fixture whose tests fail at once without a Wine prefix: a test that
// cannot run is a failure, never a pass. A SetUp() of a subclass checks
// HasFatalFailure() after calling this one.
class WineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wineConfigured()) << kWineMissing; }
};

template <class Param>
class WineTestWithParam : public WineTest, public ::testing::WithParamInterface<Param> {};

// The Windows build folder: $ORV_WINDOWS_BUILD_DIR, else the folder this
// test build was configured with.
std::string windowsBuildDir();
// The Windows build of the sample package (packages/teska-lumen.txt):
// $ORV_SAMPLE_WINDOWS_BUILD_DIR, else the folder this test build was
// configured with.
std::string sampleWindowsBuildDir();
// A helper program of the rig in the Windows build (rig/win-tools/<exeName>).
std::string winToolPath(const std::string& exeName);
// A value of a build folder's CMake cache (its CMakeCache.txt), or empty.
std::string cmakeCacheValue(const std::string& buildDir, const std::string& name);
// Passes when the Windows build made `path`; else says what is missing: the
// file, of a build named with its package, or the build itself (then how to
// make it with `preset`: windows, or windows-sample for the sample's).
::testing::AssertionResult windowsBuildHas(const std::string& path, const std::string& preset = "windows");

// The Windows folder of the test's Wine prefix (what GetWindowsDirectory
// names C:\windows) as a Unix path.
std::string wineWindowsFolder();

// An absolute Unix path as Wine's Z: drive shows it ("/tmp/a" -> "Z:\tmp\a").
// A relative path is made absolute first.
std::string toDosPath(const std::string& unixPath);

// A fresh folder for the running test, named after it, removed with all its
// contents at the end unless ORV_KEEP_TEST_DIRS is set (then its path is printed).
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::string& path() const { return path_; }
    // A path inside the folder (nothing is created).
    std::string file(const std::string& relative) const;
    // Creates the sub-folder (and its parents) and returns its path.
    std::string makeDir(const std::string& relative) const;
    // Copies a file into the folder under the given relative name; returns the new path.
    std::string copyIn(const std::string& source, const std::string& relative) const;

private:
    std::string path_;
};

// Where Wine programs run: a prefix (with a wineserver of its own) and an X
// display. Empty fields are this process's WINEPREFIX and DISPLAY; another
// workstation (support/wine_workstation.h) has both of its own.
struct WineSeat {
    std::string prefix;
    std::string display;
};
// This process's environment with the seat's variables in place.
std::vector<std::string> seatEnvironment(const WineSeat& seat);

struct WineOptions {
    std::string workDir;     // empty: the test's own working folder
    std::string stdoutPath;  // files, never pipes (Wine's helpers may keep a pipe open);
    std::string stderrPath;  // empty: /dev/null
    bool stdinPipe = false;  // stdin from a pipe that closeStdin() closes; else /dev/null
    WineSeat seat;           // another workstation's; empty: the test's own
};

// `wine <exe> args...`, a child process of the test (support/child_process.h).
class WineProcess : public ChildProcess {
public:
    // `exe` is a Unix path (any extension) or a name Wine finds itself.
    // Throws std::runtime_error when the start fails.
    WineProcess(const std::string& exe, const std::vector<std::string>& args, const WineOptions& options = {});
};

inline constexpr std::chrono::seconds kWineRunTimeout{60};

struct WineRun {
    bool finished = false;  // false: timed out and killed (a test failure is recorded)
    ExitStatus status;
    std::string out;
    std::string err;
};

// Runs `wine <exe> args...` to its end, with stdout and stderr in files of
// `dir`. On time-out its process group is killed and a failure is recorded.
WineRun runWine(const TestDir& dir, const std::string& exe, const std::vector<std::string>& args,
                const std::string& workDir = {}, std::chrono::milliseconds timeout = kWineRunTimeout);

// The file's text once it holds at least one whole line, or nothing when the
// time runs out first.
std::optional<std::string> waitForLine(const std::string& path,
                                       std::chrono::milliseconds timeout = kWineRunTimeout);
// The text without the line ends (CR, LF) it ends in.
std::string trimmed(std::string text);

}  // namespace orv::test
