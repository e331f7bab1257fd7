/*
 * Turns a Firebird status vector into a DbxResult and an error text. dbx_check_status first
 * decides whether there is an error at all, then collects the client's lines, and last searches
 * the whole vector for a lock code to choose between the two failure results.
 */
#include "status.h"

#include <iberror.h>

static int is_lock_code(ISC_STATUS code)
{
    return code == isc_lock_conflict || code == isc_deadlock || code == isc_update_conflict ||
           code == isc_lock_timeout;
}

/* Walks the vector's clusters: a kind, then one value (two for a counted text). */
static int stood_in_a_lock(const ISC_STATUS *status)
{
    size_t i = 0;
    while (i + 1 < ISC_STATUS_LENGTH && status[i] != isc_arg_end) {
        if (status[i] == isc_arg_gds && is_lock_code(status[i + 1])) return 1;
        /* A gds code, a counted text and another gds code start at 0, 2 and 5. */
        i += status[i] == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

DbxResult dbx_check_status(const DbxClient *client, const ISC_STATUS *status, DbxText *error)
{
    char line[1024];
    const ISC_STATUS *cursor = status;
    /* Returns before the clear, so a successful call leaves the text in error untouched. */
    if (status[0] != 1 || status[1] == 0) return DBX_OK;
    dbx_text_clear(error);
    /* interpret moves cursor along the vector; status stays at the start for the later search. */
    while (client->interpret(line, sizeof line, &cursor) > 0) {
        line[sizeof line - 1] = '\0'; /* bounded whatever the client wrote */
        if (error->length > 0) dbx_text_append(error, "\n");
        dbx_text_append(error, line);
    }
    if (error->length == 0) {
        dbx_text_append(error, "the Firebird client reported error ");
        dbx_text_append_long(error, (long)status[1]);
    }
    return stood_in_a_lock(status) ? DBX_E_LOCK : DBX_E_FAILED;
}
