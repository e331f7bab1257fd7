// The shared fixture for running Windows programs under Wine, and the rig's
// helper programs it is used with.
#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/wine_process.h"
#include "support/wine_registry.h"

namespace {

using namespace orv::test;
namespace fs = std::filesystem;

TEST(DosPathTest, ShowsUnixPathsOnTheZDrive) {
    EXPECT_EQ(toDosPath("/tmp/a/b.txt"), "Z:\\tmp\\a\\b.txt");
    // The dot parts are resolved before the drive is put in front: "/a/./b/../c" becomes "/a/c"
    // and then "Z:\\a\\c".
    EXPECT_EQ(toDosPath("/a/./b/../c"), "Z:\\a\\c");
    EXPECT_EQ(toDosPath("/"), "Z:\\");
    const std::string here = toDosPath("x.txt");
    const std::string cwd = toDosPath(fs::current_path().string());
    EXPECT_EQ(here, cwd + "\\x.txt");
}

TEST(TestDirTest, IsFreshAndGoesAwayWithItsContents) {
    std::string path;
    {
        // The inner block ends the life of both folders, so that the checks after it see what
        // their destructors left.
        const TestDir dir;
        path = dir.path();
        ASSERT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(fs::is_empty(path));
        const TestDir other;
        EXPECT_NE(other.path(), path);
        dir.makeDir("a/b");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the next line looks for it.
        std::ofstream(dir.file("a/b/c.txt")) << "x";
        EXPECT_TRUE(fs::exists(path + "/a/b/c.txt"));
    }
    // Setting this variable to some text keeps the folders for a look afterwards; an empty value
    // counts as not set.
    const char* keep = std::getenv("ORV_KEEP_TEST_DIRS");
    if (keep && *keep) {
        EXPECT_TRUE(fs::exists(path));
    } else {
        EXPECT_FALSE(fs::exists(path));
    }
}

class WineFixtureTest : public WineTest {};

TEST_F(WineFixtureTest, PassesExitCodeAndOutput) {
    const TestDir dir;
    // Without a name the probe prints its usage to stderr and ends with 2, which shows in one run
    // that the exit code comes through and the two outputs stay separate.
    const WineRun run = runWine(dir, winToolPath("proc_probe.exe"), {});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.status.exited);
    EXPECT_EQ(run.status.code, 2);
    EXPECT_NE(run.err.find("usage: proc_probe NAME"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(WineFixtureTest, StartsInTheGivenFolder) {
    const TestDir dir;
    const std::string folder = dir.makeDir("work");
    WineOptions options;
    options.workDir = folder;
    // The relative "pid.txt" is the point: the file turns up in `folder` only if the program
    // really started there.
    WineProcess sleeper(winToolPath("sleeper.exe"), {"pid.txt"}, options);
    const auto pid = waitForLine(folder + "/pid.txt");
    ASSERT_TRUE(pid.has_value());
    EXPECT_GT(std::stoul(*pid), 0u);
    EXPECT_TRUE(sleeper.running());
    const ExitStatus status = sleeper.kill();
    EXPECT_EQ(status.signal, SIGKILL) << describe(status);
    EXPECT_FALSE(sleeper.running());
}

TEST_F(WineFixtureTest, TimeOutKillsTheProgramAndFails) {
    const TestDir dir;
    const std::string pidFile = dir.file("pid.txt");
    // Declared outside the macro because the statement given to it runs in a block of its own, and
    // the result is still needed below.
    WineRun run;
    EXPECT_NONFATAL_FAILURE(
        run = runWine(dir, winToolPath("sleeper.exe"), {toDosPath(pidFile)}, {}, std::chrono::seconds(3)),
        "did not end within 3000 ms");
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.status.signal, SIGKILL) << describe(run.status);
}

TEST_F(WineFixtureTest, ClosingStdinReleasesTheMutexHolder) {
    const TestDir dir;
    const std::string name = "orv_fixture_mutex_" + std::to_string(getpid());
    WineOptions options;
    options.stdoutPath = dir.file("holder.out");
    options.stdinPipe = true;
    WineProcess holder(winToolPath("mutex_holder.exe"), {name}, options);
    // Waiting for this line makes sure the first program has the mutex. Otherwise the second could
    // take it first and would not report "busy".
    ASSERT_EQ(waitForLine(options.stdoutPath), std::optional<std::string>("held\n"));

    const WineRun second = runWine(dir, winToolPath("mutex_holder.exe"), {name});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.status.code, 1);
    EXPECT_EQ(second.out, "busy\n");

    // The holder keeps the mutex until its input ends, so closing the pipe lets it finish by
    // itself with code 0 instead of being killed.
    holder.closeStdin();
    const auto status = holder.waitFor(kWineRunTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited && status->code == 0) << describe(*status);
}

TEST_F(WineFixtureTest, RegistryValuesGoIntoThePrefixAndScopedOnesGoAway) {
    const TestDir dir;
    const std::string exe = "orv_fixture_" + std::to_string(getpid()) + ".exe";
    const std::string key = "HKCU\\Software\\Wine\\AppDefaults\\" + exe;
    {
        const ScopedWineAppVersion version(exe, "win95");
        ASSERT_TRUE(version.ok());
        const WineRun query = runWine(dir, "reg", {"query", key, "/v", "Version"});
        ASSERT_TRUE(query.finished);
        EXPECT_EQ(query.status.code, 0) << query.err;
        EXPECT_NE(query.out.find("win95"), std::string::npos) << query.out;
    }
    // Asks for the key and not just the value, so an empty key left behind would be noticed as
    // well.
    const WineRun gone = runWine(dir, "reg", {"query", key});
    ASSERT_TRUE(gone.finished);
    EXPECT_NE(gone.status.code, 0) << gone.out;
}

}  // namespace
