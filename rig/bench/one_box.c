/* The smallest program with a notice: one message box, as the program's
   plain notice shows it, and nothing else. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
  (void)instance;
  (void)previous;
  (void)command_line;
  (void)show;
  MessageBoxA(NULL, "Bench notice", "Bench", MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
  return 1;
}
