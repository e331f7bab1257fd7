#include "psapi_functions.h"

#include "platform/os/dynlib.h"

namespace orv::psapi {

namespace {

using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using ModuleFileNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);

struct Functions {
    void* library;
    EnumProcessesFn enumProcesses;
    ModuleFileNameFn moduleFileName;
};

// Loaded on first use and looked up once. A failed load is tried again on
// the next use. The library is kept loaded, on purpose, for the life of the
// process (no owner frees it): the lookups stay valid as long as they are kept.
const Functions& functions() noexcept {
    static Functions found{};
    if (!found.library) {
        // Quietly: a broken PSAPI must not stop an unattended run with a system dialog.
        found.library = loadSystemLibraryQuietly("PSAPI.DLL");
        found.enumProcesses = libraryRoutine<EnumProcessesFn>(found.library, "EnumProcesses");
        found.moduleFileName = libraryRoutine<ModuleFileNameFn>(found.library, "GetModuleFileNameExA");
    }
    return found;
}

}  // namespace

bool enumProcesses(DWORD* ids, DWORD bytes, DWORD* bytesFilled) noexcept {
    const EnumProcessesFn routine = functions().enumProcesses;
    return routine && routine(ids, bytes, bytesFilled);
}

DWORD moduleFileName(HANDLE process, HMODULE module, char* path, DWORD size) noexcept {
    const ModuleFileNameFn routine = functions().moduleFileName;
    return routine ? routine(process, module, path, size) : 0;
}

}  // namespace orv::psapi
