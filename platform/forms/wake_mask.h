// Which kinds of message wake the window's thread from its wait for the run.
#pragma once
#include "platform/os/system_version.h"

namespace orv {

// The message kinds of MsgWaitForMultipleObjects: every kind the running
// system names, since the older ones refuse the wait for a bit they do not
// know. The 95 family, NT 4 and 2000 name the first eight; raw input comes
// with XP, touch and pen (pointer) input with Windows 8. A system whose
// version is not known gets the eight.
unsigned long MessageWakeMask(const SystemVersion& version) noexcept;

}  // namespace orv
