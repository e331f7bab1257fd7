// Which driver the connection loads: the access layer's definitions and drivers files.
#include <gtest/gtest.h>

#include "platform/os/executable.h"
#include "platform/sql/access_layer_settings.h"
#include "platform/sql/database_error.h"
#include "recording_fixture.h"
#include "support/heard_sql_facts.h"

namespace orv {
namespace {

using Lines = std::vector<std::string>;
using Fact = SqlFact::Kind;
using test::HeardSqlFacts;
using test::RecordingConnection;

// Drives an open of the SQL connection from ini files and checks which driver it ends up with. The
// caller loads the parameters from a definitions file. The open then takes a driver name from the
// lookup's definitions file, and the library, client library and entry point from that driver's
// section in the drivers file. Tests write both files, create a HeardSqlFacts before the steps it
// must hear, and compare its facts with the calls the recording driver logged. The client library
// name doubles as the log's path, so each log shows which section was used. The later tests break
// one link of the lookup at a time and check where the files are looked for.
TEST_F(RecordingConnection, DriverComesFromTheDefinitionsAndDriversFilesAndOverwritesTheStoredSettings) {
    writeDefinition("Database=db\n");
    // The Interbase section comes first and matches the settings stored below, so an open that
    // used the stored name or simply the first section would show up. The other section is spelled
    // RECORDING while the definition says Recording: the section is matched without regard to
    // case, and the Driver fact keeps the definition's spelling.
    writeDrivers("[Interbase]\nLibraryName=dbexpint.dll\nVendorLib=gds32.dll\nGetDriverFunc=getSQLDriverINTERBASE\n" +
                 driverSection("RECORDING", log));
    TSQLConnection connection(nullptr);
    connection.SetDriverName("Interbase");
    connection.SetLibraryName("dbexpint.dll");
    connection.SetVendorLib("gds32.dll");
    connection.SetGetDriverFunc("getSQLDriverINTERBASE");
    const HeardSqlFacts facts;
    openLikeTheDataModule(connection, definitionsFile);
    EXPECT_EQ(facts.texts(Fact::Driver), Lines{"Recording"});
    const std::vector<HeardSqlFacts::Fact> library = facts.of(Fact::OwnDriver);
    // An assertion rather than an expectation, because the next lines index the first element.
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library[0].text, ORV_RECORDING_DRIVER);
    EXPECT_EQ(library[0].detail, "getSQLDriverRECORDING");
    EXPECT_EQ(facts.texts(Fact::ClientLibrary), Lines{log});
    // The entry point is the first thing logged, so nothing in the driver runs ahead of it.
    EXPECT_EQ(calls().at(0), entryCall());
}

// The definitions file the parameters come from is read once: its definition
// gives the lookup its driver name when it is the lookup's file too.
TEST_F(RecordingConnection, TheLoadedDefinitionGivesTheDriverNameWithoutASecondRead) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    const HeardSqlFacts facts;
    openLikeTheDataModule(connection, definitionsFile);
    // One entry covers both the parameter load and the lookup; a second read of the same file
    // would add a second entry.
    EXPECT_EQ(facts.texts(Fact::DefinitionsFile), Lines{definitionsFile});
    EXPECT_EQ(facts.texts(Fact::DriversFile), Lines{drivers});
    EXPECT_EQ(facts.texts(Fact::Driver), Lines{"Recording"});
}

