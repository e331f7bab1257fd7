// Which driver the connection loads: the access layer's registry files.
#include <gtest/gtest.h>

#include "platform/os/executable.h"
#include "platform/sql/access_layer_settings.h"
#include "platform/sql/database_error.h"
#include "recording_fixture.h"

namespace orv {
namespace {

using Lines = std::vector<std::string>;
using test::RecordingConnection;

TEST_F(RecordingConnection, DriverComesFromTheRegistryFilesAndOverwritesTheStoredSettings) {
    writeDefinition("Database=db\n");
    writeDrivers("[Interbase]\nLibraryName=dbexpint.dll\nVendorLib=gds32.dll\nGetDriverFunc=getSQLDriverINTERBASE\n" +
                 driverSection("RECORDING", log));
    TSQLConnection connection(nullptr);
    connection.SetDriverName("Interbase");
    connection.SetLibraryName("dbexpint.dll");
    connection.SetVendorLib("gds32.dll");
    connection.SetGetDriverFunc("getSQLDriverINTERBASE");
    openLikeTheDataModule(connection, connections);
    EXPECT_EQ(connection.DriverName(), "Recording");
    EXPECT_EQ(connection.LibraryName(), ORV_RECORDING_DRIVER);
    EXPECT_EQ(connection.VendorLib(), log);
    EXPECT_EQ(connection.GetDriverFunc(), "getSQLDriverRECORDING");
    EXPECT_EQ(calls().at(0), entryCall());
}

TEST_F(RecordingConnection, ParametersComeFromTheDefinitionsFileAndTheDriverNameFromTheConnectionRegistryFile) {
    const std::string definitions = dir.file("beside.ini");
    test::writeBytes(definitions, "[OrvandelConnection]\nDriverName=Nobody\nDatabase=from-definitions\n");
    writeDefinition("Database=from-registry\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    openLikeTheDataModule(connection, definitions);
    EXPECT_EQ(connection.DriverName(), "Recording");
    EXPECT_EQ(calls().at(2), "attach from-definitions  ");
}

TEST_F(RecordingConnection, ConnectionRegistryFileIsFixedWhenTheComponentIsCreated) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    const std::string other = dir.file("other-connections.ini");
    test::writeBytes(other, "[OrvandelConnection]\nDriverName=Missing\n");
    connectionsSetting.set(other);
    EXPECT_EQ(connection.ConnectionsFileName(), connections);
    openLikeTheDataModule(connection, connections);
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(TSQLConnection(nullptr).ConnectionsFileName(), other);
}

TEST_F(RecordingConnection, BothRegistryFilesAreReadAfreshAtEachOpen) {
    const std::string secondLog = dir.file("second.log");
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log) + driverSection("Second", secondLog));
    TSQLConnection connection(nullptr);
    openLikeTheDataModule(connection, connections);
    connection.Close();
    EXPECT_FALSE(calls().empty());

    // The connection registry file now names another driver.
    test::writeBytes(connections, "[OrvandelConnection]\nDriverName=Second\nDatabase=ignored\n");
    connection.Open();
    EXPECT_EQ(connection.DriverName(), "Second");
    EXPECT_EQ(test::readLines(secondLog).at(2), "attach db  ");  // the parameters stay as loaded
    connection.Close();

    // The driver registry file is looked up again, and its setting read again, at each open.
    const std::string thirdLog = dir.file("third.log");
    const std::string otherDrivers = dir.file("other-drivers.ini");
    test::writeBytes(otherDrivers, driverSection("Second", thirdLog));
    driversSetting.set(otherDrivers);
    connection.Open();
    EXPECT_EQ(connection.VendorLib(), thirdLog);
    EXPECT_EQ(test::readLines(thirdLog).at(0), "entry " + thirdLog + " ");
}

