// One Firebird transaction on one attachment. Rolled back when its owner goes
// without having ended it.
#pragma once
#include <ibase.h>

#include <string>

#include "client_library.h"

namespace orv::dbx {

class Transaction {
public:
    // Starts it; throws DriverError with Firebird's text.
    Transaction(const ClientLibrary& client, isc_db_handle* database, const std::string& tpb);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    isc_tr_handle* handle() noexcept { return &handle_; }
    bool active() const noexcept { return handle_ != isc_tr_handle{}; }

    // On failure Firebird keeps the transaction open: it can still be rolled back.
    void commit();
    // Ends it even when Firebird refuses (a broken connection): there is nothing
    // left to retry. Throws DriverError then.
    void rollback();

private:
    const ClientLibrary& client_;
    isc_tr_handle handle_{};
};

}  // namespace orv::dbx
