/* bare_client DATABASE: what the update program does with the database, and
   nothing else. Loads gds32.dll, attaches, runs the six statements of the
   registration run in one transaction, commits and detaches. User from
   ISC_USER (default SYSDBA), password from ISC_PASSWORD or ORV_FB_PASSWORD.
   Exit code 0 when committed; 1 with Firebird's text on stderr otherwise. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <ibase.h>

static const char *const statements[] = {
  "DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'",
  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)",
  "DELETE FROM MODELO WHERE EQUIP = 'MORZA 584'",
  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)",
  "DELETE FROM MODELO WHERE EQUIP = 'MORZA KIRO'",
  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA KIRO', 15)",
};

static struct
{
  __typeof__(isc_attach_database) *attach;
  __typeof__(isc_start_transaction) *start;
  __typeof__(isc_dsql_execute_immediate) *execute;
  __typeof__(isc_commit_transaction) *commit;
  __typeof__(isc_detach_database) *detach;
  __typeof__(fb_interpret) *interpret;
} fb;

static FARPROC entry(HMODULE library, const char *name)
{
  FARPROC found = GetProcAddress(library, name);
  if (!found)
  {
    fprintf(stderr, "bare_client: gds32.dll has no %s\n", name);
    exit(1);
  }
  return found;
}

static int failed(const ISC_STATUS *status)
{
  char text[512];
  const ISC_STATUS *cursor = status;
  if (!status[1])
    return 0;
  while (fb.interpret(text, sizeof text, &cursor) > 0)
    fprintf(stderr, "bare_client: %s\n", text);
  return 1;
}

static int add_text(char *dpb, int used, char tag, const char *value)
{
  size_t length = strlen(value);
  if (length > 255 || used + 2 + (int)length > 512)
    return -1;
  dpb[used++] = tag;
  dpb[used++] = (char)length;
  memcpy(dpb + used, value, length);
  return used + (int)length;
}

int main(int argc, char **argv)
{
  static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
  ISC_STATUS_ARRAY status;
  isc_db_handle database = 0;
  isc_tr_handle transaction = 0;
  const char *user = getenv("ISC_USER"), *password = getenv("ISC_PASSWORD");
  char dpb[512];
  int used = 0;
  size_t i;
  HMODULE library;

  if (argc != 2)
  {
    fputs("usage: bare_client DATABASE\n", stderr);
    return 2;
  }
  if (!user)
    user = "SYSDBA";
  if (!password)
    password = getenv("ORV_FB_PASSWORD");

  library = LoadLibraryA("gds32.dll");
  if (!library)
  {
    fprintf(stderr, "bare_client: cannot load gds32.dll, system error %lu\n", (unsigned long)GetLastError());
    return 1;
  }
  fb.attach = (__typeof__(fb.attach))(void (*)(void))entry(library, "isc_attach_database");
  fb.start = (__typeof__(fb.start))(void (*)(void))entry(library, "isc_start_transaction");
  fb.execute = (__typeof__(fb.execute))(void (*)(void))entry(library, "isc_dsql_execute_immediate");
  fb.commit = (__typeof__(fb.commit))(void (*)(void))entry(library, "isc_commit_transaction");
  fb.detach = (__typeof__(fb.detach))(void (*)(void))entry(library, "isc_detach_database");
  fb.interpret = (__typeof__(fb.interpret))(void (*)(void))entry(library, "fb_interpret");

  dpb[used++] = isc_dpb_version1;
  used = add_text(dpb, used, isc_dpb_user_name, user);
  if (used > 0 && password && *password)
    used = add_text(dpb, used, isc_dpb_password, password);
  if (used < 0)
  {
    fputs("bare_client: the user name or password is too long\n", stderr);
    return 1;
  }
  dpb[used++] = isc_dpb_sql_dialect;
  dpb[used++] = 4;
  dpb[used++] = 3;
  dpb[used++] = 0;
  dpb[used++] = 0;
  dpb[used++] = 0;

  fb.attach(status, 0, argv[1], &database, (short)used, dpb);
  SecureZeroMemory(dpb, sizeof dpb);
  if (failed(status))
    return 1;
  fb.start(status, &transaction, 1, &database, (unsigned short)sizeof tpb, tpb);
  if (failed(status))
    return 1;
  for (i = 0; i < sizeof statements / sizeof statements[0]; ++i)
  {
    fb.execute(status, &database, &transaction, 0, statements[i], 3, NULL);
    if (failed(status))
      return 1;
  }
  fb.commit(status, &transaction);
  if (failed(status))
    return 1;
  fb.detach(status, &database);
  return failed(status);
}
