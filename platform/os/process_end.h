// The end of this process, once all it owes is done.
#pragma once

namespace orv {

// Ends the process at once with `exitCode`. For when the run log is written
// and the connection detached or given up: what the process still holds
// (the guard, windows, files, the server's socket) the system releases, and
// nothing else needs an orderly end. ExitProcess would first run every
// library's detach routine (the client library's may wait for its own
// threads, or for a call the server never answered, which a thread given up
// is still inside) and the runtime's exit, neither of them bounded.
[[noreturn]] void EndProcessNow(unsigned exitCode) noexcept;

}  // namespace orv
