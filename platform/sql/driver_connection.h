// One connection object of the driver, freed when its owner goes.
#pragma once
#include <cstdint>
#include <string>

#include "driver/include/dbxdriver.h"
#include "platform/sql/transaction_options.h"

namespace orv {

class DriverLibrary;

// What the attached server is.
struct ServerInfo {
    std::string version;            // as it tells it; empty when it told none
    bool takesLockTimeout = false;  // Firebird 2.0 and later
};

// Each operation but the options throws DatabaseError, with the driver's text,
// when the driver refuses.
class DriverConnection {
public:
    explicit DriverConnection(const DriverLibrary& library);
    // Frees the connection (the driver detaches it if still attached).
    ~DriverConnection();
    DriverConnection(const DriverConnection&) = delete;
    DriverConnection& operator=(const DriverConnection&) = delete;

    // The driver's answer to an option is not looked at.
    void setText(DbxOption option, const std::string& value) noexcept;
    void setNumber(DbxOption option, int32_t value) noexcept;
    void attach(const std::string& database, const std::string& user, const std::string& password);
    void detach();
    int64_t execute(const std::string& sql, int32_t rowsetSize);
    void startTransaction(const TransactionOptions& options);
    void commit();
    void rollback();
    ServerInfo server() const;

private:
    // Throws DatabaseError with the driver's text unless `result` is DBX_OK.
    void throwIfRefused(DbxResult result, const char* operation) const;

    const DbxDriverApi& api_;
    DbxConnection* connection_ = nullptr;
};

}  // namespace orv
