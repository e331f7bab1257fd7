// A failure reported by the database driver.
#pragma once
#include <string>

#include "platform/os/error.h"

namespace orv {

// Carries the driver's own description for diagnostics. Never shown to users;
// the driver's text never holds the password.
class DatabaseError : public Error {
public:
    DatabaseError(const std::string& context, std::string driverText);
    const std::string& driverText() const noexcept { return driverText_; }

private:
    std::string driverText_;
};

}  // namespace orv
