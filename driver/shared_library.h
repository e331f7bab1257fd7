// The vendor's client library, loaded by name (LoadLibraryA / dlopen) and
// unloaded when its owner goes.
#pragma once
#include <string>

#include "platform/os/handle.h"

namespace orv::dbx {

#ifdef _WIN32
using LibraryHandle = UniqueModule;
#else
struct SharedObjectTraits {
    static void* invalid() noexcept { return nullptr; }
    static void close(void* handle) noexcept;
};
using LibraryHandle = UniqueResource<void*, SharedObjectTraits>;
#endif

class SharedLibrary {
public:
    // Throws DriverError(DBX_E_NOCLIENT) with the system's reason when it cannot be loaded.
    explicit SharedLibrary(const std::string& name);
    // The exported routine of that name, or null.
    void* symbol(const char* name) const noexcept;

private:
    LibraryHandle handle_;
};

}  // namespace orv::dbx
