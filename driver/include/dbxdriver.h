/* The plain C boundary between the connection component (host) and the
 * InterBase/Firebird driver library (dbexpint.dll natively libdbexpint.so).
 * Nothing but C types crosses it: no C++ exceptions, no standard-library types.
 * Every function reports failure through its DbxResult; the text of the last
 * failure is kept per connection (or handed back by the entry point). */
#ifndef DBXDRIVER_H
#define DBXDRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "driver/include/dbxmark.h"

#ifdef _WIN32
#define DBX_CALL __stdcall
#define DBX_EXPORT __declspec(dllexport)
#else
#define DBX_CALL
#define DBX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int DbxResult;
enum {
    DBX_OK = 0,
    DBX_E_FAILED = 1,      /* the database server or client refused; see the error text */
    DBX_E_ARGUMENT = 2,    /* a null or out-of-range argument */
    DBX_E_NOCLIENT = 3,    /* the client library cannot be loaded or lacks a routine */
    DBX_E_STATE = 4,       /* not attached, already attached, no transaction, ... */
    DBX_E_NOMEMORY = 5,
    DBX_E_LOCK = 6         /* another transaction holds a lock this one needs: it did not wait,
                            * or waited as long as it was allowed to; see the error text */
};

/* Options the host hands over. Text options take a NUL-terminated string;
 * switches and numbers take an integer (switches: 0 off, 1 on). */
typedef enum DbxOption {
    /* before attaching, text */
    DBX_OPT_HOST_NAME = 1,
    DBX_OPT_ROLE_NAME = 2,
    DBX_OPT_SERVER_PORT = 3,
    DBX_OPT_CUSTOM_STRING = 4,
    DBX_OPT_SERVER_CHARSET = 5,
    /* before attaching, switches */
    DBX_OPT_WAIT_ON_LOCKS = 20,
    DBX_OPT_COMMIT_RETAIN = 21,
    DBX_OPT_AUTOCOMMIT = 22,
    DBX_OPT_BLOCKING_MODE = 23,
    DBX_OPT_OS_AUTHENTICATION = 24,
    DBX_OPT_MULTIPLE_TRANSACTION = 25,
    DBX_OPT_TRIM_CHAR = 26,
    /* before attaching, numbers */
    DBX_OPT_ISOLATION = 40,        /* one of DbxIsolation */
    DBX_OPT_SQL_DIALECT = 41,
    DBX_OPT_CONNECT_TIMEOUT = 42,  /* seconds */
    /* after attaching */
    DBX_OPT_BLOB_SIZE = 60,        /* number */
    DBX_OPT_DEFAULT_SCHEMA = 61    /* text */
} DbxOption;

typedef enum DbxIsolation {
    DBX_ISO_READ_COMMITTED = 0,
    DBX_ISO_REPEATABLE_READ = 1,
    DBX_ISO_DIRTY_READ = 2
} DbxIsolation;

/* What one explicit transaction asks for beyond the connection's options
 * (start_transaction_with). */
typedef struct DbxTransactionOptions {
    uint32_t size; /* sizeof(DbxTransactionOptions) of the host that filled it */
    /* With lock waiting on: the longest wait, in seconds (1 to 32767), for a
     * lock another transaction holds; then the statement, or the start, fails.
     * Only a server that takes a lock time-out (DbxServerInfo) may be asked
     * for one. 0: as long as the lock is held. DBX_LOCK_NO_WAIT: this
     * transaction waits for no lock, whatever the connection's lock waiting.
     * Without lock waiting nothing waits. */
    int32_t lock_timeout;
    /* Null, or a table reserved for protected write from the start: others may
     * read it, but another transaction that reserves it or changes it waits
     * until this one ends, and the start waits for those that hold it. The
     * name as the database keeps it (an unquoted name in capitals), 1 to 252
     * bytes; the server may allow fewer. */
    const char *reserved_table;
} DbxTransactionOptions;

