/* The update program's timing without its work: a window, a one-second
   timer, then a one-second pause, a beep and a message box owned by the
   window. Ends when the box is answered. */
#include <windows.h>

static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
  switch (message)
  {
  case WM_TIMER:
    KillTimer(window, 1);
    Sleep(1000);
    MessageBeep(0);
    MessageBoxA(window, "Bench done", "Bench", MB_ICONINFORMATION);
    DestroyWindow(window);
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcA(window, message, wparam, lparam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
  WNDCLASSA wc;
  MSG msg;
  HWND window;
  (void)previous;
  (void)command_line;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = "BenchTimerWindow";
  if (!RegisterClassA(&wc))
    return 1;
  window = CreateWindowExA(0, "BenchTimerWindow", "Bench", WS_POPUP | WS_CAPTION | WS_SYSMENU, 321, 344, 388,
                           105, NULL, NULL, instance, NULL);
  if (!window)
    return 1;
  SetTimer(window, 1, 1000, NULL);
  ShowWindow(window, show);
  UpdateWindow(window);
  while (GetMessageA(&msg, NULL, 0, 0) > 0)
  {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
