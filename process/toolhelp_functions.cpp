#include "toolhelp_functions.h"

#include "platform/os/dynlib.h"

namespace orv::toolhelp {

namespace {

using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFn = BOOL(WINAPI*)(HANDLE, tagPROCESSENTRY32*);

struct Functions {
    bool lookedUp;
    CreateSnapshotFn createSnapshot;
    ProcessWalkFn processFirst;
    ProcessWalkFn processNext;
};

// Looked up once, on first use, and kept: kernel32 stays loaded for the life
// of every process.
const Functions& functions() noexcept {
    static Functions found{};
    if (!found.lookedUp) {
        found.lookedUp = true;
        const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
        found.createSnapshot = libraryRoutine<CreateSnapshotFn>(kernel32, "CreateToolhelp32Snapshot");
        // Without the snapshot the walk is of no use: all of it counts as missing.
        if (found.createSnapshot) {
            found.processFirst = libraryRoutine<ProcessWalkFn>(kernel32, "Process32First");
            found.processNext = libraryRoutine<ProcessWalkFn>(kernel32, "Process32Next");
        }
    }
    return found;
}

}  // namespace

HANDLE createSnapshot(DWORD flags, DWORD processId) noexcept {
    const CreateSnapshotFn routine = functions().createSnapshot;
    if (!routine) SetLastError(ERROR_PROC_NOT_FOUND);
    return routine ? routine(flags, processId) : INVALID_HANDLE_VALUE;
}

bool processFirst(HANDLE snapshot, tagPROCESSENTRY32& entry) noexcept {
    const ProcessWalkFn routine = functions().processFirst;
    return routine && routine(snapshot, &entry);
}

bool processNext(HANDLE snapshot, tagPROCESSENTRY32& entry) noexcept {
    const ProcessWalkFn routine = functions().processNext;
    return routine && routine(snapshot, &entry);
}

}  // namespace orv::toolhelp
