/* Firebird transactions on one attachment. */
#ifndef DBX_TRANSACTION_H
#define DBX_TRANSACTION_H

#include "client.h"
#include "core.h"

/* Starts one with the options' isolation and lock waiting, and what `asked`
 * (may be null) adds, into *transaction; `server_lock_timeout` tells whether
 * the server takes a lock time-out (dbx_tpb_build). */
DbxResult dbx_transaction_start(const DbxClient *client, isc_db_handle *database, const DbxOptions *options,
                                const DbxTransactionOptions *asked, int server_lock_timeout,
                                isc_tr_handle *transaction, DbxText *error);
/* Clears *transaction once committed. On failure Firebird keeps the transaction open: it can still be rolled back. */
DbxResult dbx_transaction_commit(const DbxClient *client, isc_tr_handle *transaction, DbxText *error);
/* Ends it even when Firebird refuses (a broken connection): there is nothing
 * left to retry. */
DbxResult dbx_transaction_rollback(const DbxClient *client, isc_tr_handle *transaction, DbxText *error);

#endif
