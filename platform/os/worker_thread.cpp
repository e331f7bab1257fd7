/*
 * Runs a routine on a new thread and brings the text of its failure back: Start catches what the
 * routine throws and records it in the object, and RethrowFailure throws it on the caller's
 * thread. The record has no lock, so wait for the thread's end before calling RethrowFailure.
 */
#include "worker_thread.h"

#include <exception>

#include "platform/os/error.h"

namespace orv {

WorkerThread::WorkerThread(void (*routine)(void*), void* context) : routine_(routine), context_(context) {
    // The 95 family wants somewhere to write the thread's identifier.
    DWORD id = 0;
    // Start may run before this assignment is done; the members it uses are initialized by now.
    thread_.reset(check(CreateThread(nullptr, 0, &WorkerThread::Start, this, 0, &id), "CreateThread"));
}

WorkerThread::~WorkerThread() { WaitForSingleObject(thread_.get(), INFINITE); }

DWORD WINAPI WorkerThread::Start(void* self) noexcept {
    auto& worker = *static_cast<WorkerThread*>(self);
    try {
        worker.routine_(worker.context_);
    } catch (const std::exception& e) {
        worker.failed_ = true;
        worker.failure_ = e.what();
    } catch (...) {
        worker.failed_ = true;
        worker.failure_ = "unknown exception";
    }
    return 0;
}

void WorkerThread::RethrowFailure() const {
    if (failed_) throw Error(failure_);
}

}  // namespace orv
