// A loaded shared library (LoadLibraryA / dlopen), unloaded when its owner goes.
#pragma once
#include <string>

namespace orv {

#ifdef _WIN32
// LoadLibraryA without the system's dialogs: a library that is missing, or
// lacks a library of its own, fails the load (null, the reason in
// GetLastError) instead of stopping an unattended run. The handle is a HMODULE.
void* loadLibraryQuietly(const char* name) noexcept;

// The library of that file name in the system folder, by its whole path, so
// that no copy elsewhere on the search path can stand in for it; quietly.
void* loadSystemLibraryQuietly(const char* name) noexcept;
#endif

// What a library file carries under `name`, read without running any of its
// code where the system allows it: on Windows the RCDATA resource of that
// name, the file mapped as data only; natively the exported text of that
// name (loading runs the library's initialisers). `text` is empty when the
// file has no such mark or cannot be read as a library.
struct LibraryMark {
    bool fileFound = false;
    std::string text;
};
LibraryMark readLibraryMark(const std::string& path, const char* name);

class DynamicLibrary {
public:
    DynamicLibrary() noexcept = default;
    // Loads the library by name or path; throws SystemError when it cannot.
    explicit DynamicLibrary(const std::string& name);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // The exported routine of that name, or null when the library lacks it.
    void* symbol(const char* name) const noexcept;

private:
    void* handle_ = nullptr;
};

}  // namespace orv
