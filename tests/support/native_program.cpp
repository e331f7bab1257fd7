#include "support/native_program.h"

#include "support/file_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orv::test {

TempFile::TempFile(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/orv-test-XXXXXX" + suffix;
    fd_ = mkstemps(path_.data(), static_cast<int>(std::strlen(suffix)));
    if (fd_ < 0) throw std::runtime_error("mkstemps failed: " + std::string(std::strerror(errno)));
}

TempFile::~TempFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::string TempFile::read() const { return readBytes(path_); }

namespace {

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    TempFile out(".out");
    TempFile err(".err");
    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), out.fd(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), err.fd(), 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int failed = posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), environ);
    if (failed != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));

    ProgramResult result;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.err = argv[0] + " was killed after its time limit\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = out.read();
    result.err = err.read() + result.err;
    return result;
}

}  // namespace orv::test
