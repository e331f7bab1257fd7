/* bare_client DATABASE: what the update program does with the database, and
   nothing else. Loads gds32.dll, attaches, asks the server's version, starts
   the program's transaction, runs the statements of the registration run
   in it as the program's statement component must (each prepared, executed
   and asked how many rows it changed, never sent directly), commits and
   detaches. The statements are those of the build's package (its models,
   in the order of the run), the lock bound the program's
   (data/server_waits.h). It leaves the connection idle where the program's
   order of events does: a second before the transaction (the program's
   timer fires about a second after its window) and a second before
   detaching (the program's pause and its box): a connection left idle that
   long answers its next call more slowly. User from ISC_USER (default
   SYSDBA), password from ISC_PASSWORD or ORV_FB_PASSWORD. Exit code 0 when
   committed; 1 with Firebird's text on stderr otherwise. */
#include <stdio.h>
#include <string.h>

#include "bench_client.h"
#include "data/server_waits.h"
#include "orv_package_models.h"

/* Each model's DELETE and INSERT, as the program makes them. */
#define BARE_STATEMENTS(name, code) \
  "DELETE FROM MODELO WHERE EQUIP = '" name "'", "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('" name "', " #code ")",
static const char *const statements[] = {ORV_PACKAGE_MODELS(BARE_STATEMENTS)};
#undef BARE_STATEMENTS

/* The program's transaction with WaitOnLocks=True: read committed, waiting
   for locks at most the program's bound where the server takes a time-out
   (Firebird 2.0 and later; elsewhere its first try does not wait), MODELO
   reserved for writing from the start. The bound is a 4-byte little-endian
   number of seconds. */
static const char tpb_start[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version};
static const char tpb_wait[] = {isc_tpb_wait, isc_tpb_lock_timeout, 4,
                                (char)(ORV_LOCK_WAIT_SECONDS & 0xFF), (char)((ORV_LOCK_WAIT_SECONDS >> 8) & 0xFF),
                                (char)((ORV_LOCK_WAIT_SECONDS >> 16) & 0xFF),
                                (char)((ORV_LOCK_WAIT_SECONDS >> 24) & 0xFF)};
static const char tpb_no_wait[] = {isc_tpb_nowait};
static const char tpb_reserve[] = {isc_tpb_lock_write, 6, 'M', 'O', 'D', 'E', 'L', 'O', isc_tpb_protected};

/* One statement as the program runs it: allocated, prepared, executed, asked
   its count of rows and dropped. 0, or 1 with Firebird's text on stderr. */
static int run_statement(const struct bench_client *fb, isc_db_handle *database, isc_tr_handle *transaction,
                         const char *sql)
{
  static const char items[] = {isc_info_sql_records};
  char rows[128];
  ISC_STATUS_ARRAY status, ignored;
  isc_stmt_handle statement = 0;
  int failed;

  fb->allocate(status, database, &statement);
  if (bench_client_failed("bare_client", fb, status))
    return 1;
  fb->prepare(status, transaction, &statement, 0, sql, 3, NULL);
  failed = bench_client_failed("bare_client", fb, status);
  if (!failed)
  {
    fb->execute(status, transaction, &statement, SQLDA_VERSION1, NULL);
    failed = bench_client_failed("bare_client", fb, status);
  }
  if (!failed)
  {
    fb->sql_info(status, &statement, (short)sizeof items, items, (short)sizeof rows, rows);
    failed = bench_client_failed("bare_client", fb, status);
    if (!failed && rows[0] != isc_info_sql_records)
    {
      fprintf(stderr, "bare_client: no count of rows for %s\n", sql);
      failed = 1;
    }
  }
  fb->free_statement(ignored, &statement, DSQL_drop);
  return failed;
}

static unsigned short build_tpb(char *tpb, int lock_timeout)
{
  size_t used = 0;
  memcpy(tpb + used, tpb_start, sizeof tpb_start);
  used += sizeof tpb_start;
  if (lock_timeout)
  {
    memcpy(tpb + used, tpb_wait, sizeof tpb_wait);
    used += sizeof tpb_wait;
  }
  else
  {
    memcpy(tpb + used, tpb_no_wait, sizeof tpb_no_wait);
    used += sizeof tpb_no_wait;
  }
  memcpy(tpb + used, tpb_reserve, sizeof tpb_reserve);
  return (unsigned short)(used + sizeof tpb_reserve);
}

int main(int argc, char **argv)
{
  char tpb[sizeof tpb_start + sizeof tpb_wait + sizeof tpb_reserve];
  unsigned short tpb_length;
  struct bench_client fb;
  ISC_STATUS_ARRAY status;
  isc_db_handle database = 0;
  isc_tr_handle transaction = 0;
  size_t i;

  if (argc != 2)
  {
    fputs("usage: bare_client DATABASE\n", stderr);
    return 2;
  }
  if (bench_client_attach("bare_client", argv[1], &fb, &database))
    return 1;
  tpb_length = build_tpb(tpb, bench_client_takes_lock_timeout(&fb, &database));
  Sleep(1000);
  fb.start(status, &transaction, 1, &database, tpb_length, tpb);
  if (bench_client_failed("bare_client", &fb, status))
    return 1;
  for (i = 0; i < sizeof statements / sizeof statements[0]; ++i)
    if (run_statement(&fb, &database, &transaction, statements[i]))
      return 1;
  fb.commit(status, &transaction);
  if (bench_client_failed("bare_client", &fb, status))
    return 1;
  Sleep(1000);
  fb.detach(status, &database);
  return bench_client_failed("bare_client", &fb, status);
}
