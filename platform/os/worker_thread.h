// A piece of work on a thread of its own, so that the thread that started it
// can go on handling its windows' messages meanwhile.
#pragma once
#include <windows.h>

#include <string>

#include "platform/os/handle.h"

namespace orv {

class WorkerThread {
public:
    // Starts routine(context) on a new thread; throws SystemError when none
    // can be made. The routine must not touch a window: only the starting
    // thread does.
    WorkerThread(void (*routine)(void* context), void* context);
    // Waits for the routine to end: it uses what its starter owns.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Signalled once the routine has ended, whichever way.
    HANDLE Ended() const noexcept { return thread_.get(); }
    // Once ended: throws Error with the text of what the routine threw, if
    // anything. The text, not the exception itself: the runtime's
    // exception_ptr would weigh some 1 KB, and the starter needs no more.
    void RethrowFailure() const;

private:
    static DWORD WINAPI Start(void* self) noexcept;

    void (*routine_)(void*);
    void* context_;
    bool failed_ = false;
    std::string failure_;
    UniqueHandle thread_;
};

}  // namespace orv
