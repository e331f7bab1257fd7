#include "error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace orv {

SystemError::SystemError(const char* call, unsigned long code)
    : Error(std::string(call) + " failed, system error " + std::to_string(code)) {}

void throwLastError(const char* call) {
#ifdef _WIN32
    throw SystemError(call, GetLastError());
#else
    throw SystemError(call, static_cast<unsigned long>(errno));
#endif
}

}  // namespace orv
