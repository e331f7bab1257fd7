#include "transaction.h"

#include "status.h"

/* The transaction existence block of isc_start_multiple. */
typedef struct TransactionExistenceBlock {
    isc_db_handle *database;
    long tpb_length;
    const char *tpb;
} TransactionExistenceBlock;

DbxResult dbx_transaction_start(const DbxClient *client, isc_db_handle *database, const DbxOptions *options,
                                isc_tr_handle *transaction, DbxText *error)
{
    char tpb[DBX_TPB_CAPACITY];
    TransactionExistenceBlock teb;
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    teb.database = database;
    teb.tpb_length = (long)dbx_tpb_build(options, tpb);
    teb.tpb = tpb;
    *transaction = 0;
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
