// What the host has set on a connection, and where each option goes in Firebird.
#pragma once
#include <cstdint>
#include <string>

#include "driver/include/dbxdriver.h"

namespace orv::dbx {

struct ConnectionOptions {
    std::string hostName;
    std::string serverPort;
    std::string roleName;
    std::string serverCharset;
    bool waitOnLocks = true;
    bool autoCommit = true;
    DbxIsolation isolation = DBX_ISO_READ_COMMITTED;
    int32_t sqlDialect = 3;
    int32_t connectTimeout = 0;  // seconds; 0 leaves Firebird's default
    int32_t blobSize = -1;       // kept for the host; nothing reads blobs here
};

// Both throw DriverError(DBX_E_ARGUMENT) for an unknown option, an option of the
// other kind, or a value out of range. Options without a Firebird counterpart
// are accepted and have no effect.
void setTextOption(ConnectionOptions& options, DbxOption option, const char* value);
void setIntOption(ConnectionOptions& options, DbxOption option, int32_t value);

// The name handed to isc_attach_database: "host/port:database", "host:database",
// or the database as given when no host or port is set (a port alone means localhost).
std::string connectionString(const ConnectionOptions& options, const std::string& database);

}  // namespace orv::dbx
