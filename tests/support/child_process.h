// The one way tests start other programs (native ones, wine, the Firebird
// server) and wait for them: each in a process group of its own, waited for
// with a deadline.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

// How a process ended: its exit code, or the signal that killed it.
struct ExitStatus {
    bool exited = false;  // ended by itself (or by TerminateProcess), with `code`
    int code = -1;
    int signal = 0;  // set when killed by a signal
};
std::string describe(const ExitStatus& status);
// Whether it ended by itself with that exit code.
inline bool endedWith(const ExitStatus& status, int code) { return status.exited && status.code == code; }

// This process's environment, "NAME=value" each.
std::vector<std::string> currentEnvironment();
// The environment with NAME=value in place of any NAME it holds.
std::vector<std::string> withVariable(std::vector<std::string> environment, const std::string& name,
                                      const std::string& value);

// What a child starts with. Output goes to files (Wine's helper processes may
// keep a pipe open long after the program ended); a stdout pipe is for a
// child that tells something while it runs (Xvfb its display number, the
// robot its answers), read up to what is awaited, never to its end.
struct Launch {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH
    std::optional<std::vector<std::string>> environment;  // none: this process's
    std::string workDir;     // empty: this process's
    bool stdinPipe = false;  // stdin from a pipe that closeStdin() closes; else /dev/null
    bool stdoutPipe = false;  // stdout into a pipe for readStdout(); else stdoutPath
    std::string stdoutPath;   // empty: /dev/null
    std::string stderrPath;   // empty: /dev/null
    bool stderrToStdout = false;
    bool append = false;  // add to the output files instead of replacing them
};

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { const int fd = fd_; fd_ = -1; return fd; }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const Launch& launch);
    // A child still running is told to let go first when it reads a pipe (its
    // stdin is closed and it gets some seconds to end: killed, a holder can
    // leave what it held to the next test a while), then its group is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Not yet ended (collects the status when it has).
    bool running();
    // Waits for the end until the deadline; nothing when it runs out first
    // (the child is left running).
    std::optional<ExitStatus> waitFor(std::chrono::milliseconds limit);
    // SIGSTOP to the whole group: it keeps running in name, does nothing,
    // until thawed (SIGCONT) or killed.
    void freeze();
    void thaw();
    // SIGKILL to the whole group, then collects the status.
    ExitStatus kill();
    // SIGTERM to the whole group, for a child that tidies up as it ends; the
    // kill after `limit`.
    ExitStatus terminate(std::chrono::milliseconds limit);
    void closeStdin();

    // To a child with stdinPipe; false once it reads no more.
    bool writeStdin(const std::string& bytes);
    enum class Read { Some, TimedOut, Ended };
    // From a child with stdoutPipe: appends what it wrote to `into`, waiting
    // until the deadline for something to come.
    Read readStdout(std::string& into, Clock::time_point deadline);

private:
    void waitUntilEnded(std::chrono::milliseconds atMost);

    pid_t pid_ = -1;
    UniqueFd ended_;  // readable once the child has ended (a pidfd); none where the system has none
    UniqueFd stdin_;
    UniqueFd stdout_;
    std::optional<ExitStatus> status_;
};

}  // namespace orv::test
