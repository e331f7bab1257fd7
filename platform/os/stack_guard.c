/* The compiler's stack protection (-fstack-protector-strong) for what we
   build for Windows: the guard value and the routine that ends the process
   when a guarded frame finds it overwritten. Ours, not the compiler's
   libssp, whose set-up imports the CryptoAPI that Windows 95 lacks. Plain C:
   the driver library links it too. */
#include "platform/os/stack_guard.h"

#include <windows.h>

/* Read and compared by every guarded function, so never zero once set. */
uintptr_t __stack_chk_guard = 0;

/* The value a frame saved is gone: nothing of the process can be trusted,
   so no more of its code runs, the run log's included. */
__attribute__((noreturn)) void __stack_chk_fail(void);
void __stack_chk_fail(void)
{
    TerminateProcess(GetCurrentProcess(), (UINT)STATUS_STACK_BUFFER_OVERRUN);
    for (;;) {
    }
}

/* As the system's own compilers choose theirs: what differs from one start to
   the next and is not known to another process in advance. Unguarded and
   never inlined: a guarded frame here would find the value changed under it. */
__attribute__((no_stack_protector, noinline)) void orv_stack_guard_setup(void)
{
    FILETIME now;
    LARGE_INTEGER counter;
    uintptr_t value;

    GetSystemTimeAsFileTime(&now);
    value = now.dwLowDateTime ^ now.dwHighDateTime;
    value ^= GetCurrentProcessId();
    value ^= GetCurrentThreadId() << 16;
    value ^= GetTickCount();
    if (QueryPerformanceCounter(&counter)) value ^= counter.LowPart ^ (uintptr_t)counter.HighPart;
    value ^= (uintptr_t)&value; /* the stack's place, where the system moves it */
    __stack_chk_guard = value ? value : 0x2B992DDF;
}

/* The program's start-up runs it with the constructors, before its entry. A
   library without the runtime's start-up code (the driver's) calls
   orv_stack_guard_setup from its own entry instead. */
__attribute__((constructor)) static void setup_at_start(void)
{
    orv_stack_guard_setup();
}
