// Ending running processes by the name of their executable.
#pragma once
#include <string>

namespace orv {

// Terminates every other running process whose executable matches `name`
// (8-bit text; rules in exe_name_match.h), through ToolHelp on the 95 family
// and PSAPI on the NT family. True when the termination of at least one
// process was requested; the outcome of a termination is not examined.
// Throws SystemError only when the system version cannot be queried.
bool TerminateProcessesByExeName(const std::string& name);

}  // namespace orv
