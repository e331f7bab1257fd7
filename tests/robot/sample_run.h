// robot_sample.exe running under Wine for one test, killed if the test leaves
// it running. Its tag makes its captions unique among tests run side by side.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "support/wine_process.h"

namespace orv::test {

class SampleRun {
public:
    // box: "information", "error", "warning", "question", "plain" or "window".
    explicit SampleRun(const std::string& box);
    // robot_sample.exe in the Windows build.
    static std::string exePath();

    std::string windowCaption() const { return "Robot \xC7 sample 100% " + tag_; }
    std::string boxCaption() const { return "Caixa \xC7 " + tag_; }
    // The exit code once the program ended (-1 for an end by a signal),
    // nullopt if it still runs after `timeout`.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);

private:
    std::string tag_;
    WineProcess process_;
};

}  // namespace orv::test
