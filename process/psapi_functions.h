// The process list and module paths of the NT family, from PSAPI.DLL loaded at
// run time: the 95 family has no such library, so the program must not import it.
#pragma once
#include <windows.h>

namespace orv::psapi {

// Fills `ids` with the identifiers of the running processes; the bytes filled.
// Throws SystemError naming what failed when there is no list: PSAPI cannot
// be loaded or lacks a routine the walk needs, or the listing itself fails.
DWORD enumProcesses(DWORD* ids, DWORD bytes);
// The path of `module` in `process`; of the process's executable when module
// is null. 0 on failure, and before enumProcesses has succeeded once.
DWORD moduleFileName(HANDLE process, HMODULE module, char* path, DWORD size) noexcept;

}  // namespace orv::psapi