TEST_F(RecordingConnection, WithoutLoadedParametersTheOpenLoadsThemFromTheConnectionRegistryFile) {
    writeDefinition("Database=from-registry\nUser_Name=u\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetLoadParamsOnConnect(true);
    connection.Params().Add("Database=stored");
    connection.Open();
    EXPECT_TRUE(connection.ParamsLoaded());
    EXPECT_EQ(connection.Params().Value("Database"), "from-registry");
    EXPECT_EQ(calls().at(2), "attach from-registry u ");
}

TEST_F(RecordingConnection, ANewConnectionNameUnmarksTheLoadedParametersButTheSameNameDoesNot) {
    test::writeBytes(connections,
                    "[OrvandelConnection]\nDriverName=Recording\nDatabase=first\n"
                    "[Other]\nDriverName=Recording\nDatabase=second\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetLoadParamsOnConnect(true);
    connection.LoadParamsFromFile(connections);
    connection.SetConnectionName("OrvandelConnection");
    EXPECT_TRUE(connection.ParamsLoaded());
    connection.SetConnectionName("Other");
    EXPECT_FALSE(connection.ParamsLoaded());
    connection.Open();
    EXPECT_EQ(calls().at(2), "attach second  ");
}

TEST_F(RecordingConnection, WithLoadParamsOnConnectOffTheStoredDriverServesAndNoFileIsRead) {
    connectionsSetting.set(dir.file("missing-connections.ini"));
    driversSetting.set(dir.file("missing-drivers.ini"));
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetDriverName("Recording");
    connection.SetLibraryName(ORV_RECORDING_DRIVER);
    connection.SetVendorLib(log);
    connection.SetGetDriverFunc("getSQLDriverRECORDING");
    connection.Params().Add("Database=db");
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(calls().at(2), "attach db  ");
}

TEST_F(RecordingConnection, LoadParamsFromFileReplacesTheWholeList) {
    writeDefinition("Database=db\n");
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.Params().Assign({"DriverName=Interbase", "Database=C:\\X.FDB", "RoleName=RoleName"});
    EXPECT_FALSE(connection.ParamsLoaded());
    connection.LoadParamsFromFile(connections);
    EXPECT_TRUE(connection.ParamsLoaded());
    EXPECT_EQ(connection.Params().Lines(), (Lines{"DriverName=Recording", "Database=db"}));

    test::writeBytes(connections, "[Else]\nDatabase=x\n");
    connection.LoadParamsFromFile(connections);
    EXPECT_EQ(connection.Params().Count(), 0u);

    EXPECT_THROW(connection.LoadParamsFromFile(dir.file("missing.ini")), Error);
}

struct LookupFailure {
    const char* name;
    std::string connections;  // dbxconnections.ini; "-" for none
    std::string drivers;      // dbxdrivers.ini; "-" for none; LOG stands for the log's path
};

std::ostream& operator<<(std::ostream& out, const LookupFailure& c) { return out << c.name; }

const std::string kDefinition = "[OrvandelConnection]\nDriverName=Recording\nDatabase=db\n";
const std::string kDriverStart = "[Recording]\nLibraryName=" ORV_RECORDING_DRIVER "\nVendorLib=LOG\n";

const LookupFailure kLookupFailures[] = {
    {"NoDriverNameLine", "[OrvandelConnection]\nDatabase=db\n", kDriverStart + "GetDriverFunc=getSQLDriverRECORDING\n"},
    {"EmptyDriverName", "[OrvandelConnection]\nDriverName=\nDatabase=db\n",
     kDriverStart + "GetDriverFunc=getSQLDriverRECORDING\n"},
    {"NoDefinitionSection", "[Other]\nDriverName=Recording\nDatabase=db\n",
     kDriverStart + "GetDriverFunc=getSQLDriverRECORDING\n"},
    {"NoDriverRegistryFile", kDefinition, "-"},
    {"NoSectionForTheDriver", kDefinition, "[Interbase]\nLibraryName=" ORV_RECORDING_DRIVER "\nVendorLib=LOG\n"},
    {"EmptyLibraryName", kDefinition, "[Recording]\nLibraryName=\nVendorLib=LOG\nGetDriverFunc=getSQLDriverRECORDING\n"},
    {"NoLibraryNameLine", kDefinition, "[Recording]\nVendorLib=LOG\nGetDriverFunc=getSQLDriverRECORDING\n"},
    {"EmptyClientLibraryName", kDefinition,
     "[Recording]\nLibraryName=" ORV_RECORDING_DRIVER "\nVendorLib=\nGetDriverFunc=getSQLDriverRECORDING\n"},
    {"NoEntryPointLine", kDefinition, kDriverStart},
    {"EmptyEntryPoint", kDefinition, kDriverStart + "GetDriverFunc=\n"},
    {"EntryPointNotExported", kDefinition, kDriverStart + "GetDriverFunc=getSQLDriverNOBODY\n"},
    {"EntryPointRefuses", kDefinition, kDriverStart + "GetDriverFunc=getSQLDriverREFUSING\n"},
    {"LibraryNotLoadable", kDefinition,
     "[Recording]\nLibraryName=/nonexistent/libdbexpint.so\nVendorLib=LOG\nGetDriverFunc=getSQLDriverRECORDING\n"},
    {"LibraryWithoutTheEntryPoint", kDefinition,
     "[Recording]\nLibraryName=libm.so.6\nVendorLib=LOG\nGetDriverFunc=getSQLDriverRECORDING\n"},
};

class DriverLookupFailure : public test::RecordingConnection, public ::testing::WithParamInterface<LookupFailure> {};

TEST_P(DriverLookupFailure, FailsTheOpenBeforeAttaching) {
    const LookupFailure& c = GetParam();
    test::writeBytes(connections, c.connections);
    if (c.drivers != "-") {
        std::string text = c.drivers;
        const size_t at = text.find("LOG");
        if (at != std::string::npos) text.replace(at, 3, log);
        writeDrivers(text);
    }
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetLoadParamsOnConnect(true);
    connection.LoadParamsFromFile(connections);
    EXPECT_THROW(connection.Open(), Error);
    EXPECT_FALSE(connection.Connected());
    for (const std::string& call : calls()) EXPECT_EQ(call.rfind("attach", 0), std::string::npos) << call;
}

INSTANTIATE_TEST_SUITE_P(Rules, DriverLookupFailure, ::testing::ValuesIn(kLookupFailures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecordingConnection, MissingConnectionRegistryFileFailsTheOpen) {
    const std::string definitions = dir.file("beside.ini");
    test::writeBytes(definitions, kDefinition);
    connectionsSetting.set(dir.file("missing.ini"));
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    EXPECT_THROW(openLikeTheDataModule(connection, definitions), Error);
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(calls().empty());
}

TEST_F(RecordingConnection, RefusingEntryPointGivesItsText) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log, "getSQLDriverREFUSING"));
    TSQLConnection connection(nullptr);
    try {
        openLikeTheDataModule(connection, connections);
        FAIL() << "the open succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.driverText(), "cannot load " + log);
    }
}

