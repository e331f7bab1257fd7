/* bench_launch: starts a program and times, from the start, what it shows.

     bench_launch [--guard NAME] [--window CLASS [--close]] [--box] [--timeout MS] PROGRAM [ARG...]

   --guard NAME    holds the named mutex for the whole run, as a running copy would
   --window CLASS  waits for a shown top-level window of that class; --close then asks it to close
   --box           waits for a shown message box (dialog class #32770) and answers it with OK

   Prints "window=MS", "box=MS" (milliseconds since the start, from the
   performance counter) and "exit=CODE", one a line. Exit code 0, or 1 with a
   message on stderr when something did not come in time. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct search
{
  DWORD pid;
  const char *class_name;
  HWND found;
};

static BOOL CALLBACK match_window(HWND window, LPARAM param)
{
  struct search *s = (struct search *)param;
  DWORD pid = 0;
  char name[64];
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window))
    return TRUE;
  if (!GetClassNameA(window, name, sizeof name) || strcmp(name, s->class_name) != 0)
    return TRUE;
  s->found = window;
  return FALSE;
}

static LARGE_INTEGER frequency, started;

static double elapsed_ms(void)
{
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return (double)(now.QuadPart - started.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

/* Polls every millisecond: the program under test runs in a process of its
   own, so the poll costs it nothing but a share of the machine. */
static HWND wait_window(HANDLE process, DWORD pid, const char *class_name, DWORD timeout)
{
  struct search s;
  DWORD begin = GetTickCount();
  s.pid = pid;
  s.class_name = class_name;
  for (;;)
  {
    s.found = NULL;
    EnumWindows(match_window, (LPARAM)&s);
    if (s.found)
      return s.found;
    if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0)
      return NULL;
    if (GetTickCount() - begin > timeout)
      return NULL;
  }
}

static int fail(const char *what, HANDLE process)
{
  fprintf(stderr, "bench_launch: %s\n", what);
  if (process)
    TerminateProcess(process, 99);
  return 1;
}

int main(int argc, char **argv)
{
  const char *guard = NULL, *window_class = NULL, *program = NULL;
  int close_window = 0, box = 0, i;
  DWORD timeout = 60000, code = 0;
  char folder[MAX_PATH], command[2048], *slash;
  size_t used;
  STARTUPINFOA startup;
  PROCESS_INFORMATION info;
  HANDLE mutex = NULL;
  HWND found;

  for (i = 1; i < argc; ++i)
  {
    if (!strcmp(argv[i], "--guard") && i + 1 < argc)
      guard = argv[++i];
    else if (!strcmp(argv[i], "--window") && i + 1 < argc)
      window_class = argv[++i];
    else if (!strcmp(argv[i], "--close"))
      close_window = 1;
    else if (!strcmp(argv[i], "--box"))
      box = 1;
    else if (!strcmp(argv[i], "--timeout") && i + 1 < argc)
      timeout = (DWORD)strtoul(argv[++i], NULL, 10);
    else if (argv[i][0] != '-')
    {
      program = argv[i++];
      break;
    }
    else
    {
      fputs("usage: bench_launch [--guard NAME] [--window CLASS [--close]] [--box] [--timeout MS] PROGRAM [ARG...]\n",
            stderr);
      return 2;
    }
  }
  if (!program)
    return fail("no program", NULL);
  /* The command line: each part in quotes (none of ours holds one). */
  used = (size_t)snprintf(command, sizeof command, "\"%s\"", program);
  for (; i < argc && used < sizeof command; ++i)
    used += (size_t)snprintf(command + used, sizeof command - used, " \"%s\"", argv[i]);
  if (used >= sizeof command)
    return fail("the command line is too long", NULL);

  if (guard)
  {
    mutex = CreateMutexA(NULL, FALSE, guard);
    if (!mutex || WaitForSingleObject(mutex, 0) == WAIT_TIMEOUT)
      return fail("cannot take the guard", NULL);
  }

  /* The program starts in its own folder, as from a shortcut. */
  strncpy(folder, program, sizeof folder - 1);
  folder[sizeof folder - 1] = '\0';
  slash = strrchr(folder, '\\');
  if (slash)
    *slash = '\0';

  /* The launcher's own first window call connects it to the desktop, which
     may start Wine's desktop process: done before the clock starts, so that
     it weighs on no figure. */
  {
    struct search warm_up;
    warm_up.pid = 0;
    warm_up.class_name = "";
    warm_up.found = NULL;
    EnumWindows(match_window, (LPARAM)&warm_up);
  }

  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  if (!CreateProcessA(program, command, NULL, NULL, FALSE, 0, NULL, slash ? folder : NULL, &startup, &info))
    return fail("cannot start the program", NULL);
  CloseHandle(info.hThread);

  if (window_class)
  {
    found = wait_window(info.hProcess, info.dwProcessId, window_class, timeout);
    if (!found)
      return fail("no window came", info.hProcess);
    printf("window=%.1f\n", elapsed_ms());
    if (close_window)
      PostMessageA(found, WM_CLOSE, 0, 0);
  }
  if (box)
  {
    found = wait_window(info.hProcess, info.dwProcessId, "#32770", timeout);
    if (!found)
      return fail("no message box came", info.hProcess);
    printf("box=%.1f\n", elapsed_ms());
    PostMessageA(found, WM_COMMAND, IDOK, 0);
  }
  if (WaitForSingleObject(info.hProcess, timeout) != WAIT_OBJECT_0)
    return fail("the program did not end", info.hProcess);
  GetExitCodeProcess(info.hProcess, &code);
  printf("exit=%lu\n", (unsigned long)code);
  CloseHandle(info.hProcess);
  if (mutex)
    CloseHandle(mutex);
  return 0;
}