TEST_F(RecordingConnection, ParametersComeFromTheLoadedFileAndTheDriverNameFromTheLookupsOwnDefinitionsFile) {
    const std::string definitions = dir.file("beside.ini");
    // Nobody has no section in the drivers file, so the open would fail if the lookup took its
    // driver name from the file the parameters came from.
    test::writeBytes(definitions, "[OrvandelConnection]\nDriverName=Nobody\nDatabase=from-definitions\n");
    writeDefinition("Database=from-registry\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    const HeardSqlFacts facts;
    openLikeTheDataModule(connection, definitions);
    EXPECT_EQ(facts.texts(Fact::Driver), Lines{"Recording"});
    // The attach is the third logged call, after the entry point at index 0 and one more call.
    EXPECT_EQ(calls().at(2), "attach from-definitions  ");
    const std::vector<HeardSqlFacts::Fact> read = facts.of(Fact::DefinitionsFile);
    ASSERT_EQ(read.size(), 2u);
    // The facts come in the order of the reads: first the caller's load, then the lookup during
    // the open. The flag tells a file named by the setting from one passed in by the caller.
    EXPECT_EQ(read[0].text, definitions);
    EXPECT_FALSE(read[0].flag);
    EXPECT_EQ(read[1].text, definitionsFile);
    EXPECT_TRUE(read[1].flag) << "named by the per-user setting";
}

TEST_F(RecordingConnection, DefinitionsFileOfTheLookupIsFixedWhenTheComponentIsCreated) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    const std::string beside = dir.file("beside.ini");
    test::writeBytes(beside, "[OrvandelConnection]\nDriverName=Nobody\nDatabase=db\n");
    TSQLConnection connection(nullptr);
    const std::string other = dir.file("other-connections.ini");
    test::writeBytes(other, "[OrvandelConnection]\nDriverName=Missing\n");
    // The setting changes after the first connection was made and before it opens. That connection
    // still looks in the old file; one created from here on looks in the new one.
    definitionsSetting.set(other);
    const HeardSqlFacts facts;
    openLikeTheDataModule(connection, beside);
    EXPECT_EQ(facts.texts(Fact::DefinitionsFile), (Lines{beside, definitionsFile}));
    EXPECT_FALSE(connection.Server().version.empty()) << "open";

    TSQLConnection later(nullptr);
    EXPECT_THROW(openLikeTheDataModule(later, beside), Error);  // Missing has no section in the drivers file
    // The listener keeps collecting across both connections, two reads for each. The failing open
    // has read its definitions file before it finds no section for Missing.
    EXPECT_EQ(facts.texts(Fact::DefinitionsFile), (Lines{beside, definitionsFile, beside, other}));
}

TEST_F(RecordingConnection, BothFilesAreReadAfreshAtEachLaterOpen) {
    const std::string secondLog = dir.file("second.log");
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log) + driverSection("Second", secondLog));
    TSQLConnection connection(nullptr);
    const HeardSqlFacts facts;
    openLikeTheDataModule(connection, definitionsFile);
    // The definition kept from the load served the first open. The open after this close reads the
    // file again, which is how it can see a changed driver name.
    connection.Close();
    EXPECT_FALSE(calls().empty());

    // The definitions file now names another driver.
    test::writeBytes(definitionsFile, "[OrvandelConnection]\nDriverName=Second\nDatabase=ignored\n");
    connection.Open();
    EXPECT_EQ(facts.texts(Fact::Driver), (Lines{"Recording", "Second"}));
    // The first entry is the load, the second the reopen; the first open added none.
    EXPECT_EQ(facts.texts(Fact::DefinitionsFile), (Lines{definitionsFile, definitionsFile}));
    EXPECT_EQ(test::readLines(secondLog).at(2), "attach db  ");  // the parameters stay as loaded
    connection.Close();

    // The drivers file is looked up again, and its setting read again, at each open.
    const std::string thirdLog = dir.file("third.log");
    const std::string otherDrivers = dir.file("other-drivers.ini");
    // The section name stays Second and only its client library differs, so a log in the third
    // file proves that the new drivers file was read. Unlike the definitions setting, this one may
    // change during a connection's life.
    test::writeBytes(otherDrivers, driverSection("Second", thirdLog));
    driversSetting.set(otherDrivers);
    connection.Open();
    EXPECT_EQ(facts.texts(Fact::ClientLibrary), (Lines{log, secondLog, thirdLog}));
    EXPECT_EQ(test::readLines(thirdLog).at(0), "entry " + thirdLog + " ");
}

