// The process snapshot of the 95 family (ToolHelp), found in kernel32 at run
// time: NT 4 has no such routines, so the program must not import them.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

namespace orv::toolhelp {

// Each reports failure (INVALID_HANDLE_VALUE or false) when kernel32 lacks
// it; the snapshot then with ERROR_PROC_NOT_FOUND in GetLastError (the walk's
// routines come with it).
HANDLE createSnapshot(DWORD flags, DWORD processId) noexcept;
bool processFirst(HANDLE snapshot, tagPROCESSENTRY32& entry) noexcept;
bool processNext(HANDLE snapshot, tagPROCESSENTRY32& entry) noexcept;

}  // namespace orv::toolhelp
