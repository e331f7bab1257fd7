/*
 * Checks the options a host sets one at a time, keeps them in ConnectionOptions, and builds the
 * attach name from them. The two setters split the options by kind, text or integer, and throw
 * through badOption before anything is stored, so a refused value leaves the struct as it was.
 * connectionString later reads the host and port alone.
 */
#include "options.h"

#include "driver_error.h"

namespace orv::dbx {

namespace {

[[noreturn]] void badOption(const char* what, int option) {
    throw DriverError(DBX_E_ARGUMENT, std::string(what) + " (option " + std::to_string(option) + ")");
}

bool toSwitch(DbxOption option, int32_t value) {
    if (value != 0 && value != 1) badOption("a switch takes 0 or 1", option);
    return value == 1;
}

}  // namespace

void setTextOption(ConnectionOptions& options, DbxOption option, const char* value) {
    // Checked before the switch because assigning a null pointer to a std::string is undefined;
    // options that are otherwise ignored refuse null too.
    if (!value) badOption("a text option needs a value", option);
    switch (option) {
    case DBX_OPT_HOST_NAME: options.hostName = value; break;
    case DBX_OPT_SERVER_PORT: options.serverPort = value; break;
    case DBX_OPT_ROLE_NAME: options.roleName = value; break;
    case DBX_OPT_SERVER_CHARSET: options.serverCharset = value; break;
    case DBX_OPT_CUSTOM_STRING:
    case DBX_OPT_DEFAULT_SCHEMA:  // Firebird has no schemas
        break;
    default: badOption("not a text option", option);
    }
}

void setIntOption(ConnectionOptions& options, DbxOption option, int32_t value) {
    switch (option) {
    case DBX_OPT_WAIT_ON_LOCKS: options.waitOnLocks = toSwitch(option, value); break;
    case DBX_OPT_AUTOCOMMIT: options.autoCommit = toSwitch(option, value); break;
    case DBX_OPT_COMMIT_RETAIN:
    case DBX_OPT_BLOCKING_MODE:
    case DBX_OPT_OS_AUTHENTICATION:
    case DBX_OPT_MULTIPLE_TRANSACTION:
    case DBX_OPT_TRIM_CHAR:
        // Called for its check alone: the result is dropped, but a value such as 2 is still
        // refused.
        toSwitch(option, value);
        break;
    case DBX_OPT_ISOLATION:
        // Dirty read is stored as asked; buildTpb later treats it like read committed.
        if (value != DBX_ISO_READ_COMMITTED && value != DBX_ISO_REPEATABLE_READ && value != DBX_ISO_DIRTY_READ)
            badOption("unknown isolation level", option);
        options.isolation = static_cast<DbxIsolation>(value);
        break;
    case DBX_OPT_SQL_DIALECT:
        if (value < 1 || value > 3) badOption("the SQL dialect is 1, 2 or 3", option);
        options.sqlDialect = value;
        break;
    case DBX_OPT_CONNECT_TIMEOUT:
        if (value < 0) badOption("a time-out cannot be negative", option);
        options.connectTimeout = value;
        break;
    // Stored without a range check, so negative values such as the default -1 pass.
    case DBX_OPT_BLOB_SIZE: options.blobSize = value; break;
    default: badOption("not a switch or number option", option);
    }
}

std::string connectionString(const ConnectionOptions& options, const std::string& database) {
    if (options.hostName.empty() && options.serverPort.empty()) return database;
    std::string name = options.hostName.empty() ? "localhost" : options.hostName;
    // Host alpha, port 3051 and database /data/a.fdb give alpha/3051:/data/a.fdb; without the port
    // the result is alpha:/data/a.fdb.
    if (!options.serverPort.empty()) name += "/" + options.serverPort;
    return name + ":" + database;
}

}  // namespace orv::dbx
