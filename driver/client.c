/*
 * Loads the Firebird client library by name, looks up the routines the driver needs and counts the
 * users of the result. A load either yields a complete client with one reference or undoes itself
 * and reports why. Each further user retains the client and later releases it; the release that
 * reaches zero unloads the library, after which none of the routine pointers may be called.
 */
#include "client.h"

#include <stdlib.h>

/* Casting through DbxRoutine (a routine of no arguments) is the one cast
 * between routine types the compiler accepts without a warning. */
#define DBX_RESOLVE(field, symbol)                                                                  \
    do {                                                                                            \
        DbxRoutine routine = result == DBX_OK ? dbx_library_routine(client->library, symbol) : NULL; \
        if (result == DBX_OK && !routine)                                                           \
            result = dbx_fail(error, DBX_E_NOCLIENT, "the client library ", name, " lacks ", symbol, \
                              (const char *)NULL);                                                  \
        client->field = (__typeof__(client->field))routine;                                         \
    } while (0)

DbxResult dbx_client_load(const char *name, DbxClient **out, DbxText *error)
{
    DbxResult result;
    DbxClient *client = (DbxClient *)calloc(1, sizeof *client);
    *out = NULL;
    if (!client) return dbx_fail(error, DBX_E_NOMEMORY, "out of memory", (const char *)NULL);
    result = dbx_library_load(name, &client->library, error);
    if (result != DBX_OK) {
        free(client);
        return result;
    }
    /* The first missing routine sets result; the remaining uses then skip the lookup and store
       NULL, so the message names the first one. If isc_dsql_prepare is missing, the four routines
       after it are not looked up. */
    DBX_RESOLVE(attach_database, "isc_attach_database");
    DBX_RESOLVE(detach_database, "isc_detach_database");
    DBX_RESOLVE(database_info, "isc_database_info");
    DBX_RESOLVE(start_multiple, "isc_start_multiple");
    DBX_RESOLVE(commit_transaction, "isc_commit_transaction");
    DBX_RESOLVE(rollback_transaction, "isc_rollback_transaction");
    DBX_RESOLVE(dsql_allocate_statement, "isc_dsql_allocate_statement");
    DBX_RESOLVE(dsql_prepare, "isc_dsql_prepare");
    DBX_RESOLVE(dsql_execute, "isc_dsql_execute");
    DBX_RESOLVE(dsql_free_statement, "isc_dsql_free_statement");
    DBX_RESOLVE(dsql_sql_info, "isc_dsql_sql_info");
    DBX_RESOLVE(interpret, "fb_interpret");
    /* One check is enough for all the lookups, since a failure in result is not overwritten. */
    if (result != DBX_OK) {
        dbx_library_unload(client->library);
        free(client);
        return result;
    }
    client->references = 1;
    *out = client;
    return DBX_OK;
}

/* Atomic: connections may be freed on other threads than the one that made them. */
void dbx_client_retain(DbxClient *client)
{
    __atomic_add_fetch(&client->references, 1, __ATOMIC_RELAXED);
}

void dbx_client_release(DbxClient *client)
{
    /* From 3 references a release leaves 2 and returns. The ordering makes the other threads'
       earlier use of the client complete before the last one frees it. */
    if (!client || __atomic_sub_fetch(&client->references, 1, __ATOMIC_ACQ_REL) != 0) return;
    dbx_library_unload(client->library);
    free(client);
}
