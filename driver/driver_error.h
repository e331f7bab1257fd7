// A failure inside the driver: the result code the C boundary returns and the
// text kept as the connection's last failure. Never carries a password.
#pragma once
#include <stdexcept>
#include <string>

#include "driver/include/dbxdriver.h"

namespace orv::dbx {

class DriverError : public std::runtime_error {
public:
    DriverError(DbxResult code, const std::string& text) : std::runtime_error(text), code_(code) {}
    DbxResult code() const noexcept { return code_; }

private:
    DbxResult code_;
};

}  // namespace orv::dbx
