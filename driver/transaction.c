/*
 * Starts, commits and rolls back a transaction through the client's function table. The caller
 * owns the handle, and zero in it means that no transaction is open. The three functions differ in
 * when they clear it: after a failed start, after a successful commit, and after a rollback
 * whatever its outcome.
 */
#include "transaction.h"

#include "status.h"

/* The transaction existence block of isc_start_multiple. */
typedef struct TransactionExistenceBlock {
    /* The client reads this struct directly, so the order and types of the fields must stay as
       they are. */
    isc_db_handle *database;
    long tpb_length;
    const char *tpb;
} TransactionExistenceBlock;

DbxResult dbx_transaction_start(const DbxClient *client, isc_db_handle *database, const DbxOptions *options,
                                const DbxTransactionOptions *asked, int server_lock_timeout,
                                isc_tr_handle *transaction, DbxText *error)
{
    DbxTpb tpb;
    TransactionExistenceBlock teb;
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    *transaction = 0;
    result = dbx_tpb_build(options, asked, server_lock_timeout, &tpb, error);
    if (result != DBX_OK) return result;
    teb.database = database;
    teb.tpb_length = (long)tpb.used;
    teb.tpb = tpb.bytes;
    /* The count 1 matches the single block: one transaction on one database. */
    client->start_multiple(status, transaction, 1, &teb);
    result = dbx_check_status(client, status, error);
    if (result != DBX_OK) *transaction = 0;
    return result;
}

DbxResult dbx_transaction_commit(const DbxClient *client, isc_tr_handle *transaction, DbxText *error)
{
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    client->commit_transaction(status, transaction);
    result = dbx_check_status(client, status, error);
    /* Left set on failure, so that the caller can still pass it to dbx_transaction_rollback. */
    if (result == DBX_OK) *transaction = 0;
    return result;
}

DbxResult dbx_transaction_rollback(const DbxClient *client, isc_tr_handle *transaction, DbxText *error)
{
    ISC_STATUS_ARRAY status = {0};
    client->rollback_transaction(status, transaction);
    *transaction = 0;
    return dbx_check_status(client, status, error);
}
