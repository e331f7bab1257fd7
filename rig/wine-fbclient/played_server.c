/*
 * Plays an older server for callers that name one in an environment variable, taking its identity
 * from a fixed table. The variable is looked up again on each request, so no state is kept between
 * calls. A version query is first checked in full, then answered item by item into the caller's
 * buffer through the small put helpers. A transaction block is only scanned, never changed. Both
 * request functions return 0 to leave the call to the real client and 1 once the status vector
 * holds the answer.
 */
#include "played_server.h"

#include <iberror.h>
#include <stdlib.h>
#include <string.h>

struct played
{
  const char *name;
  const char *version;
  int firebird; /* answers isc_info_firebird_version */
};

static const struct played servers[] = {
  {"interbase-7.5", "WI-V7.5.1.80", 0},
  {"firebird-1.5", "WI-V1.5.6.5026 Firebird 1.5", 1},
};

static const struct played *played(void)
{
  const char *asked = getenv("ORV_RIG_PLAY_SERVER");
  size_t i;
  if (!asked || !*asked)
    return NULL;
  for (i = 0; i < sizeof servers / sizeof servers[0]; ++i)
    if (strcmp(asked, servers[i].name) == 0)
      return &servers[i];
  return NULL;
}

const char *played_server_version(void)
{
  const struct played *server = played();
  return server ? server->version : NULL;
}

static void succeed(ISC_STATUS *st)
{
  st[0] = isc_arg_gds;
  st[1] = 0;
  st[2] = isc_arg_end;
}

/* One item: its code, a 2-byte length, and its data; 0 when it does not fit. */
static int put_item(char **at, const char *end, char item, const char *data, size_t length)
{
  /* Checked before the first write, so a refused item leaves both the buffer and the position as
     they were. One data byte needs 4 bytes of room. */
  if ((size_t)(end - *at) < 3 + length)
    return 0;
  *(*at)++ = item;
  *(*at)++ = (char)(length & 0xff);
  *(*at)++ = (char)(length >> 8);
  memcpy(*at, data, length);
  *at += length;
  return 1;
}

/* A version item's data: one text, after its length byte. */
static int put_version(char **at, const char *end, char item, const char *text)
{
  char data[260];
  const size_t length = strlen(text);
  data[0] = 1;
  data[1] = (char)length;
  memcpy(data + 2, text, length);
  return put_item(at, end, item, data, length + 2);
}

int played_database_info(ISC_STATUS *st, short items_len, const ISC_SCHAR *items, short buf_len,
                         ISC_SCHAR *buf)
{
  const struct played *server = played();
  char *at = buf;
  const char *end = buf + buf_len;
  short i;
  int fits = 1;
  if (!server)
    return 0;
  /* The whole list is checked before anything is written: one other item sends the complete
     request to the real server, so an answer never mixes both sources. */
  for (i = 0; i < items_len; ++i)
    if (items[i] != isc_info_version && items[i] != isc_info_firebird_version && items[i] != isc_info_end)
      return 0;
  for (i = 0; i < items_len && items[i] != isc_info_end && fits; ++i)
  {
    if (items[i] == isc_info_version)
      fits = put_version(&at, end, isc_info_version, server->version);
    else if (server->firebird)
      fits = put_version(&at, end, isc_info_firebird_version, server->version);
    else /* an item it does not know, as Firebird marks one */
      fits = put_item(&at, end, isc_info_error, &items[i], 1);
  }
  /* The end marker needs a byte of its own, so items that fill the buffer exactly count as
     truncated too. The marker then overwrites the first byte, which voids whatever was already
     written, while the call still reports success. */
  if (!fits || at >= end)
  {
    if (buf_len > 0)
      buf[0] = isc_info_truncated;
  }
  else
  {
    *at = isc_info_end;
  }
  succeed(st);
  return 1;
}

int played_refuses_tpb(ISC_STATUS *st, long tpb_len, const ISC_SCHAR *tpb)
{
  long i = 1; /* after the version byte */
  if (!played() || !tpb)
    return 0;
  while (i < tpb_len)
  {
    const unsigned char item = (unsigned char)tpb[i++];
    if (item == isc_tpb_lock_timeout)
    {
      st[0] = isc_arg_gds;
      st[1] = isc_bad_tpb_form;
      st[2] = isc_arg_end;
      return 1;
    }
    /* A table reservation: its name after a length byte. */
    if ((item == isc_tpb_lock_read || item == isc_tpb_lock_write) && i < tpb_len)
      i += 1 + (unsigned char)tpb[i];
  }
  return 0;
}
