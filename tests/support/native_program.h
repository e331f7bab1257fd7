// Running programs to their end from tests (the robot under wine, cmake,
// objdump, openssl), with their output in files.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

// A temporary file, removed with the object: what a child process writes and
// we read after it ended (not a pipe: Wine's helper processes may keep a pipe
// open long after).
class TempFile {
public:
    explicit TempFile(const char* suffix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    std::string read() const;

private:
    std::string path_;
};

struct ProgramResult {
    int exitCode = -1;  // -1 when the program had to be killed
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up on PATH) with stdin from /dev/null and this
// process's environment, or `environment`; kills it when it outlives
// `limit`. Throws only when it cannot be started.
ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                         const std::optional<std::vector<std::string>>& environment = std::nullopt);

}  // namespace orv::test
