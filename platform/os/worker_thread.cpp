/*
 * Runs one routine on its own thread, keeps whatever exception escapes it, and hands that
 * exception back to the starting thread when asked.
 */
#include "worker_thread.h"

#include "platform/os/error.h"

namespace orv {

WorkerThread::WorkerThread(void (*routine)(void*), void* context) : routine_(routine), context_(context) {
    // The 95 family wants somewhere to write the thread's identifier.
    DWORD id = 0;
    // Started in the body, once every member is built: the new thread may write failure_ before
    // this constructor returns.
    thread_.reset(check(CreateThread(nullptr, 0, &WorkerThread::Start, this, 0, &id), "CreateThread"));
}

WorkerThread::~WorkerThread() {
    if (!letGo_) WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI WorkerThread::Start(void* self) noexcept {
    auto& worker = *static_cast<WorkerThread*>(self);
    try {
        worker.routine_(worker.context_);
    } catch (...) {
        worker.failure_ = std::current_exception();
    }
    return 0;
}

void WorkerThread::RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace orv
