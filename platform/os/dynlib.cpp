#include "dynlib.h"

#include <utility>

#include "error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace orv {

#ifdef _WIN32
void* loadLibraryQuietly(const char* name) noexcept {
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(name);
    const DWORD error = GetLastError();
    SetErrorMode(previous);
    SetLastError(error);
    return reinterpret_cast<void*>(module);
}

DynamicLibrary::DynamicLibrary(const std::string& name) : handle_(loadLibraryQuietly(name.c_str())) {
    if (!handle_) throwLastError("LoadLibraryA");
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
    if (!handle_) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
#else
DynamicLibrary::DynamicLibrary(const std::string& name) : handle_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw Error(std::string("dlopen failed: ") + dlerror());
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) dlclose(handle_);
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
    if (!handle_) return nullptr;
    return dlsym(handle_, name);
}
#endif

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        DynamicLibrary old(std::move(*this));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

}  // namespace orv
