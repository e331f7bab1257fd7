/* The Firebird client routines the driver calls, looked up by name in the
 * vendor library. Only these: the Wine adapter forwards exactly this set.
 * Shared by the driver and its connections; the library stays loaded until
 * the last of them lets go. */
#ifndef DBX_CLIENT_H
#define DBX_CLIENT_H

#include <ibase.h>

#include "library.h"

typedef struct DbxClient {
    __typeof__(isc_attach_database) *attach_database;
    __typeof__(isc_detach_database) *detach_database;
    __typeof__(isc_database_info) *database_info;
    __typeof__(isc_start_multiple) *start_multiple;
    __typeof__(isc_commit_transaction) *commit_transaction;
    __typeof__(isc_rollback_transaction) *rollback_transaction;
    __typeof__(isc_dsql_allocate_statement) *dsql_allocate_statement;
    __typeof__(isc_dsql_prepare) *dsql_prepare;
    __typeof__(isc_dsql_execute) *dsql_execute;
    __typeof__(isc_dsql_free_statement) *dsql_free_statement;
    __typeof__(isc_dsql_sql_info) *dsql_sql_info;
    __typeof__(fb_interpret) *interpret;

    DbxLibrary library;
    int references;
} DbxClient;

/* Loads the library and every routine, with one reference. DBX_E_NOCLIENT
 * naming the library, or the first routine it lacks; DBX_E_NOMEMORY. */
DbxResult dbx_client_load(const char *name, DbxClient **client, DbxText *error);
void dbx_client_retain(DbxClient *client);
/* Drops a reference; the last one unloads the library. */
void dbx_client_release(DbxClient *client);

#endif
