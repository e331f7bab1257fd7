// Replaces the runtime's thread support, which this program of one thread
// never needs: the record of the exceptions being handled, which the runtime
// keeps per thread in thread-local storage that the win32 thread model only
// emulates, and the lock around its reserve of memory for exceptions. With
// them go some 4 KB of code and the thread-local storage and semaphore
// imports (the latter a Unicode routine the 95 family only stubs).
//
// Every routine the runtime's code calls here is defined, and only those:
// should a later runtime come to call another routine of those objects, they
// are linked after all and the duplicate definitions stop the link.
#include <cxxabi.h>

namespace {

// The runtime's record is two words (the caught exceptions, the count of
// uncaught ones); room for more, all zero at start as the runtime's is.
alignas(void*) unsigned char record[8 * sizeof(void*)];

}  // namespace

namespace __cxxabiv1 {

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
    return reinterpret_cast<__cxa_eh_globals*>(record);
}

extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept {
    return reinterpret_cast<__cxa_eh_globals*>(record);
}

}  // namespace __cxxabiv1

// The lock of the runtime's exception memory: with one thread there is
// nothing to wait for. The mutex itself is never touched.
extern "C" {
void __gthr_win32_mutex_init_function(void*) {}
void __gthr_win32_mutex_destroy(void*) {}
int __gthr_win32_mutex_lock(void*) { return 0; }
int __gthr_win32_mutex_unlock(void*) { return 0; }
}

// The unwinder's own lock, built into the runtime, makes its semaphore with
// the Unicode CreateSemaphoreW, which the 95 family only stubs. The lock is
// never contended in one thread; the import slot it calls through is filled
// here instead of from kernel32, with the ANSI routine (it never names one).
#include <windows.h>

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
