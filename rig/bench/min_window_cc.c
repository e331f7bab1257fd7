/* The minimal window program with what every program on the common controls
   carries: the manifest that asks for their version 6 (min_window_cc.rc) and
   InitCommonControls. Otherwise as min_window.c. */
#include <windows.h>
#include <commctrl.h>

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
  (void)previous;
  (void)command_line;
  InitCommonControls();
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
  return 0;
}
