/* See bench_client.h. */
#include "bench_client.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Returns null after naming the missing routine, so the caller can look up every entry and report
   all the gaps before it gives up. */
static FARPROC entry(const char *program, HMODULE library, const char *name)
{
  FARPROC found = GetProcAddress(library, name);
  if (!found)
    fprintf(stderr, "%s: gds32.dll has no %s\n", program, name);
  return found;
}

int bench_client_failed(const char *program, const struct bench_client *fb, const ISC_STATUS *status)
{
  char text[512];
  const ISC_STATUS *cursor = status;
  /* The second element holds the error code; zero there means the call succeeded. */
  if (!status[1])
    return 0;
  /* Each call writes one message and moves the cursor on, until 0 marks the end of the status. */
  while (fb->interpret(text, sizeof text, &cursor) > 0)
    fprintf(stderr, "%s: %s\n", program, text);
  return 1;
}

/* Room is kept for the dialect's six bytes after the texts. */
static int add_text(char *dpb, int used, char tag, const char *value)
{
  size_t length = strlen(value);
  /* The length must fit in one byte, hence 255. A -1 from an earlier call is passed on, so the
     caller tests once after the last text. With "SYSDBA" as the first text, used goes from 1 to 9:
     tag, length and six characters. */
  if (used < 0 || length > 255 || used + 2 + (int)length > 512 - 6)
    return -1;
  dpb[used++] = tag;
  dpb[used++] = (char)length;
  memcpy(dpb + used, value, length);
  return used + (int)length;
}

int bench_client_attach(const char *program, const char *database, struct bench_client *fb, isc_db_handle *handle)
{
  ISC_STATUS_ARRAY status;
  const char *user = getenv("ISC_USER"), *password = getenv("ISC_PASSWORD");
  char dpb[512];
  int used = 0;
  HMODULE library;

  if (!user)
    user = "SYSDBA";
  /* Only an unset ISC_PASSWORD falls back; one set but empty stays, and then no password item is
     sent. */
  if (!password)
    password = getenv("ORV_FB_PASSWORD");

  library = LoadLibraryA("gds32.dll");
  if (!library)
  {
    fprintf(stderr, "%s: cannot load gds32.dll, system error %lu\n", program, (unsigned long)GetLastError());
    return 1;
  }
  fb->attach = (__typeof__(fb->attach))(void (*)(void))entry(program, library, "isc_attach_database");
  fb->info = (__typeof__(fb->info))(void (*)(void))entry(program, library, "isc_database_info");
  fb->start = (__typeof__(fb->start))(void (*)(void))entry(program, library, "isc_start_transaction");
  fb->allocate = (__typeof__(fb->allocate))(void (*)(void))entry(program, library, "isc_dsql_allocate_statement");
  fb->prepare = (__typeof__(fb->prepare))(void (*)(void))entry(program, library, "isc_dsql_prepare");
  fb->execute = (__typeof__(fb->execute))(void (*)(void))entry(program, library, "isc_dsql_execute");
  fb->sql_info = (__typeof__(fb->sql_info))(void (*)(void))entry(program, library, "isc_dsql_sql_info");
  fb->free_statement =
    (__typeof__(fb->free_statement))(void (*)(void))entry(program, library, "isc_dsql_free_statement");
  fb->commit = (__typeof__(fb->commit))(void (*)(void))entry(program, library, "isc_commit_transaction");
  fb->detach = (__typeof__(fb->detach))(void (*)(void))entry(program, library, "isc_detach_database");
  fb->interpret = (__typeof__(fb->interpret))(void (*)(void))entry(program, library, "fb_interpret");
  /* Checked only after all lookups, and before the first call through any of these pointers. The
     library is not freed here, since the pointers lead into it. */
  if (!fb->attach || !fb->info || !fb->start || !fb->allocate || !fb->prepare || !fb->execute || !fb->sql_info ||
      !fb->free_statement || !fb->commit || !fb->detach || !fb->interpret)
    return 1;

  dpb[used++] = isc_dpb_version1;
  used = add_text(dpb, used, isc_dpb_user_name, user);
  if (password && *password)
    used = add_text(dpb, used, isc_dpb_password, password);
  if (used < 0)
  {
    fprintf(stderr, "%s: the user name or password is too long\n", program);
    return 1;
  }
  /* Tag, length 4, then the number 3 with its low byte first: dialect 3, which bare_client also
     passes when it prepares. */
  dpb[used++] = isc_dpb_sql_dialect;
  dpb[used++] = 4;
  dpb[used++] = 3;
  dpb[used++] = 0;
  dpb[used++] = 0;
  dpb[used++] = 0;

  /* A name length of 0 tells the client library that the database name ends at its NUL. */
  fb->attach(status, 0, database, handle, (short)used, dpb);
  /* The block holds the password in clear, so it is wiped before the result is looked at, whether
     or not the attach succeeded. Unlike a plain memset, this call is not optimised away. */
  SecureZeroMemory(dpb, sizeof dpb);
  return bench_client_failed(program, fb, status);
}

int bench_client_takes_lock_timeout(const struct bench_client *fb, isc_db_handle *handle)
{
  static const char items[] = {isc_info_firebird_version, isc_info_version, isc_info_end};
  ISC_STATUS_ARRAY status;
  unsigned char answer[512];
  size_t pos = 0;

  memset(answer, 0, sizeof answer);
  fb->info(status, handle, (short)sizeof items, items, (short)sizeof answer, (char *)answer);
  /* A failed query counts as no time-out, which makes the caller choose the no-wait transaction. */
  if (status[0] == 1 && status[1] != 0)
    return 0;
  /* Items: a tag, a two-byte length, the data. */
  while (pos + 3 <= sizeof answer && answer[pos] != isc_info_end && answer[pos] != isc_info_truncated)
  {
    const unsigned item = answer[pos];
    /* Low byte first; the unsigned buffer keeps bytes above 127 from turning negative. */
    const size_t length = (size_t)answer[pos + 1] | (size_t)answer[pos + 2] << 8;
    const unsigned char *data = answer + pos + 3;
    pos += 3;
    /* The loop condition leaves pos at most 512 here, so the subtraction cannot wrap. An item
       claiming more than the rest of the buffer ends the search. */
    if (length > sizeof answer - pos)
      return 0;
    /* A count of texts, then each after its length byte; the first reads
       "LI-V3.0.11.33703 Firebird 3.0": after the dash the kind of build,
       then the major version. */
    if (item == isc_info_firebird_version && length >= 2 && data[0] > 0)
    {
      /* The text's own length byte is cut to what the item holds after the count and that byte, so
         the scan stays inside the item. */
      const size_t text_length = data[1] < length - 2 ? data[1] : length - 2;
      const char *text = (const char *)data + 2;
      const char *dash = memchr(text, '-', text_length);
      long major = 0;
      size_t i;
      if (!dash)
        return 0;
      /* Starts two past the dash, skipping it and the build letter. In "LI-V3.0.11.33703" the dash
         is at 2, so reading starts at 4, takes 3 and stops at the point: the answer is 1. A major
         version of 1 gives 0. The bound of 1000 keeps a long run of digits from overflowing. */
      for (i = (size_t)(dash - text) + 2; i < text_length && text[i] >= '0' && text[i] <= '9' && major < 1000; ++i)
        major = major * 10 + (text[i] - '0');
      return major >= 2;
    }
    /* Steps over an item that was not used, such as the isc_info_version answer, to the next tag. */
    pos += length;
  }
  return 0;
}
