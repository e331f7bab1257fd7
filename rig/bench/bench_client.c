/* See bench_client.h. */
#include "bench_client.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
  if (!status[1])
    return 0;
  while (fb->interpret(text, sizeof text, &cursor) > 0)
    fprintf(stderr, "%s: %s\n", program, text);
  return 1;
}

/* Room is kept for the dialect's six bytes after the texts. */
static int add_text(char *dpb, int used, char tag, const char *value)
{
  size_t length = strlen(value);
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
  if (!password)
    password = getenv("ORV_FB_PASSWORD");

  library = LoadLibraryA("gds32.dll");
  if (!library)
  {
    fprintf(stderr, "%s: cannot load gds32.dll, system error %lu\n", program, (unsigned long)GetLastError());
    return 1;
  }
  fb->attach = (__typeof__(fb->attach))(void (*)(void))entry(program, library, "isc_attach_database");
  fb->start = (__typeof__(fb->start))(void (*)(void))entry(program, library, "isc_start_transaction");
  fb->execute = (__typeof__(fb->execute))(void (*)(void))entry(program, library, "isc_dsql_execute_immediate");
  fb->commit = (__typeof__(fb->commit))(void (*)(void))entry(program, library, "isc_commit_transaction");
  fb->detach = (__typeof__(fb->detach))(void (*)(void))entry(program, library, "isc_detach_database");
  fb->interpret = (__typeof__(fb->interpret))(void (*)(void))entry(program, library, "fb_interpret");
  if (!fb->attach || !fb->start || !fb->execute || !fb->commit || !fb->detach || !fb->interpret)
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
  dpb[used++] = isc_dpb_sql_dialect;
  dpb[used++] = 4;
  dpb[used++] = 3;
  dpb[used++] = 0;
  dpb[used++] = 0;
  dpb[used++] = 0;

  fb->attach(status, 0, database, handle, (short)used, dpb);
  SecureZeroMemory(dpb, sizeof dpb);
  return bench_client_failed(program, fb, status);
}
