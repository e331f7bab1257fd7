/*
 * Opens the driver library, looks up its entry function and wraps the driver and connections
 * obtained from it in owning objects. Later calls go through the function table that the entry
 * point hands out, and a Connection keeps a reference to it, so it must be gone before its Driver.
 */
#include "driver_host.h"

#include <dlfcn.h>

#include <stdexcept>

namespace orv::test {

DriverLibrary::DriverLibrary() : handle_(dlopen(ORV_DBEXPINT_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw std::runtime_error(std::string("dlopen ") + ORV_DBEXPINT_PATH + ": " + dlerror());
    entry_ = reinterpret_cast<DbxGetDriverFunc>(dlsym(handle_, "getSQLDriverINTERBASE"));
    if (!entry_) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        dlclose(handle_);
        throw std::runtime_error("libdbexpint.so does not export getSQLDriverINTERBASE");
    }
}

DriverLibrary::~DriverLibrary() { dlclose(handle_); }

Driver::Driver(const char* vendorLib) {
    char error[512];
    const DbxResult result = library_.entry()(vendorLib, "", &api_, &driver_, error, sizeof error);
    if (result != DBX_OK) {
        throw std::runtime_error("getSQLDriverINTERBASE: " + std::to_string(result) + " " + error);
    }
}

// Runs before library_ is destroyed, so the code it calls is still loaded.
Driver::~Driver() { api_->release_driver(driver_); }

Connection::Connection(const Driver& driver) : api_(driver.api()) {
    if (api_.create_connection(driver.get(), &conn_) != DBX_OK) throw std::runtime_error("create_connection failed");
}

Connection::~Connection() { free(); }

void Connection::free() {
    if (conn_) api_.free_connection(conn_);
    // Makes a second call harmless: the destructor calls this again after an early free.
    conn_ = nullptr;
}

DbxResult Connection::attach(const FirebirdDb& db) {
    const std::string password = firebirdPassword();
    // The embedded mode attaches with no password.
    return attach(db.connectionString(), kFirebirdUser,
                  db.mode() == FirebirdMode::Server ? password.c_str() : nullptr);
}

std::string Connection::error() const {
    char text[2048];
    api_.error_text(conn_, text, sizeof text);
    return text;
}

::testing::AssertionResult Succeeds(const Connection& conn, DbxResult result) {
    if (result == DBX_OK) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result " << result << ": " << conn.error();
}

}  // namespace orv::test
