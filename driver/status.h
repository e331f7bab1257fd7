// The one helper that turns a Firebird status vector into an error.
#pragma once
#include <ibase.h>

#include <string>

#include "client_library.h"

namespace orv::dbx {

// Firebird's own text for a failed call: every fb_interpret line, joined by newlines.
std::string statusText(const ClientLibrary& client, const ISC_STATUS* status);

// Throws DriverError(DBX_E_FAILED) with that text when the vector holds an error.
void checkStatus(const ClientLibrary& client, const ISC_STATUS* status);

}  // namespace orv::dbx
