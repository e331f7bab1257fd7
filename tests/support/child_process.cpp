/*
 * Starts a program with posix_spawnp as the leader of a new process group and follows it to its
 * end. The constructor turns a Launch into actions that the child carries out before the program
 * runs; afterwards running() collects the exit status without blocking, and waitFor() sleeps
 * between its calls. Once status_ is set it is final: the pid may then belong to another process,
 * so it is neither waited for nor signalled again. The destructor ends in kill(), so a child does
 * not outlive its object.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orv::test {

namespace {

using namespace std::chrono_literals;

// Without a pidfd (a kernel before 5.3) the wait looks this often.
constexpr auto kPollInterval = 10ms;
// How long a child reading a pipe may take to end once its stdin is closed.
constexpr auto kLetGoLimit = 10s;

// Exit code 3 gives exited with code 3; a SIGKILL leaves exited false and sets signal 9. Anything
// else keeps the defaults, which describe() calls an unknown end.
ExitStatus statusFrom(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    return status;
}

// Rounded up, so 0 means the deadline has come and not that less than a millisecond is left. The
// cap of 60000 keeps the value within poll's int; callers with a longer wait must loop.
int millisecondsUntil(ChildProcess::Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60000));
}

// Owns posix_spawn's file actions and attributes for one start.
class SpawnSetup {
public:
    // A scope owner, because the ChildProcess constructor can throw halfway, for example when a
    // pipe cannot be made.
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Both ends close on exec; the child gets its end through dup2.
void makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    // Without close-on-exec a child would inherit the parent's end of its own stdin pipe and never
    // see it close.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
}

void openOutput(SpawnSetup& setup, int fd, const std::string& path, bool append) {
    const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
    // Only recorded here; the child opens the file, so a path that cannot be opened shows up as an
    // error of posix_spawnp.
    posix_spawn_file_actions_addopen(&setup.actions, fd, path.empty() ? "/dev/null" : path.c_str(), flags, 0600);
}

// The pointers lead into `words`, which must outlive them unchanged. The null at the end is what
// exec needs to find the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& word : words) out.push_back(word.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

// Must not be given the descriptor it already holds: that one is closed first.
void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::string describe(const ExitStatus& status) {
    if (status.exited) return "exit code " + std::to_string(status.code);
    if (status.signal) return std::string("killed by signal ") + std::to_string(status.signal);
    return "unknown end";
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) all.emplace_back(*entry);
    return all;
}

std::vector<std::string> withVariable(std::vector<std::string> environment, const std::string& name,
                                      const std::string& value) {
    // With the "=" included, setting PATH leaves a variable such as PATHEXT alone.
    const std::string lead = name + "=";
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&](const std::string& entry) { return entry.rfind(lead, 0) == 0; }),
                      environment.end());
    environment.push_back(lead + value);
    return environment;
}

ChildProcess::ChildProcess(const Launch& launch) {
    if (launch.argv.empty()) throw std::invalid_argument("a launch without a program");
    SpawnSetup setup;
    // The child's ends close in this process when the constructor returns. If the write end of
    // stdout stayed open here, readStdout() would never see the end.
    UniqueFd childStdin;
    UniqueFd childStdout;
    if (launch.stdinPipe) {
        makePipe(childStdin, stdin_);
        posix_spawn_file_actions_adddup2(&setup.actions, childStdin.get(), 0);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (launch.stdoutPipe) {
        makePipe(stdout_, childStdout);
        posix_spawn_file_actions_adddup2(&setup.actions, childStdout.get(), 1);
    } else {
        openOutput(setup, 1, launch.stdoutPath, launch.append);
    }
    // The child carries out the actions in the order they were added, so stdout must be in place
    // before stderr copies it.
    if (launch.stderrToStdout)
        posix_spawn_file_actions_adddup2(&setup.actions, 1, 2);
    else
        openOutput(setup, 2, launch.stderrPath, launch.append);
    // Comes after the outputs, so relative output paths are resolved in this process's folder and
    // not in workDir.
    if (!launch.workDir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, launch.workDir.c_str());
    // A group of its own: a kill ends the program and whatever it started.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    // Ignored and blocked signals pass through exec. The child starts with default handling and an
    // empty mask, whatever the test process has set.
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argv = launch.argv;
    std::vector<std::string> environment = launch.environment ? *launch.environment : currentEnvironment();
    const int error = posix_spawnp(&pid_, argv[0].c_str(), &setup.actions, &setup.attributes, pointers(argv).data(),
                                   pointers(environment).data());
    if (error != 0) {
        pid_ = -1;
        std::string command;
        for (const std::string& word : launch.argv) command += (command.empty() ? "" : " ") + word;
        throw std::runtime_error("cannot start " + command + ": " + std::strerror(error));
    }
    // When this fails, ended_ stays empty and waitUntilEnded() sleeps in short steps instead.
    ended_.reset(pidfd_open(pid_, 0));
}

ChildProcess::~ChildProcess() {
    if (stdin_ && running()) {
        closeStdin();
        waitFor(kLetGoLimit);
    }
    kill();
}

// A stopped child still counts as running, since waitpid is not asked to report stops. An
// interrupted call also counts as running, and the next one looks again.
bool ChildProcess::running() {
    if (status_ || pid_ <= 0) return false;
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
        status_ = statusFrom(raw);
        return false;
    }
    if (done < 0 && errno != EINTR) {  // not ours any more: nothing to wait for
        status_ = ExitStatus{};
        return false;
    }
    return true;
}

void ChildProcess::waitUntilEnded(std::chrono::milliseconds atMost) {
    if (!ended_) {
        std::this_thread::sleep_for(std::min(atMost, std::chrono::milliseconds(kPollInterval)));
        return;
    }
    // The result is not needed: after an early wake-up waitFor() simply asks running() again.
    pollfd wait{ended_.get(), POLLIN, 0};
    poll(&wait, 1, static_cast<int>(atMost.count()));
}

std::optional<ExitStatus> ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // The child is looked at before the clock, so a limit of 0 still collects one that has already
    // ended.
    while (running()) {
        const int left = millisecondsUntil(deadline);
        if (left <= 0) return std::nullopt;
        waitUntilEnded(std::chrono::milliseconds(left));
    }
    return status_;
}

void ChildProcess::freeze() {
    // The negative pid addresses the group, whose number is the child's pid because the
    // constructor asked for group 0.
    if (running()) ::kill(-pid_, SIGSTOP);
}

void ChildProcess::thaw() {
    if (running()) ::kill(-pid_, SIGCONT);
}

ExitStatus ChildProcess::kill() {
    if (running()) {
        ::kill(-pid_, SIGKILL);
        int raw = 0;
        pid_t done;
        // May block, unlike running(): SIGKILL ends even a frozen child, so the end is sure to
        // come.
        while ((done = waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
        }
        status_ = done == pid_ ? statusFrom(raw) : ExitStatus{};
    }
    return status_.value_or(ExitStatus{});
}

ExitStatus ChildProcess::terminate(std::chrono::milliseconds limit) {
    if (running()) {
        ::kill(-pid_, SIGTERM);
        waitFor(limit);
    }
    // If the child ended in time, this only returns its status. Otherwise the result shows signal
    // 9, which tells a forced end from a tidy one.
    return kill();
}

void ChildProcess::closeStdin() { stdin_.reset(); }

bool ChildProcess::writeStdin(const std::string& bytes) {
    if (!stdin_) return false;
    // A child that has gone raises SIGPIPE here: it is taken back, the write just fails.
    sigset_t pipeSignal;
    sigset_t old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Blocked for this thread only, so a SIGPIPE from the write stays pending instead of ending
    // the test process.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from `written`; it blocks
        // while the pipe is full.
        const ssize_t n = ::write(stdin_.get(), bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            ok = false;
            if (errno == EPIPE) {
                // A zero timeout takes the pending signal without waiting. It must be gone before
                // the old mask returns, or it would be delivered then.
                const timespec now{};
                sigtimedwait(&pipeSignal, nullptr, &now);
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// Returns after one chunk of at most 4096 bytes, so a caller awaiting a whole line calls again
// with the same deadline. Even with the deadline past, bytes already in the pipe are still read.
ChildProcess::Read ChildProcess::readStdout(std::string& into, Clock::time_point deadline) {
    if (!stdout_) return Read::Ended;
    for (;;) {
        pollfd ready{stdout_.get(), POLLIN, 0};
        const int seen = poll(&ready, 1, millisecondsUntil(deadline));
        if (seen < 0 && errno == EINTR) continue;
        if (seen < 0) return Read::Ended;
        if (seen == 0) {
            // poll may have run out at the 60-second cap of millisecondsUntil() and not at the
            // deadline.
            if (millisecondsUntil(deadline) > 0) continue;
            return Read::TimedOut;
        }
        char buffer[4096];
        const ssize_t n = ::read(stdout_.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Read::Ended;
        into.append(buffer, static_cast<std::size_t>(n));
        return Read::Some;
    }
}

}  // namespace orv::test
