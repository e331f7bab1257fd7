/*
 * Opens, uses and closes a database connection described by its properties, the definitions file
 * and the drivers file, and tells its steps and failures through TellSql. Open finds the driver,
 * loads it, hands over the options and attaches; session_ is set only once all of that has
 * succeeded, so a null session_ means not open. Transactions and statements reach the driver
 * through session(), which throws in that case. After calls_ has given up a call, Close does
 * nothing and the destructor leaves the session unfreed.
 */
#include "sql_connection.h"

#include "platform/classes/text.h"
#include "platform/os/error.h"
#include "platform/sql/access_layer_settings.h"
#include "platform/sql/connection_options.h"
#include "platform/sql/database_error.h"
#include "platform/sql/definitions_file.h"
#include "platform/sql/driver_connection.h"
#include "platform/sql/driver_library.h"
#include "platform/sql/driver_lookup.h"
#include "platform/sql/sql_facts.h"

namespace orv {

namespace {

using Fact = SqlFact::Kind;

void tell(Fact kind, std::string_view text = {}) noexcept { TellSql({kind, text}); }

// The values of the definition that must never be shown. The user name is
// none: the server's reasons name it, and support needs them.
void tellSecrets(const TStringList& params) {
    for (const char* key : {"Password", "Custom String"}) tell(Fact::Secret, params.Value(key));
}

void tellFailure(Fact kind, std::string_view statement, const std::exception& failure) noexcept {
    // The number is the length of the part of what() that came from outside, so a listener can
    // split the text: with 60 characters and a number of 20, the first 40 are the program's own
    // words.
    TellSql({kind, statement, failure.what(), static_cast<long>(TextFromOutside(failure).size())});
}

// Runs one step of a transaction and tells its outcome.
template <class Step>
void transactionStep(const Step& step, Fact done, Fact failed) {
    // The failure is told and then rethrown as it was, so the caller still sees its kind; the
    // success is told only when step returned normally.
    try {
        step();
    } catch (const std::exception& e) {
        tellFailure(failed, {}, e);
        throw;
    }
    tell(done);
}

}  // namespace

// The loaded driver and its attached connection; the connection goes first.
struct TSQLConnection::Session {
    Session(const DriverChoice& choice, const std::string& entryPoint, const std::string& vendorLib,
            const std::string& errorResourceFile, CallWatch& calls)
        : library(choice, entryPoint, vendorLib, errorResourceFile), connection(library, calls) {}

    // Declared before connection, so built first and destroyed last: freeing the connection still
    // calls into this library.
    DriverLibrary library;
    DriverConnection connection;
};

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner) {
    AccessLayerFile found = LocateDefinitionsFile();
    definitionsFile_ = std::move(found.path);
    definitionsFileFromSetting_ = found.fromSetting;
}

// The session frees the connection and unloads the driver; but not while a
// thread given up may still be inside them.
TSQLConnection::~TSQLConnection() {
    if (calls_.GivenUp()) static_cast<void>(session_.release());
}

void TSQLConnection::ServerCalls::OnGivenUp(const Call& call, unsigned long bound) noexcept {
    // The kind is the one driver_connection.cpp packed into the call. The bound is divided by 1000
    // with the fraction dropped: 90500 is told as 90.
    TellSql({static_cast<Fact>(call.kind), call.text, {}, static_cast<long>(bound / 1000)});
}

void TSQLConnection::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "ConnectionName")
        SetConnectionName(value.asString(name));
    else if (name == "DriverName")
        SetDriverName(value.asString(name));
    else if (name == "LibraryName")
        SetLibraryName(value.asString(name));
    else if (name == "GetDriverFunc")
        SetGetDriverFunc(value.asString(name));
    else if (name == "VendorLib")
        SetVendorLib(value.asString(name));
    else if (name == "LoadParamsOnConnect")
        SetLoadParamsOnConnect(value.asBool(name));
    else if (name == "LoginPrompt")
        value.asBool(name);  // it never asks for a log-in
    else if (name == "Params")
        params_.Assign(value.asLines(name));
    else
        TComponent::SetProperty(name, value);
}

void TSQLConnection::LoadParamsFromFile(const std::string& path) {
    // Cleared before the file is read: if that throws, a driver name from an earlier load cannot
    // serve the next Open.
    driverNameRead_ = false;
    tell(Fact::DefinitionsFile, path);
    params_.Assign(ReadDefinitionSection(path, connectionName_));
    tellSecrets(params_);
    // Paths are compared as text, so another spelling of the same file does not count and Open
    // reads the definition again.
    driverNameRead_ = path == definitionsFile_;
    readDriverName_ = params_.Value("DriverName");
    readConnectionName_ = connectionName_;
}

// The definitions file is read once for an open: the definition just loaded
// from the lookup's own file serves it, whatever was done to the parameters
// since. The per-user setting may name another file, read here.
std::string TSQLConnection::definitionDriverName() {
    // A loaded name serves one open only, and only for the connection it was read for: after
    // loading A and then setting ConnectionName to B, the file is read again.
    const bool read = driverNameRead_ && readConnectionName_ == connectionName_;
    driverNameRead_ = false;
    if (read) return readDriverName_;
    TellSql({Fact::DefinitionsFile, definitionsFile_, {}, 0, definitionsFileFromSetting_});
    TStringList definition;
    definition.Assign(ReadDefinitionSection(definitionsFile_, connectionName_));
    return definition.Value("DriverName");
}