TEST(AccessLayerSettings, WithoutTheSettingsBothFilesLieBesideTheExecutable) {
    const std::string folder = folderOf(executablePath());
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        test::ScopedEnv connections("ORV_DBX_CONNECTION_REGISTRY_FILE", value);
        test::ScopedEnv drivers("ORV_DBX_DRIVER_REGISTRY_FILE", value);
        EXPECT_EQ(LocateConnectionsFile().path, folder + "dbxconnections.ini");
        EXPECT_EQ(LocateDriversFile().path, folder + "dbxdrivers.ini");
        EXPECT_EQ(TSQLConnection(nullptr).ConnectionsFileName(), folder + "dbxconnections.ini");
    }
}

TEST(AccessLayerSettings, EachSettingNamesItsOwnFile) {
    test::ScopedEnv connections("ORV_DBX_CONNECTION_REGISTRY_FILE", std::string("/x/conn.ini"));
    test::ScopedEnv drivers("ORV_DBX_DRIVER_REGISTRY_FILE", std::string("/y/drv.ini"));
    EXPECT_EQ(LocateConnectionsFile().path, "/x/conn.ini");
    EXPECT_EQ(LocateDriversFile().path, "/y/drv.ini");
    EXPECT_EQ(ReadAccessLayerSetting("Connection Registry File"), "/x/conn.ini");
    EXPECT_EQ(ReadAccessLayerSetting("Driver Registry File"), "/y/drv.ini");
    EXPECT_EQ(ReadAccessLayerSetting("Something Else"), "");
}

}  // namespace
}  // namespace orv
