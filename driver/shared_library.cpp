/*
 * Loads a client library by name and looks up its routines, once for Windows and once for systems
 * with dlopen. The constructor either holds a loaded handle or throws, so symbol can rely on
 * having one.
 */
#include "shared_library.h"

#include "driver_error.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace orv::dbx {

#ifdef _WIN32
SharedLibrary::SharedLibrary(const std::string& name) : handle_(LoadLibraryA(name.c_str())) {
    if (!handle_) {
        throw DriverError(DBX_E_NOCLIENT, "cannot load the client library " + name + " (system error " +
                                              std::to_string(GetLastError()) + ")");
    }
}

void* SharedLibrary::symbol(const char* name) const noexcept {
    return reinterpret_cast<void*>(GetProcAddress(handle_.get(), name));
}
#else
void SharedObjectTraits::close(void* handle) noexcept { dlclose(handle); }

// RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps the
// library's symbols from serving libraries loaded afterwards.
SharedLibrary::SharedLibrary(const std::string& name) : handle_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        // dlerror clears its message once returned, so it is called once and the pointer kept.
        const char* reason = dlerror();
        throw DriverError(DBX_E_NOCLIENT,
                          "cannot load the client library " + name + ": " + (reason ? reason : "unknown reason"));
    }
}

void* SharedLibrary::symbol(const char* name) const noexcept { return dlsym(handle_.get(), name); }
#endif

}  // namespace orv::dbx