void TSQLConnection::lookUpDriver() {
    const std::string driverName = definitionDriverName();
    const AccessLayerFile drivers = LocateDriversFile();
    TellSql({Fact::DriversFile, drivers.path, {}, 0, drivers.fromSetting});
    // Throws before any of the four members below is assigned, so a failed lookup leaves the
    // earlier driver settings as they were.
    const DriverSettings found = LookUpDriver(driverName, connectionName_, drivers.path);
    driverName_ = found.driverName;
    libraryName_ = found.libraryName;
    vendorLib_ = found.vendorLib;
    getDriverFunc_ = found.getDriverFunc;
}

void TSQLConnection::Open() {
    if (session_) return;
    if (loadParamsOnConnect_) lookUpDriver();
    tell(Fact::Driver, driverName_);
    DriverChoice driver = ChooseDriver(libraryName_);
    TellSql({driver.ownLibrary ? Fact::OwnDriver : Fact::BuiltInDriver, driver.path, getDriverFunc_, 0,
             driver.fileFound});
    tell(Fact::ClientLibrary, vendorLib_);
    const std::string database = ParamValue(params_, "Database");
    tell(Fact::Database, database);
    // Told here as well as on loading, because the parameters can also be set through the Params
    // property, and before the driver gets them, since its failure texts may echo them.
    tellSecrets(params_);
    if (database.empty()) throw Error({"connection ", connectionName_, " names no database"});

    // Kept in a local until the end: a throw from any step below destroys it, which frees the
    // connection and unloads the driver, and session_ stays null.
    auto session = std::make_unique<Session>(driver, getDriverFunc_, vendorLib_,
                                             ParamValue(params_, "ErrorResourceFile"), calls_);
    driver.held = HeldFile();  // the library is loaded: its file may go
    DriverConnection& connection = session->connection;
    for (const DriverOption& o : OptionsBeforeAttach(params_, driverName_)) {
        if (o.isText)
            connection.setText(o.option, o.text);
        else
            connection.setNumber(o.option, o.number);
    }
    connection.attach(database, params_.Value("User_Name"), params_.Value("Password"));
    try {
        // Throws when BlobSize is not a whole number, and by now the connection is attached: hence
        // the detach before the failure goes on. An absent BlobSize is still handed over, as -1.
        connection.setNumber(DBX_OPT_BLOB_SIZE, BlobSizeOption(params_));
    } catch (...) {
        try {
            connection.detach();
        } catch (const Error&) {
            // the connection is freed below either way; the first failure is the one to report
        }
        throw;
    }
    const std::string schema = ParamValue(params_, "User_Name");
    if (!schema.empty()) connection.setText(DBX_OPT_DEFAULT_SCHEMA, schema);
    server_ = connection.server();
    tell(Fact::Server, server_.version);
    session_ = std::move(session);
}

void TSQLConnection::Close() {
    if (!session_ || calls_.GivenUp()) return;
    // Moved out before detaching, so that this object already counts as closed if the detach
    // throws; the local frees the connection and the driver either way.
    const std::unique_ptr<Session> session = std::move(session_);
    server_ = {};
    session->connection.detach();
}

// The orv:: is needed: inside the class the bare name finds this method, which takes no
// parameters.
bool TSQLConnection::WaitsOnLocks() const { return orv::WaitsOnLocks(params_); }

TSQLConnection::Session& TSQLConnection::session() {
    if (!session_) throw Error({"connection ", connectionName_, " is not open"});
    return *session_;
}

void TSQLConnection::StartTransaction(const TransactionOptions& options) {
    // Fetched outside transactionStep, so a connection that is not open throws without being told
    // as a transaction that failed to start. Commit and Rollback do the same.
    DriverConnection& connection = session().connection;
    transactionStep([&] { connection.startTransaction(options); }, Fact::Started, Fact::NotStarted);
}

void TSQLConnection::Commit() {
    DriverConnection& connection = session().connection;
    transactionStep([&] { connection.commit(); }, Fact::Committed, Fact::NotCommitted);
}

void TSQLConnection::Rollback() {
    DriverConnection& connection = session().connection;
    transactionStep([&] { connection.rollback(); }, Fact::RolledBack, Fact::NotRolledBack);
}

int64_t TSQLConnection::Execute(const std::string& sql) {
    const std::string_view statement = trim(sql);  // the component's text ends with a line break
    try {
        // Here session() is inside the try, so a statement on a closed connection is told as not
        // executed. The driver gets sql untrimmed, and the rowset size is read afresh from the
        // parameters for each statement.
        const int64_t rows = session().connection.execute(sql, RowsetSizeOption(params_));
        TellSql({Fact::Executed, statement, {}, static_cast<long>(rows)});
        return rows;
    } catch (const std::exception& e) {
        tellFailure(Fact::NotExecuted, statement, e);
        throw;
    }
}

}  // namespace orv
