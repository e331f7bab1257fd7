/* The adapter plays an older server when a test asks (ORV_RIG_PLAY_SERVER):
   "interbase-7.5" or "firebird-1.5". The real server still does the work;
   only what tells such servers apart from Firebird 3 changes: the version
   answers, and the transaction parameter block item 21, which Firebird 2.0
   made the lock time-out and these servers refuse (InterBase 7.5 reads it as
   "no savepoint"). */
#ifndef ORV_RIG_PLAYED_SERVER_H
#define ORV_RIG_PLAYED_SERVER_H

#include <ibase.h>

/* The played server's version text, or NULL when none is played. */
const char *played_server_version(void);

/* When a server is played and the items are only version items: writes the
   played server's answer into buf (as isc_database_info would), sets st to
   success and returns 1. Otherwise returns 0 and the call goes through. */
int played_database_info(ISC_STATUS *st, short items_len, const ISC_SCHAR *items, short buf_len,
                         ISC_SCHAR *buf);

/* When a server is played and the block holds item 21: sets st to the
   server's refusal and returns 1. */
int played_refuses_tpb(ISC_STATUS *st, long tpb_len, const ISC_SCHAR *tpb);

#endif
