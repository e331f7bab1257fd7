// Replaces the runtime library's throw helpers, which its containers and
// strings call on misuse or exhaustion. The runtime's own throw the standard
// logic and runtime error classes, whose old-style string type and members
// would otherwise ship in full (some 50 KB) next to the one we use. Ours throw
// the platform's Error with the same text, caught like any other failure.
//
// Every helper of the runtime's object is defined here: should a later runtime
// add one and our code come to call it, that object is linked after all and
// the duplicate definitions stop the link instead of adding weight unseen.
#include <bits/functexcept.h>

#include <cstdarg>
#include <cstddef>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/os/error.h"

namespace {

// The runtime's range checks format only %s and %zu (and %% for itself).
std::string formatted(const char* format, std::va_list numbers) {
    std::string text;
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            const char* part = va_arg(numbers, const char*);
            text += part ? part : "";
            ++c;
        } else if (c[0] == '%' && c[1] == 'z' && c[2] == 'u') {
            text += std::to_string(va_arg(numbers, std::size_t));
            c += 2;
        } else if (c[0] == '%' && c[1] == '%') {
            text += '%';
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }

void __throw_logic_error(const char* text) { throw orv::Error(text); }
void __throw_domain_error(const char* text) { throw orv::Error(text); }
void __throw_invalid_argument(const char* text) { throw orv::Error(text); }
void __throw_length_error(const char* text) { throw orv::Error(text); }
void __throw_out_of_range(const char* text) { throw orv::Error(text); }
void __throw_out_of_range_fmt(const char* format, ...) {
    va_list numbers;
    va_start(numbers, format);
    std::string text = formatted(format, numbers);
    va_end(numbers);
    throw orv::Error(std::move(text));
}
void __throw_runtime_error(const char* text) { throw orv::Error(text); }
void __throw_range_error(const char* text) { throw orv::Error(text); }
void __throw_overflow_error(const char* text) { throw orv::Error(text); }
void __throw_underflow_error(const char* text) { throw orv::Error(text); }

}  // namespace std