// Loading the parameters is the caller's (the data module's): an open takes
// them as they stand, and looks up only the driver.
TEST_F(RecordingConnection, TheOpenLoadsNoParameters) {
    writeDefinition("Database=from-registry\nUser_Name=u\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    // The flag makes the open look up its driver through the files. It does not refresh the
    // parameters, so the file's database and user name must not appear below.
    connection.SetLoadParamsOnConnect(true);
    connection.Params().Add("Database=stored");
    connection.Open();
    // Text() ends each line of the list with a carriage return and a line feed, the last one
    // included.
    EXPECT_EQ(connection.Params().Text(), "Database=stored\r\n");
    EXPECT_EQ(calls().at(2), "attach stored  ");
}

TEST_F(RecordingConnection, TheLoadedDefinitionServesTheLookupOnlyUnderItsOwnConnectionName) {
    const std::string secondLog = dir.file("second.log");
    test::writeBytes(definitionsFile,
                    "[OrvandelConnection]\nDriverName=Recording\nDatabase=first\n"
                    "[Other]\nDriverName=Second\nDatabase=second\n");
    writeDrivers(driverSection("Recording", log) + driverSection("Second", secondLog));
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetLoadParamsOnConnect(true);
    const HeardSqlFacts facts;
    connection.LoadParamsFromFile(definitionsFile);
    // Setting the same name again after the load must not discard the loaded definition, so the
    // open below still needs no second read.
    connection.SetConnectionName("OrvandelConnection");
    connection.Open();
    EXPECT_EQ(facts.texts(Fact::DefinitionsFile), Lines{definitionsFile});
    EXPECT_EQ(calls().at(2), "attach first  ");
    connection.Close();

    connection.LoadParamsFromFile(definitionsFile);
    // The definition was loaded under OrvandelConnection, so the new name makes the lookup read
    // the file again and find the driver Second in the section Other.
    connection.SetConnectionName("Other");
    connection.Open();
    // Three reads in all: the first load, the second load, and the lookup under the changed name.
    EXPECT_EQ(facts.texts(Fact::DefinitionsFile), (Lines{definitionsFile, definitionsFile, definitionsFile}));
    EXPECT_EQ(test::readLines(secondLog).at(2), "attach first  ");  // the parameters stay as loaded
}

TEST_F(RecordingConnection, WithLoadParamsOnConnectOffTheStoredDriverServesAndNoFileIsRead) {
    // Both settings point at files that do not exist, so an attempt to read either would fail the
    // open. The load flag is not touched in this test, which therefore relies on it being off in a
    // new connection.
    definitionsSetting.set(dir.file("missing-connections.ini"));
    driversSetting.set(dir.file("missing-drivers.ini"));
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetDriverName("Recording");
    connection.SetLibraryName(ORV_RECORDING_DRIVER);
    connection.SetVendorLib(log);
    connection.SetGetDriverFunc("getSQLDriverRECORDING");
    connection.Params().Add("Database=db");
    const HeardSqlFacts facts;
    connection.Open();
    EXPECT_FALSE(connection.Server().version.empty()) << "open";
    EXPECT_EQ(calls().at(2), "attach db  ");
    EXPECT_TRUE(facts.of(Fact::DefinitionsFile).empty());
    EXPECT_TRUE(facts.of(Fact::DriversFile).empty());
}

TEST_F(RecordingConnection, LoadParamsFromFileReplacesTheWholeList) {
    writeDefinition("Database=db\n");
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    // RoleName has no counterpart in the file, so it would survive if the load merged its lines
    // into the list instead of replacing it.
    connection.Params().Assign({"DriverName=Interbase", "Database=C:\\X.FDB", "RoleName=RoleName"});
    connection.LoadParamsFromFile(definitionsFile);
    EXPECT_EQ(connection.Params().Text(), "DriverName=Recording\r\nDatabase=db\r\n");

    // A file without the connection's section is no error and leaves an empty list; a missing
    // file, tried last, throws.
    test::writeBytes(definitionsFile, "[Else]\nDatabase=x\n");
    connection.LoadParamsFromFile(definitionsFile);
    EXPECT_EQ(connection.Params().Text(), "");

    EXPECT_THROW(connection.LoadParamsFromFile(dir.file("missing.ini")), Error);
}

// One broken step of the lookup. The name also becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct LookupFailure {
    const char* name;
    std::string definitions;  // dbxconnections.ini; "-" for none
    std::string drivers;      // dbxdrivers.ini; "-" for none; LOG stands for the log's path
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LookupFailure& c) { return out << c.name; }

const std::string kDefinition = "[OrvandelConnection]\nDriverName=Recording\nDatabase=db\n";
// Stops short of the GetDriverFunc line, so that each case can add a good one, a bad one or none.
const std::string kDriverStart = "[Recording]\nLibraryName=" ORV_RECORDING_DRIVER "\nVendorLib=LOG\n";

