/*
 * Loads shared libraries, looks up their routines and reads the mark a library file carries, once
 * for Windows and once for POSIX. Windows loads go through loadLibraryQuietly, which silences the
 * system's dialogs, except in readLibraryMark, which maps the file as data and sets the error mode
 * itself. DynamicLibrary and HeldFile release their handles when destroyed.
 */
#include "dynlib.h"

#include <cstring>

#include "error.h"

#ifdef _WIN32
#include <windows.h>

#include "handle.h"
#else
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#endif

namespace orv {

#ifdef _WIN32
void* loadLibraryQuietly(const char* name) noexcept {
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(name);
    // Saved across SetErrorMode, which may change it, so that callers such as DynamicLibrary
    // report the load's own error.
    const DWORD error = GetLastError();
    SetErrorMode(previous);
    SetLastError(error);
    return reinterpret_cast<void*>(module);
}

LibraryMark readLibraryMark(const std::string& path, const char* name) {
    LibraryMark mark;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return mark;
    mark.fileFound = true;
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Reading only, and sharing only reads: the loader's own opens share as much.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool held = file != INVALID_HANDLE_VALUE;
    // Only a valid handle is stored: INVALID_HANDLE_VALUE is not null, and ~HeldFile would try to
    // close it.
    if (held) mark.held = HeldFile(file);
    const UniqueModule data(held ? LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr);
    SetErrorMode(previous);
    if (!data) return mark;
    HRSRC found = FindResourceA(data.get(), name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(data.get(), found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // Copied now, because the resource's bytes belong to the mapping that data releases on return.
    if (bytes) mark.text.assign(static_cast<const char*>(bytes), SizeofResource(data.get(), found));
    return mark;
}

void* loadRedistributableQuietly(const char* name) noexcept {
    // The folder takes at most 259 characters, then the separator, 12 for the name and the
    // terminator: 273 of 274 bytes.
    char path[MAX_PATH + 14];  // a folder, "\\" and an 8.3 name
    UINT folder = GetSystemDirectoryA(path, MAX_PATH);
    // A buffer too small returns the size needed, hence the upper test.
    if (folder == 0 || folder >= MAX_PATH) return nullptr;
    path[folder++] = '\\';
    std::strcpy(path + folder, name);
    // Only a missing file leads to the program's own folder; after other errors the system path is
    // still the one loaded.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND) {
        // A path that fills the buffer was cut short (executable.h): its folder is another's.
        const DWORD own = GetModuleFileNameA(nullptr, path, MAX_PATH);
        char* const last = own > 0 && own < MAX_PATH ? std::strrchr(path, '\\') : nullptr;
        if (!last) return nullptr;
        std::strcpy(last + 1, name);
    }
    return loadLibraryQuietly(path);
}

AnyRoutine libraryRoutine(void* library, const char* name) noexcept {
    if (!library) return nullptr;
    return reinterpret_cast<AnyRoutine>(GetProcAddress(static_cast<HMODULE>(library), name));
}

HeldFile::~HeldFile() {
    if (handle_) CloseHandle(handle_);
}

DynamicLibrary::DynamicLibrary(const std::string& name) : library_(loadLibraryQuietly(name.c_str())) {
    if (!library_) throwLastError("LoadLibraryA");
}

DynamicLibrary::~DynamicLibrary() {
    if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}
#else
HeldFile::~HeldFile() = default;

LibraryMark readLibraryMark(const std::string& path, const char* name) {
    LibraryMark mark;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return mark;
    mark.fileFound = true;
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return mark;
    // Reads at most 256 bytes, and copies them before dlclose can unmap the library.
    if (const auto* text = static_cast<const char*>(dlsym(handle, name))) mark.text.assign(text, strnlen(text, 256));
    dlclose(handle);
    return mark;
}

AnyRoutine libraryRoutine(void* library, const char* name) noexcept {
    if (!library) return nullptr;
    // ISO C++ has no cast from an object pointer to a routine: copy the bits.
    void* const address = dlsym(library, name);
    AnyRoutine routine;
    std::memcpy(&routine, &address, sizeof routine);
    return routine;
}

// RTLD_NOW resolves every symbol here, so a missing function fails the load and not a later call.
DynamicLibrary::DynamicLibrary(const std::string& name) : library_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    // dlopen gives its reason as text, not as an error code.
    if (!library_) throw Error({"dlopen failed: ", dlerror()});
}

DynamicLibrary::~DynamicLibrary() {
    if (library_) dlclose(library_);
}
#endif

}  // namespace orv
