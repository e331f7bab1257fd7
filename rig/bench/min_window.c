/* The smallest window program: a class, a window of the update window's
   size, shown, and the event loop. Ends when the window is closed.

   Built with BENCH_COMMON_CONTROLS (min_window_cc.exe) it carries what every
   program on the common controls carries: the manifest that asks for their
   version 6 (min_window_cc.rc) and InitCommonControls.

   Built with BENCH_ATTACH_FIRST as well (attach_window.exe DATABASE), it also
   does what a program must that opens its database before its first window:
   loads the client library, attaches and asks the server's version first, as
   the bare client does, and detaches at the end.

   Built with BENCH_CLEAR_FIRST as well (clear_window.exe DATABASE LEFTOVER),
   it then also reads every other process's executable before its window, as
   the update program's leftover clearing must on the NT family
   (process_walk.h). */
#include <windows.h>

#ifdef BENCH_COMMON_CONTROLS
#include <commctrl.h>
#endif
#ifdef BENCH_ATTACH_FIRST
#include <stdlib.h>

#include "bench_client.h"
#endif
#ifdef BENCH_CLEAR_FIRST
#include "process_walk.h"
#define BENCH_NAME "clear_window"
#define BENCH_ARGUMENTS 2
#else
#define BENCH_NAME "attach_window"
#define BENCH_ARGUMENTS 1
#endif

static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
  if (message == WM_DESTROY)
  {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
  WNDCLASSA wc;
  MSG msg;
  HWND window;
#ifdef BENCH_ATTACH_FIRST
  struct bench_client fb;
  ISC_STATUS_ARRAY status;
  isc_db_handle database = 0;
#endif
  (void)previous;
  (void)command_line;
#ifdef BENCH_COMMON_CONTROLS
  InitCommonControls();
#endif
#ifdef BENCH_ATTACH_FIRST
  if (__argc != BENCH_ARGUMENTS + 1 || bench_client_attach(BENCH_NAME, __argv[1], &fb, &database))
    return 1;
  bench_client_takes_lock_timeout(&fb, &database);
#endif
#ifdef BENCH_CLEAR_FIRST
  if (process_walk(BENCH_NAME, __argv[2]) < 0)
    return 1;
#endif
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = "BenchWindow";
  if (!RegisterClassA(&wc))
    return 1;
  window = CreateWindowExA(0, "BenchWindow", "Bench", WS_POPUP | WS_CAPTION | WS_SYSMENU, 321, 344, 388, 105,
                           NULL, NULL, instance, NULL);
  if (!window)
    return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  while (GetMessageA(&msg, NULL, 0, 0) > 0)
  {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
#ifdef BENCH_ATTACH_FIRST
  fb.detach(status, &database);
  return bench_client_failed(BENCH_NAME, &fb, status);
#else
  return 0;
#endif
}
