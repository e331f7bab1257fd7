/*
 * Starts the sample with the requested box and a tag made of process id and counter, then reports
 * how it ended.
 */
#include "sample_run.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace orv::test {
namespace {

std::string uniqueTag() {
    static std::atomic<int> counter{0};
    return "t" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::string SampleRun::exePath() {
    const char* dir = std::getenv("ORV_WINDOWS_BUILD_DIR");
    // An empty variable counts as unset.
    return std::string(dir && *dir ? dir : ORV_WINDOWS_BUILD_DIR_DEFAULT) + "/rig/robot/sample/robot_sample.exe";
}

// tag_ is declared before process_, so it is filled before the arguments use it.
SampleRun::SampleRun(const std::string& box) : tag_(uniqueTag()), process_(exePath(), {box, tag_}) {}

std::optional<int> SampleRun::waitExit(std::chrono::milliseconds timeout) {
    const std::optional<ExitStatus> status = process_.waitFor(timeout);
    if (!status) return std::nullopt;
    return status->exited ? status->code : -1;
}

}  // namespace orv::test
