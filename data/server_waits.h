/* How long the program waits on the database server, in seconds: one place
   for the program, the benchmark's bare client and the tests. Plain C, so
   that the bare client takes them too. An unattended run must always end. */
#ifndef ORV_SERVER_WAITS_H
#define ORV_SERVER_WAITS_H

/* Somebody else's lock on MODELO, at most; then the run gives up. */
#define ORV_LOCK_WAIT_SECONDS 30

/* The attach, where the definitions name no Connection Timeout. */
#define ORV_CONNECT_TIMEOUT_SECONDS 30

/* Any one call to the server during the run: far beyond what a healthy
   server needs, and beyond the lock wait with a wide margin. */
#define ORV_SERVER_CALL_SECONDS 60

/* The detach after the box: the process is gone this long after OK. */
#define ORV_DETACH_SECONDS 5

#endif
