// What an explicit transaction asks of the server beyond the connection's
// options, and how that is kept on servers that lack a lock time-out.
#pragma once
#include <string>

namespace orv {

struct TransactionOptions {
    // With WaitOnLocks on: the longest wait for a lock another transaction
    // holds, in seconds (up to 32767), after which the waiting statement or
    // the start fails. 0: as long as the lock is held. kNoWait: this
    // transaction waits for no lock at all.
    int lockTimeoutSeconds = 0;
    // A table reserved for protected write from the start (the name as the
    // database keeps it): others may still read it, but whoever else reserves
    // or changes it waits until this transaction ends. Empty: none.
    std::string reservedTable;

    static constexpr int kNoWait = -1;
};

// How a transaction is run so that a lock time-out asked for holds on the
// server at hand.
struct TransactionPlan {
    enum class Bound {
        ServerTimeOut,  // the server bounds each wait
        Retry,          // each try waits for nothing; tried again until the time-out
        NoWait,         // WaitOnLocks off: nothing waits, one try
        Unbounded,      // no time-out asked: waits as long as a lock is held
    };
    Bound bound;
    TransactionOptions eachTry;
    int retrySeconds = 0;  // Retry only: how long tries may go on
};

// Servers without a lock time-out (InterBase, Firebird 1.x) refuse it or
// read it as another item: there the transaction does not wait and is tried
// again, whole, which is safe for work that replaces its rows as a whole.
TransactionPlan PlanTransaction(const TransactionOptions& asked, bool serverTakesLockTimeout, bool waitsOnLocks);

}  // namespace orv
