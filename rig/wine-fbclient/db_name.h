/* Database names as a Windows program writes them, turned into names the
   Linux client understands. */
#ifndef ORV_RIG_DB_NAME_H
#define ORV_RIG_DB_NAME_H

#include <stddef.h>

/* Room for a mapped name: host prefix plus a Unix path. */
#define DB_NAME_MAX 4400

/* A local DOS path ("C:\x.fdb", "localhost:C:\x.fdb", "127.0.0.1/3050:C:/x.fdb")
   becomes the Unix path of the file, the host prefix kept. A local host
   without a port ("localhost:", "127.0.0.1:") gets the port of the rig's
   server when ORV_FB_PORT is set. name_len 0 means NUL-terminated, as in the
   client API. Returns the length written to out, or -1 when the name goes to
   the client unchanged (Unix paths without a host, remote hosts, aliases,
   anything unexpected). */
int map_db_name(const char *name, short name_len, char *out, size_t out_size);

#endif
