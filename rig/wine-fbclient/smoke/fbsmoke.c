/* fbsmoke: proves a Windows Firebird client DLL under Wine. Loads the DLL,
   attaches (or creates) a database, runs one statement, prints the outcome,
   exit code 0 on success and 1 on any failure.

   fbsmoke [-l dll] [-c] [-d] database [statement]
     -l dll   client DLL to load (default gds32.dll)
     -c       create the database instead of attaching
     -d       drop the database at the end
   User from ISC_USER (default SYSDBA), password from ISC_PASSWORD, else
   ORV_FB_PASSWORD. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ibase.h>

/* These types must repeat the calling convention of the DLL's exports. With stdcall on 32-bit x86
   the callee removes the arguments, so a wrong convention or parameter list upsets the stack. */
typedef ISC_STATUS(__stdcall *attach_fn)(ISC_STATUS *, short, const char *, isc_db_handle *, short,
                                         const char *);
typedef ISC_STATUS(__stdcall *create_fn)(ISC_STATUS *, short, const char *, isc_db_handle *, short,
                                         const char *, short);
typedef ISC_STATUS(__stdcall *db_fn)(ISC_STATUS *, isc_db_handle *);
/* Variadic, hence cdecl: only the caller knows how many arguments it pushed and can remove them. */
typedef ISC_STATUS(__cdecl *start_fn)(ISC_STATUS *, isc_tr_handle *, short, ...);
typedef ISC_STATUS(__stdcall *tr_fn)(ISC_STATUS *, isc_tr_handle *);
typedef ISC_STATUS(__stdcall *alloc_fn)(ISC_STATUS *, isc_db_handle *, isc_stmt_handle *);
typedef ISC_STATUS(__stdcall *prepare_fn)(ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *,
                                          unsigned short, const char *, unsigned short, XSQLDA *);
typedef ISC_STATUS(__stdcall *describe_fn)(ISC_STATUS *, isc_stmt_handle *, unsigned short, XSQLDA *);
typedef ISC_STATUS(__stdcall *execute_fn)(ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *,
                                          unsigned short, const XSQLDA *);
typedef ISC_STATUS(__stdcall *fetch_fn)(ISC_STATUS *, isc_stmt_handle *, unsigned short,
                                        const XSQLDA *);
typedef ISC_STATUS(__stdcall *free_fn)(ISC_STATUS *, isc_stmt_handle *, unsigned short);
typedef ISC_STATUS(__stdcall *info_fn)(ISC_STATUS *, isc_stmt_handle *, short, const char *, short,
                                       char *);
typedef ISC_LONG(__stdcall *vax_fn)(const char *, short);
typedef ISC_INT64(__stdcall *portable_fn)(const ISC_UCHAR *, short);
typedef ISC_LONG(__stdcall *interpret_fn)(char *, unsigned int, const ISC_STATUS **);
typedef ISC_LONG(__stdcall *sqlcode_fn)(const ISC_STATUS *);
typedef void(__stdcall *sqlstate_fn)(char *, const ISC_STATUS *);

/* Filled once by load() before any database call. Because need() ends the run on a missing export,
   no pointer here is null afterwards. */
static struct
{
  attach_fn attach;
  create_fn create;
  db_fn detach, drop;
  start_fn start;
  tr_fn commit, rollback;
  alloc_fn allocate;
  prepare_fn prepare;
  describe_fn describe;
  execute_fn execute;
  fetch_fn fetch;
  free_fn free_statement;
  info_fn sql_info;
  vax_fn vax_integer;
  portable_fn portable_integer;
  interpret_fn interpret;
  sqlcode_fn sqlcode;
  sqlstate_fn sqlstate;
} api;

static HMODULE client;

static FARPROC need(const char *name)
{
  FARPROC p = GetProcAddress(client, name);
  if (!p)
  {
    printf("missing export %s\n", name);
    exit(1);
  }
  return p;
}

