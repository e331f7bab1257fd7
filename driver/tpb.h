// The transaction parameter block for the connection's isolation and lock waiting.
#pragma once
#include <string>

#include "options.h"

namespace orv::dbx {

// Read-write; read committed with record versions (also for dirty read, which
// Firebird lacks) or concurrency for repeatable read; wait or no wait on locks.
std::string buildTpb(const ConnectionOptions& options);

}  // namespace orv::dbx
