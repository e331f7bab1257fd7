// A piece of work on a thread of its own, so that the thread that started it
// can go on handling its windows' messages meanwhile.
#pragma once
#include <windows.h>

#include <exception>

#include "platform/os/handle.h"

namespace orv {

class WorkerThread {
public:
    // Starts routine(context) on a new thread; throws SystemError when none
    // can be made. The routine must not touch a window: only the starting
    // thread does.
    WorkerThread(void (*routine)(void* context), void* context);
    // Waits for the routine to end, unless it was let go: it uses what its
    // starter owns.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Signalled once the routine has ended, whichever way.
    HANDLE Ended() const noexcept { return thread_.get(); }
    // Once ended: throws what the routine threw, if anything, as it was
    // thrown (a DatabaseError keeps its kind and its text from outside).
    void RethrowFailure() const;
    // For a routine that is known never to go on (held inside a call given
    // up, call_watch.h): the destructor no longer waits for it, and the
    // thread is left to the process's end.
    void LetGo() noexcept { letGo_ = true; }

private:
    static DWORD WINAPI Start(void* self) noexcept;

    void (*routine_)(void*);
    void* context_;
    std::exception_ptr failure_;
    bool letGo_ = false;
    UniqueHandle thread_;
};

}  // namespace orv
