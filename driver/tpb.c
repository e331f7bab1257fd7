/*
 * Builds the transaction parameter block as a run of bytes in a DbxTpb. dbx_tpb_build first checks
 * all that the caller asked for, then writes the block through add, so a refused request leaves it
 * empty. The connection's options give isolation and waiting; the optional transaction options can
 * turn waiting off, set a time-out and reserve one table.
 */
#include <ibase.h>
#include <string.h>

#include "core.h"

/* Does not check for room. The longest block is 14 bytes plus the table name: five for the mode,
   six for the time-out and three around the name. A new item adds to that. */
static void add(DbxTpb *tpb, int byte)
{
    tpb->bytes[tpb->used++] = (char)byte;
}

/* A table name goes into the block as it is, after its one length byte: it
 * must be there, not be empty, and fit. */
static DbxResult check_table_name(const char *name, size_t *length, DbxText *error)
{
    size_t n = 0;
    while (n <= DBX_TABLE_NAME_MAX && name[n]) ++n; /* never reads past the terminator */
    /* The loop stops one past the limit at most, so a name of exactly DBX_TABLE_NAME_MAX bytes
       passes. */
    if (n > DBX_TABLE_NAME_MAX)
        return dbx_fail(error, DBX_E_ARGUMENT, "the reserved table's name is too long", (const char *)NULL);
    *length = n;
    if (*length == 0) return dbx_fail(error, DBX_E_ARGUMENT, "the reserved table's name is empty", (const char *)NULL);
    return DBX_OK;
}

DbxResult dbx_tpb_build(const DbxOptions *options, const DbxTransactionOptions *transaction,
                        int server_lock_timeout, DbxTpb *tpb, DbxText *error)
{
    size_t name_length = 0;
    int wait = options->wait_on_locks;
    DbxResult result;
    tpb->used = 0;
    if (transaction) {
        /* The caller's size must cover every field read below. */
        if (transaction->size < sizeof *transaction)
            return dbx_fail(error, DBX_E_ARGUMENT, "the transaction options are of an older kind", (const char *)NULL);
        if (transaction->lock_timeout < DBX_LOCK_NO_WAIT || transaction->lock_timeout > DBX_LOCK_TIMEOUT_MAX)
            return dbx_fail(error, DBX_E_ARGUMENT, "the lock time-out is out of range", (const char *)NULL);
        if (transaction->lock_timeout == DBX_LOCK_NO_WAIT) wait = 0;
        /* Refused only when waiting: if the connection does not wait, a positive time-out is
           dropped without an error. */
        if (wait && transaction->lock_timeout > 0 && !server_lock_timeout)
            return dbx_fail(error, DBX_E_ARGUMENT, "the server takes no lock time-out", (const char *)NULL);
        if (transaction->reserved_table) {
            result = check_table_name(transaction->reserved_table, &name_length, error);
            if (result != DBX_OK) return result;
        }
    }

    /* The version byte has to lead the block. */
    add(tpb, isc_tpb_version3);
    add(tpb, isc_tpb_write);
    if (options->isolation == DBX_ISO_REPEATABLE_READ) {
        add(tpb, isc_tpb_concurrency);
    } else {
        add(tpb, isc_tpb_read_committed);
        add(tpb, isc_tpb_rec_version);
    }
    add(tpb, wait ? isc_tpb_wait : isc_tpb_nowait);
    if (!transaction) return DBX_OK;

    /* Firebird refuses a time-out without waiting. */
    if (wait && transaction->lock_timeout > 0) {
        const uint32_t seconds = (uint32_t)transaction->lock_timeout;
        /* A tag, the length 4, then the seconds with the lowest byte first: 300 becomes 2C 01 00
           00. */
        add(tpb, isc_tpb_lock_timeout);
        add(tpb, 4);
        add(tpb, (int)(seconds & 0xFF));
        add(tpb, (int)((seconds >> 8) & 0xFF));
        add(tpb, (int)((seconds >> 16) & 0xFF));
        add(tpb, (int)((seconds >> 24) & 0xFF));
    }
    if (name_length > 0) {
        add(tpb, isc_tpb_lock_write);
        add(tpb, (int)name_length);
        memcpy(tpb->bytes + tpb->used, transaction->reserved_table, name_length);
        tpb->used += name_length;
        /* Qualifies the table reservation just written, so it must directly follow the name. */
        add(tpb, isc_tpb_protected);
    }
    return DBX_OK;
}
