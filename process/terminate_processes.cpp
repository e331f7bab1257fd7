#include "terminate_processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "runlog/run_log.h"
#include "platform/os/error.h"
#include "platform/os/handle.h"
#include "platform/os/system_version.h"
#include "exe_name_match.h"
#include "psapi_functions.h"
#include "toolhelp_functions.h"

namespace orv {

namespace {

static_assert(sizeof(tagPROCESSENTRY32) == 296, "the ANSI snapshot entry of the 95 family");

constexpr DWORD kMaxProcessIds = 1024;  // 4096 bytes of identifiers
constexpr DWORD kModulePathChars = 300;

// A copy of this very program may bear the name it is asked to clear (the
// leftover name, or a name given by a caller). Ending ourselves would cut
// the caller short, so our own process is passed over and not counted.
bool isOwnProcess(DWORD processId) noexcept {
    return processId == GetCurrentProcessId();
}

// What a walk found: matching processes (they decide the result), and those
// whose termination the system accepted (for the run log).
struct Cleared {
    long found = 0;
    long ended = 0;
};

// A refusal changes nothing for the caller; the run log counts it.
void requestTermination(DWORD processId, DWORD access, Cleared& cleared) noexcept {
    ++cleared.found;
    const UniqueHandle process(OpenProcess(access, FALSE, processId));
    if (process && TerminateProcess(process.get(), 0)) ++cleared.ended;
}

// 95 family: walk a process snapshot. The entry holds the executable as the
// system names it (a full path on Windows 95/98/ME). Without a snapshot, or
// without its first entry (this very process is always in it), nothing was
// looked at: that is a failure, never an empty list.
Cleared terminateFromSnapshot(const ExeNameMatcher& matcher) {
    Cleared cleared;
    const UniqueFileHandle snapshot(toolhelp::createSnapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) throwLastError("CreateToolhelp32Snapshot");
    tagPROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    if (!toolhelp::processFirst(snapshot.get(), entry)) throwLastError("Process32First");
    for (bool more = true; more; more = toolhelp::processNext(snapshot.get(), entry)) {
        if (!matcher.matches(boundedText(entry.szExeFile, sizeof entry.szExeFile))) continue;
        if (isOwnProcess(entry.th32ProcessID)) continue;
        requestTermination(entry.th32ProcessID, PROCESS_TERMINATE, cleared);
    }
    return cleared;
}

// The full path of the process's executable (its first module), or an empty
// text when it cannot be read: such a process is skipped, never compared
// with what was read for another. No module handle names the executable
// itself: listing the modules first would read the whole module list of
// every process, the costly part of the walk.
std::string_view executablePath(HANDLE process, char (&path)[kModulePathChars]) noexcept {
    if (psapi::moduleFileName(process, nullptr, path, kModulePathChars) == 0) return {};
    return boundedText(path, kModulePathChars);
}

// NT family: list the process identifiers, then read each one's executable.
Cleared terminateFromProcessList(const ExeNameMatcher& matcher) {
    Cleared cleared;
    DWORD ids[kMaxProcessIds];
    const DWORD filled = psapi::enumProcesses(ids, sizeof ids);
    const DWORD count = std::min<DWORD>(filled, sizeof ids) / sizeof ids[0];
    for (DWORD i = 0; i < count; ++i) {
        // Passed over before it is read: reading another process is the
        // costly part of the walk, and this one is spared whatever its name.
        if (isOwnProcess(ids[i])) continue;
        const UniqueHandle query(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]));
        if (!query) continue;  // ended meanwhile, a system process, or another user's
        char path[kModulePathChars];
        const std::string_view candidate = executablePath(query.get(), path);
        if (candidate.empty() || !matcher.matches(candidate)) continue;
        requestTermination(ids[i], PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, cleared);
    }
    return cleared;
}

Cleared terminateMatching(const ExeNameMatcher& matcher) {
    const SystemVersion system = ReadSystemVersion();
    switch (system.family) {
    case SystemVersion::Family::WindowsNT:
        return terminateFromProcessList(matcher);
    case SystemVersion::Family::Unknown:
        throw SystemError("GetVersionExA", system.error);
    default:
        // The 95 family; any other has no snapshot either, which then fails.
        return terminateFromSnapshot(matcher);
    }
}

}  // namespace

bool TerminateProcessesByExeName(const std::string& name) {
    try {
        const Cleared cleared = terminateMatching(ExeNameMatcher(name));
        runlog::NoteLeftovers(name, cleared.ended, cleared.found);
        return cleared.found > 0;
    } catch (const std::exception& e) {
        runlog::NoteLeftoversUnchecked(name, e);
        throw;
    }
}

}  // namespace orv
