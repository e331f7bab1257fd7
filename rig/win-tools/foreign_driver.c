/* A driver library of another interface under this program's driver's file
 * name and entry point, as a product installs its own: the entry point takes
 * three arguments and hands back an object. It carries no mark of this
 * program's driver. It appends every load and every call to "<its own
 * path>.calls", so that a test can tell it was never run. */
#ifndef _WIN32
#define _GNU_SOURCE /* dladdr */
#endif
#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
#define FOREIGN_EXPORT __declspec(dllexport)
#define FOREIGN_CALL __stdcall
#else
#include <dlfcn.h>
#define FOREIGN_EXPORT __attribute__((visibility("default")))
#define FOREIGN_CALL
#endif

static char calls_path[1024];

static void record(const char *what)
{
    FILE *f;
    if (!calls_path[0]) return;
    f = fopen(calls_path, "ab");
    if (!f) return;
    fprintf(f, "%s\n", what);
    fclose(f);
}

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        DWORD n = GetModuleFileNameA(instance, calls_path, sizeof calls_path - 7);
        if (n == 0 || n >= sizeof calls_path - 7) calls_path[0] = '\0';
        else lstrcatA(calls_path, ".calls");
        record("load");
    }
    return TRUE;
}
#else
__attribute__((constructor)) static void loaded(void)
{
    Dl_info info;
    if (dladdr(calls_path, &info) && info.dli_fname)
        snprintf(calls_path, sizeof calls_path, "%s.calls", info.dli_fname);
    record("load");
}
#endif

FOREIGN_EXPORT void *FOREIGN_CALL getSQLDriverINTERBASE(unsigned long version, unsigned long flags, void **object);
FOREIGN_EXPORT void *FOREIGN_CALL getSQLDriverINTERBASE(unsigned long version, unsigned long flags, void **object)
{
    (void)version;
    (void)flags;
    record("getSQLDriverINTERBASE");
    if (object) *object = NULL;
    return NULL;
}
