/* gds32.dll / fbclient.dll for Windows programs under Wine: each export
   forwards to the Linux libfbclient.so.2 in the same process. */
#include <stdarg.h>
#include <stddef.h>

#include <windef.h>
#include <winbase.h>

#include "call_trace.h"
#include "db_name.h"
#include "linux_client.h"
#include "played_server.h"

#define FB_WRAPPER(ret, name, params, args) \
  ret WINAPI ad_##name params; \
  ret WINAPI ad_##name params \
  { \
    const long long started = call_trace_now(); \
    const ret result = fb.name args; \
    call_trace_record(#name, started); \
    return result; \
  }

#define FB_WRAPPER_VOID(ret, name, params, args) \
  ret WINAPI ad_##name params; \
  ret WINAPI ad_##name params \
  { \
    const long long started = call_trace_now(); \
    fb.name args; \
    call_trace_record(#name, started); \
  }

FB_FORWARDED(FB_WRAPPER)
FB_FORWARDED_VOID(FB_WRAPPER_VOID)

/* The Linux client would read "C:\x.fdb" as host "C": local DOS paths are
   mapped to Unix paths before the call. */
ISC_STATUS WINAPI ad_isc_attach_database(ISC_STATUS *st, short name_len, const ISC_SCHAR *name,
                                         isc_db_handle *db, short dpb_len, const ISC_SCHAR *dpb);
ISC_STATUS WINAPI ad_isc_attach_database(ISC_STATUS *st, short name_len, const ISC_SCHAR *name,
                                         isc_db_handle *db, short dpb_len, const ISC_SCHAR *dpb)
{
  const long long started = call_trace_now();
  char mapped[DB_NAME_MAX];
  int mapped_len = map_db_name(name, name_len, mapped, sizeof mapped);
  ISC_STATUS result;
  if (mapped_len >= 0)
    result = fb.isc_attach_database(st, (short)mapped_len, mapped, db, dpb_len, dpb);
  else
    result = fb.isc_attach_database(st, name_len, name, db, dpb_len, dpb);
  call_trace_record("isc_attach_database", started);
  return result;
}

ISC_STATUS WINAPI ad_isc_create_database(ISC_STATUS *st, short name_len, const ISC_SCHAR *name,
                                         isc_db_handle *db, short dpb_len, const ISC_SCHAR *dpb,
                                         short db_type);
ISC_STATUS WINAPI ad_isc_create_database(ISC_STATUS *st, short name_len, const ISC_SCHAR *name,
                                         isc_db_handle *db, short dpb_len, const ISC_SCHAR *dpb,
                                         short db_type)
{
  char mapped[DB_NAME_MAX];
  int mapped_len = map_db_name(name, name_len, mapped, sizeof mapped);
  if (mapped_len >= 0)
    return fb.isc_create_database(st, (short)mapped_len, mapped, db, dpb_len, dpb, db_type);
  return fb.isc_create_database(st, name_len, name, db, dpb_len, dpb, db_type);
}

/* One database, transaction parameter block pair per database; the layout
   isc_start_multiple takes. */
struct teb
{
  isc_db_handle *db;
  long tpb_len;
  const ISC_SCHAR *tpb;
};

ISC_STATUS WINAPI ad_isc_database_info(ISC_STATUS *st, isc_db_handle *db, short items_len, const ISC_SCHAR *items,
                                       short buf_len, ISC_SCHAR *buf);
ISC_STATUS WINAPI ad_isc_database_info(ISC_STATUS *st, isc_db_handle *db, short items_len, const ISC_SCHAR *items,
                                       short buf_len, ISC_SCHAR *buf)
{
  const long long started = call_trace_now();
  ISC_STATUS result;
  if (played_database_info(st, items_len, items, buf_len, buf))
    result = st[1];
  else
    result = fb.isc_database_info(st, db, items_len, items, buf_len, buf);
  call_trace_record("isc_database_info", started);
  return result;
}

/* Starts through the Linux client unless a played server refuses a block. */
static ISC_STATUS start_multiple(ISC_STATUS *st, isc_tr_handle *tr, short count, struct teb *tebs)
{
  short i;
  for (i = 0; i < count; ++i)
    if (played_refuses_tpb(st, tebs[i].tpb_len, tebs[i].tpb))
      return st[1];
  return fb.isc_start_multiple(st, tr, count, tebs);
}

ISC_STATUS WINAPI ad_isc_start_multiple(ISC_STATUS *st, isc_tr_handle *tr, short count, void *teb);
ISC_STATUS WINAPI ad_isc_start_multiple(ISC_STATUS *st, isc_tr_handle *tr, short count, void *teb)
{
  const long long started = call_trace_now();
  const ISC_STATUS result = start_multiple(st, tr, count, teb);
  call_trace_record("isc_start_multiple", started);
  return result;
}

enum { TEB_ON_STACK = 8 };

ISC_STATUS WINAPIV ad_isc_start_transaction(ISC_STATUS *st, isc_tr_handle *tr, int count, ...);
ISC_STATUS WINAPIV ad_isc_start_transaction(ISC_STATUS *st, isc_tr_handle *tr, int count, ...)
{
  const long long started = call_trace_now();
  struct teb local[TEB_ON_STACK];
  struct teb *tebs = local;
  short n = (short)count;
  ISC_STATUS result;
  va_list ap;
  short i;

  if (n > TEB_ON_STACK)
  {
    tebs = HeapAlloc(GetProcessHeap(), 0, sizeof *tebs * (size_t)n);
    if (!tebs)
    {
      st[0] = isc_arg_gds;
      st[1] = isc_virmemexh;
      st[2] = isc_arg_end;
      return st[1];
    }
  }
  va_start(ap, count);
  for (i = 0; i < n; ++i)
  {
    tebs[i].db = va_arg(ap, isc_db_handle *);
    tebs[i].tpb_len = (short)va_arg(ap, int);
    tebs[i].tpb = va_arg(ap, const ISC_SCHAR *);
  }
  va_end(ap);
  result = start_multiple(st, tr, n, n > 0 ? tebs : NULL);
  if (tebs != local)
    HeapFree(GetProcessHeap(), 0, tebs);
  call_trace_record("isc_start_transaction", started);
  return result;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
  if (reason == DLL_PROCESS_ATTACH)
  {
    long long started;
    int opened;
    DisableThreadLibraryCalls(instance);
    call_trace_open();
    started = call_trace_now();
    opened = linux_client_open();
    call_trace_record("load", started);
    return opened ? TRUE : FALSE;
  }
  /* At process exit the client's own exit handler would close what the
     program left open from inside glibc's exit(), where it crashes under Wine
     and the exit code is lost: close everything while the process is whole. */
  if (reason == DLL_PROCESS_DETACH && reserved)
    fb.fb_shutdown(0, fb_shutrsn_exit_called);
  return TRUE;
}
