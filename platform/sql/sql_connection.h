// The database connection component.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/sql/driver_connection.h"
#include "platform/sql/transaction_options.h"

namespace orv {

// Connects through the driver named by the access layer's definitions files
// (DriverLibrary: the library when it is this program's own, otherwise the
// driver built in). Every failing operation throws orv::Error (a DatabaseError when the
// driver refused). Never asks for a log-in, whatever LoginPrompt holds.
class TSQLConnection : public TComponent {
public:
    // Reads where the connections file is, once, here.
    explicit TSQLConnection(TComponent* owner);
    ~TSQLConnection() override;

    const char* ClassName() const override { return "TSQLConnection"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;

    // Opens: with LoadParamsOnConnect on, loads the parameters from the
    // connections file unless they are loaded already, and looks the driver
    // up in the connections and drivers files (overwriting the driver settings);
    // otherwise uses the driver settings as they stand. Then loads the driver,
    // hands it the options and attaches. Does nothing when already open.
    void Open();
    // A plain disconnect, with no commit or rollback of its own; unloads the
    // driver. Does nothing when closed.
    void Close();
    bool Connected() const noexcept { return session_ != nullptr; }

    TStringList& Params() noexcept { return params_; }
    const TStringList& Params() const noexcept { return params_; }
    // Replaces the whole parameter list with the lines of the ConnectionName
    // section of that definitions file and marks them as loaded. Throws when
    // the file cannot be read.
    void LoadParamsFromFile(const std::string& path);
    bool ParamsLoaded() const noexcept { return paramsLoaded_; }

    // A different name unmarks the loaded parameters; the same name changes nothing.
    void SetConnectionName(const std::string& name);
    const std::string& ConnectionName() const noexcept { return connectionName_; }
    void SetLoadParamsOnConnect(bool on) noexcept { loadParamsOnConnect_ = on; }
    bool LoadParamsOnConnect() const noexcept { return loadParamsOnConnect_; }

    void SetDriverName(const std::string& s) { driverName_ = s; }
    const std::string& DriverName() const noexcept { return driverName_; }
    void SetLibraryName(const std::string& s) { libraryName_ = s; }
    const std::string& LibraryName() const noexcept { return libraryName_; }
    void SetVendorLib(const std::string& s) { vendorLib_ = s; }
    const std::string& VendorLib() const noexcept { return vendorLib_; }
    void SetGetDriverFunc(const std::string& s) { getDriverFunc_ = s; }
    const std::string& GetDriverFunc() const noexcept { return getDriverFunc_; }

    // The connections file fixed at creation.
    const std::string& ConnectionsFileName() const noexcept { return connectionsFile_; }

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
    Session& session();

    std::string connectionName_;
    std::string driverName_;
    std::string libraryName_;
    std::string getDriverFunc_;
    std::string vendorLib_;
    bool loadParamsOnConnect_ = false;
    bool paramsLoaded_ = false;
    TStringList params_;
    std::string connectionsFile_;
    bool connectionsFileFromSetting_ = false;
    std::unique_ptr<Session> session_;
    ServerInfo server_;
};

}  // namespace orv
