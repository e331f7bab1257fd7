// The calls a piece of work makes on a thread of its own, one at a time, as
// the thread that waits for the work sees them: one that has lasted past a
// bound can be given up. The work's thread never goes on past a call given
// up (it waits there for the process to end), so that the thread that gave
// it up may move on without it.
#pragma once
#include <string_view>

#include "platform/os/error.h"
#include "platform/os/spin_lock.h"

namespace orv {

class CallWatch {
public:
    // A call in its owner's terms: a kind of the owner's numbering and a
    // text, which the caller keeps until the call is over.
    struct Call {
        int kind = 0;
        std::string_view text;
    };

    CallWatch() = default;
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;

    // On the work's thread, around each call. Begin throws CallGivenUp once
    // a call was given up: whatever the call would use, the thread held
    // inside that one may still be using.
    void Begin(Call call);
    // Returns once the call is over; never, if it was given up meanwhile.
    void End() noexcept;

    // On the waiting thread: the milliseconds until the call in progress has
    // lasted `bound`, 0 once it has; `bound` while none is in progress (one
    // that begins later passes its bound no sooner).
    unsigned long UntilPast(unsigned long bound) const noexcept;
    // Gives the call in progress up if it has lasted `bound`, and tells
    // OnGivenUp; true then.
    bool GiveUpPast(unsigned long bound) noexcept;
    // A call was given up: its thread may still be inside it, and what that
    // call uses must stay as it is for the life of the process.
    bool GivenUp() const noexcept;

protected:
    ~CallWatch() = default;
    // On the waiting thread, once the call is given up; the work's thread is
    // still inside it or held at its end, so `call.text` stays valid.
    virtual void OnGivenUp(const Call& call, unsigned long bound) noexcept = 0;

private:
    mutable SpinLock lock_;
    Call call_;
    unsigned long began_ = 0;
    bool inCall_ = false;
    bool givenUp_ = false;
};

// A call given up past its bound, or one refused because a call was.
class CallGivenUp : public Error {
public:
    CallGivenUp() : Error("a call got no answer within its bound: given up") {}
};

}  // namespace orv
