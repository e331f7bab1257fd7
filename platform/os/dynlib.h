// Loaded shared libraries (LoadLibraryA / dlopen) and their routines, looked
// up by name and typed in one way.
#pragma once
#include <string>

namespace orv {

#ifdef _WIN32
// LoadLibraryA without the system's dialogs: a library that is missing, or
// lacks a library of its own, fails the load (null, the reason in
// GetLastError) instead of stopping an unattended run. The handle is a HMODULE.
void* loadLibraryQuietly(const char* name) noexcept;

// A system library that older systems lack and programs bring beside
// themselves (PSAPI.DLL, which NT 4 has only where a program brought it):
// the file of that name in the system folder, by its whole path; where the
// system folder has none, the one in the program's own folder, by its whole
// path too. No copy elsewhere on the search path can stand in for it.
// Quietly; `name` is a short (8.3) file name.
void* loadRedistributableQuietly(const char* name) noexcept;
#endif

// Any routine, before it is given its own type: the one routine type that
// converts to every other and back without a warning.
using AnyRoutine = void (*)();

// The routine `name` exported by a loaded library (a HMODULE on Windows, a
// dlopen handle natively); null when the library is null or lacks it.
AnyRoutine libraryRoutine(void* library, const char* name) noexcept;

// The same, as the routine type Fn the caller knows it to have.
template <class Fn>
Fn libraryRoutine(void* library, const char* name) noexcept {
    return reinterpret_cast<Fn>(libraryRoutine(library, name));
}

// A file kept open, others let only read it: nobody can write, rename or
// remove it until its owner goes. On Windows only (a HANDLE); natively, where
// nothing keeps a file from being renamed, it holds nothing.
class HeldFile {
public:
    HeldFile() noexcept = default;
    explicit HeldFile(void* handle) noexcept : handle_(handle) {}
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    // The other takes what this one held, and lets it go with itself.
    HeldFile& operator=(HeldFile&& other) noexcept {
        void* const held = handle_;
        handle_ = other.handle_;
        other.handle_ = held;
        return *this;
    }

private:
    void* handle_ = nullptr;
};

// What a library file carries under `name`, read without running any of its
// code where the system allows it: on Windows the RCDATA resource of that
// name, the file mapped as data only; natively the exported text of that
// name (loading runs the library's initialisers). `text` is empty when the
// file has no such mark or cannot be read as a library. On Windows the file
// is held (`held`) from before its mark is read, so that a load by its path
// while it is held loads the very file whose mark was read; one that cannot
// be held is not read.
struct LibraryMark {
    bool fileFound = false;
    std::string text;
    HeldFile held;
};
LibraryMark readLibraryMark(const std::string& path, const char* name);

// A loaded library, unloaded when its owner goes; never copied or moved
// (made in place where it is kept).
class DynamicLibrary {
public:
    // None.
    DynamicLibrary() noexcept = default;
    // Loads the library by name or path; throws SystemError when it cannot.
    explicit DynamicLibrary(const std::string& name);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    template <class Fn>
    Fn routine(const char* name) const noexcept {
        return libraryRoutine<Fn>(library_, name);
    }

private:
    void* library_ = nullptr;
};

}  // namespace orv
