/* The DLL's entry point, in place of the MinGW start-up code: the driver has
 * no static constructors, atexit handlers, thread-local data or imported data
 * for that code to set up, and msvcrt initialises itself in its own DLL. Only
 * the stack guard is chosen here, before any guarded function runs. */
#include <windows.h>

#include "platform/os/stack_guard.h"

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) orv_stack_guard_setup();
    return TRUE;
}
