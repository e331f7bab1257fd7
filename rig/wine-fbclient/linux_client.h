/* The Linux i386 Firebird client (libfbclient.so.2), opened with dlopen.
   Each entry is X(return type, name, parameters, arguments). */
#ifndef ORV_RIG_LINUX_CLIENT_H
#define ORV_RIG_LINUX_CLIENT_H

#include <ibase.h>

/* Windows and Linux i386 must agree on these for the calls to pass through. */
typedef char fb_status_is_32_bit[sizeof(ISC_STATUS) == 4 ? 1 : -1];
typedef char fb_handle_is_32_bit[sizeof(isc_db_handle) == 4 ? 1 : -1];
typedef char fb_long_is_32_bit[sizeof(ISC_LONG) == 4 ? 1 : -1];

/* Calls that pass straight through: both sides see the same 32-bit status
   vectors, handles and buffers. */
#define FB_FORWARDED(X) \
  X(ISC_STATUS, isc_detach_database, (ISC_STATUS *st, isc_db_handle *db), (st, db)) \
  X(ISC_STATUS, isc_drop_database, (ISC_STATUS *st, isc_db_handle *db), (st, db)) \
  X(ISC_STATUS, isc_commit_transaction, (ISC_STATUS *st, isc_tr_handle *tr), (st, tr)) \
  X(ISC_STATUS, isc_commit_retaining, (ISC_STATUS *st, isc_tr_handle *tr), (st, tr)) \
  X(ISC_STATUS, isc_rollback_transaction, (ISC_STATUS *st, isc_tr_handle *tr), (st, tr)) \
  X(ISC_STATUS, isc_rollback_retaining, (ISC_STATUS *st, isc_tr_handle *tr), (st, tr)) \
  X(ISC_STATUS, isc_dsql_allocate_statement, (ISC_STATUS *st, isc_db_handle *db, \
      isc_stmt_handle *stmt), (st, db, stmt)) \
  X(ISC_STATUS, isc_dsql_alloc_statement2, (ISC_STATUS *st, isc_db_handle *db, \
      isc_stmt_handle *stmt), (st, db, stmt)) \
  X(ISC_STATUS, isc_dsql_prepare, (ISC_STATUS *st, isc_tr_handle *tr, isc_stmt_handle *stmt, \
      unsigned short sql_len, const ISC_SCHAR *sql, unsigned short dialect, XSQLDA *out), \
      (st, tr, stmt, sql_len, sql, dialect, out)) \
  X(ISC_STATUS, isc_dsql_describe, (ISC_STATUS *st, isc_stmt_handle *stmt, unsigned short version, \
      XSQLDA *da), (st, stmt, version, da)) \
  X(ISC_STATUS, isc_dsql_describe_bind, (ISC_STATUS *st, isc_stmt_handle *stmt, \
      unsigned short version, XSQLDA *da), (st, stmt, version, da)) \
  X(ISC_STATUS, isc_dsql_execute, (ISC_STATUS *st, isc_tr_handle *tr, isc_stmt_handle *stmt, \
      unsigned short version, const XSQLDA *in), (st, tr, stmt, version, in)) \
  X(ISC_STATUS, isc_dsql_execute2, (ISC_STATUS *st, isc_tr_handle *tr, isc_stmt_handle *stmt, \
      unsigned short version, const XSQLDA *in, const XSQLDA *out), (st, tr, stmt, version, in, out)) \
  X(ISC_STATUS, isc_dsql_execute_immediate, (ISC_STATUS *st, isc_db_handle *db, isc_tr_handle *tr, \
      unsigned short sql_len, const ISC_SCHAR *sql, unsigned short dialect, const XSQLDA *in), \
      (st, db, tr, sql_len, sql, dialect, in)) \
  X(ISC_STATUS, isc_dsql_fetch, (ISC_STATUS *st, isc_stmt_handle *stmt, unsigned short version, \
      const XSQLDA *out), (st, stmt, version, out)) \
  X(ISC_STATUS, isc_dsql_free_statement, (ISC_STATUS *st, isc_stmt_handle *stmt, \
      unsigned short option), (st, stmt, option)) \
  X(ISC_STATUS, isc_dsql_sql_info, (ISC_STATUS *st, isc_stmt_handle *stmt, short items_len, \
      const ISC_SCHAR *items, short buf_len, ISC_SCHAR *buf), (st, stmt, items_len, items, buf_len, buf)) \
  X(ISC_LONG, isc_vax_integer, (const ISC_SCHAR *p, short len), (p, len)) \
  X(ISC_INT64, isc_portable_integer, (const ISC_UCHAR *p, short len), (p, len)) \
  X(ISC_LONG, fb_interpret, (ISC_SCHAR *buf, unsigned int size, const ISC_STATUS **vector), \
      (buf, size, vector)) \
  X(ISC_LONG, isc_interprete, (ISC_SCHAR *buf, ISC_STATUS **vector), (buf, vector)) \
  X(ISC_LONG, isc_sqlcode, (const ISC_STATUS *st), (st))

#define FB_FORWARDED_VOID(X) \
  X(void, isc_sql_interprete, (short sqlcode, ISC_SCHAR *buf, short size), (sqlcode, buf, size)) \
  X(void, fb_sqlstate, (char *state, const ISC_STATUS *st), (state, st))

/* Calls whose database name the adapter rewrites first. */
#define FB_NAMED(X) \
  X(ISC_STATUS, isc_attach_database, (ISC_STATUS *st, short name_len, const ISC_SCHAR *name, \
      isc_db_handle *db, short dpb_len, const ISC_SCHAR *dpb), (st, name_len, name, db, dpb_len, dpb)) \
  X(ISC_STATUS, isc_create_database, (ISC_STATUS *st, short name_len, const ISC_SCHAR *name, \
      isc_db_handle *db, short dpb_len, const ISC_SCHAR *dpb, short db_type), \
      (st, name_len, name, db, dpb_len, dpb, db_type))

/* Calls that a played older server answers itself, or refuses
   (played_server.h). */
#define FB_PLAYED(X) \
  X(ISC_STATUS, isc_database_info, (ISC_STATUS *st, isc_db_handle *db, short items_len, \
      const ISC_SCHAR *items, short buf_len, ISC_SCHAR *buf), (st, db, items_len, items, buf_len, buf)) \
  X(ISC_STATUS, isc_start_multiple, (ISC_STATUS *st, isc_tr_handle *tr, short count, void *teb), \
      (st, tr, count, teb))

/* Used by the adapter itself, not exported. */
#define FB_INTERNAL(X) \
  X(int, fb_shutdown, (unsigned int timeout, const int reason), (timeout, reason))

/* The Linux library uses the plain System V i386 convention. */
#define FB_POINTER(ret, name, params, args) ret (__attribute__((__cdecl__)) *name) params;

struct linux_client
{
  FB_FORWARDED(FB_POINTER)
  FB_FORWARDED_VOID(FB_POINTER)
  FB_NAMED(FB_POINTER)
  FB_PLAYED(FB_POINTER)
  FB_INTERNAL(FB_POINTER)
};

extern struct linux_client fb;

/* Opens the library and resolves every entry; on failure writes why to
   stderr and returns 0. */
int linux_client_open(void);

#endif
