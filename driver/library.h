/* The vendor's client library, loaded by name (LoadLibraryA / dlopen). */
#ifndef DBX_LIBRARY_H
#define DBX_LIBRARY_H

#include "text.h"

typedef void *DbxLibrary;
/* Any routine, before it is cast to its own type. */
typedef void (*DbxRoutine)(void);

/* DBX_E_NOCLIENT with the system's reason when it cannot be loaded. */
DbxResult dbx_library_load(const char *name, DbxLibrary *library, DbxText *error);
/* The exported routine of that name, or null. */
DbxRoutine dbx_library_routine(DbxLibrary library, const char *name);
void dbx_library_unload(DbxLibrary library);

#endif
