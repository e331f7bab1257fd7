// One way for a failed system call to become an exception.
#pragma once
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

// Every failure inside our platform layer travels as this exception (or one
// derived from it). Its text is for diagnostics only; the program never shows it.
// It derives from std::exception directly: std::runtime_error would bring the
// runtime's second string type and its exception classes into what ships.
class Error : public std::exception {
public:
    explicit Error(std::string text) : text_(std::move(text)) {}
    explicit Error(const char* text) : text_(text) {}
    // The parts one after the other: a failure names what it is about with
    // no chain of temporary strings where it is thrown.
    explicit Error(std::initializer_list<std::string_view> parts);
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// A failed operating-system call; its text names the call and the system's
// error code (GetLastError on Windows, errno elsewhere), captured at the
// failing call.
class SystemError : public Error {
public:
    SystemError(const char* call, unsigned long code);
};

// Throws SystemError for `call` with the thread's last system error code.
[[noreturn]] void throwLastError(const char* call);

// Checks a result that is falsy on failure (BOOL, handle, pointer).
template <class T>
T check(T result, const char* call) {
    if (!result) throwLastError(call);
    return result;
}

}  // namespace orv
