// Which standard icon a message box shows. Icon handles do not cross process
// boundaries under Wine, so the drawn pixels are compared with the system icons.
#pragma once
#include <windows.h>

namespace robot {

// "information", "error", "warning", "question", "none" (no icon shown) or
// "unknown" (an icon that matches none of them within timeoutMs).
const char* messageBoxIcon(HWND dialog, UINT timeoutMs);

}  // namespace robot
