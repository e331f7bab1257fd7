/*
 * Builds an attachment parameter block inside a C++ object and reports failure by throwing
 * DriverError. The constructor writes the version byte, the items are appended through put, and
 * the destructor clears what was written, also when an exception unwinds the owner.
 */
#include "dpb.h"

#include <ibase.h>

#include <cstring>

#include "driver_error.h"

namespace orv::dbx {

Dpb::Dpb() noexcept { buffer_[used_++] = static_cast<char>(isc_dpb_version1); }

Dpb::~Dpb() {
    // Volatile keeps the compiler from dropping these writes to an object about to die. Bytes from
    // used_ on were never written and are still zero.
    volatile char* bytes = buffer_.data();
    for (std::size_t i = 0; i < used_; ++i) bytes[i] = 0;
}

void Dpb::put(unsigned char byte) {
    // This check keeps used_ at 2048 or less, which also lets size() narrow it to a short without
    // loss.
    if (used_ == buffer_.size()) throw DriverError(DBX_E_ARGUMENT, "the attachment parameters are too long");
    buffer_[used_++] = static_cast<char>(byte);
}

void Dpb::addText(unsigned char tag, const char* value) {
    if (!value || !*value) return;
    const std::size_t length = std::strlen(value);
    if (length > 255) {
        throw DriverError(DBX_E_ARGUMENT,
                          "an attachment parameter is longer than 255 bytes (item " + std::to_string(tag) + ")");
    }
    put(tag);
    put(static_cast<unsigned char>(length));
    for (std::size_t i = 0; i < length; ++i) put(static_cast<unsigned char>(value[i]));
}

void Dpb::addInt(unsigned char tag, int32_t value) {
    put(tag);
    put(4);
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) put(static_cast<unsigned char>(bits >> shift));  // little-endian
}

void addAttachmentItems(Dpb& dpb, const ConnectionOptions& options, const char* user, const char* password) {
    dpb.addText(isc_dpb_user_name, user);
    dpb.addText(isc_dpb_password, password);
    // An option that was not set is an empty string here, and addText then adds no item.
    dpb.addText(isc_dpb_sql_role_name, options.roleName.c_str());
    dpb.addText(isc_dpb_lc_ctype, options.serverCharset.c_str());
    dpb.addInt(isc_dpb_sql_dialect, options.sqlDialect);
    if (options.connectTimeout > 0) dpb.addInt(isc_dpb_connect_timeout, options.connectTimeout);
}

}  // namespace orv::dbx
