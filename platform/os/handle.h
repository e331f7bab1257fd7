// Non-copyable owners of system handles.
#pragma once
#include <utility>

namespace orv {

// Owns one resource of type T, released by Traits::close; Traits::invalid()
// marks "none". Movable, never copied (a copy would release twice).
template <class T, class Traits>
class UniqueResource {
public:
    UniqueResource() noexcept = default;
    // Takes ownership of whatever it is given, the "none" marker included, so the result of a call
    // that may fail can be wrapped first and tested afterwards.
    explicit UniqueResource(T value) noexcept : value_(value) {}
    ~UniqueResource() { reset(); }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    // The source is left holding none, so its own destructor closes nothing.
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        // The source gives up its resource first, then the one held here until now is closed.
        if (this != &other) reset(other.release());
        return *this;
    }

    T get() const noexcept { return value_; }
    // Tests against the Traits' marker, not against zero: file descriptor 0 counts as held, since
    // FdTraits marks none with -1.
    explicit operator bool() const noexcept { return value_ != Traits::invalid(); }
    // Gives the resource up without closing it; from here on the caller must see to that.
    T release() noexcept { return std::exchange(value_, Traits::invalid()); }
    // The new value is in place before the old one is closed. It must not be the value already
    // held, which would be closed and yet kept.
    void reset(T value = Traits::invalid()) noexcept {
        T old = std::exchange(value_, value);
        if (old != Traits::invalid()) Traits::close(old);
    }

private:
    T value_ = Traits::invalid();
};

}  // namespace orv

#ifdef _WIN32
#include <windows.h>

namespace orv {

struct KernelHandleTraits {  // process, thread, mutex, file: null means none
    static HANDLE invalid() noexcept { return nullptr; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
// Kept apart from KernelHandleTraits because CreateFile reports failure with INVALID_HANDLE_VALUE,
// not null: under the other traits a failed open would pass for a handle.
struct FileHandleTraits {  // CreateFile and snapshots: INVALID_HANDLE_VALUE means none
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
struct RegKeyTraits {
    static HKEY invalid() noexcept { return nullptr; }
    static void close(HKEY k) noexcept { RegCloseKey(k); }
};
struct ModuleTraits {
    static HMODULE invalid() noexcept { return nullptr; }
    static void close(HMODULE m) noexcept { FreeLibrary(m); }
};
// DeleteObject fails on a pen, brush, font or bitmap still selected into a device context, so
// select it out before its owner goes.
struct GdiObjectTraits {
    static HGDIOBJ invalid() noexcept { return nullptr; }
    static void close(HGDIOBJ o) noexcept { DeleteObject(o); }
};
// DestroyWindow works only on the thread that created the window, so the owner must be reset or
// destroyed there.
struct WindowTraits {
    static HWND invalid() noexcept { return nullptr; }
    static void close(HWND w) noexcept { DestroyWindow(w); }
};

using UniqueHandle = UniqueResource<HANDLE, KernelHandleTraits>;
using UniqueFileHandle = UniqueResource<HANDLE, FileHandleTraits>;
using UniqueRegKey = UniqueResource<HKEY, RegKeyTraits>;
using UniqueModule = UniqueResource<HMODULE, ModuleTraits>;
using UniqueGdiObject = UniqueResource<HGDIOBJ, GdiObjectTraits>;
using UniqueWindow = UniqueResource<HWND, WindowTraits>;

}  // namespace orv
#else
#include <unistd.h>

namespace orv {

struct FdTraits {  // a file descriptor: -1 means none
    static int invalid() noexcept { return -1; }
    static void close(int fd) noexcept { ::close(fd); }
};

using UniqueFd = UniqueResource<int, FdTraits>;

}  // namespace orv
#endif
