// A test process takes the Wine worker ctest gave it before any test code
// runs, and a test program under Wine holds its worker's prefix for itself.
// The probe program is linked like every test program marked WINE.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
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
        : out_(dir.file(name + ".out")), err_(dir.file(name + ".err")) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
        stdin_ = ends[1];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words;
        for (const auto& [key, value] : environment) words.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& word : words) envp.push_back(word.data());
        envp.push_back(nullptr);
        std::string exe = ORV_WORKER_PROBE;
        char* argv[] = {exe.data(), nullptr};
        const int error = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(ends[0]);
        if (error != 0) {
            close(stdin_);
            throw std::runtime_error("cannot start " + exe + ": " + std::strerror(error));
        }
    }
    ~Probe() {
        if (pid_ > 0) finish();
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // Its output once it has printed what it took (or nothing: it has ended).
    std::optional<std::string> taken() { return waitForLine(out_); }
    // Closes its stdin and waits for its exit code.
    int finish() {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
        int raw = 0;
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string out() const { return test::readBytes(out_); }
    std::string err() const { return test::readBytes(err_); }

private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    int stdin_ = -1;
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
