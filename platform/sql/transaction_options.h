// What an explicit transaction asks of the server beyond the connection's options.
#pragma once
#include <string>

namespace orv {

struct TransactionOptions {
    // With WaitOnLocks on: the longest wait for a lock another transaction
    // holds, in seconds (up to 32767), after which the waiting statement or
    // the start fails. 0: as long as the lock is held.
    int lockTimeoutSeconds = 0;
    // A table reserved for protected write from the start (the name as the
    // database keeps it): others may still read it, but whoever else reserves
    // or changes it waits until this transaction ends. Empty: none.
    std::string reservedTable;
};

}  // namespace orv
