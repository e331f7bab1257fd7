// Ending running processes by the name of their executable.
#pragma once
#include <string>

namespace orv {

// Terminates every other running process whose executable matches `name`
// (8-bit text; rules in exe_name_match.h), through ToolHelp on the 95 family
// and PSAPI on the NT family. True when the termination of at least one
// process was requested; the outcome of a termination is not examined.
// The run log tells how many were found and ended, or that none could be
// looked for: then it throws SystemError (no process list: PSAPI missing or
// failing, the snapshot failing; or no system version).
bool TerminateProcessesByExeName(const std::string& name);

}  // namespace orv
