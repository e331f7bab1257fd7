#include "status.h"

DbxResult dbx_check_status(const DbxClient *client, const ISC_STATUS *status, DbxText *error)
{
    char line[1024];
    const ISC_STATUS *cursor = status;
    if (status[0] != 1 || status[1] == 0) return DBX_OK;
    dbx_text_clear(error);
    while (client->interpret(line, sizeof line, &cursor) > 0) {
        line[sizeof line - 1] = '\0'; /* bounded whatever the client wrote */
        if (error->length > 0) dbx_text_append(error, "\n");
        dbx_text_append(error, line);
    }
    if (error->length == 0) {
        dbx_text_append(error, "the Firebird client reported error ");
        dbx_text_append_long(error, (long)status[1]);
    }
    return DBX_E_FAILED;
}
