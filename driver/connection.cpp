/*
 * Runs a connection's operations on an optional attachment and an optional transaction, whose
 * presence is the whole state. Calls made in the wrong order throw DriverError with DBX_E_STATE. A
 * statement uses the open transaction, opens a lasting one when auto-commit is off, or gets its
 * own. The attachment has to outlive the transaction and the statements, which work on its handle.
 */
#include "connection.h"

#include <utility>

#include "driver_error.h"
#include "statement.h"
#include "tpb.h"

namespace orv::dbx {

Connection::Connection(std::shared_ptr<const ClientLibrary> client) noexcept : client_(std::move(client)) {}

Attachment& Connection::requireAttached() {
    if (!attachment_) throw DriverError(DBX_E_STATE, "the connection is not attached");
    return *attachment_;
}

void Connection::attach(const char* database, const char* user, const char* password) {
    if (attachment_) throw DriverError(DBX_E_STATE, "the connection is already attached");
    if (!database || !*database) throw DriverError(DBX_E_ARGUMENT, "no database name");
    Dpb dpb;
    addAttachmentItems(dpb, options_, user, password);
    // If the attach throws, attachment_ stays empty and the connection can be attached again.
    attachment_.emplace(*client_, connectionString(options_, database), dpb);
}

void Connection::detach() {
    Attachment& attachment = requireAttached();
    std::optional<DriverError> rollbackFailure;
    if (transaction_) {
        // Firebird refuses to detach with a transaction open.
        try {
            transaction_->rollback();
        } catch (const DriverError& e) {
            // Kept for later, so that the detach still happens; it is thrown only once the detach
            // has succeeded.
            rollbackFailure = e;
        }
        transaction_.reset();
    }
    try {
        attachment.detach();
    } catch (...) {
        // The attachment is dropped on failure too, so the connection counts as unattached either
        // way.
        attachment_.reset();
        throw;
    }
    attachment_.reset();
    if (rollbackFailure) throw *rollbackFailure;
}

int64_t Connection::execute(const char* sql) {
    if (!sql) throw DriverError(DBX_E_ARGUMENT, "no statement text");
    Attachment& attachment = requireAttached();
    const auto dialect = static_cast<unsigned short>(options_.sqlDialect);

    // This transaction stays open after the call, so later statements join it until commit or
    // rollback.
    if (!transaction_ && !options_.autoCommit) transaction_.emplace(*client_, attachment.handle(), buildTpb(options_));
    if (transaction_) {
        Statement statement(*client_, attachment.handle());
        statement.prepare(transaction_->handle(), sql, dialect);
        statement.execute(transaction_->handle());
        return statement.rowsAffected();
    }

    // A transaction of its own; its destructor rolls it back unless committed.
    Transaction own(*client_, attachment.handle(), buildTpb(options_));
    int64_t rows = 0;
    {
        // The inner block destroys the statement before the commit; rows is declared outside to
        // survive it.
        Statement statement(*client_, attachment.handle());
        statement.prepare(own.handle(), sql, dialect);
        statement.execute(own.handle());
        rows = statement.rowsAffected();
    }
    own.commit();
    return rows;
}

void Connection::startTransaction() {
    Attachment& attachment = requireAttached();
    if (transaction_) throw DriverError(DBX_E_STATE, "a transaction is already open");
    transaction_.emplace(*client_, attachment.handle(), buildTpb(options_));
}

void Connection::commit() {
    requireAttached();
    if (!transaction_) throw DriverError(DBX_E_STATE, "no transaction is open");
    // If this throws, the reset is skipped and the transaction stays open for a rollback.
    transaction_->commit();
    transaction_.reset();
}

void Connection::rollback() {
    requireAttached();
    if (!transaction_) throw DriverError(DBX_E_STATE, "no transaction is open");
    try {
        transaction_->rollback();
    } catch (...) {
        // A failed rollback still drops the transaction, so the connection is not stuck with it.
        transaction_.reset();
        throw;
    }
    transaction_.reset();
}

}  // namespace orv::dbx
