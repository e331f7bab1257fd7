#include "heap_corruption.h"

#include <windows.h>

#include "platform/os/dynlib.h"

namespace orv {

// Looked up, not imported: HeapSetInformation is missing from the 95 family,
// NT 4 and 2000, which would then refuse to start the program. Windows XP has
// the routine but refuses this setting, which changes nothing there.
void endProcessOnHeapCorruption() noexcept {
    using SetHeapInformation = BOOL(WINAPI*)(HANDLE, HEAP_INFORMATION_CLASS, void*, SIZE_T);
    const auto set = libraryRoutine<SetHeapInformation>(GetModuleHandleA("KERNEL32.DLL"), "HeapSetInformation");
    if (set) set(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);
}

}  // namespace orv
