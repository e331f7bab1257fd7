/*
 * Runs one SQL text from allocation to drop and reports how many rows it changed. Each client call
 * fills a status vector that dbx_check_status turns into a result, and a later step runs only
 * while that result is DBX_OK. The drop is outside this chain, so a failed prepare or execute
 * still releases the statement.
 */
#include "statement.h"

#include "status.h"

static DbxResult rows_affected(const DbxClient *client, isc_stmt_handle *statement, int64_t *rows,
                               DbxText *error)
{
    const char items[] = {isc_info_sql_records};
    char info[128] = {0};
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    client->dsql_sql_info(status, statement, (short)sizeof items, items, (short)sizeof info, info);
    result = dbx_check_status(client, status, error);
    if (result != DBX_OK) return result;
    return dbx_rows_affected_from_info(info, sizeof info, rows, error);
}

DbxResult dbx_statement_run(const DbxClient *client, isc_db_handle *database, isc_tr_handle *transaction,
                            const char *sql, unsigned short dialect, int64_t *rows, DbxText *error)
{
    isc_stmt_handle statement = 0;
    ISC_STATUS_ARRAY status = {0};
    DbxResult result;
    client->dsql_allocate_statement(status, database, &statement);
    result = dbx_check_status(client, status, error);
    /* Nothing was allocated, so there is no statement to drop. */
    if (result != DBX_OK) return result;
    /* Length 0: the text is NUL-terminated, whatever its length. */
    client->dsql_prepare(status, transaction, &statement, 0, sql, dialect, NULL);
    result = dbx_check_status(client, status, error);
    if (result == DBX_OK) {
        client->dsql_execute(status, transaction, &statement, SQLDA_VERSION1, NULL);
        result = dbx_check_status(client, status, error);
    }
    /* Must come before the drop, as it asks the live statement. An error here does not mean that
       nothing ran: the execute has already succeeded in the transaction. */
    if (result == DBX_OK) result = rows_affected(client, &statement, rows, error);
    {
        ISC_STATUS_ARRAY ignored = {0}; /* dropping it cannot undo what ran */
        client->dsql_free_statement(ignored, &statement, DSQL_drop);
    }
    return result;
}
