/*
 * Carries one connection through its life: attach, statements and transactions, detach, close. The
 * state is a pair of Firebird handles, where zero means not attached or no transaction open, and
 * at most one transaction is kept at a time. Operations check these handles first and answer
 * DBX_E_STATE when the order of calls is wrong. Statements run in the open transaction, in one
 * started for them and left open, or in one of their own when auto-commit is on.
 */
#include "connection.h"

#include <string.h>

#include "statement.h"
#include "status.h"
#include "transaction.h"

/* Expects raw memory, so every field is set here. The client reference taken is given back by
   dbx_connection_close, which has to follow exactly once. */
void dbx_connection_init(struct DbxConnection *conn, DbxClient *client)
{
    dbx_client_retain(client);
    conn->client = client;
    dbx_options_init(&conn->options);
    conn->database = 0;
    conn->transaction = 0;
    memset(&conn->server, 0, sizeof conn->server);
    conn->last_error.data = NULL;
    conn->last_error.length = 0;
    conn->last_error.capacity = 0;
    conn->last_error.failed = 0;
}

/* Ends whatever is still open and ignores failures, as there is no caller left to act on them. An
   unfinished transaction is rolled back, not committed, and that comes before the detach because
   Firebird refuses to detach while one is open. */
void dbx_connection_close(struct DbxConnection *conn)
{
    ISC_STATUS_ARRAY status = {0};
    if (conn->transaction) conn->client->rollback_transaction(status, &conn->transaction);
    if (conn->database) conn->client->detach_database(status, &conn->database);
    conn->transaction = 0;
    conn->database = 0;
    memset(&conn->server, 0, sizeof conn->server);
    dbx_options_free(&conn->options);
    dbx_text_free(&conn->last_error);
    /* Last, because the calls above go through the client and this may unload it. */
    dbx_client_release(conn->client);
    conn->client = NULL;
}

static DbxResult not_attached(DbxText *error)
{
    return dbx_fail(error, DBX_E_STATE, "the connection is not attached", (const char *)NULL);
}

/* What the server is. A server that gives no answer is taken for one without
 * a lock time-out: the bound the host then keeps works on every server. */
static void learn_server(struct DbxConnection *conn)
{
    static const char items[] = {isc_info_firebird_version, isc_info_version, isc_info_end};
    char answer[512];
    ISC_STATUS_ARRAY status = {0};
    /* Zeroed so that the bytes the server does not fill have a known value when the answer is
       parsed. */
    memset(answer, 0, sizeof answer);
    memset(&conn->server, 0, sizeof conn->server);
    conn->server.size = sizeof conn->server;
    conn->client->database_info(status, &conn->database, (short)sizeof items, items, (short)sizeof answer, answer);
    /* Firebird reports an error as a 1 followed by a nonzero code. The server details then stay
       zero apart from their size. */
    if (status[0] == 1 && status[1] != 0) return;
    dbx_server_from_info(answer, sizeof answer, &conn->server);
}

static DbxResult none_open(DbxText *error)
{
    return dbx_fail(error, DBX_E_STATE, "no transaction is open", (const char *)NULL);
}

DbxResult dbx_connection_attach(struct DbxConnection *conn, const char *database, const char *user,
                                const char *password, DbxText *error)
{
    DbxDpb dpb;
    DbxText name = DBX_TEXT_INIT;
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    if (conn->database) return dbx_fail(error, DBX_E_STATE, "the connection is already attached", (const char *)NULL);
    if (!database || !*database) return dbx_fail(error, DBX_E_ARGUMENT, "no database name", (const char *)NULL);
    /* From here on there is a single way out, through the wipe below, because the DPB may hold the
       password. The checks above can return directly since nothing has been put into it yet. */
    dbx_dpb_init(&dpb);
    result = dbx_dpb_add_attachment_items(&dpb, &conn->options, user, password, error);
    if (result == DBX_OK) result = dbx_connection_string(&conn->options, database, &name, error);
    if (result == DBX_OK) {
        /* Name length 0: it is NUL-terminated. The DPB is at most 2048 bytes. */
        conn->client->attach_database(status, 0, dbx_text_str(&name), &conn->database, (short)dpb.used, dpb.bytes);
        /* On failure the handle is set back to zero, so the connection counts as unattached and
           attach can be tried again. */
        result = dbx_check_status(conn->client, status, error);
        if (result != DBX_OK)
            conn->database = 0;
        else
            learn_server(conn);
    }
    /* The password lives nowhere else. */
    dbx_dpb_wipe(&dpb);
    dbx_text_free(&name);
    return result;
}

