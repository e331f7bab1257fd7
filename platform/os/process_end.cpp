#include "process_end.h"

#include <windows.h>

namespace orv {

void EndProcessNow(unsigned exitCode) noexcept {
    TerminateProcess(GetCurrentProcess(), exitCode);
    // Should the system refuse, the orderly way still ends it.
    ExitProcess(exitCode);
}

}  // namespace orv
