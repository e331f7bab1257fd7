/* The client library as the benchmark's baselines use it: gds32.dll loaded
   and attached the way the update program does it, with the same user and
   password. */
#ifndef BENCH_CLIENT_H
#define BENCH_CLIENT_H

#include <windows.h>

#include <ibase.h>

struct bench_client
{
  __typeof__(isc_attach_database) *attach;
  __typeof__(isc_database_info) *info;
  __typeof__(isc_start_transaction) *start;
  __typeof__(isc_dsql_allocate_statement) *allocate;
  __typeof__(isc_dsql_prepare) *prepare;
  __typeof__(isc_dsql_execute) *execute;
  __typeof__(isc_dsql_sql_info) *sql_info;
  __typeof__(isc_dsql_free_statement) *free_statement;
  __typeof__(isc_commit_transaction) *commit;
  __typeof__(isc_detach_database) *detach;
  __typeof__(fb_interpret) *interpret;
};

/* Loads gds32.dll and finds its entries, then attaches to the database as
   ISC_USER (default SYSDBA) with ISC_PASSWORD or ORV_FB_PASSWORD. Returns 0,
   or 1 with the reason on stderr (tagged with `program`). */
int bench_client_attach(const char *program, const char *database, struct bench_client *fb, isc_db_handle *handle);

/* Whether the server takes a lock time-out, as the program learns it after
   attaching: Firebird 2.0 or later, by its answer to isc_info_firebird_version.
   0 when it gives no such answer. */
int bench_client_takes_lock_timeout(const struct bench_client *fb, isc_db_handle *handle);

/* 1 with Firebird's text on stderr when the status holds an error, else 0. */
int bench_client_failed(const char *program, const struct bench_client *fb, const ISC_STATUS *status);

#endif
