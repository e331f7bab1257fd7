// The process list and module paths of the NT family, from "PSAPI.dll" loaded at
// run time: the 95 family has no such library, so the program must not import it.
#pragma once
#include <windows.h>

namespace orv::psapi {

// Each reports failure (false or 0) while the library cannot be loaded or
// lacks the routine.
bool enumProcesses(DWORD* ids, DWORD bytes, DWORD* bytesFilled) noexcept;
// The path of `module` in `process`; of the process's executable when module is null.
DWORD moduleFileName(HANDLE process, HMODULE module, char* path, DWORD size) noexcept;

}  // namespace orv::psapi
