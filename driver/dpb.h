// The attachment parameter block. It holds the password, so it lives in one
// fixed buffer (never reallocated, so never copied) that is wiped when it goes,
// and it is never logged.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "options.h"

namespace orv::dbx {

class Dpb {
public:
    Dpb() noexcept;
    ~Dpb();
    Dpb(const Dpb&) = delete;
    Dpb& operator=(const Dpb&) = delete;

    // Both throw DriverError(DBX_E_ARGUMENT) when an item does not fit.
    void addText(unsigned char tag, const char* value);  // a null or empty value adds nothing
    void addInt(unsigned char tag, int32_t value);

    const char* data() const noexcept { return buffer_.data(); }
    short size() const noexcept { return static_cast<short>(used_); }

private:
    void put(unsigned char byte);

    std::array<char, 2048> buffer_{};
    std::size_t used_ = 0;
};

// User name, password and the options that act at attachment: role, character
// set, dialect and connect time-out.
void addAttachmentItems(Dpb& dpb, const ConnectionOptions& options, const char* user, const char* password);

}  // namespace orv::dbx
