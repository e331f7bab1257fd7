/*
 * Builds the texts of the exceptions that report failures.
 */
#include "error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace orv {

Error::Error(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) text_.append(part.data(), part.size());
}

SystemError::SystemError(const char* call, unsigned long code)
    : Error({call, " failed, system error ", std::to_string(code)}) {}

// Call it straight after the failure: another system call in between may replace the code, which
// is read only here.
void throwLastError(const char* call) {
#ifdef _WIN32
    throw SystemError(call, GetLastError());
#else
    throw SystemError(call, static_cast<unsigned long>(errno));
#endif
}

}  // namespace orv
