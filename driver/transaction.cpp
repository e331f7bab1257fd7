/*
 * Ties a Firebird transaction to an object's lifetime. The constructor starts it, and a
 * transaction still active at destruction is rolled back, so work lasts only after an explicit
 * commit.
 */
#include "transaction.h"

#include "status.h"

namespace orv::dbx {

namespace {

// The transaction existence block of isc_start_multiple.
struct TransactionExistenceBlock {
    isc_db_handle* database;
    long tpbLength;
    const char* tpb;
};

}  // namespace

Transaction::Transaction(const ClientLibrary& client, isc_db_handle* database, const std::string& tpb)
    : client_(client) {
    // Borrows the bytes of tpb, which need to live only until start_multiple returns.
    TransactionExistenceBlock teb{database, static_cast<long>(tpb.size()), tpb.data()};
    ISC_STATUS_ARRAY status{};
    client_.call().start_multiple(status, &handle_, 1, &teb);
    checkStatus(client_, status);
}

Transaction::~Transaction() {
    if (!active()) return;
    ISC_STATUS_ARRAY status{};
    // The status is ignored, as a destructor must not throw.
    client_.call().rollback_transaction(status, &handle_);
}

void Transaction::commit() {
    ISC_STATUS_ARRAY status{};
    client_.call().commit_transaction(status, &handle_);
    // When this throws, handle_ has not been cleared here, so a rollback can follow.
    checkStatus(client_, status);
}

void Transaction::rollback() {
    ISC_STATUS_ARRAY status{};
    client_.call().rollback_transaction(status, &handle_);
    // Cleared before the check, so that a throw does not leave the destructor to roll back again.
    handle_ = isc_tr_handle{};
    checkStatus(client_, status);
}

}  // namespace orv::dbx
