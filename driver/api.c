/* The C boundary: the driver's entry point and the function table, for the
 * library (entry.c exports it) and for hosts that carry the driver built in.
 * Every call answers with a DbxResult; the text of a failure is kept on the
 * connection for error_text until the next failure. */
#include <stdlib.h>
#include <string.h>

#include "client.h"
#include "connection.h"
#include "driver/include/dbxdriver.h"

/* The compiler checks the definition below against the host's type. */
__typeof__(*(DbxGetDriverFunc)0) dbxBuiltInDriver;

struct DbxDriver {
    DbxClient *client; /* one reference; each connection holds another */
};

/* Keeps the text of a failure on the connection. When it could not be put
 * together (out of memory) the previous text stays. */
static DbxResult finish(DbxConnection *conn, DbxResult result, DbxText *error)
{
    /* The move has to come before the free, while the text still belongs to the local. A DBX_OK
       result leaves last_error untouched. */
    if (result != DBX_OK && !error->failed) dbx_text_move(&conn->last_error, error);
    dbx_text_free(error);
    return result;
}

/* Gives up the driver's own reference only. With two connections alive the client counts three
   references, so two remain and the library stays loaded for them. */
static void DBX_CALL release_driver(DbxDriver *driver)
{
    if (!driver) return;
    dbx_client_release(driver->client);
    free(driver);
}

/* Makes an unattached connection that the caller owns and returns through free_connection. No
   server is contacted here. */
static DbxResult DBX_CALL create_connection(DbxDriver *driver, DbxConnection **out)
{
    DbxConnection *conn;
    if (!driver || !out) return DBX_E_ARGUMENT;
    *out = NULL;
    conn = (DbxConnection *)malloc(sizeof *conn);
    if (!conn) return DBX_E_NOMEMORY;
    /* malloc leaves the memory unset, so init has to fill in every field. It also takes the
       connection's own client reference and cannot fail, so there is nothing to undo after it. */
    dbx_connection_init(conn, driver->client);
    *out = conn;
    return DBX_OK;
}

/* Closing needs the client and the handles stored in conn, so it precedes the free. It may drop
   the last client reference and thereby unload the library. */
static void DBX_CALL free_connection(DbxConnection *conn)
{
    if (!conn) return;
    dbx_connection_close(conn);
    free(conn);
}

/* The pattern of the calls below: an empty local error text, the operation, then finish. A NULL
   connection returns before that, since there is no place to keep a text. */
static DbxResult DBX_CALL set_text_option(DbxConnection *conn, DbxOption option, const char *value)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    /* The operation runs while the arguments are evaluated, so finish receives its result together
       with the text it wrote through the same pointer. */
    return finish(conn, dbx_options_set_text(&conn->options, option, value, &error), &error);
}

static DbxResult DBX_CALL set_int_option(DbxConnection *conn, DbxOption option, int32_t value)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_options_set_int(&conn->options, option, value, &error), &error);
}

static DbxResult DBX_CALL attach(DbxConnection *conn, const char *database, const char *user,
                                 const char *password)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_connection_attach(conn, database, user, password, &error), &error);
}

/* Can answer with the failure of the rollback that precedes the detach. Whatever the result, the
   connection is unattached afterwards. */
static DbxResult DBX_CALL detach(DbxConnection *conn)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_connection_detach(conn, &error), &error);
}

static DbxResult DBX_CALL execute(DbxConnection *conn, const char *sql, int32_t rowset_size,
                                  int64_t *rows_affected)
{
    DbxText error = DBX_TEXT_INIT;
    int64_t rows = 0;
    DbxResult result;
    (void)rowset_size; /* nothing is fetched */
    if (!conn) return DBX_E_ARGUMENT;
    result = dbx_connection_execute(conn, sql, &rows, &error);
    /* The count is optional and is written only on success; after a failure the caller's variable
       keeps its old value. */
    if (result == DBX_OK && rows_affected) *rows_affected = rows;
    return finish(conn, result, &error);
}

