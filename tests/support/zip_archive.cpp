/*
 * Lists and unpacks zip archives by running the external unzip program through one helper, which
 * turns a nonzero exit into an exception.
 */
#include "support/zip_archive.h"

#include <sstream>
#include <stdexcept>

#include "support/native_program.h"

namespace orv::test {

namespace {

using namespace std::chrono_literals;

ProgramResult unzip(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"unzip"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramResult result = runProgram(argv, 60s);
    // Even status 1, which unzip uses for mere warnings, throws here.
    if (result.exitCode != 0)
        throw std::runtime_error("unzip failed (" + std::to_string(result.exitCode) + "): " + result.err);
    return result;
}

}  // namespace

std::vector<std::string> ZipEntries(const std::string& archive) {
    // -Z1 prints bare entry names, one per line, so no header or totals need stripping.
    std::istringstream lines(unzip({"-Z1", archive}).out);
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) entries.push_back(line);
    return entries;
}

// Without -o, unzip would ask before replacing an existing file.
void UnpackOver(const std::string& archive, const std::string& folder) { unzip({"-o", "-q", archive, "-d", folder}); }

}  // namespace orv::test
