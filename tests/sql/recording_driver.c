/* A driver library for the connection tests: it attaches nowhere and appends
 * one line per call it receives to a log file, whose path it is handed as the
 * client library name. The test then compares the log with what the
 * connection must have handed over, in order.
 *
 * It carries this program's driver mark, so the connection takes it for its
 * own driver library.
 *
 * Behaviour chosen by the arguments:
 *   database "refuse"        attach fails with a text naming the user
 *   database "old:..."       the server is one without a lock time-out
 *   statement "FAIL ..."     execute fails
 *   statement "LOCKED n ..." execute fails on a lock the first n times
 *   statement "ROWS n ..."   execute reports n rows affected
 *   statement "HANG n ..."   execute takes n ms, as a server that hangs */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "driver/include/dbxdriver.h"

struct DbxDriver {
    char log[1024];
};

struct DbxConnection {
    DbxDriver *driver;
    int attached;
    int old_server;
    int lock_failures;
    char error[256];
};

DBX_EXPORT const char DBXORVANDELDRIVER[];
DBX_EXPORT const char DBXORVANDELDRIVER[] = DBX_DRIVER_MARK;

static void logLine(const DbxDriver *driver, const char *format, const char *a, const char *b, const char *c) {
    FILE *f = fopen(driver->log, "ab");
    if (!f) return;
    fprintf(f, format, a ? a : "(null)", b ? b : "(null)", c ? c : "(null)");
    fputc('\n', f);
    fclose(f);
}

static void logNumber(const DbxDriver *driver, const char *what, long long n1, long long n2) {
    char a[32], b[32];
    snprintf(a, sizeof a, "%lld", n1);
    snprintf(b, sizeof b, "%lld", n2);
    logLine(driver, "%s %s %s", what, a, b);
}

static void DBX_CALL releaseDriver(DbxDriver *driver) {
    logLine(driver, "release%s%s%s", "", "", "");
    free(driver);
}

static DbxResult DBX_CALL createConnection(DbxDriver *driver, DbxConnection **out) {
    DbxConnection *c = calloc(1, sizeof *c);
    if (!c) return DBX_E_NOMEMORY;
    c->driver = driver;
    logLine(driver, "create%s%s%s", "", "", "");
    *out = c;
    return DBX_OK;
}

static void DBX_CALL freeConnection(DbxConnection *conn) {
    logLine(conn->driver, "free%s%s%s", "", "", "");
    free(conn);
}

static DbxResult DBX_CALL setTextOption(DbxConnection *conn, DbxOption option, const char *value) {
    char n[32];
    snprintf(n, sizeof n, "%d", (int)option);
    logLine(conn->driver, "text %s %s%s", n, value, "");
    return DBX_E_ARGUMENT; /* the host must not look at the answer */
}

static DbxResult DBX_CALL setIntOption(DbxConnection *conn, DbxOption option, int32_t value) {
    logNumber(conn->driver, "int", option, value);
    return DBX_E_ARGUMENT;
}

static DbxResult DBX_CALL attach(DbxConnection *conn, const char *database, const char *user,
                                 const char *password) {
    logLine(conn->driver, "attach %s %s %s", database, user, password);
    if (strcmp(database, "refuse") == 0) {
        snprintf(conn->error, sizeof conn->error, "user %s refused", user);
        return DBX_E_FAILED;
    }
    conn->attached = 1;
    conn->old_server = strncmp(database, "old:", 4) == 0;
    return DBX_OK;
}

static DbxResult DBX_CALL detach(DbxConnection *conn) {
    logLine(conn->driver, "detach%s%s%s", "", "", "");
    if (!conn->attached) {
        snprintf(conn->error, sizeof conn->error, "not attached");
        return DBX_E_STATE;
    }
    conn->attached = 0;
    return DBX_OK;
}

/* Line breaks of a statement as \r and \n, so one call stays one log line. */
static void escapeBreaks(const char *text, char *out, size_t size) {
    size_t o = 0;
    for (; *text && o + 3 < size; ++text) {
        if (*text == '\r' || *text == '\n') {
            out[o++] = '\\';
            out[o++] = *text == '\r' ? 'r' : 'n';
        } else {
            out[o++] = *text;
        }
    }
    out[o] = '\0';
}

