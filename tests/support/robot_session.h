// robot.exe kept running for the whole test process, one on each seat,
// taking the robot's commands a line at a time (`robot.exe session`): a Wine
// program takes a tenth of a second to start, a command to one that runs a
// millisecond.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "support/native_program.h"
#include "support/wine_process.h"

namespace orv::test {

// Runs the command `args` (its name, then its options; texts escaped) on the
// seat's robot, started on first use and again once it has ended; its exit
// code is the command's, -1 when the robot had to be killed after `limit` or
// ended on the way.
ProgramResult robotCommand(const std::string& exe, const WineSeat& seat, const std::vector<std::string>& args,
                           std::chrono::milliseconds limit);
// Starts the seat's robot if none runs, without waiting for it.
void startRobot(const std::string& exe, const WineSeat& seat);

}  // namespace orv::test
