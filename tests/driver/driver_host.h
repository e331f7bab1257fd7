// Loads the real driver library through its entry point, as the connection
// component does, and wraps its C calls for the tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "driver/include/dbxdriver.h"
#include "support/firebird_db.h"

namespace orv::test {

inline constexpr const char* kNativeClient = "libfbclient.so.2";

// libdbexpint.so, dlopened and unloaded again.
class DriverLibrary {
public:
    DriverLibrary();
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;
    DbxGetDriverFunc entry() const noexcept { return entry_; }

private:
    void* handle_ = nullptr;
    DbxGetDriverFunc entry_ = nullptr;
};

// The driver as the entry point hands it out for one client library.
class Driver {
public:
    explicit Driver(const char* vendorLib = kNativeClient);  // throws std::runtime_error on failure
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    const DbxDriverApi& api() const noexcept { return *api_; }
    DbxDriver* get() const noexcept { return driver_; }

private:
    DriverLibrary library_;
    const DbxDriverApi* api_ = nullptr;
    DbxDriver* driver_ = nullptr;
};

// One driver connection, freed when it goes.
class Connection {
public:
    explicit Connection(const Driver& driver);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    DbxResult text(DbxOption option, const char* value) { return api_.set_text_option(conn_, option, value); }
    DbxResult number(DbxOption option, int32_t value) { return api_.set_int_option(conn_, option, value); }
    DbxResult attach(const std::string& database, const char* user, const char* password) {
        return api_.attach(conn_, database.c_str(), user, password);
    }
    // Attaches to the fixture's database as the test administrator, in the fixture's mode.
    DbxResult attach(const FirebirdDb& db);
    DbxResult detach() { return api_.detach(conn_); }
    DbxResult execute(const char* sql, int64_t* rows = nullptr) { return api_.execute(conn_, sql, 20, rows); }
    DbxResult execute(const std::string& sql, int64_t* rows = nullptr) { return execute(sql.c_str(), rows); }
    DbxResult start() { return api_.start_transaction(conn_); }
    // An explicit transaction with a lock time-out (seconds) and a table reserved (may be null).
    DbxResult start(int32_t lockTimeout, const char* reservedTable) {
        const DbxTransactionOptions options{sizeof(DbxTransactionOptions), lockTimeout, reservedTable};
        return api_.start_transaction_with(conn_, &options);
    }
    DbxResult commit() { return api_.commit(conn_); }
    DbxResult rollback() { return api_.rollback(conn_); }
    std::string error() const;
    DbxConnection* get() const noexcept { return conn_; }
    const DbxDriverApi& api() const noexcept { return api_; }
    // Frees the connection now, as a host does without detaching first.
    void free();

private:
    const DbxDriverApi& api_;
    DbxConnection* conn_ = nullptr;
};

// Passes for DBX_OK; otherwise fails showing the result and the connection's error text.
::testing::AssertionResult Succeeds(const Connection& conn, DbxResult result);

}  // namespace orv::test