static DbxResult DBX_CALL execute(DbxConnection *conn, const char *sql, int32_t rowset_size,
                                  int64_t *rows_affected) {
    char n[32], text[1024];
    snprintf(n, sizeof n, "%d", (int)rowset_size);
    escapeBreaks(sql, text, sizeof text);
    logLine(conn->driver, "execute %s %s%s", n, text, "");
    if (strncmp(sql, "FAIL", 4) == 0) {
        snprintf(conn->error, sizeof conn->error, "statement failed: %s", sql);
        return DBX_E_FAILED;
    }
    if (strncmp(sql, "LOCKED ", 7) == 0 && conn->lock_failures < atoi(sql + 7)) {
        ++conn->lock_failures;
        snprintf(conn->error, sizeof conn->error, "lock conflict on no wait transaction");
        return DBX_E_LOCK;
    }
    if (strncmp(sql, "HANG ", 5) == 0) {
        const long ms = atol(sql + 5);
        struct timespec pause;
        pause.tv_sec = ms / 1000;
        pause.tv_nsec = (ms % 1000) * 1000000L;
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
    if (rows_affected) *rows_affected = strncmp(sql, "ROWS ", 5) == 0 ? atoll(sql + 5) : 0;
    return DBX_OK;
}

static DbxResult DBX_CALL startTransaction(DbxConnection *conn) {
    logLine(conn->driver, "start%s%s%s", "", "", "");
    return DBX_OK;
}

/* "start" alone when nothing more is asked; else with the time-out and table. */
static DbxResult DBX_CALL startTransactionWith(DbxConnection *conn, const DbxTransactionOptions *options) {
    char timeout[32];
    if (!options || (options->lock_timeout == 0 && !options->reserved_table)) return startTransaction(conn);
    snprintf(timeout, sizeof timeout, "%d", (int)options->lock_timeout);
    logLine(conn->driver, "start lock_timeout=%s reserve=%s%s", timeout, options->reserved_table, "");
    return DBX_OK;
}

static DbxResult DBX_CALL commit(DbxConnection *conn) {
    logLine(conn->driver, "commit%s%s%s", "", "", "");
    return DBX_OK;
}

static DbxResult DBX_CALL rollback(DbxConnection *conn) {
    logLine(conn->driver, "rollback%s%s%s", "", "", "");
    return DBX_OK;
}

static size_t DBX_CALL errorText(DbxConnection *conn, char *buffer, size_t size) {
    const size_t length = strlen(conn->error);
    if (size > 0) {
        const size_t n = length < size - 1 ? length : size - 1;
        memcpy(buffer, conn->error, n);
        buffer[n] = '\0';
    }
    return length;
}

static DbxResult DBX_CALL serverInfo(DbxConnection *conn, DbxServerInfo *info) {
    if (!conn->attached) return DBX_E_STATE;
    info->lock_timeout = !conn->old_server;
    snprintf(info->version, sizeof info->version, "%s",
             conn->old_server ? "WI-V7.5.1.80" : "LI-V3.0.11.33637 Firebird 3.0");
    return DBX_OK;
}

static const DbxDriverApi api = {
    sizeof(DbxDriverApi), releaseDriver, createConnection, freeConnection, setTextOption, setIntOption,
    attach,               detach,        execute,          startTransaction, commit,        rollback,
    errorText,            startTransactionWith, serverInfo,
};

DBX_EXPORT DbxResult DBX_CALL getSQLDriverRECORDING(const char *vendor_lib, const char *error_resource_file,
                                                    const DbxDriverApi **out, DbxDriver **driver,
                                                    char *error, size_t error_size) {
    DbxDriver *d = calloc(1, sizeof *d);
    if (!d) return DBX_E_NOMEMORY;
    snprintf(d->log, sizeof d->log, "%s", vendor_lib);
    logLine(d, "entry %s %s%s", vendor_lib, error_resource_file, "");
    *out = &api;
    *driver = d;
    if (error_size > 0) error[0] = '\0';
    return DBX_OK;
}

/* An entry point that cannot load its client library. */
DBX_EXPORT DbxResult DBX_CALL getSQLDriverREFUSING(const char *vendor_lib, const char *error_resource_file,
                                                   const DbxDriverApi **out, DbxDriver **driver, char *error,
                                                   size_t error_size) {
    (void)error_resource_file;
    *out = NULL;
    *driver = NULL;
    snprintf(error, error_size, "cannot load %s", vendor_lib);
    return DBX_E_NOCLIENT;
}