// The strings above must stay above this table: objects in one source file are initialised in
// order of definition, and the cases copy them. The last two cases name a library that is not this
// program's own, so the built-in driver would serve, and it does not answer to
// getSQLDriverRECORDING.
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
    test::writeBytes(definitionsFile, c.definitions);
    if (c.drivers != "-") {
        std::string text = c.drivers;
        // The log's path is known only at run time, hence the placeholder. Only the first LOG is
        // replaced, so a case can use it once and nothing before it, the library path included,
        // may contain those letters. A case without it is written unchanged.
        const size_t at = text.find("LOG");
        if (at != std::string::npos) text.replace(at, 3, log);
        writeDrivers(text);
    }
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OrvandelConnection");
    connection.SetLoadParamsOnConnect(true);
    // Kept outside the expected throw: the load has to succeed in every case, even where the
    // section is absent and the list ends up empty. The failure must come from the open.
    connection.LoadParamsFromFile(definitionsFile);
    EXPECT_THROW(connection.Open(), Error);
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
    // The log need not be empty, since a case may get as far as the entry point. Searching from
    // position 0 only matches a call that begins with attach.
    for (const std::string& call : calls()) EXPECT_EQ(call.rfind("attach", 0), std::string::npos) << call;
}

INSTANTIATE_TEST_SUITE_P(Rules, DriverLookupFailure, ::testing::ValuesIn(kLookupFailures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecordingConnection, MissingDefinitionsFileOfTheLookupFailsTheOpen) {
    const std::string definitions = dir.file("beside.ini");
    test::writeBytes(definitions, kDefinition);
    // Must come before the connection is created, because the lookup's file is fixed at that
    // moment. The parameters still load from beside.ini, which names a usable driver but is no
    // fallback for the lookup.
    definitionsSetting.set(dir.file("missing.ini"));
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    EXPECT_THROW(openLikeTheDataModule(connection, definitions), Error);
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
    EXPECT_TRUE(calls().empty());
}

TEST_F(RecordingConnection, RefusingEntryPointGivesItsText) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log, "getSQLDriverREFUSING"));
    TSQLConnection connection(nullptr);
    try {
        openLikeTheDataModule(connection, definitionsFile);
        FAIL() << "the open succeeded";
    } catch (const DatabaseError& e) {
        // The part after the colon is the driver's own text. It names the log because that path
        // was given as the client library. Another type of exception would escape the handler and
        // fail the test.
        EXPECT_EQ(std::string(e.what()), "driver entry point getSQLDriverREFUSING failed: cannot load " + log);
    }
}

TEST(AccessLayerSettings, WithoutTheSettingsBothFilesLieBesideTheExecutable) {
    const std::string folder = folderOf(executablePath());
    // Runs once with the variables unset and once with them empty; an empty value counts as no
    // setting.
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        test::ScopedEnv definitionsFile("ORV_DBX_CONNECTION_REGISTRY_FILE", value);
        test::ScopedEnv drivers("ORV_DBX_DRIVER_REGISTRY_FILE", value);
        EXPECT_EQ(LocateDefinitionsFile().path, folder + "dbxconnections.ini");
        EXPECT_EQ(LocateDriversFile().path, folder + "dbxdrivers.ini");
        // The lookup of a connection made now reads that file (none is there).
        TSQLConnection connection(nullptr);
        connection.SetLoadParamsOnConnect(true);
        connection.Params().Add("Database=db");
        const test::HeardSqlFacts facts;
        EXPECT_THROW(connection.Open(), Error);
        // The fact is heard although the file is not there, so a failed open still tells where it
        // looked.
        EXPECT_EQ(facts.texts(SqlFact::Kind::DefinitionsFile), Lines{folder + "dbxconnections.ini"});
    }
}

TEST(AccessLayerSettings, EachSettingNamesItsOwnFile) {
    test::ScopedEnv definitionsFile("ORV_DBX_CONNECTION_REGISTRY_FILE", std::string("/x/conn.ini"));
    test::ScopedEnv drivers("ORV_DBX_DRIVER_REGISTRY_FILE", std::string("/y/drv.ini"));
    EXPECT_EQ(LocateDefinitionsFile().path, "/x/conn.ini");
    EXPECT_EQ(LocateDriversFile().path, "/y/drv.ini");
    // The settings are asked for by name and answered from the two environment variables; an
    // unknown name gives an empty string instead of an error. The paths need not exist, as nothing
    // is opened here.
    EXPECT_EQ(ReadAccessLayerSetting("Connection Registry File"), "/x/conn.ini");
    EXPECT_EQ(ReadAccessLayerSetting("Driver Registry File"), "/y/drv.ini");
    EXPECT_EQ(ReadAccessLayerSetting("Something Else"), "");
}

}  // namespace
}  // namespace orv
