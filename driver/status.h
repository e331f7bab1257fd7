/* The one helper that turns a Firebird status vector into an error. */
#ifndef DBX_STATUS_H
#define DBX_STATUS_H

#include "client.h"

/* DBX_OK when the vector holds no error; otherwise DBX_E_LOCK when a lock
 * another transaction holds stood in the way (a conflict without waiting, a
 * deadlock, an update conflict or a lock time-out), else DBX_E_FAILED; with
 * Firebird's own text: every fb_interpret line, joined by newlines. */
DbxResult dbx_check_status(const DbxClient *client, const ISC_STATUS *status, DbxText *error);

#endif
