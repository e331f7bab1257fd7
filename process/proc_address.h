// A routine of a loaded module, typed, looked up at run time.
#pragma once
#include <windows.h>

#include <cstring>

namespace orv {

// Null when the module is null or lacks the routine. GetProcAddress hands out
// one generic function type; copying the bits converts it without a cast
// between unrelated function types.
template <class Fn>
Fn procAddress(HMODULE module, const char* name) noexcept {
    static_assert(sizeof(Fn) == sizeof(FARPROC), "a routine address is one pointer");
    const FARPROC address = module ? GetProcAddress(module, name) : nullptr;
    Fn routine;
    std::memcpy(&routine, &address, sizeof routine);
    return routine;
}

}  // namespace orv
