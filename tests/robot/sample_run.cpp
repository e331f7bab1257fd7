#include "sample_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace orv::test {
namespace {

std::string uniqueTag() {
    static std::atomic<int> counter{0};
    return "t" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::string SampleRun::exePath() {
    const char* dir = std::getenv("ORV_WINDOWS_BUILD_DIR");
    return std::string(dir && *dir ? dir : ORV_WINDOWS_BUILD_DIR_DEFAULT) + "/rig/robot/sample/robot_sample.exe";
}

SampleRun::SampleRun(const std::string& box) : tag_(uniqueTag()) {
    std::string exe = exePath();
    std::vector<std::string> argv = {"wine", exe, box, tag_};
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int failed = posix_spawnp(&pid_, "wine", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start wine " + exe + ": " + std::strerror(failed));
}

SampleRun::~SampleRun() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::optional<int> SampleRun::waitExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) throw std::logic_error("the sample has already been waited for");
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace orv::test
