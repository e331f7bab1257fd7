/* The DLL's entry point, in place of the MinGW start-up code: the driver has
 * no static constructors, atexit handlers, thread-local data or imported data
 * for that code to set up, and msvcrt initialises itself in its own DLL. */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
