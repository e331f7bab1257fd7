#include "psapi_functions.h"

#include "platform/os/dynlib.h"
#include "platform/os/error.h"

namespace orv::psapi {

namespace {

using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using ModuleFileNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);

struct Functions {
    EnumProcessesFn enumProcesses;
    ModuleFileNameFn moduleFileName;
};

Functions found{};

// Loaded on first use and looked up once; a load or lookup that failed is
// tried again on the next use. The library is kept loaded, on purpose, for
// the life of the process (no owner frees it): the lookups stay valid as
// long as they are kept.
const Functions& functions() {
    if (!found.enumProcesses) {
        // Quietly: a broken PSAPI must not stop an unattended run with a system dialog.
        void* const library = check(loadRedistributableQuietly("PSAPI.DLL"), "LoadLibraryA PSAPI.DLL");
        Functions looked;
        looked.moduleFileName = check(libraryRoutine<ModuleFileNameFn>(library, "GetModuleFileNameExA"),
                                      "GetProcAddress GetModuleFileNameExA");
        looked.enumProcesses = check(libraryRoutine<EnumProcessesFn>(library, "EnumProcesses"),
                                     "GetProcAddress EnumProcesses");
        found = looked;
    }
    return found;
}

}  // namespace

DWORD enumProcesses(DWORD* ids, DWORD bytes) {
    DWORD filled = 0;
    check(functions().enumProcesses(ids, bytes, &filled), "EnumProcesses");
    return filled;
}

DWORD moduleFileName(HANDLE process, HMODULE module, char* path, DWORD size) noexcept {
    return found.moduleFileName ? found.moduleFileName(process, module, path, size) : 0;
}

}  // namespace orv::psapi
