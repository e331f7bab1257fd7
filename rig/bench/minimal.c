/* The smallest program the toolchain makes with the shipped program's link
   settings: the weight of the runtime's start-up alone. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
  (void)instance;
  (void)previous;
  (void)command_line;
  (void)show;
  return 0;
}
