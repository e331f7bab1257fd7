/*
 * Puts the driver's table of C routines behind one connection object and turns a refused result
 * into a DatabaseError with the driver's own text. Calls that may wait on the server go through
 * watched(), which brackets them with the watch's Begin and End; creating, attaching, setting
 * options and asking for the server's facts run unwatched. The table and the watch are held by
 * reference, so both must outlive this object.
 */
#include "driver_connection.h"

#include "platform/classes/text.h"
#include "platform/sql/database_error.h"
#include "platform/sql/driver_library.h"
#include "platform/sql/sql_facts.h"

namespace orv {

namespace {

// The kind travels as a plain int; TSQLConnection::ServerCalls::OnGivenUp casts it back to a
// SqlFact::Kind.
CallWatch::Call call(SqlFact::Kind unanswered, std::string_view text = {}) {
    return {static_cast<int>(unanswered), text};
}

}  // namespace

DriverConnection::DriverConnection(const DriverLibrary& library, CallWatch& calls)
    : api_(library.api()), calls_(calls) {
    const DbxResult result = api_.create_connection(library.driver(), &connection_);
    // DBX_OK with a null connection_ is refused too, since the later calls all pass that pointer
    // on.
    if (result != DBX_OK || !connection_)
        throw DatabaseError({"the driver refused a connection (result ", std::to_string(result), ")"}, {});
}

DriverConnection::~DriverConnection() { api_.free_connection(connection_); }

void DriverConnection::throwIfRefused(DbxResult result, const char* operation) const {
    if (result == DBX_OK) return;
    std::string text(256, '\0');
    const size_t length = api_.error_text(connection_, &text[0], text.size());
    // The length returned leaves out the terminator, so 255 characters still fit the first buffer;
    // a text of 300 is asked for again with 301 bytes.
    if (length >= text.size()) {
        text.assign(length + 1, '\0');
        api_.error_text(connection_, &text[0], text.size());
    }
    text.resize(text.find('\0'));
    throw DatabaseError({operation, " failed (result ", std::to_string(result), ")"}, text, result == DBX_E_LOCK);
}

void DriverConnection::setText(DbxOption option, const std::string& value) noexcept {
    api_.set_text_option(connection_, option, value.c_str());
}

void DriverConnection::setNumber(DbxOption option, int32_t value) noexcept {
    api_.set_int_option(connection_, option, value);
}

void DriverConnection::attach(const std::string& database, const std::string& user, const std::string& password) {
    throwIfRefused(api_.attach(connection_, database.c_str(), user.c_str(), password.c_str()), "attaching");
}

void DriverConnection::detach() {
    throwIfRefused(watched(call(SqlFact::Kind::UnansweredDetach), [this] { return api_.detach(connection_); }),
                   "detaching");
}

int64_t DriverConnection::execute(const std::string& sql, int32_t rowsetSize) {
    int64_t rows = 0;
    const DbxResult result = watched(call(SqlFact::Kind::UnansweredStatement, trim(sql)), [&] {
        return api_.execute(connection_, sql.c_str(), rowsetSize, &rows);
    });
    // Checked only after watched() has called End, so fetching the error text is not part of the
    // watched call.
    throwIfRefused(result, "executing a statement");
    return rows;
}

void DriverConnection::startTransaction(const TransactionOptions& options) {
    DbxTransactionOptions asked{};
    asked.size = sizeof asked;
    asked.lock_timeout = options.lockTimeoutSeconds;
    // Borrowed from options, which outlives the call; no table is passed as null, not as an empty
    // text.
    asked.reserved_table = options.reservedTable.empty() ? nullptr : options.reservedTable.c_str();
    throwIfRefused(watched(call(SqlFact::Kind::UnansweredStart),
                           [&] { return api_.start_transaction_with(connection_, &asked); }),
                   "starting a transaction");
}
void DriverConnection::commit() {
    throwIfRefused(watched(call(SqlFact::Kind::UnansweredCommit), [this] { return api_.commit(connection_); }),
                   "committing");
}
void DriverConnection::rollback() {
    throwIfRefused(watched(call(SqlFact::Kind::UnansweredRollback), [this] { return api_.rollback(connection_); }),
                   "rolling back");
}

ServerInfo DriverConnection::server() const {
    DbxServerInfo info{};
    info.size = sizeof info;
    throwIfRefused(api_.server_info(connection_, &info), "asking what the server is");
    // Ends the text even if the driver filled the whole array, so that building the string below
    // cannot read past it.
    info.version[sizeof info.version - 1] = '\0';
    return {info.version, info.lock_timeout != 0};
}

}  // namespace orv