#define DBX_LOCK_TIMEOUT_MAX 32767
#define DBX_LOCK_NO_WAIT (-1)

/* What the attached server is, from its version answers. */
typedef struct DbxServerInfo {
    uint32_t size;        /* sizeof(DbxServerInfo) of the host that asks */
    /* 1 when it takes a lock time-out in a transaction (Firebird 2.0 and
     * later); InterBase and Firebird 1.x read that item otherwise or refuse it. */
    int32_t lock_timeout;
    /* Its version as it tells it ("LI-V3.0.11.33637 Firebird 3.0",
     * "WI-V7.5.1.80"); empty when it told none. */
    char version[128];
} DbxServerInfo;
#define DBX_TABLE_NAME_MAX 252

typedef struct DbxDriver DbxDriver;
typedef struct DbxConnection DbxConnection;

typedef struct DbxDriverApi {
    uint32_t size; /* sizeof(DbxDriverApi) of the driver that filled it */

    /* Releases the driver and its client library; every connection must be freed first. */
    void (DBX_CALL *release_driver)(DbxDriver *driver);

    DbxResult (DBX_CALL *create_connection)(DbxDriver *driver, DbxConnection **out);
    /* Detaches if still attached (rolling back what is uncommitted) and frees. */
    void (DBX_CALL *free_connection)(DbxConnection *conn);

    DbxResult (DBX_CALL *set_text_option)(DbxConnection *conn, DbxOption option, const char *value);
    DbxResult (DBX_CALL *set_int_option)(DbxConnection *conn, DbxOption option, int32_t value);

    DbxResult (DBX_CALL *attach)(DbxConnection *conn, const char *database,
                                 const char *user, const char *password);
    /* A plain disconnect; a transaction still open, implicit or explicit
     * (start_transaction), is rolled back first. */
    DbxResult (DBX_CALL *detach)(DbxConnection *conn);

    /* Allocates, prepares and executes one statement. Without an explicit
     * transaction it runs in one of its own, committed once it has run
     * (unless automatic commit is off). rows_affected may be null.
     * rowset_size is not used: nothing is fetched. */
    DbxResult (DBX_CALL *execute)(DbxConnection *conn, const char *sql, int32_t rowset_size,
                                  int64_t *rows_affected);

    DbxResult (DBX_CALL *start_transaction)(DbxConnection *conn);
    DbxResult (DBX_CALL *commit)(DbxConnection *conn);
    DbxResult (DBX_CALL *rollback)(DbxConnection *conn);

    /* Copies the text of the connection's last failure (always NUL-terminated,
     * truncated to size); returns its full length. Never holds a password. */
    size_t (DBX_CALL *error_text)(DbxConnection *conn, char *buffer, size_t size);

    /* start_transaction with a lock time-out and a table reservation; options
     * may be null (then it is start_transaction). */
    DbxResult (DBX_CALL *start_transaction_with)(DbxConnection *conn, const DbxTransactionOptions *options);

    /* What the attached server is; DBX_E_STATE when not attached. */
    DbxResult (DBX_CALL *server_info)(DbxConnection *conn, DbxServerInfo *info);
} DbxDriverApi;

/* The entry point the host looks up by the name GetDriverFunc gives
 * ("getSQLDriverINTERBASE"). Loads the client library vendor_lib. On failure
 * writes a NUL-terminated description into error (when error_size > 0). */
typedef DbxResult (DBX_CALL *DbxGetDriverFunc)(const char *vendor_lib,
                                               const char *error_resource_file,
                                               const DbxDriverApi **api, DbxDriver **driver,
                                               char *error, size_t error_size);

/* The same driver linked into a host program: the entry point under a name
 * of its own, for a host that carries the driver built in. */
DbxResult DBX_CALL dbxBuiltInDriver(const char *vendor_lib, const char *error_resource_file,
                                    const DbxDriverApi **api, DbxDriver **driver, char *error, size_t error_size);

#ifdef __cplusplus
}
#endif

#endif
