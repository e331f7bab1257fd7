// The database connection component.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/os/call_watch.h"
#include "platform/sql/driver_connection.h"
#include "platform/sql/transaction_options.h"

namespace orv {

// Connects through the driver named by the access layer's definitions and
// drivers files (DriverLibrary: the library when it is this program's own,
// otherwise the driver built in). Every failing operation throws orv::Error
// (a DatabaseError when the driver refused). Never asks for a log-in,
// whatever LoginPrompt holds.
class TSQLConnection : public TComponent {
public:
    // Reads where the definitions file of the driver lookup is, once, here.
    explicit TSQLConnection(TComponent* owner);
    ~TSQLConnection() override;

    const char* ClassName() const override { return "TSQLConnection"; }
    // The stored settings, each through its setter below.
    void SetProperty(const std::string& name, const PropertyValue& value) override;

    // The calls that may wait on the server once attached (transactions,
    // statements, the detach), for a thread that waits for work made aside
    // (TApplication::RunAside) to give one up. One given up is told
    // (sql_facts.h); the connection is then left as it is, its thread inside
    // the client library: no other call is made, and neither Close nor the
    // destructor frees it.
    CallWatch& Calls() noexcept { return calls_; }

    // Opens with the parameters as they stand (LoadParamsFromFile loads
    // them). With LoadParamsOnConnect on, first looks the driver up in the
    // definitions and drivers files, overwriting the driver settings; the
    // definition LoadParamsFromFile read last serves this open's lookup when
    // it came from the lookup's file under the same connection name, and any
    // other lookup reads that file afresh. Then loads the driver, hands it the
    // options and attaches. Does nothing when already open.
    void Open();
    // A plain disconnect, with no commit or rollback of its own; unloads the
    // driver. Does nothing when closed, or once a call was given up.
    void Close();

    TStringList& Params() noexcept { return params_; }
    const TStringList& Params() const noexcept { return params_; }
    // Replaces the whole parameter list with the lines of the ConnectionName
    // section of that definitions file. Throws when the file cannot be read.
    void LoadParamsFromFile(const std::string& path);

    void SetConnectionName(const std::string& name) { connectionName_ = name; }
    void SetLoadParamsOnConnect(bool on) noexcept { loadParamsOnConnect_ = on; }
    void SetDriverName(const std::string& s) { driverName_ = s; }
    void SetLibraryName(const std::string& s) { libraryName_ = s; }
    void SetVendorLib(const std::string& s) { vendorLib_ = s; }
    void SetGetDriverFunc(const std::string& s) { getDriverFunc_ = s; }

    // Explicit transactions; without one each statement commits on its own
    // (unless AutoCommit turns that off).
    void StartTransaction(const TransactionOptions& options = {});
    void Commit();
    void Rollback();

    // Prepares and executes one statement; returns the rows affected.
    int64_t Execute(const std::string& sql);

    // What the attached server is; empty while closed.
    const ServerInfo& Server() const noexcept { return server_; }
    // Whether the definition lets transactions wait for locks (WaitOnLocks).
    bool WaitsOnLocks() const;

private:
    struct Session;
    class ServerCalls final : public CallWatch {
        void OnGivenUp(const Call& call, unsigned long bound) noexcept override;
    };
    Session& session();
    void lookUpDriver();
    std::string definitionDriverName();

    std::string connectionName_;
    std::string driverName_;
    std::string libraryName_;
    std::string getDriverFunc_;
    std::string vendorLib_;
    bool loadParamsOnConnect_ = false;
    TStringList params_;
    std::string definitionsFile_;
    bool definitionsFileFromSetting_ = false;
    // The DriverName LoadParamsFromFile read last, under that connection
    // name; it serves the open after it when read from definitionsFile_.
    bool driverNameRead_ = false;
    std::string readDriverName_;
    std::string readConnectionName_;
    ServerCalls calls_;
    std::unique_ptr<Session> session_;
    ServerInfo server_;
};

}  // namespace orv