static void load(const char *dll)
{
  client = LoadLibraryA(dll);
  if (!client)
  {
    printf("LoadLibraryA(%s) failed: error %lu\n", dll, (unsigned long)GetLastError());
    exit(1);
  }
  /* The step through void (*)(void) keeps GCC's -Wcast-function-type quiet about converting
     between unlike function types. */
  api.attach = (attach_fn)(void (*)(void))need("isc_attach_database");
  api.create = (create_fn)(void (*)(void))need("isc_create_database");
  api.detach = (db_fn)(void (*)(void))need("isc_detach_database");
  api.drop = (db_fn)(void (*)(void))need("isc_drop_database");
  api.start = (start_fn)(void (*)(void))need("isc_start_transaction");
  api.commit = (tr_fn)(void (*)(void))need("isc_commit_transaction");
  api.rollback = (tr_fn)(void (*)(void))need("isc_rollback_transaction");
  api.allocate = (alloc_fn)(void (*)(void))need("isc_dsql_allocate_statement");
  api.prepare = (prepare_fn)(void (*)(void))need("isc_dsql_prepare");
  api.describe = (describe_fn)(void (*)(void))need("isc_dsql_describe");
  api.execute = (execute_fn)(void (*)(void))need("isc_dsql_execute");
  api.fetch = (fetch_fn)(void (*)(void))need("isc_dsql_fetch");
  api.free_statement = (free_fn)(void (*)(void))need("isc_dsql_free_statement");
  api.sql_info = (info_fn)(void (*)(void))need("isc_dsql_sql_info");
  api.vax_integer = (vax_fn)(void (*)(void))need("isc_vax_integer");
  api.portable_integer = (portable_fn)(void (*)(void))need("isc_portable_integer");
  api.interpret = (interpret_fn)(void (*)(void))need("fb_interpret");
  api.sqlcode = (sqlcode_fn)(void (*)(void))need("isc_sqlcode");
  api.sqlstate = (sqlstate_fn)(void (*)(void))need("fb_sqlstate");
}

/* Shared by all the calls below and read by fail(), so a failure must be reported before another
   call overwrites it. */
static ISC_STATUS_ARRAY status;

/* Prints Firebird's own text for the failed call and ends the run. */
static void fail(const char *call)
{
  char line[512];
  char state[FB_SQLSTATE_SIZE] = "";
  /* A separate cursor: each interpret call moves it to the next message and returns 0 when none is
     left. The status array itself stays whole for the SQLSTATE and SQLCODE calls. */
  const ISC_STATUS *p = status;
  printf("%s failed\n", call);
  while (api.interpret(line, sizeof line, &p) > 0)
    printf("  %s\n", line);
  api.sqlstate(state, status);
  printf("  SQLCODE %ld SQLSTATE %s\n", (long)api.sqlcode(status), state);
  exit(1);
}

/* Evaluates expr once and ends the run when it is not 0. The do/while shape makes it a single
   statement, which the unbraced else in main relies on. */
#define CHECK(call, expr) \
  do \
  { \
    if ((expr) != 0) \
      fail(call); \
  } while (0)

/* A parameter block with the user and the password; never printed. A new
   database gets dialect 3. */
static short build_dpb(char *dpb, size_t size, int create)
{
  const char *user = getenv("ISC_USER");
  const char *password = getenv("ISC_PASSWORD");
  size_t n = 0, user_len, password_len;
  if (!user || !*user)
    user = "SYSDBA";
  /* An empty ISC_PASSWORD counts as unset. When the fallback is unset as well, the block carries
     no password item at all. */
  if (!password || !*password)
    password = getenv("ORV_FB_PASSWORD");
  user_len = strlen(user);
  password_len = password ? strlen(password) : 0;
  /* Each length must fit in one byte. The 11 is 1 for the version, 2 each for the code and length
     of user and password, and 6 for the dialect item, counted even when attaching. With main's 520
     bytes, user and password may have 509 characters together. */
  if (user_len > 255 || password_len > 255 || 11 + user_len + password_len > size)
  {
    printf("user or password too long\n");
    exit(1);
  }
  dpb[n++] = isc_dpb_version1;
  dpb[n++] = isc_dpb_user_name;
  dpb[n++] = (char)user_len;
  memcpy(dpb + n, user, user_len);
  n += user_len;
  if (password)
  {
    dpb[n++] = isc_dpb_password;
    dpb[n++] = (char)password_len;
    memcpy(dpb + n, password, password_len);
    n += password_len;
  }
  if (create)
  {
    /* Item code, a length of 4, then the dialect as four bytes, lowest first. */
    static const char dialect[] = {isc_dpb_sql_dialect, 4, SQL_DIALECT_V6, 0, 0, 0};
    memcpy(dpb + n, dialect, sizeof dialect);
    n += sizeof dialect;
  }
  return (short)n;
}

