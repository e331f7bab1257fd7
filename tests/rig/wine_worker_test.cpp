// A test process takes the Wine worker ctest gave it before any test code
// runs, and a test program under Wine holds its worker's prefix for itself.
// The probe program is linked like every test program marked WINE.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

using Environment = std::map<std::string, std::string>;

// The probe started with exactly this environment; its stdin stays open until
// finish(), its output goes to files of the test's folder.
class Probe {
public:
    Probe(const TestDir& dir, const std::string& name, const Environment& environment)
        : out_(dir.file(name + ".out")), err_(dir.file(name + ".err")), process_(launch(environment)) {}

    // Its output once it has printed what it took (or nothing: it has ended).
    std::optional<std::string> taken() { return waitForLine(out_); }
    // Closes its stdin and waits for its exit code (-1: no end of its own in time).
    int finish() {
        process_.closeStdin();
        const std::optional<ExitStatus> status = process_.waitFor(kWineRunTimeout);
        return status && status->exited ? status->code : -1;
    }
    std::string out() const { return test::readBytes(out_); }
    std::string err() const { return test::readBytes(err_); }

private:
    Launch launch(const Environment& environment) const {
        Launch launch;
        launch.argv = {ORV_WORKER_PROBE};
        launch.environment.emplace();
        for (const auto& [key, value] : environment) launch.environment->push_back(key + "=" + value);
        launch.stdinPipe = true;
        launch.stdoutPath = out_;
        launch.stderrPath = err_;
        return launch;
    }

    std::string out_;
    std::string err_;
    ChildProcess process_;
};

// What env.sh hands every test, and ctest's words for one "wine" resource.
Environment inherited(const TestDir& dir) {
    return {{"WINEPREFIX", dir.makeDir("w1")}, {"DISPLAY", ":91"}, {"ORV_WINE_WORKERS", dir.path()}};
}

void assign(Environment& environment, const std::string& type, const std::string& allocation) {
    environment["CTEST_RESOURCE_GROUP_COUNT"] = "1";
    environment["CTEST_RESOURCE_GROUP_0"] = type;
    std::string upper = type;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    environment["CTEST_RESOURCE_GROUP_0_" + upper] = allocation;
}

TEST(WineWorker, TakesTheWorkerCtestGaveBeforeMain) {
    const TestDir dir;
    const std::string prefix = dir.makeDir("w 2's prefix");
    // Written as scripts/rig.sh writes it: single quotes, a quote as '\''.
    writeBytes(dir.file("w2.env"),
              "# Written by scripts/rig.sh up: Wine worker w2 (source it after env.sh).\n"
              "export WINEPREFIX='" + dir.path() + "/w 2'\\''s prefix'\n"
              "export DISPLAY=':97'\n");
    Environment environment = inherited(dir);
    assign(environment, "wine", "id:w2,slots:1");
    Probe probe(dir, "probe", environment);
    ASSERT_TRUE(probe.taken()) << probe.err();
    EXPECT_EQ(probe.finish(), 0) << probe.err();
    EXPECT_EQ(probe.out(), "WINEPREFIX=" + prefix + "\nDISPLAY=:97\n");
}

TEST(WineWorker, KeepsWhatItInheritedWithoutAWineResource) {
    const TestDir dir;
    writeBytes(dir.file("w2.env"), "export WINEPREFIX='/elsewhere'\nexport DISPLAY=':97'\n");
    for (const bool otherResource : {false, true}) {
        SCOPED_TRACE(otherResource ? "another kind of resource" : "no resource");
        Environment environment = inherited(dir);
        if (otherResource) assign(environment, "gpu", "id:w2,slots:1");
        Probe probe(dir, otherResource ? "other" : "none", environment);
        ASSERT_TRUE(probe.taken()) << probe.err();
        EXPECT_EQ(probe.finish(), 0) << probe.err();
        EXPECT_EQ(probe.out(), "WINEPREFIX=" + dir.file("w1") + "\nDISPLAY=:91\n");
    }
}

TEST(WineWorker, AWorkerThatCannotBeTakenEndsTheProgramBeforeMain) {
    const TestDir dir;
    Environment environment = inherited(dir);
    assign(environment, "wine", "id:w5,slots:1");
    Probe probe(dir, "probe", environment);
    EXPECT_EQ(probe.finish(), 1);
    EXPECT_EQ(probe.out(), "");
    EXPECT_NE(probe.err().find(dir.file("w5.env")), std::string::npos) << probe.err();
}

TEST(WineWorker, HoldsItsPrefixUntilItEnds) {
    const TestDir dir;
    const Environment environment = inherited(dir);
    Probe probe(dir, "probe", environment);
    ASSERT_TRUE(probe.taken()) << probe.err();

    const std::string lock = dir.file("w1/orv-test.lock");
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << lock << ": " << std::strerror(errno);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the prefix was free while the probe ran";
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(probe.finish(), 0) << probe.err();
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the prefix stayed held after the probe ended";
    close(fd);
}

}  // namespace
}  // namespace orv::test
