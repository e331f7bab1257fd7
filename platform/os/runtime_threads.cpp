// Replaces the runtime's thread support with a smaller one of our own: the
// record of the exceptions being handled, which the runtime keeps per thread
// in thread-local storage that the win32 thread model only emulates, and the
// lock around its reserve of memory for exceptions. The program has its own
// thread and, while it waits on the database, one more at a time (the run's
// work, then the detach: worker_thread.h): each thread keeps a record of its
// own, in one slot of the system's thread-local storage. With the runtime's
// go some 4 KB of code and its Unicode semaphore import (a routine the 95
// family only stubs).
//
// Every routine the runtime's code calls here is defined, and only those:
// should a later runtime come to call another routine of those objects, they
// are linked after all and the duplicate definitions stop the link.
#include <cxxabi.h>
#include <windows.h>

#include <cstdlib>

namespace {

// The runtime's record is two words (the caught exceptions, the count of
// uncaught ones); room for more, all zero at start as the runtime's is.
struct Record {
    alignas(void*) unsigned char bytes[8 * sizeof(void*)];
};

// One record for each thread, given to a thread when it first asks: the
// program's own, the run's work and the detach (worker_thread.h), with room
// to spare. Never given back: a thread that ended, or that was given up
// inside a call, leaves its record unused. All zero: no weight in the file.
Record records[8];
LONG recordsGiven = 0;
DWORD slot = TLS_OUT_OF_INDEXES;

// Made before the program's entry, while its own thread is the only one.
DWORD recordSlot() noexcept {
    if (slot == TLS_OUT_OF_INDEXES) slot = TlsAlloc();
    return slot;
}
[[maybe_unused]] const DWORD slotAtStart = recordSlot();

__cxxabiv1::__cxa_eh_globals* thisThreadsRecord() noexcept {
    const DWORD s = recordSlot();
    // Without a slot at all every thread shares the first record, as a
    // program of one thread may.
    if (s == TLS_OUT_OF_INDEXES) return reinterpret_cast<__cxxabiv1::__cxa_eh_globals*>(&records[0]);
    // TlsGetValue clears the last error on success: whatever a failing call
    // left there must survive the exception that reports it.
    const DWORD lastError = GetLastError();
    void* record = TlsGetValue(s);
    if (!record) {
        const LONG given = InterlockedIncrement(&recordsGiven);
        if (given > LONG(sizeof records / sizeof records[0])) std::abort();
        record = &records[given - 1];
        TlsSetValue(s, record);
    }
    SetLastError(lastError);
    return static_cast<__cxxabiv1::__cxa_eh_globals*>(record);
}

}  // namespace

namespace __cxxabiv1 {

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept { return thisThreadsRecord(); }

extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return thisThreadsRecord(); }

}  // namespace __cxxabiv1

// The runtime's mutexes (the lock of its exception memory, taken only when
// the heap is out of memory): spin locks, as two threads rarely need one at
// once. The first word of a mutex is 1 while it is held.
extern "C" {
void __gthr_win32_mutex_init_function(void* mutex) { *static_cast<LONG*>(mutex) = 0; }
void __gthr_win32_mutex_destroy(void*) {}
int __gthr_win32_mutex_lock(void* mutex) {
    while (InterlockedExchange(static_cast<LONG*>(mutex), 1) != 0) Sleep(0);
    return 0;
}
int __gthr_win32_mutex_unlock(void* mutex) {
    InterlockedExchange(static_cast<LONG*>(mutex), 0);
    return 0;
}
}

// The unwinder's own lock, built into the runtime, makes its semaphore with
// the Unicode CreateSemaphoreW, which the 95 family only stubs. The import
// slot it calls through is filled here instead of from kernel32, with the
// ANSI routine (it never names one).
namespace {

HANDLE WINAPI createUnnamedSemaphore(LPSECURITY_ATTRIBUTES security, LONG initial, LONG maximum, LPCWSTR name) {
    if (name) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    return CreateSemaphoreA(security, initial, maximum, nullptr);
}

}  // namespace

extern "C" {
extern decltype(&createUnnamedSemaphore) const orvCreateSemaphoreWSlot __asm__("__imp__CreateSemaphoreW@16");
decltype(&createUnnamedSemaphore) const orvCreateSemaphoreWSlot = createUnnamedSemaphore;
}
