/*
 * Attaches to a database on construction and detaches either through detach, which reports a
 * refusal, or in the destructor, which ignores one.
 */
#include "attachment.h"

#include "status.h"

namespace orv::dbx {

Attachment::Attachment(const ClientLibrary& client, const std::string& name, const Dpb& dpb) : client_(client) {
    ISC_STATUS_ARRAY status{};
    // Length 0: the name is NUL-terminated.
    client_.call().attach_database(status, 0, name.c_str(), &handle_, dpb.size(), dpb.data());
    // If this throws, the object was never completed and its destructor does not run.
    checkStatus(client_, status);
}

Attachment::~Attachment() {
    if (handle_ == isc_db_handle{}) return;
    ISC_STATUS_ARRAY status{};
    client_.call().detach_database(status, &handle_);
}

void Attachment::detach() {
    ISC_STATUS_ARRAY status{};
    client_.call().detach_database(status, &handle_);
    // Cleared before the check, so that the destructor does not detach again when checkStatus
    // throws.
    handle_ = isc_db_handle{};
    checkStatus(client_, status);
}

}  // namespace orv::dbx
