// Explicit transactions: one for the length of a scope, and a whole piece of
// work run in one, tried again while another transaction's lock stands in
// the way where the server cannot bound the wait itself.
#pragma once
#include <exception>

#include "platform/sql/sql_connection.h"

namespace orv {

// Started when made, rolled back when left without Commit (an exception included).
class TSQLTransaction {
public:
    explicit TSQLTransaction(TSQLConnection& connection, const TransactionOptions& options = {})
        : connection_(connection) {
        connection_.StartTransaction(options);
    }
    ~TSQLTransaction() {
        if (open_) {
            try {
                connection_.Rollback();
            } catch (...) {
                // The server drops what was not committed when it loses the attachment.
            }
        }
    }
    TSQLTransaction(const TSQLTransaction&) = delete;
    TSQLTransaction& operator=(const TSQLTransaction&) = delete;

    void Commit() {
        connection_.Commit();
        open_ = false;
    }

private:
    TSQLConnection& connection_;
    bool open_ = true;
};

// The tries of one piece of work, as PlanTransaction lays them out for the
// connection's server; tells the bound (sql_facts.h).
class TransactionTries {
public:
    TransactionTries(const TSQLConnection& connection, const TransactionOptions& asked);
    const TransactionOptions& options() const noexcept { return plan_.eachTry; }
    // After a failed try: true, once it has paused, when the failure was
    // another transaction's lock and the plan leaves time for another try.
    bool again(const std::exception& failure);

private:
    TransactionPlan plan_;
    unsigned long started_;
    int tries_ = 1;
};

// Runs `work` inside one transaction and commits it. Any failure rolls that
// try back and is thrown, unless another try is due (TransactionTries).
template <class Work>
void RunInTransaction(TSQLConnection& connection, const TransactionOptions& asked, const Work& work) {
    TransactionTries tries(connection, asked);
    for (;;) {
        try {
            TSQLTransaction transaction(connection, tries.options());
            work();
            transaction.Commit();
            return;
        } catch (const std::exception& failure) {
            if (!tries.again(failure)) throw;
        }
    }
}

}  // namespace orv
