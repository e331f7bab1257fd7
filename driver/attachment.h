// One attachment to a database, detached when its owner goes.
#pragma once
#include <ibase.h>

#include <string>

#include "client_library.h"
#include "dpb.h"

namespace orv::dbx {

class Attachment {
public:
    // Attaches; throws DriverError with Firebird's text.
    Attachment(const ClientLibrary& client, const std::string& name, const Dpb& dpb);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    isc_db_handle* handle() noexcept { return &handle_; }
    // Throws DriverError when Firebird refuses; the handle is given up all the same.
    void detach();

private:
    const ClientLibrary& client_;
    isc_db_handle handle_{};
};

}  // namespace orv::dbx
