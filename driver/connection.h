/* A driver connection: its options, its attachment and the transaction open on it.
 *
 * Transactions: without an open transaction and with automatic commit on, each
 * statement runs in a transaction of its own, committed once it has run (rolled
 * back when it fails). With automatic commit off, the first statement starts an
 * implicit transaction that stays open until commit, rollback or detach.
 * start_transaction opens an explicit one, with its own lock time-out and
 * table reservation when asked; statements then run inside it. */
#ifndef DBX_CONNECTION_H
#define DBX_CONNECTION_H

#include "client.h"
#include "core.h"

struct DbxConnection {
    DbxClient *client; /* one reference */
    DbxOptions options;
    isc_db_handle database;       /* 0 when not attached */
    isc_tr_handle transaction;    /* the open one, explicit or implicit; 0 when none */
    DbxServerInfo server;         /* what the attached server is; zero when not attached */
    DbxText last_error;
};

/* Takes a reference to the client. */
void dbx_connection_init(struct DbxConnection *conn, DbxClient *client);
/* Rolls back what is open and detaches, ignoring Firebird's answers; drops the client. */
void dbx_connection_close(struct DbxConnection *conn);

/* DBX_E_STATE when already attached. Once attached, asks the server what it
 * is (a server that does not say counts as one without a lock time-out). */
DbxResult dbx_connection_attach(struct DbxConnection *conn, const char *database, const char *user,
                                const char *password, DbxText *error);
/* Rolls back what is still open, then detaches. DBX_E_STATE when not attached. */
DbxResult dbx_connection_detach(struct DbxConnection *conn, DbxText *error);
/* *rows gets the rows inserted, updated and deleted. */
DbxResult dbx_connection_execute(struct DbxConnection *conn, const char *sql, int64_t *rows, DbxText *error);
/* DBX_E_STATE when a transaction is already open. `asked` may be null. */
DbxResult dbx_connection_start(struct DbxConnection *conn, const DbxTransactionOptions *asked, DbxText *error);
/* End the open transaction, explicit or implicit; DBX_E_STATE when none is. */
DbxResult dbx_connection_commit(struct DbxConnection *conn, DbxText *error);
DbxResult dbx_connection_rollback(struct DbxConnection *conn, DbxText *error);

#endif
