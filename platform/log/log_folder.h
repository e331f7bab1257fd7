// Where the run log may go on the 95 family: the rule, apart from the system
// calls that feed it, so that it is tested natively.
#pragma once
#include <cstddef>
#include <string_view>

namespace orv::runlog {

// The 95 family's GetTempPath falls back on the current folder when TMP and
// TEMP name no folder, and the log never goes there: it goes only to a TEMP,
// a TMP or the Windows folder's TEMP that is an absolute path (a drive's
// "X:\" or a share's "\\") and a folder that exists. How much of `path` to
// look up as that folder: all of it but a separator at its end (a drive's
// root keeps it); 0 when it is not absolute.
std::size_t AbsoluteFolder(std::string_view path) noexcept;

}  // namespace orv::runlog