/* Rolls back an open transaction, then detaches. The rollback's failure is kept in a text of its
   own, so that it neither stops the detach nor mixes with the detach's message. */
DbxResult dbx_connection_detach(struct DbxConnection *conn, DbxText *error)
{
    DbxText rollback_failure = DBX_TEXT_INIT;
    DbxResult rollback_result = DBX_OK;
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    if (!conn->database) return not_attached(error);
    /* Firebird refuses to detach with a transaction open. */
    if (conn->transaction)
        rollback_result = dbx_transaction_rollback(conn->client, &conn->transaction, &rollback_failure);
    conn->client->detach_database(status, &conn->database);
    conn->database = 0; /* given up even when Firebird refuses */
    memset(&conn->server, 0, sizeof conn->server);
    /* Checked only after the handle and the server details are cleared, so the connection ends up
       unattached on success and failure alike. */
    result = dbx_check_status(conn->client, status, error);
    /* A failed detach outranks a failed rollback. If only the rollback failed, the caller gets its
       result and text although the detach went through; if both failed, the rollback's text is
       dropped. */
    if (result == DBX_OK && rollback_result != DBX_OK) {
        dbx_text_move(error, &rollback_failure);
        result = rollback_result;
    }
    dbx_text_free(&rollback_failure);
    return result;
}

/* Runs one statement and picks its transaction: the open one if there is one, even with
   auto-commit on; otherwise a lasting one when auto-commit is off, or one just for this statement
   when it is on. */
DbxResult dbx_connection_execute(struct DbxConnection *conn, const char *sql, int64_t *rows, DbxText *error)
{
    const DbxClient *client = conn->client;
    unsigned short dialect;
    isc_tr_handle own = 0;
    DbxResult result;
    if (!sql) return dbx_fail(error, DBX_E_ARGUMENT, "no statement text", (const char *)NULL);
    if (!conn->database) return not_attached(error);
    dialect = (unsigned short)conn->options.sql_dialect;

    /* The transaction started here outlives the call. Two inserts in a row share it, and neither
       is permanent until dbx_connection_commit. */
    if (!conn->transaction && !conn->options.auto_commit) {
        result = dbx_transaction_start(client, &conn->database, &conn->options, NULL, conn->server.lock_timeout,
                                       &conn->transaction, error);
        if (result != DBX_OK) return result;
    }
    if (conn->transaction)
        return dbx_statement_run(client, &conn->database, &conn->transaction, sql, dialect, rows, error);

    /* A transaction of its own, rolled back unless committed. */
    result =
        dbx_transaction_start(client, &conn->database, &conn->options, NULL, conn->server.lock_timeout, &own, error);
    if (result != DBX_OK) return result;
    result = dbx_statement_run(client, &conn->database, &own, sql, dialect, rows, error);
    /* The commit is part of the statement's outcome: if it fails, the call fails and goes on to
       the rollback below. */
    if (result == DBX_OK) result = dbx_transaction_commit(client, &own, error);
    /* The handle is tested as well, so that a transaction that has already ended is not rolled
       back again. */
    if (result != DBX_OK && own) {
        ISC_STATUS_ARRAY ignored = {0}; /* the failure that counts is the one above */
        client->rollback_transaction(ignored, &own);
    }
    return result;
}

DbxResult dbx_connection_start(struct DbxConnection *conn, const DbxTransactionOptions *asked, DbxText *error)
{
    if (!conn->database) return not_attached(error);
    /* Refused because starting another would overwrite the only handle to the open one. */
    if (conn->transaction) return dbx_fail(error, DBX_E_STATE, "a transaction is already open", (const char *)NULL);
    return dbx_transaction_start(conn->client, &conn->database, &conn->options, asked, conn->server.lock_timeout,
                                 &conn->transaction, error);
}

DbxResult dbx_connection_commit(struct DbxConnection *conn, DbxText *error)
{
    if (!conn->database) return not_attached(error);
    if (!conn->transaction) return none_open(error);
    /* On failure the transaction stays open, to be rolled back. */
    return dbx_transaction_commit(conn->client, &conn->transaction, error);
}

DbxResult dbx_connection_rollback(struct DbxConnection *conn, DbxText *error)
{
    if (!conn->database) return not_attached(error);
    if (!conn->transaction) return none_open(error);
    /* Passes the address of the handle, so that ending the transaction can clear it in the
       connection. */
    return dbx_transaction_rollback(conn->client, &conn->transaction, error);
}
