/* The driver's pure parts, without a client library: the host's options and
 * where they go in Firebird (connection string, attachment and transaction
 * parameter blocks), and the reading of Firebird's row counts.
 * Every function that can fail returns a DbxResult and, on failure, leaves
 * the reason in `error`. */
#ifndef DBX_CORE_H
#define DBX_CORE_H

#include <stddef.h>
#include <stdint.h>

#include "driver/include/dbxdriver.h"
#include "text.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the host has set on a connection. */
typedef struct DbxOptions {
    char *host_name;       /* heap copies; null when not set */
    char *server_port;
    char *role_name;
    char *server_charset;
    int wait_on_locks;     /* 0 or 1 */
    int auto_commit;       /* 0 or 1 */
    DbxIsolation isolation;
    int32_t sql_dialect;
    int32_t connect_timeout; /* seconds; 0 leaves Firebird's default */
    int32_t blob_size;       /* kept for the host; nothing reads blobs here */
} DbxOptions;

/* Defaults: wait on locks, automatic commit, read committed, dialect 3. */
void dbx_options_init(DbxOptions *options);
void dbx_options_free(DbxOptions *options);

/* DBX_E_ARGUMENT for an unknown option, an option of the other kind or a value
 * out of range; DBX_E_NOMEMORY when a text cannot be kept. Options without a
 * Firebird counterpart are accepted and have no effect. */
DbxResult dbx_options_set_text(DbxOptions *options, DbxOption option, const char *value, DbxText *error);
DbxResult dbx_options_set_int(DbxOptions *options, DbxOption option, int32_t value, DbxText *error);

/* The name handed to isc_attach_database: "host/port:database", "host:database",
 * or the database as given when no host or port is set (a port alone means
 * localhost). Appended to `name`; DBX_E_NOMEMORY when it cannot grow. */
DbxResult dbx_connection_string(const DbxOptions *options, const char *database, DbxText *name,
                                DbxText *error);

/* The attachment parameter block. It holds the password, so it lives in one
 * fixed buffer (never reallocated, so never copied) that its owner wipes once
 * attached; it is never logged. */
#define DBX_DPB_CAPACITY 2048
typedef struct DbxDpb {
    char bytes[DBX_DPB_CAPACITY];
    size_t used;
} DbxDpb;

void dbx_dpb_init(DbxDpb *dpb);
/* Both DBX_E_ARGUMENT when an item does not fit; a null or empty text adds nothing. */
DbxResult dbx_dpb_add_text(DbxDpb *dpb, unsigned char tag, const char *value, DbxText *error);
DbxResult dbx_dpb_add_int(DbxDpb *dpb, unsigned char tag, int32_t value, DbxText *error);
/* User name, password and the options that act at attachment: role, character
 * set, dialect and connect time-out. */
DbxResult dbx_dpb_add_attachment_items(DbxDpb *dpb, const DbxOptions *options, const char *user,
                                       const char *password, DbxText *error);
/* Zeroes every byte, in a way the compiler cannot leave out. */
void dbx_dpb_wipe(DbxDpb *dpb);

/* The transaction parameter block: read-write; read committed with record
 * versions (also for dirty read, which Firebird lacks) or concurrency for
 * repeatable read; wait or no wait on locks (no wait also when `transaction`
 * asks for DBX_LOCK_NO_WAIT); then what `transaction` asks for (may be null):
 * the lock time-out (only when waiting) and the reserved table.
 * DBX_E_ARGUMENT for a time-out or a table name out of range, or for a
 * time-out where the server takes none (`server_lock_timeout` 0): older
 * servers refuse that item or read it as another. */
#define DBX_TPB_CAPACITY (16 + DBX_TABLE_NAME_MAX)
typedef struct DbxTpb {
    char bytes[DBX_TPB_CAPACITY];
    size_t used;
} DbxTpb;

DbxResult dbx_tpb_build(const DbxOptions *options, const DbxTransactionOptions *transaction,
                        int server_lock_timeout, DbxTpb *tpb, DbxText *error);

/* What the server is, from an isc_database_info answer to isc_info_version
 * and isc_info_firebird_version: its version text (Firebird's when it gave
 * one, else the plain one; empty when neither) and whether it takes a lock
 * time-out (Firebird 2.0 or later). Whatever the answer holds, nothing is
 * read past `size`; what cannot be read counts as not said. */
void dbx_server_from_info(const char *info, size_t size, DbxServerInfo *server);

/* Sums the insert, update and delete counts of an isc_info_sql_records answer
 * into *rows. DBX_E_FAILED when the answer is truncated or malformed. */
DbxResult dbx_rows_affected_from_info(const char *info, size_t size, int64_t *rows, DbxText *error);

#ifdef __cplusplus
}
#endif

#endif
