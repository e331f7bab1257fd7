/* One DSQL statement, allocated, prepared and executed once, then dropped. */
#ifndef DBX_STATEMENT_H
#define DBX_STATEMENT_H

#include "client.h"
#include "core.h"

/* Runs sql in the transaction with the dialect; *rows gets the rows inserted,
 * updated and deleted. Nothing is fetched. */
DbxResult dbx_statement_run(const DbxClient *client, isc_db_handle *database, isc_tr_handle *transaction,
                            const char *sql, unsigned short dialect, int64_t *rows, DbxText *error);

#endif
