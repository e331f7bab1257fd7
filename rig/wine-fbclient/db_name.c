#include <stdarg.h>
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <windef.h>
#include <winbase.h>
#include <winnls.h>

#include "db_name.h"

static int is_dos_path(const char *p)
{
  return isalpha((unsigned char)p[0]) && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

/* Length of a local host prefix ("localhost:", "127.0.0.1/3050:"), 0 when the
   name has no host, -1 when it names another host. */
static int local_prefix_length(const char *name)
{
  const char *colon = strchr(name, ':');
  size_t host_len;
  if (!colon || is_dos_path(name))
    return 0;
  host_len = strcspn(name, "/:");
  if (host_len == 9 && (strncasecmp(name, "localhost", 9) == 0 || strncmp(name, "127.0.0.1", 9) == 0))
  {
    /* Only a port may sit between the host and the colon. */
    const char *p = name + host_len;
    if (*p == '/')
      for (++p; p < colon; ++p)
        if (*p == '\\')
          return -1;
    return (int)(colon - name) + 1;
  }
  return -1;
}

/* realpath() of the longest part of path that exists, the rest appended:
   a database about to be created does not exist yet. */
static int resolve(const char *path, char *out, size_t out_size)
{
  char head[PATH_MAX];
  char real[PATH_MAX];
  size_t cut = strlen(path);
  if (cut >= sizeof head)
    return 0;
  memcpy(head, path, cut + 1);
  for (;;)
  {
    head[cut] = '\0';
    if (realpath(cut ? head : "/", real))
    {
      const char *rest = path + cut;
      size_t real_len = strlen(real);
      if (real_len > 0 && real[real_len - 1] == '/' && *rest == '/')
        ++rest;
      return snprintf(out, out_size, "%s%s", real, rest) < (int)out_size;
    }
    if (cut == 0)
      return 0;
    while (cut > 0 && path[cut - 1] != '/')
      --cut;
    if (cut > 0)
      --cut;
  }
}

/* Wine's own mapping of a DOS path; when a folder on the way is missing,
   map just the drive and append the rest. */
static char *unix_name_of(const char *given)
{
  char dos[MAX_PATH];
  WCHAR wide[MAX_PATH];
  char *unix_name;
  DWORD n;
  /* DOS rules for "." and "..": C:\..\x.fdb is C:\x.fdb. */
  n = GetFullPathNameA(given, sizeof dos, dos, NULL);
  if (n == 0 || n >= sizeof dos || !MultiByteToWideChar(CP_ACP, 0, dos, -1, wide, MAX_PATH))
    return NULL;
  unix_name = wine_get_unix_file_name(wide);
  if (unix_name)
    return unix_name;
  {
    static const WCHAR root_template[] = {'?', ':', '\\', 0};
    WCHAR root[4];
    char *drive;
    size_t drive_len, rest_len, i;
    memcpy(root, root_template, sizeof root);
    root[0] = wide[0];
    drive = wine_get_unix_file_name(root);
    if (!drive)
      return NULL;
    drive_len = strlen(drive);
    rest_len = strlen(dos + 3);
    unix_name = HeapAlloc(GetProcessHeap(), 0, drive_len + 1 + rest_len + 1);
    if (unix_name)
    {
      memcpy(unix_name, drive, drive_len);
      unix_name[drive_len] = '/';
      for (i = 0; i <= rest_len; ++i)
        unix_name[drive_len + 1 + i] = dos[3 + i] == '\\' ? '/' : dos[3 + i];
    }
    HeapFree(GetProcessHeap(), 0, drive);
    return unix_name;
  }
}

/* The port of the rig's server (ORV_FB_PORT), or "" when none is set. */
static const char *rig_port(char *buf, DWORD size)
{
  DWORD n = GetEnvironmentVariableA("ORV_FB_PORT", buf, size);
  size_t i;
  if (n == 0 || n >= size)
    return "";
  for (i = 0; i < n; ++i)
    if (!isdigit((unsigned char)buf[i]))
      return "";
  return buf;
}

int map_db_name(const char *name, short name_len, char *out, size_t out_size)
{
  char given[DB_NAME_MAX];
  char resolved[PATH_MAX];
  char port_buf[16];
  const char *path, *port;
  size_t len, host_len;
  int prefix, n;

  if (!name || name_len < 0)
    return -1;
  len = name_len ? (size_t)name_len : strlen(name);
  if (len >= sizeof given)
    return -1;
  memcpy(given, name, len);
  given[len] = '\0';

  prefix = local_prefix_length(given);
  if (prefix < 0)
    return -1;
  path = given + prefix;

  if (is_dos_path(path))
  {
    char *unix_name = unix_name_of(path);
    int ok;
    if (!unix_name)
      return -1;
    ok = resolve(unix_name, resolved, sizeof resolved);
    HeapFree(GetProcessHeap(), 0, unix_name);
    if (!ok)
      return -1;
  }
  else if (prefix > 0 && strlen(path) < sizeof resolved)
    memcpy(resolved, path, strlen(path) + 1);
  else
    return -1;

  /* A local host without a port means the local server: in the rig, its own. */
  host_len = prefix > 0 ? strcspn(given, "/:") : 0;
  port = prefix > 0 && given[host_len] == ':' ? rig_port(port_buf, sizeof port_buf) : "";
  if (*port)
    n = snprintf(out, out_size, "%.*s/%s:%s", (int)host_len, given, port, resolved);
  else
    n = snprintf(out, out_size, "%.*s%s", prefix, given, resolved);
  if (n < 0 || (size_t)n >= out_size || n > SHRT_MAX)
    return -1;
  return n;
}
