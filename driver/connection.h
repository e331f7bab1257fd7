// A driver connection: its options, its attachment and the transaction open on it.
//
// Transactions: without an open transaction and with automatic commit on, each
// statement runs in a transaction of its own, committed once it has run (rolled
// back when it fails). With automatic commit off, the first statement starts an
// implicit transaction that stays open until commit, rollback or detach.
// start_transaction opens an explicit one; statements then run inside it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "attachment.h"
#include "client_library.h"
#include "options.h"
#include "transaction.h"

namespace orv::dbx {

class Connection {
public:
    explicit Connection(std::shared_ptr<const ClientLibrary> client) noexcept;
    // Rolls back what is open and detaches, ignoring Firebird's answers.
    ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionOptions& options() noexcept { return options_; }

    // Throws DriverError(DBX_E_STATE) when already attached.
    void attach(const char* database, const char* user, const char* password);
    // Rolls back what is still open, then detaches. DBX_E_STATE when not attached.
    void detach();
    bool attached() const noexcept { return attachment_.has_value(); }

    // Returns the rows inserted, updated and deleted.
    int64_t execute(const char* sql);

    // DBX_E_STATE when a transaction is already open.
    void startTransaction();
    // End the open transaction, explicit or implicit; DBX_E_STATE when none is.
    void commit();
    void rollback();

    const std::string& lastError() const noexcept { return lastError_; }
    void setLastError(const std::string& text) { lastError_ = text; }

private:
    Attachment& requireAttached();

    std::shared_ptr<const ClientLibrary> client_;
    ConnectionOptions options_;
    std::optional<Attachment> attachment_;
    // Declared after the attachment: a transaction goes before its attachment.
    std::optional<Transaction> transaction_;
    std::string lastError_;
};

}  // namespace orv::dbx
