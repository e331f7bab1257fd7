// A lock for a few lines that two threads rarely want at once (the window's
// and the work's): no system object, so that it needs nothing made before
// use and serves objects made before the program's entry.
#pragma once
#include <atomic>

#include "platform/os/clock.h"

namespace orv {

class SpinLock {
public:
    // Between tries the processor is given up for a moment, not just offered
    // (Sleep(0)): the holder runs, whatever the two threads' priorities.
    void lock() noexcept {
        while (held_.test_and_set(std::memory_order_acquire)) pauseMilliseconds(1);
    }
    void unlock() noexcept { held_.clear(std::memory_order_release); }

private:
    std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

// Holds the lock for the length of a scope.
class SpinLockHold {
public:
    explicit SpinLockHold(SpinLock& lock) noexcept : lock_(lock) { lock_.lock(); }
    ~SpinLockHold() { lock_.unlock(); }
    SpinLockHold(const SpinLockHold&) = delete;
    SpinLockHold& operator=(const SpinLockHold&) = delete;

private:
    SpinLock& lock_;
};

}  // namespace orv