/* Finds one item in an info answer, a run of entries made of a code, a 2-byte length and the data.
   Returns -1 when the item does not come before the end marker or the end of the buffer. */
static ISC_LONG info_value(const char *buf, size_t size, char item)
{
  size_t i = 0;
  while (i + 3 <= size && buf[i] != isc_info_end)
  {
    short len = (short)api.vax_integer(buf + i + 1, 2);
    if (buf[i] == item)
      return api.vax_integer(buf + i + 3, len);
    /* Skips the 3 header bytes and the data: after an entry with 4 data bytes at 0, the next
       starts at 7. */
    i += 3 + (size_t)len;
  }
  return -1;
}

static void print_first_column(const XSQLVAR *v)
{
  /* sqlind points to the indicator that fetch sets; it must be looked at first, because sqldata
     holds no value for a NULL. */
  if (v->sqlind && *v->sqlind)
  {
    printf("first value: NULL\n");
    return;
  }
  /* The lowest bit of sqltype only tells that the column may be NULL, so it is masked off before
     comparing. */
  switch (v->sqltype & ~1)
  {
  case SQL_SHORT:
  case SQL_LONG:
  case SQL_INT64:
    /* sqllen gives the integer's width in bytes. The scale is not applied, so 1.50 in a
       NUMERIC(9,2) column shows as 150. */
    printf("first value: %lld\n",
           (long long)api.portable_integer((const ISC_UCHAR *)v->sqldata, v->sqllen));
    break;
  case SQL_TEXT:
    printf("first value: %.*s\n", v->sqllen, v->sqldata);
    break;
  case SQL_VARYING:
    /* A varying text starts with its 2-byte length, which sqllen does not include, and has no
       terminator. */
    printf("first value: %.*s\n", *(const short *)v->sqldata, v->sqldata + 2);
    break;
  default:
    printf("first value: (type %d)\n", v->sqltype & ~1);
  }
}

/* Integers are read with isc_portable_integer, which wants little-endian
   bytes: true for x86, and it exercises that export. */
static void run(isc_db_handle *db, const char *sql)
{
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  static const char type_item[] = {isc_info_sql_stmt_type};
  static const char records_item[] = {isc_info_sql_records};
  char info[128];
  enum { MAX_COLUMNS = 32 };
  /* XSQLDA declares room for a single column; the union's byte array widens it to 32 while keeping
     its alignment. */
  union
  {
    XSQLDA da;
    char room[XSQLDA_LENGTH(MAX_COLUMNS)];
  } out;
  static char data[MAX_COLUMNS][260];
  static short indicators[MAX_COLUMNS];
  ISC_LONG type;

  /* One database takes part. The length 0 and NULL stand for an empty parameter block, which gives
     the server's default transaction. */
  CHECK("isc_start_transaction", api.start(status, &tr, 1, db, 0, NULL));
  CHECK("isc_dsql_allocate_statement", api.allocate(status, db, &stmt));
  memset(&out, 0, sizeof out);
  out.da.version = SQLDA_VERSION1;
  out.da.sqln = MAX_COLUMNS;
  /* Length 0 means that the statement is NUL-terminated. The call also describes the output
     columns into out. */
  CHECK("isc_dsql_prepare", api.prepare(status, &tr, &stmt, 0, sql, SQL_DIALECT_V6, &out.da));
  CHECK("isc_dsql_sql_info", api.sql_info(status, &stmt, sizeof type_item, type_item, sizeof info, info));
  type = info_value(info, sizeof info, isc_info_sql_stmt_type);

  if (type == isc_info_sql_stmt_select && out.da.sqld > 0)
  {
    long rows = 0;
    ISC_STATUS fetched;
    short c;
    /* sqld is the statement's real column count, even when it exceeds sqln and the descriptors did
       not all fit, so it must be checked before sqlvar is walked. */
    if (out.da.sqld > MAX_COLUMNS)
    {
      printf("more than %d columns\n", MAX_COLUMNS);
      exit(1);
    }
    CHECK("isc_dsql_describe", api.describe(status, &stmt, SQLDA_VERSION1, &out.da));
    for (c = 0; c < out.da.sqld; ++c)
    {
      XSQLVAR *v = &out.da.sqlvar[c];
      /* Two of the 260 bytes are kept for the length in front of a varying text, so a column of
         258 bytes still fits. */
      if (v->sqllen > (short)sizeof data[c] - 2)
      {
        printf("column %d is wider than %d bytes\n", c + 1, (int)sizeof data[c] - 2);
        exit(1);
      }
      /* Fetch writes through these pointers, so each column gets its own buffer and indicator
         before the first fetch. Every row reuses them. */
      v->sqldata = data[c];
      v->sqlind = &indicators[c];
    }
    CHECK("isc_dsql_execute", api.execute(status, &tr, &stmt, SQLDA_VERSION1, NULL));
    /* Fetch returns 0 for a row and 100 after the last one; any other value is an error with its
       details in status. */
    while ((fetched = api.fetch(status, &stmt, SQLDA_VERSION1, &out.da)) == 0)
    {
      /* Every row is counted, but only the first one has its first column printed. */
      if (rows++ == 0)
        print_first_column(&out.da.sqlvar[0]);
    }
    if (fetched != 100)
      fail("isc_dsql_fetch");
    printf("rows fetched: %ld\n", rows);
  }
  else
  {
    CHECK("isc_dsql_execute", api.execute(status, &tr, &stmt, SQLDA_VERSION1, NULL));
    CHECK("isc_dsql_sql_info",
          api.sql_info(status, &stmt, sizeof records_item, records_item, sizeof info, info));
    /* The answer is nested: one outer entry whose data is a list of counters, each again a code, a
       2-byte length and a value. */
    if (info[0] == isc_info_sql_records)
    {
      short len = (short)api.vax_integer(info + 1, 2);
      const char *p = info + 3;
      long affected = 0;
      while (p < info + 3 + len && *p != isc_info_end)
      {
        short item_len = (short)api.vax_integer(p + 1, 2);
        /* Rows merely read are left out of the sum. An update that reports 3 rows read and 3
           updated gives 3, not 6. */
        if (*p != isc_info_req_select_count)
          affected += api.vax_integer(p + 3, item_len);
        p += 3 + item_len;
      }
      printf("rows affected: %ld\n", affected);
    }
  }
  /* DSQL_drop releases the statement handle itself, not just its cursor. */
  CHECK("isc_dsql_free_statement", api.free_statement(status, &stmt, DSQL_drop));
  CHECK("isc_commit_transaction", api.commit(status, &tr));
}

