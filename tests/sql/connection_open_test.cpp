// What the connection hands the driver when it opens, and when it closes.
#include <gtest/gtest.h>

#include "platform/sql/connection_options.h"
#include "platform/sql/database_error.h"
#include "recording_fixture.h"

namespace orv {
namespace {

using Lines = std::vector<std::string>;
using test::numberOption;
using test::RecordingConnection;
using test::textOption;

// One row of the table. The expected log is split around the attach because some options go to the
// driver before it and others after it; the test joins the parts again as entry, create,
// beforeAttach, attach, afterAttach.
struct OptionsCase {
    const char* name;
    std::string body;      // the definition's lines after DriverName
    Lines beforeAttach;    // option calls between create and attach, in order
    std::string attach;    // the attach call
    Lines afterAttach;     // option calls right after it
    // Expected inside the entry call, not as an option. Rows that leave it out expect an entry
    // call with an empty name, the same as for an empty ErrorResourceFile line.
    std::string errorResourceFile = "";
};

// Lets a failing test print the row's name; without it GoogleTest would dump the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& out, const OptionsCase& c) { return out << c.name; }

// The attach text is database, user and password joined by single spaces, so two trailing spaces
// mean both are empty, and "attach first one " has a user but no password. Options follow a fixed
// order, not the definition's: TextOptionsInOrder lists ServerCharSet first, yet the host name is
// handed first and the character set last. An empty value hands no option, while a switch with a
// value other than true hands 0. The blob size goes out even when not given, as -1. The default
// schema follows it only when there is a user name.
const OptionsCase kOptionsCases[] = {
    {"DatabaseOnly", "Database=/data/a.fdb\n", {}, "attach /data/a.fdb  ", {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"EmptyValuesAreNotHanded",
     "Database=db\nHostName=\nRoleName=\nServer Port=\nCustom String=\nServerCharSet=  \nWaitOnLocks=\n"
     "CommitRetain=\nAutoCommit=\nBlockingMode=\nOS Authentication=\nMultiple Transaction=\nTrim Char=\n"
     "Interbase TransIsolation=\nRecording TransIsolation=\nSQLDialect=\nConnection Timeout=\nBlobSize=\n"
     "User_Name=\nPassword=\nErrorResourceFile=\n",
     {},
     "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"TextOptionsInOrder",
     "ServerCharSet=WIN1252\nCustom String=a b\nServer Port=3050\nRoleName=RoleName\nHostName=127.0.0.1\nDatabase=db\n",
     {textOption(DBX_OPT_HOST_NAME, "127.0.0.1"), textOption(DBX_OPT_ROLE_NAME, "RoleName"),
      textOption(DBX_OPT_SERVER_PORT, "3050"), textOption(DBX_OPT_CUSTOM_STRING, "a b"),
      textOption(DBX_OPT_SERVER_CHARSET, "WIN1252")},
     "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"SwitchesAreOnOnlyForTrueInAnyCase",
     "Database=db\nWaitOnLocks=True\nCommitRetain=False\nAutoCommit=tRUE\nBlockingMode=1\n"
     "OS Authentication=yes\nMultiple Transaction=TRUE\nTrim Char=on\n",
     {numberOption(DBX_OPT_WAIT_ON_LOCKS, 1), numberOption(DBX_OPT_COMMIT_RETAIN, 0),
      numberOption(DBX_OPT_AUTOCOMMIT, 1), numberOption(DBX_OPT_BLOCKING_MODE, 0),
      numberOption(DBX_OPT_OS_AUTHENTICATION, 0), numberOption(DBX_OPT_MULTIPLE_TRANSACTION, 1),
      numberOption(DBX_OPT_TRIM_CHAR, 0)},
     "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"AutoCommitOffForAnythingButTrue", "Database=db\nAutoCommit=False\n", {numberOption(DBX_OPT_AUTOCOMMIT, 0)},
     "attach db  ", {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"IsolationRepeatableRead", "Database=db\nRecording TransIsolation=RepeatableRead\n",
     {numberOption(DBX_OPT_ISOLATION, DBX_ISO_REPEATABLE_READ)}, "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"IsolationDirtyReadAnyCase", "Database=db\nrecording transisolation=DIRTYread\n",
     {numberOption(DBX_OPT_ISOLATION, DBX_ISO_DIRTY_READ)}, "attach db  ", {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"IsolationStoredSpellingIsReadCommitted", "Database=db\nRecording TransIsolation=ReadCommited\n",
     {numberOption(DBX_OPT_ISOLATION, DBX_ISO_READ_COMMITTED)}, "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"IsolationOtherValueIsReadCommitted", "Database=db\nRecording TransIsolation=Snapshot\n",
     {numberOption(DBX_OPT_ISOLATION, DBX_ISO_READ_COMMITTED)}, "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"IsolationOfAnotherDriverIgnored", "Database=db\nInterbase TransIsolation=RepeatableRead\n", {},
     "attach db  ", {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"WholeNumbers", "Database=db\nConnection Timeout=-5\nSQLDialect=+1\n",
     {numberOption(DBX_OPT_SQL_DIALECT, 1), numberOption(DBX_OPT_CONNECT_TIMEOUT, -5)}, "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"BlobSizeAfterAttaching", "Database=db\nBlobSize=64\n", {}, "attach db  ", {numberOption(DBX_OPT_BLOB_SIZE, 64)}},
    {"UserAndPasswordAndDefaultSchema", "Database=db\nUser_Name=sysdba\nPassword=secret\n", {},
     "attach db sysdba secret", {numberOption(DBX_OPT_BLOB_SIZE, -1), textOption(DBX_OPT_DEFAULT_SCHEMA, "sysdba")}},
    {"ErrorResourceFileGoesToTheEntryPoint", "Database=db\nErrorResourceFile=errors.res\n", {}, "attach db  ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1)}, "errors.res"},
    {"OtherKeysChangeNothing", "Database=db\nLocaleCode=0000\nFoo=bar\nRecording=x\nInterbase=y\nno equals sign\n",
     {}, "attach db  ", {numberOption(DBX_OPT_BLOB_SIZE, -1)}},
    {"FirstOfRepeatedKeysCountsWhateverItsCase",
     "DATABASE=first\nDatabase=second\nsqldialect=1\nSQLDialect=3\nWAITONLOCKS=False\nWaitOnLocks=True\n"
     "USER_NAME=one\nUser_Name=two\n",
     {numberOption(DBX_OPT_WAIT_ON_LOCKS, 0), numberOption(DBX_OPT_SQL_DIALECT, 1)},
     "attach first one ",
     {numberOption(DBX_OPT_BLOB_SIZE, -1), textOption(DBX_OPT_DEFAULT_SCHEMA, "one")}},
    {"TheStoredShapeOfADefinition",
     "Database=C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB\nRoleName=RoleName\nUser_Name=sysdba\nPassword=masterkey\n"
     "ServerCharSet=\nSQLDialect=3\nBlobSize=-1\nCommitRetain=False\nWaitOnLocks=True\nErrorResourceFile=\n"
     "LocaleCode=0000\nRecording TransIsolation=ReadCommited\nTrim Char=False\n",
     {textOption(DBX_OPT_ROLE_NAME, "RoleName"), numberOption(DBX_OPT_WAIT_ON_LOCKS, 1),
      numberOption(DBX_OPT_COMMIT_RETAIN, 0), numberOption(DBX_OPT_TRIM_CHAR, 0),
      numberOption(DBX_OPT_ISOLATION, DBX_ISO_READ_COMMITTED), numberOption(DBX_OPT_SQL_DIALECT, 3)},
     "attach C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB sysdba masterkey",
     {numberOption(DBX_OPT_BLOB_SIZE, -1), textOption(DBX_OPT_DEFAULT_SCHEMA, "sysdba")}},
};

// RecordingConnection is already a test fixture, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class OpenOptions : public test::RecordingConnection, public ::testing::WithParamInterface<OptionsCase> {};

// Both files have to be written before the open, which reads them. One log covers open and close,
// so the close is checked as an addition to the same expected list.
TEST_P(OpenOptions, HandedInOrderThenDisconnectedOnClose) {
    const OptionsCase& c = GetParam();
    writeDefinition(c.body);
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    openLikeTheDataModule(connection, definitionsFile);
    // The server version serves as the sign of an open connection: filled after the open, empty
    // again after the close.
    EXPECT_FALSE(connection.Server().version.empty()) << "open";

    // For UserAndPasswordAndDefaultSchema this builds five lines: entry, create, "attach db sysdba
    // secret", blob size -1, default schema sysdba.
    Lines expected{entryCall(c.errorResourceFile), "create"};
    expected.insert(expected.end(), c.beforeAttach.begin(), c.beforeAttach.end());
    expected.push_back(c.attach);
    expected.insert(expected.end(), c.afterAttach.begin(), c.afterAttach.end());
    // Compares the full list, so an extra, missing or swapped call fails as much as a wrong value.
    EXPECT_EQ(calls(), expected);

    connection.Close();
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
    // Closing undoes the open in reverse: detach answers attach, free answers create, and release
    // comes last, once nothing made by the driver is still in use.
    for (const char* call : {"detach", "free", "release"}) expected.push_back(call);
    EXPECT_EQ(calls(), expected);
}

// The row name becomes the end of the test name, so it must be unique in the table and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Rules, OpenOptions, ::testing::ValuesIn(kOptionsCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A definition whose open must throw, with the cleanup that has to follow. An empty call list
// means the open failed before the driver was loaded.
struct FailureCase {
    const char* name;
    std::string body;
    Lines calls;  // every call the driver saw, the failed open included
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

// Cleanup depends on how far the open got. A bad SQLDialect or Connection Timeout fails between
// create and attach, so free and release follow without detach. BlobSize is read only after
// attaching, so a bad one needs detach as well. A refused log-in shows the attach but no detach,
// as nothing was attached. The dialect 4294967299 is 2^32 + 3: cut to 32 bits it would pass as
// dialect 3, so it must be refused instead.
const FailureCase kFailureCases[] = {
    {"SQLDialectNotAWholeNumber", "Database=db\nSQLDialect=3.0\n", {"entry", "create", "free", "release"}},
    {"SQLDialectOutOfRange", "Database=db\nSQLDialect=4294967299\n", {"entry", "create", "free", "release"}},
    {"ConnectionTimeoutNotAWholeNumber", "Database=db\nConnection Timeout=10s\n",
     {"entry", "create", "free", "release"}},
    {"ConnectionTimeoutSignOnly", "Database=db\nConnection Timeout=-\n", {"entry", "create", "free", "release"}},
    {"BlobSizeNotAWholeNumberDetachesAfterAttaching", "Database=db\nUser_Name=u\nPassword=p\nBlobSize=all\n",
     {"entry", "create", "attach db u p", "detach", "free", "release"}},
    {"BlobSizeFractionDetachesAfterAttaching", "Database=db\nBlobSize=1.5\n",
     {"entry", "create", "attach db  ", "detach", "free", "release"}},
    {"NoDatabaseLoadsNoDriver", "User_Name=sysdba\n", {}},
    {"EmptyDatabaseLoadsNoDriver", "Database=\n", {}},
    {"RefusedLogIn", "Database=refuse\nUser_Name=sysdba\nPassword=secret\n",
     {"entry", "create", "attach refuse sysdba secret", "free", "release"}},
};

class OpenFailure : public test::RecordingConnection, public ::testing::WithParamInterface<FailureCase> {};

// The log is read while the connection still exists, so the cleanup calls must come from the
// failed open itself and not from the destructor.
TEST_P(OpenFailure, ThrowsAndLeavesItClosed) {
    const FailureCase& c = GetParam();
    writeDefinition(c.body);
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    // Also accepts classes derived from Error, so one check serves bad values, a missing database
    // and a driver's refusal.
    EXPECT_THROW(openLikeTheDataModule(connection, definitionsFile), Error);
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
    Lines seen = calls();
    // Cuts the entry line to its first word, since its details don't matter here. The empty check
    // protects front() in the rows that load no driver, and rfind from position 0 matches only at
    // the start of the line.
    if (!seen.empty() && seen.front().rfind("entry ", 0) == 0) seen.front() = "entry";
    EXPECT_EQ(seen, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Rules, OpenFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Uses try and catch instead of EXPECT_THROW because the message itself is compared.
TEST_F(RecordingConnection, RefusedLogInCarriesTheDriverTextWithoutThePassword) {
    writeDefinition("Database=refuse\nUser_Name=sysdba\nPassword=s3cr3t\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    try {
        openLikeTheDataModule(connection, definitionsFile);
        // Without this an open that wrongly succeeds would skip the catch block and pass.
        FAIL() << "the open succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "attaching failed (result 1): user sysdba refused");
        // Stands apart from the exact comparison, so the rule about the password holds whatever
        // the wording of the message.
        EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
    }
}

// A failed open must leave the object reusable. BlobSize=x fails after the attach, so the first
// try also has to detach and free before the second can start afresh.
TEST_F(RecordingConnection, OpenAgainAfterAFailedOpenWorks) {
    writeDefinition("Database=db\nBlobSize=x\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    EXPECT_THROW(openLikeTheDataModule(connection, definitionsFile), Error);
    // Drops the bad BlobSize. The second open must use these parameters and not read the
    // definition again, or it would attach to db and fail once more.
    connection.Params().Clear();
    connection.Params().Add("Database=db2");
    connection.Open();
    EXPECT_FALSE(connection.Server().version.empty()) << "open";
    // The log holds both attempts, so the attach is counted from the end. With no user name only
    // the blob size option follows it, which makes the attach the last but one.
    EXPECT_EQ(calls().at(calls().size() - 2), "attach db2  ");
}

// Repeated calls are compared by the whole log, so even one stray driver call shows up. The first
// Close comes before any open and must not load the driver.
TEST_F(RecordingConnection, OpenWhenOpenAndCloseWhenClosedDoNothing) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    TSQLConnection connection(nullptr);
    connection.Close();
    EXPECT_TRUE(calls().empty());
    openLikeTheDataModule(connection, definitionsFile);
    const Lines afterOpen = calls();
    connection.Open();
    EXPECT_EQ(calls(), afterOpen);
    connection.Close();
    const Lines afterClose = calls();
    // The three added calls are detach, free and release.
    EXPECT_EQ(afterClose.size(), afterOpen.size() + 3);
    connection.Close();
    EXPECT_EQ(calls(), afterClose);
}

// The inner scope runs the destructor before the log is read; no Close is called.
TEST_F(RecordingConnection, DestroyingAnOpenConnectionFreesItAndTheDriver) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    {
        TSQLConnection connection(nullptr);
        openLikeTheDataModule(connection, definitionsFile);
    }
    const Lines seen = calls();
    // Stops the test on a shorter log, where seen.end() - 2 would point before the start.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(Lines(seen.end() - 2, seen.end()), (Lines{"free", "release"}));
}

// Options, database and error resource file are trimmed, but user and password reach the attach
// with their spaces. The same user name is handed trimmed as default schema, so " sysdba " appears
// in both forms.
TEST_F(RecordingConnection, ParametersSetInCodeAreTrimmedButLogInIsHandedAsItIs) {
    // With LoadParamsOnConnect off the stored driver settings serve as they are.
    TSQLConnection connection(nullptr);
    connection.SetDriverName("Recording");
    connection.SetLibraryName(ORV_RECORDING_DRIVER);
    // Passes the log path as the vendor library, the place where the other tests put it through
    // the drivers file.
    connection.SetVendorLib(log);
    connection.SetGetDriverFunc("getSQLDriverRECORDING");
    connection.Params().Add("Database=  db  ");
    connection.Params().Add("HostName= \thost ");
    connection.Params().Add("SQLDialect= 3 ");
    connection.Params().Add("WaitOnLocks=  true ");
    connection.Params().Add("User_Name= sysdba ");
    connection.Params().Add("Password= pw ");
    connection.Params().Add("BlobSize= 16 ");
    connection.Params().Add("ErrorResourceFile= e.res ");
    connection.Open();
    // The attach text is "db", " sysdba " and " pw " joined by single spaces, which gives two
    // spaces before sysdba and three after it.
    EXPECT_EQ(calls(), (Lines{entryCall("e.res"), "create", textOption(DBX_OPT_HOST_NAME, "host"),
                              numberOption(DBX_OPT_WAIT_ON_LOCKS, 1), numberOption(DBX_OPT_SQL_DIALECT, 3),
                              "attach db  sysdba   pw ", numberOption(DBX_OPT_BLOB_SIZE, 16),
                              textOption(DBX_OPT_DEFAULT_SCHEMA, "sysdba")}));
}

// The result is trimmed, and empty text stands for an empty value, a missing key and a line
// without an equals sign alike, so a caller can't tell these apart.
TEST(ParamValue, KeyIgnoresLetterCaseAndTheFirstLineCounts) {
    TStringList params;
    params.Assign({"Database=first", "no equals", "DATABASE=second", "user_name=  u  ", "Password="});
    EXPECT_EQ(ParamValue(params, "database"), "first");
    EXPECT_EQ(ParamValue(params, "User_Name"), "u");
    EXPECT_EQ(ParamValue(params, "Password"), "");
    EXPECT_EQ(ParamValue(params, "no equals"), "");
    EXPECT_EQ(ParamValue(params, "Missing"), "");
}

// Nothing is trimmed here: " 3" is refused, so a caller has to trim first. Leading zeros stay
// decimal, making 007 seven. Values one past either limit are refused rather than wrapped.
TEST(WholeNumber, OnlySignAndDecimalDigitsWithin32Bits) {
    struct Case {
        const char* text;
        // Empty means refused, which keeps a bad text apart from a valid 0.
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},       {"3", 3},        {"-1", -1},          {"+20", 20},           {"007", 7},
        {"2147483647", 2147483647},      {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},   {"", std::nullopt},  {"-", std::nullopt}, {"+", std::nullopt},
        {"3.0", std::nullopt},           {"1e3", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt},
        {"0x10", std::nullopt},          {"$10", std::nullopt}, {"--1", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace orv
