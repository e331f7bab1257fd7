/* desktop_keeper: keeps Wine's desktop up while the benchmark runs. Without
   a window on it, the desktop process ends with each program and the next one
   waits for a new one to start, which no Windows session does. One hidden
   window and the event loop, until it is killed. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
  MSG msg;
  (void)previous;
  (void)command_line;
  (void)show;
  if (!CreateWindowExA(0, "STATIC", "Bench desktop keeper", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL))
    return 1;
  while (GetMessageA(&msg, NULL, 0, 0) > 0)
    DispatchMessageA(&msg);
  return 0;
}
