// An explicit transaction for the length of a scope: started when made,
// rolled back when left without Commit (an exception included).
#pragma once
#include "platform/sql/sql_connection.h"

namespace orv {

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

}  // namespace orv