/* NULL stands for no options of this transaction's own; the connection's options are passed along
   in either case. */
static DbxResult DBX_CALL start_transaction(DbxConnection *conn)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_connection_start(conn, NULL, &error), &error);
}

static DbxResult DBX_CALL start_transaction_with(DbxConnection *conn, const DbxTransactionOptions *options)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_connection_start(conn, options, &error), &error);
}

/* A failed commit leaves the transaction open, so the caller still has to roll it back before
   starting another. */
static DbxResult DBX_CALL commit(DbxConnection *conn)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_connection_commit(conn, &error), &error);
}

static DbxResult DBX_CALL rollback(DbxConnection *conn)
{
    DbxText error = DBX_TEXT_INIT;
    if (!conn) return DBX_E_ARGUMENT;
    return finish(conn, dbx_connection_rollback(conn, &error), &error);
}

static size_t DBX_CALL error_text(DbxConnection *conn, char *buffer, size_t size)
{
    const char *text = conn ? dbx_text_str(&conn->last_error) : "";
    dbx_copy_text(text, buffer, size);
    /* The full length without the terminator, whatever the buffer size. For "no database name" it
       is 16, so a caller that passed 8 bytes can tell that the text did not fit and that 17 are
       needed. */
    return strlen(text);
}

static DbxResult DBX_CALL server_info(DbxConnection *conn, DbxServerInfo *info)
{
    /* The caller fills in info->size beforehand. A smaller struct than this one is refused, so
       that the writes below stay inside it; a larger one is accepted. */
    if (!conn || !info || info->size < sizeof *info) return DBX_E_ARGUMENT;
    /* The server details are learned during attach and cleared on detach, so without a database
       there is nothing to report. */
    if (!conn->database) return DBX_E_STATE;
    info->lock_timeout = conn->server.lock_timeout;
    dbx_copy_text(conn->server.version, info->version, sizeof info->version);
    return DBX_OK;
}

/* Filled by position, so the order must follow the fields of DbxDriverApi. Entries of the same
   type, such as commit and rollback, could be swapped without a word from the compiler. */
static const DbxDriverApi api_table = {
    sizeof(DbxDriverApi), release_driver, create_connection, free_connection, set_text_option, set_int_option,
    attach, detach, execute, start_transaction, commit, rollback, error_text, start_transaction_with, server_info,
};

/* Loads the client library and hands out the table and a driver, which the caller returns through
   release_driver. Failures are written to the caller's buffer because no connection exists yet to
   keep them. */
DbxResult DBX_CALL dbxBuiltInDriver(const char *vendor_lib, const char *error_resource_file,
                                                    const DbxDriverApi **api, DbxDriver **driver, char *error,
                                                    size_t error_size)
{
    DbxText reason = DBX_TEXT_INIT;
    DbxDriver *made;
    DbxResult result;
    (void)error_resource_file; /* unused */
    dbx_copy_text("", error, error_size);
    if (!api || !driver) return DBX_E_ARGUMENT;
    *api = NULL;
    *driver = NULL;
    if (!vendor_lib || !*vendor_lib) {
        dbx_copy_text("no client library named", error, error_size);
        return DBX_E_ARGUMENT;
    }
    made = (DbxDriver *)malloc(sizeof *made);
    if (!made) {
        dbx_copy_text("out of memory", error, error_size);
        return DBX_E_NOMEMORY;
    }
    result = dbx_client_load(vendor_lib, &made->client, &reason);
    if (result != DBX_OK) {
        /* reason.failed means the message itself could not be put together, so a fixed text that
           needs no allocation takes its place. */
        dbx_copy_text(reason.failed ? "out of memory" : dbx_text_str(&reason), error, error_size);
        dbx_text_free(&reason);
        /* A failed load has already freed its own client, so only the driver struct is left to
           free. */
        free(made);
        return result;
    }
    *driver = made;
    *api = &api_table;
    return DBX_OK;
}
