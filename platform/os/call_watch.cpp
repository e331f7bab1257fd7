#include "call_watch.h"

#include "platform/os/clock.h"

namespace orv {

void CallWatch::Begin(Call call) {
    {
        const SpinLockHold hold(lock_);
        if (!givenUp_) {
            call_ = call;
            began_ = tickMilliseconds();
            inCall_ = true;
            return;
        }
    }
    throw CallGivenUp();
}

void CallWatch::End() noexcept {
    bool givenUp = false;
    {
        const SpinLockHold hold(lock_);
        givenUp = givenUp_;
        inCall_ = false;
    }
    // The waiting thread has moved on and may have freed what this thread's
    // callers use: it must never return to them.
    while (givenUp) pauseMilliseconds(~0UL);
}

unsigned long CallWatch::UntilPast(unsigned long bound) const noexcept {
    const SpinLockHold hold(lock_);
    if (!inCall_ || givenUp_) return bound;
    const unsigned long lasted = tickMilliseconds() - began_;  // as unsigned: across the tick's wrap too
    return lasted >= bound ? 0 : bound - lasted;
}

bool CallWatch::GiveUpPast(unsigned long bound) noexcept {
    Call call;
    {
        const SpinLockHold hold(lock_);
        if (!inCall_ || givenUp_ || tickMilliseconds() - began_ < bound) return false;
        givenUp_ = true;
        call = call_;
    }
    OnGivenUp(call, bound);
    return true;
}

bool CallWatch::GivenUp() const noexcept {
    const SpinLockHold hold(lock_);
    return givenUp_;
}

}  // namespace orv
