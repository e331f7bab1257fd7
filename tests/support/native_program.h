// Running native programs from tests (the robot under wine, cmake, import),
// with their output in files.
#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace orv::test {

// A temporary file that a child process writes and we read after it ended
// (not a pipe: Wine's helper processes may keep a pipe open long after).
class TempFile {
public:
    explicit TempFile(const char* suffix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    std::string read() const;

private:
    std::string path_;
    int fd_ = -1;
};

struct ProgramResult {
    int exitCode = -1;  // -1 when the program had to be killed
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up on PATH) with stdin from /dev/null; kills it when it
// outlives `limit`. Throws only when it cannot be started.
ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace orv::test
