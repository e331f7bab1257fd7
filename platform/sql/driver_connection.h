// One connection object of the driver, freed when its owner goes.
#pragma once
#include <cstdint>
#include <string>

#include "driver/include/dbxdriver.h"
#include "platform/os/call_watch.h"
#include "platform/sql/transaction_options.h"

namespace orv {

class DriverLibrary;

// What the attached server is.
struct ServerInfo {
    std::string version;            // as it tells it; empty when it told none
    bool takesLockTimeout = false;  // Firebird 2.0 and later
};

// Each operation but the options throws DatabaseError, with the driver's text,
// when the driver refuses. `calls` watches the operations that may wait on
// the server once attached (the transactions, the statements, the detach):
// each throws CallGivenUp instead once one of them was given up.
class DriverConnection {
public:
    DriverConnection(const DriverLibrary& library, CallWatch& calls);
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
    // The driver's routine, watched as `call`.
    template <class Routine>
    DbxResult watched(CallWatch::Call call, const Routine& routine) {
        calls_.Begin(call);
        const DbxResult result = routine();
        calls_.End();
        return result;
    }

    const DbxDriverApi& api_;
    CallWatch& calls_;
    DbxConnection* connection_ = nullptr;
};

}  // namespace orv
