/*
 * Reads a millisecond counter and blocks the calling thread, through Windows calls or their POSIX
 * counterparts.
 */
#include "clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace orv {

#ifdef _WIN32
unsigned long tickMilliseconds() noexcept { return GetTickCount(); }

void pauseMilliseconds(unsigned long milliseconds) noexcept { Sleep(milliseconds); }
#else
unsigned long tickMilliseconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long>(now.tv_sec) * 1000UL + static_cast<unsigned long>(now.tv_nsec / 1000000L);
}

void pauseMilliseconds(unsigned long milliseconds) noexcept {
    timespec pause{static_cast<time_t>(milliseconds / 1000UL), static_cast<long>(milliseconds % 1000UL) * 1000000L};
    // A signal ends the sleep early and leaves the remaining time in pause, so the loop sleeps on
    // for just that.
    while (nanosleep(&pause, &pause) != 0) {
    }
}
#endif

}  // namespace orv
