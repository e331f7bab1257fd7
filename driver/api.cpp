// The C boundary: the entry point and the function table. Every function
// catches everything and answers with a DbxResult; the text of a failure is
// kept on the connection for error_text.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "client_library.h"
#include "connection.h"
#include "driver/include/dbxdriver.h"
#include "driver_error.h"

struct DbxDriver {
    // Shared with every connection: the library stays loaded until the last one goes.
    std::shared_ptr<const orv::dbx::ClientLibrary> client;
};

// The opaque handle given to the host. It holds the connection by value, so deleting the handle
// destroys the connection with it.
struct DbxConnection {
    explicit DbxConnection(std::shared_ptr<const orv::dbx::ClientLibrary> client) noexcept
        : impl(std::move(client)) {}
    orv::dbx::Connection impl;
};

namespace {

using orv::dbx::Connection;
using orv::dbx::DriverError;

// Storing the text may allocate and throw. It is called from the handlers of a noexcept function,
// where an escaping exception would end the program, so it is stopped here.
void keepError(Connection& connection, const char* text) noexcept {
    try {
        connection.setLastError(text);
    } catch (...) {
        // Out of memory: the previous text stays.
    }
}

// Runs one operation on a connection and turns whatever it throws into a result.
template <class Operation>
DbxResult guarded(DbxConnection* conn, Operation&& operation) noexcept {
    // Without a connection there is no place for a text, so the result code is all the caller
    // gets.
    if (!conn) return DBX_E_ARGUMENT;
    try {
        operation(conn->impl);
        return DBX_OK;
    } catch (const DriverError& e) {
        // A DriverError brings its own result code, for instance DBX_E_STATE when a transaction is
        // started while another is open.
        keepError(conn->impl, e.what());
        return e.code();
    } catch (const std::bad_alloc&) {
        // This handler must stay ahead of the one for std::exception, which would also match
        // bad_alloc and answer DBX_E_FAILED.
        keepError(conn->impl, "out of memory");
        return DBX_E_NOMEMORY;
    } catch (const std::exception& e) {
        keepError(conn->impl, e.what());
        return DBX_E_FAILED;
    } catch (...) {
        keepError(conn->impl, "unexpected failure");
        return DBX_E_FAILED;
    }
}

// Copies as much as fits and terminates it. With size 8, "no database name" becomes "no data": 7
// characters and the terminator. A null buffer or size 0 is ignored, but text must not be null.
void copyText(const char* text, char* buffer, size_t size) noexcept {
    if (!buffer || size == 0) return;
    const size_t length = std::strlen(text);
    // size is at least 1 here, so size - 1 cannot wrap around.
    const size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// The unique_ptr deletes the driver on return and accepts null. Connections still alive keep the
// library loaded through their own shared_ptr.
void DBX_CALL releaseDriver(DbxDriver* driver) { std::unique_ptr<DbxDriver> owner(driver); }

DbxResult DBX_CALL createConnection(DbxDriver* driver, DbxConnection** out) {
    if (!driver || !out) return DBX_E_ARGUMENT;
    *out = nullptr;
    // release() passes ownership to the caller, who gives it back through freeConnection. If the
    // allocation throws, *out is still null.
    try {
        *out = std::make_unique<DbxConnection>(driver->client).release();
        return DBX_OK;
    } catch (...) {
        // Copying the shared_ptr and constructing the connection do not throw, which leaves the
        // allocation as the one cause of failure.
        return DBX_E_NOMEMORY;
    }
}

// There is no result to answer with, so a failure while the connection is torn down goes
// unreported.
void DBX_CALL freeConnection(DbxConnection* conn) { std::unique_ptr<DbxConnection> owner(conn); }

DbxResult DBX_CALL setTextOption(DbxConnection* conn, DbxOption option, const char* value) {
    // Capturing by reference works because guarded runs the lambda before it returns. The
    // qualified name is needed: the plain one would find this function itself.
    return guarded(conn, [&](Connection& c) { orv::dbx::setTextOption(c.options(), option, value); });
}

DbxResult DBX_CALL setIntOption(DbxConnection* conn, DbxOption option, int32_t value) {
    return guarded(conn, [&](Connection& c) { orv::dbx::setIntOption(c.options(), option, value); });
}

DbxResult DBX_CALL attach(DbxConnection* conn, const char* database, const char* user, const char* password) {
    return guarded(conn, [&](Connection& c) { c.attach(database, user, password); });
}

DbxResult DBX_CALL detach(DbxConnection* conn) {
    return guarded(conn, [](Connection& c) { c.detach(); });
}

DbxResult DBX_CALL execute(DbxConnection* conn, const char* sql, int32_t /*rowset_size: nothing is fetched*/,
                           int64_t* rows_affected) {
    return guarded(conn, [&](Connection& c) {
        // If execute throws, the assignment below is skipped and the caller's count keeps its old
        // value.
        const int64_t rows = c.execute(sql);
        if (rows_affected) *rows_affected = rows;
    });
}

DbxResult DBX_CALL startTransaction(DbxConnection* conn) {
    return guarded(conn, [](Connection& c) { c.startTransaction(); });
}

// When the commit fails the transaction stays open, so the caller can and must roll it back.
DbxResult DBX_CALL commit(DbxConnection* conn) {
    return guarded(conn, [](Connection& c) { c.commit(); });
}

// Unlike commit, this forgets the transaction even when it fails, so a new one can be started
// afterwards.
DbxResult DBX_CALL rollback(DbxConnection* conn) {
    return guarded(conn, [](Connection& c) { c.rollback(); });
}

size_t DBX_CALL errorText(DbxConnection* conn, char* buffer, size_t size) {
    const char* text = conn ? conn->impl.lastError().c_str() : "";
    copyText(text, buffer, size);
    // The whole length, not the part copied, so a result of size or more tells the caller that the
    // text was cut.
    return std::strlen(text);
}

// Filled by position in the field order of DbxDriverApi. commit, rollback, detach and
// startTransaction share one type, so the compiler would not notice them swapped.
const DbxDriverApi kApi = {
    sizeof(DbxDriverApi), releaseDriver, createConnection, freeConnection, setTextOption, setIntOption,
    attach,               detach,        execute,          startTransaction, commit,        rollback,
    errorText,
};

}  // namespace

// The exported entry point; extern "C" keeps its name unmangled so that a host can look it up. On
// success the caller owns the driver and returns it through releaseDriver.
extern "C" DBX_EXPORT DbxResult DBX_CALL getSQLDriverINTERBASE(const char* vendor_lib,
                                                               const char* /*error_resource_file: unused*/,
                                                               const DbxDriverApi** api, DbxDriver** driver,
                                                               char* error, size_t error_size) {
    // Emptied first, so that no path leaves old text in the caller's buffer.
    copyText("", error, error_size);
    if (!api || !driver) return DBX_E_ARGUMENT;
    *api = nullptr;
    *driver = nullptr;
    if (!vendor_lib || !*vendor_lib) {
        copyText("no client library named", error, error_size);
        return DBX_E_ARGUMENT;
    }
    try {
        auto owner = std::make_unique<DbxDriver>();
        // If loading throws, owner frees the driver, and *driver and *api are still null because
        // they are set only after this line.
        owner->client = std::make_shared<const orv::dbx::ClientLibrary>(vendor_lib);
        *driver = owner.release();
        *api = &kApi;
        return DBX_OK;
    } catch (const DriverError& e) {
        copyText(e.what(), error, error_size);
        return e.code();
    } catch (const std::bad_alloc&) {
        copyText("out of memory", error, error_size);
        return DBX_E_NOMEMORY;
    } catch (...) {
        copyText("unexpected failure", error, error_size);
        return DBX_E_FAILED;
    }
}

// Compares the whole function type, so a changed parameter or result stops the build instead of
// breaking the host's call.
static_assert(std::is_same<decltype(&getSQLDriverINTERBASE), DbxGetDriverFunc>::value,
              "the entry point matches DbxGetDriverFunc");
