/*
 * Runs a program to its end with stdout and stderr going to two temporary files, then returns
 * their contents and the exit code. The files are read only after the child has ended or been
 * killed.
 */
#include "support/native_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/child_process.h"
#include "support/file_bytes.h"

namespace orv::test {

TempFile::TempFile(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkstemps fills in the X's and needs the suffix length to
    // find them.
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/orv-test-XXXXXX" + suffix;
    const int fd = mkstemps(path_.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) throw std::runtime_error("mkstemps failed: " + std::string(std::strerror(errno)));
    ::close(fd);
}

TempFile::~TempFile() { ::unlink(path_.c_str()); }

std::string TempFile::read() const { return readBytes(path_); }

ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                         const std::optional<std::vector<std::string>>& environment) {
    const TempFile out(".out");
    const TempFile err(".err");
    Launch launch;
    launch.argv = argv;
    launch.environment = environment;
    launch.stdoutPath = out.path();
    launch.stderrPath = err.path();
    ChildProcess child(launch);
    ProgramResult result;
    if (const std::optional<ExitStatus> status = child.waitFor(limit)) {
        // A program that did not exit by itself, such as one ended by a signal, also gives -1.
        result.exitCode = status->exited ? status->code : -1;
    } else {
        child.kill();
        result.err = argv[0] + " was killed after its time limit\n";
    }
    result.out = out.read();
    // The time limit note, if there is one, follows the program's own messages.
    result.err = err.read() + result.err;
    return result;
}

}  // namespace orv::test
