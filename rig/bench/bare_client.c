/* bare_client DATABASE: what the update program does with the database, and
   nothing else. Loads gds32.dll, attaches, runs the six statements of the
   registration run in one transaction, commits and detaches. User from
   ISC_USER (default SYSDBA), password from ISC_PASSWORD or ORV_FB_PASSWORD.
   Exit code 0 when committed; 1 with Firebird's text on stderr otherwise. */
#include <stdio.h>

#include "bench_client.h"

static const char *const statements[] = {
  "DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'",
  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)",
  "DELETE FROM MODELO WHERE EQUIP = 'MORZA 584'",
  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)",
  "DELETE FROM MODELO WHERE EQUIP = 'MORZA KIRO'",
  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA KIRO', 15)",
};

int main(int argc, char **argv)
{
  static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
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
  fb.start(status, &transaction, 1, &database, (unsigned short)sizeof tpb, tpb);
  if (bench_client_failed("bare_client", &fb, status))
    return 1;
  for (i = 0; i < sizeof statements / sizeof statements[0]; ++i)
  {
    fb.execute(status, &database, &transaction, 0, statements[i], 3, NULL);
    if (bench_client_failed("bare_client", &fb, status))
      return 1;
  }
  fb.commit(status, &transaction);
  if (bench_client_failed("bare_client", &fb, status))
    return 1;
  fb.detach(status, &database);
  return bench_client_failed("bare_client", &fb, status);
}
