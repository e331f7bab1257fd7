/*
 * Gives Windows and dlopen systems the same three functions to load a library, find a routine in
 * it and unload it. The handle is stored only when loading succeeds, and the other two functions
 * work on that handle. Routines found in the library must not be called once it is unloaded.
 */
#include "library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <string.h>
#endif

#ifdef _WIN32
DbxResult dbx_library_load(const char *name, DbxLibrary *library, DbxText *error)
{
    DbxResult result;
    DWORD reason;
    /* No system dialog when the library or one it needs is missing. */
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(name);
    /* Read straight after the load, since a later system call may overwrite the thread's last
       error; it is used only when the load failed. */
    reason = GetLastError();
    SetErrorMode(previous);
    if (!module) {
        result = dbx_fail(error, DBX_E_NOCLIENT, "cannot load the client library ", name, " (system error ",
                          (const char *)NULL);
        dbx_text_append_long(error, (long)reason);
        dbx_text_append(error, ")");
        return result;
    }
    *library = (DbxLibrary)module;
    return DBX_OK;
}

DbxRoutine dbx_library_routine(DbxLibrary library, const char *name)
{
    return (DbxRoutine)GetProcAddress((HMODULE)library, name);
}

void dbx_library_unload(DbxLibrary library)
{
    FreeLibrary((HMODULE)library);
}
#else
DbxResult dbx_library_load(const char *name, DbxLibrary *library, DbxText *error)
{
    /* RTLD_NOW makes unresolved symbols fail here, not at some later call; RTLD_LOCAL keeps the
       library's symbols from resolving those of libraries loaded afterwards. */
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        return dbx_fail(error, DBX_E_NOCLIENT, "cannot load the client library ", name, ": ",
                        reason ? reason : "unknown reason", (const char *)NULL);
    }
    *library = handle;
    return DBX_OK;
}

DbxRoutine dbx_library_routine(DbxLibrary library, const char *name)
{
    /* ISO C has no cast from an object pointer to a routine: copy the bits. */
    void *address = dlsym(library, name);
    DbxRoutine routine;
    memcpy(&routine, &address, sizeof routine);
    return routine;
}

void dbx_library_unload(DbxLibrary library)
{
    dlclose(library);
}
#endif
