// A failure reported by the database driver.
#pragma once
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/os/error.h"

namespace orv {

// Its text ends with the driver's own description, for diagnostics. Never
// shown to users; the driver's text never holds the password it was given,
// but it passes on what the client library and the server say, and those
// may echo it.
class DatabaseError : public Error {
public:
    // What failed in the program's words, its parts one after the other, and
    // the driver's text of it (may be empty).
    DatabaseError(std::initializer_list<std::string_view> context, std::string_view driverText,
                  bool lockConflict = false);
    // Another transaction's lock stood in the way (it was not waited for, or
    // waited for as long as allowed): trying again later may succeed.
    bool lockConflict() const noexcept { return lockConflict_; }

private:
    friend std::string_view TextFromOutside(const std::exception& failure) noexcept;
    std::size_t driverTextSize_;
    bool lockConflict_;
};

// The end of a failure's text, what(), that comes from outside: the driver's
// text (the client library's or the server's reason, a trigger's message),
// which may echo what the program sent. What comes before it is the
// program's own words of what failed; empty for the program's own failures.
std::string_view TextFromOutside(const std::exception& failure) noexcept;

}  // namespace orv