int main(int argc, char **argv)
{
  const char *dll = "gds32.dll";
  const char *database = NULL;
  const char *sql = "select count(*) from rdb$relations";
  int create = 0, drop = 0, i;
  char dpb[520];
  short dpb_len;
  isc_db_handle db = 0;

  /* Binary mode keeps "\n" from becoming "\r\n". With no buffering on the next line, text already
     printed is not lost if the process dies inside the DLL. */
  _setmode(_fileno(stdout), _O_BINARY);
  setvbuf(stdout, NULL, _IONBF, 0);
  for (i = 1; i < argc; ++i)
  {
    /* Arguments that match no option fill the database first, then the statement; a further one
       replaces the statement. */
    if (strcmp(argv[i], "-l") == 0 && i + 1 < argc)
      dll = argv[++i];
    else if (strcmp(argv[i], "-c") == 0)
      create = 1;
    else if (strcmp(argv[i], "-d") == 0)
      drop = 1;
    else if (!database)
      database = argv[i];
    else
      sql = argv[i];
  }
  if (!database)
  {
    printf("usage: fbsmoke [-l dll] [-c] [-d] database [statement]\n");
    return 1;
  }

  load(dll);
  /* Comes after the options are read, since only a new database gets the dialect item. */
  dpb_len = build_dpb(dpb, sizeof dpb, create);
  if (create)
  {
    CHECK("isc_create_database", api.create(status, 0, database, &db, dpb_len, dpb, 0));
    printf("created %s\n", database);
  }
  else
  {
    CHECK("isc_attach_database", api.attach(status, 0, database, &db, dpb_len, dpb));
    printf("attached %s\n", database);
  }
  /* Commits before it returns, so no transaction is open when the database is dropped or detached.
     A failure inside ends the process, so -d then drops nothing. */
  run(&db, sql);
  /* Dropping also ends the attachment, which is why detaching is the alternative and not a further
     step. */
  if (drop)
  {
    CHECK("isc_drop_database", api.drop(status, &db));
    printf("dropped\n");
  }
  else
    CHECK("isc_detach_database", api.detach(status, &db));
  printf("ok\n");
  return 0;
}
