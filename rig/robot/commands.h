// The robot's commands; each prints its records and throws on failure.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace robot {

// A wait that ran out of time; the robot then exits with code 2.
class TimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

void listWindows(const Args& args);
void waitForWindow(const Args& args);
void waitUntilGone(const Args& args);
void dumpWindow(const Args& args);
void clickButton(const Args& args);
void closeWindow(const Args& args);
void systemClose(const Args& args);
void describeScreen(const Args& args);
void captureWindow(const Args& args);
void pingWindow(const Args& args);
void getRegistryValue(const Args& args);
void setRegistryValue(const Args& args);
void deleteRegistryEntry(const Args& args);

}  // namespace robot
