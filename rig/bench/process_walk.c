/* See process_walk.h. */
#include "process_walk.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef BOOL(WINAPI *enum_processes_fn)(DWORD *, DWORD, DWORD *);
typedef DWORD(WINAPI *module_file_name_fn)(HANDLE, HMODULE, LPSTR, DWORD);

/* Only A to Z change, whatever the locale; bytes of other letters compare as they are. */
static char folded(char c)
{
  return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

/* Compares what follows the last backslash or colon, so "C:\Tools\Setup.EXE" matches "setup.exe".
   Both texts must end together: a mere prefix is no match. */
static int same_file_name(const char *path, const char *name)
{
  const char *file = path, *p;
  for (p = path; *p; ++p)
    if (*p == '\\' || *p == ':')
      file = p + 1;
  while (*file && folded(*file) == folded(*name))
    ++file, ++name;
  return *file == '\0' && *name == '\0';
}

int process_walk(const char *program, const char *name)
{
  char path[MAX_PATH + 16];
  DWORD ids[1024], filled = 0, i;
  const UINT folder = GetSystemDirectoryA(path, MAX_PATH);
  UINT previous;
  HMODULE psapi;
  enum_processes_fn enum_processes;
  module_file_name_fn module_file_name;
  int found = 0;

  /* When the buffer is too small the call returns the size it needs, not a length. Below MAX_PATH,
     the 16 spare bytes hold the 10 characters added and their terminator. */
  if (folder == 0 || folder >= MAX_PATH)
  {
    fprintf(stderr, "%s: no system folder\n", program);
    return -1;
  }
  strcpy(path + folder, "\\PSAPI.DLL");
  /* Keeps a failed load from raising a system error box, which would hold the run until answered. */
  previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  psapi = LoadLibraryA(path);
  SetErrorMode(previous);
  enum_processes = psapi ? (enum_processes_fn)(void (*)(void))GetProcAddress(psapi, "EnumProcesses") : NULL;
  module_file_name =
    psapi ? (module_file_name_fn)(void (*)(void))GetProcAddress(psapi, "GetModuleFileNameExA") : NULL;
  if (!enum_processes || !module_file_name || !enum_processes(ids, sizeof ids, &filled))
  {
    fprintf(stderr, "%s: no process list from %s\n", program, path);
    return -1;
  }
  /* `filled` counts bytes: 400 means 100 ids of four bytes. */
  for (i = 0; i < filled / sizeof ids[0]; ++i)
  {
    HANDLE process;
    char executable[300];
    if (ids[i] == GetCurrentProcessId())
      continue;
    /* A process that cannot be opened is passed over, not an error. */
    process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
    if (!process)
      continue;
    if (module_file_name(process, NULL, executable, sizeof executable) > 0)
    {
      /* A path cut to the buffer's size may come without its terminator. */
      executable[sizeof executable - 1] = '\0';
      found += same_file_name(executable, name);
    }
    CloseHandle(process);
  }
  return found;
}
