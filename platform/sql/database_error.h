// A failure reported by the database driver.
#pragma once
#include <string>

#include "platform/os/error.h"

namespace orv {

// Its text ends with the driver's own description, for diagnostics. Never
// shown to users; the driver's text never holds the password.
class DatabaseError : public Error {
public:
    DatabaseError(const std::string& context, const std::string& driverText, bool lockConflict = false);
    // Another transaction's lock stood in the way (it was not waited for, or
    // waited for as long as allowed): trying again later may succeed.
    bool lockConflict() const noexcept { return lockConflict_; }

private:
    bool lockConflict_;
};

}  // namespace orv
