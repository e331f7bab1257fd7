// Attaching through the driver, and the options that act at attachment.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "driver_host.h"

namespace orv::test {
namespace {

// What the attachment itself reports, written by the driver's own statement so
// that the fixture can read it afterwards.
const char* kRecordAttachment =
    "INSERT INTO SEEN SELECT A.MON$REMOTE_PROTOCOL, CURRENT_ROLE, TRIM(C.RDB$CHARACTER_SET_NAME) "
    "FROM MON$ATTACHMENTS A JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
    "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION";

class DriverAttach : public ::testing::TestWithParam<FirebirdMode> {
protected:
    DriverAttach() : db(GetParam()) {
        db.execute({"CREATE TABLE SEEN (PROTOCOL VARCHAR(20), ROLE_NAME VARCHAR(63), CHARSET VARCHAR(63))",
                    "CREATE TABLE T (ID INTEGER, S VARCHAR(40))", "CREATE ROLE ORV_ROLE", "GRANT ORV_ROLE TO SYSDBA"});
    }
    FirebirdDb::Row seen() {
        auto rows = db.rows("SELECT PROTOCOL, ROLE_NAME, CHARSET FROM SEEN");
        return rows.size() == 1 ? rows[0] : FirebirdDb::Row{"rows: " + std::to_string(rows.size())};
    }

    FirebirdDb db;
    Driver driver;
};

TEST_P(DriverAttach, AttachesWithDefaults) {
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute(kRecordAttachment)));
    const std::string protocol = GetParam() == FirebirdMode::Server ? "TCPv4" : FirebirdDb::kNull;
    EXPECT_EQ(seen(), (FirebirdDb::Row{protocol, "NONE", "NONE"}));
    EXPECT_TRUE(Succeeds(conn, conn.detach()));
}

// This machine's Firebird 3 takes a lock time-out; what it is is known only
// while attached.
TEST_P(DriverAttach, TellsWhatTheServerIsWhileAttached) {
    Connection conn(driver);
    DbxServerInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(conn.api().server_info(conn.get(), &info), DBX_E_STATE);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.api().server_info(conn.get(), &info)));
    EXPECT_EQ(info.lock_timeout, 1);
    const std::string version = info.version;
    EXPECT_EQ(version.substr(2, 4), "-V3.") << version;
    EXPECT_NE(version.find("Firebird 3"), std::string::npos) << version;
    DbxServerInfo older{};
    older.size = sizeof older - 1;
    EXPECT_EQ(conn.api().server_info(conn.get(), &older), DBX_E_ARGUMENT);
    EXPECT_TRUE(Succeeds(conn, conn.detach()));
    EXPECT_EQ(conn.api().server_info(conn.get(), &info), DBX_E_STATE);
}

TEST_P(DriverAttach, MissingDatabaseFileFailsWithFirebirdsText) {
    Connection conn(driver);
    const std::string missing = db.folder() + "/missing.fdb";
    const std::string name = GetParam() == FirebirdMode::Server ? firebirdServerPrefix() + missing : missing;
    const std::string password = firebirdPassword();
    EXPECT_EQ(conn.attach(name, kFirebirdUser, password.c_str()), DBX_E_FAILED);
    EXPECT_NE(conn.error().find("missing.fdb"), std::string::npos) << conn.error();
    EXPECT_EQ(conn.execute("INSERT INTO T VALUES (1, 'x')"), DBX_E_STATE);
}

TEST_P(DriverAttach, RoleTakesEffect) {
    Connection conn(driver);
    ASSERT_EQ(conn.text(DBX_OPT_ROLE_NAME, "ORV_ROLE"), DBX_OK);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute(kRecordAttachment)));
    EXPECT_EQ(seen().at(1), "ORV_ROLE");
}

struct CharsetCase {
    const char* option;    // nullptr: not set
    const char* expected;  // the attachment's character set
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << (c.option ? c.option : "(not set)"); }

class DriverCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(DriverCharset, ServerCharsetBecomesTheAttachmentCharset) {
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute("CREATE TABLE SEEN (PROTOCOL VARCHAR(20), ROLE_NAME VARCHAR(63), CHARSET VARCHAR(63))");
    Driver driver;
    Connection conn(driver);
    if (GetParam().option) {
        ASSERT_EQ(conn.text(DBX_OPT_SERVER_CHARSET, GetParam().option), DBX_OK);
    }
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute(kRecordAttachment)));
    EXPECT_EQ(db.value("SELECT CHARSET FROM SEEN"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverCharset,
                         ::testing::Values(CharsetCase{nullptr, "NONE"}, CharsetCase{"WIN1252", "WIN1252"},
                                           CharsetCase{"UTF8", "UTF8"}, CharsetCase{"ISO8859_1", "ISO8859_1"}));

TEST(DriverCharsetText, Win1252TextIsTransliteratedIntoAUtf8Column) {
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute("CREATE TABLE U (S VARCHAR(10) CHARACTER SET UTF8)");
    Driver driver;
    Connection conn(driver);
    ASSERT_EQ(conn.text(DBX_OPT_SERVER_CHARSET, "WIN1252"), DBX_OK);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    // "ÃO" in Windows-1252.
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO U VALUES ('\xC3O')")));
    EXPECT_EQ(db.value("SELECT S FROM U"), "\xC3\x83O");
}

INSTANTIATE_TEST_SUITE_P(Modes, DriverAttach, ::testing::Values(FirebirdMode::Server, FirebirdMode::Embedded),
                         ::testing::PrintToStringParamName());

TEST(DriverAttachServer, RefusedPasswordFailsWithoutShowingThePassword) {
    FirebirdDb db(FirebirdMode::Server);
    db.execute("CREATE TABLE T (ID INTEGER)");
    Driver driver;
    Connection conn(driver);
    const char* wrong = "Wr0ng-Pa55word-for-the-test";
    EXPECT_EQ(conn.attach(db.serverConnectionString(), kFirebirdUser, wrong), DBX_E_FAILED);
    const std::string text = conn.error();
    EXPECT_NE(text.find("password"), std::string::npos) << text;
    EXPECT_EQ(text.find(wrong), std::string::npos) << text;
    EXPECT_EQ(conn.execute("INSERT INTO T VALUES (1)"), DBX_E_STATE);
    // The refused connection can attach once the password is right.
    const std::string password = firebirdPassword();
    ASSERT_TRUE(Succeeds(conn, conn.attach(db.serverConnectionString(), kFirebirdUser, password.c_str())));
    EXPECT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1)")));
}

struct HostCase {
    const char* name;
    std::optional<std::string> host;  // nullopt: not set
    std::optional<std::string> port;
    bool prefixDatabase;      // Database itself says "host/port:/path"
    const char* failureText;  // nullptr: attaches over TCP
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class DriverHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(DriverHost, HostAndPortMakeTheConnectionString) {
    const HostCase& c = GetParam();
    FirebirdDb db(FirebirdMode::Server);
    db.execute("CREATE TABLE SEEN (PROTOCOL VARCHAR(20), ROLE_NAME VARCHAR(63), CHARSET VARCHAR(63))");
    Driver driver;
    Connection conn(driver);
    if (c.host) {
        ASSERT_EQ(conn.text(DBX_OPT_HOST_NAME, c.host->c_str()), DBX_OK);
    }
    if (c.port) {
        ASSERT_EQ(conn.text(DBX_OPT_SERVER_PORT, c.port->c_str()), DBX_OK);
    }
    const std::string database = c.prefixDatabase ? db.serverConnectionString() : db.path();
    const std::string password = firebirdPassword();
    const DbxResult result = conn.attach(database, kFirebirdUser, password.c_str());
    if (c.failureText) {
        EXPECT_EQ(result, DBX_E_FAILED);
        EXPECT_NE(conn.error().find(c.failureText), std::string::npos) << conn.error();
        return;
    }
    ASSERT_TRUE(Succeeds(conn, result));
    ASSERT_TRUE(Succeeds(conn, conn.execute(kRecordAttachment)));
    EXPECT_EQ(db.value("SELECT PROTOCOL FROM SEEN"), "TCPv4");
}

// The test server may listen on any port: a host name alone carries it in
// Firebird's own "host/port" form.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverHost,
    ::testing::Values(HostCase{"HostOnly", firebirdHost() + "/" + firebirdPort(), std::nullopt, false, nullptr},
                      HostCase{"HostAndPort", firebirdHost(), firebirdPort(), false, nullptr},
                      HostCase{"PortMeansLocalhost", std::nullopt, firebirdPort(), false, nullptr},
                      HostCase{"HostInDatabase", std::nullopt, std::nullopt, true, nullptr},
                      HostCase{"ClosedPort", firebirdHost(), "1", false, "Unable to complete network request"},
                      HostCase{"UnknownHost", "no-such-host.invalid", std::nullopt, false, "no-such-host.invalid"}),
    [](const auto& test) { return std::string(test.param.name); });

struct DialectCase {
    int32_t dialect;
    bool doubleQuotesAreText;
};

void PrintTo(const DialectCase& c, std::ostream* os) { *os << "dialect " << c.dialect; }

class DriverDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DriverDialect, DialectGovernsHowStatementsAreRead) {
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute("CREATE TABLE T (ID INTEGER, S VARCHAR(40))");
    Driver driver;
    Connection conn(driver);
    ASSERT_EQ(conn.number(DBX_OPT_SQL_DIALECT, GetParam().dialect), DBX_OK);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    // Dialect 1 reads "..." as a string, dialect 3 as a column name.
    const DbxResult result = conn.execute("INSERT INTO T (ID, S) VALUES (1, \"quoted\")");
    if (GetParam().doubleQuotesAreText) {
        ASSERT_TRUE(Succeeds(conn, result));
        EXPECT_EQ(db.value("SELECT S FROM T"), "quoted");
    } else {
        EXPECT_EQ(result, DBX_E_FAILED);
        EXPECT_NE(conn.error().find("Column unknown"), std::string::npos) << conn.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverDialect,
                         ::testing::Values(DialectCase{1, true}, DialectCase{3, false}),
                         [](const auto& test) { return "Dialect" + std::to_string(test.param.dialect); });

struct OptionCase {
    const char* name;
    DbxOption option;
    const char* text;  // nullptr: a number option
    int32_t number;
    DbxResult expected;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class DriverOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DriverOption, IsAcceptedOrRefusedAndTheConnectionStillWorks) {
    const OptionCase& c = GetParam();
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute("CREATE TABLE T (ID INTEGER)");
    Driver driver;
    Connection conn(driver);
    const DbxResult result = c.text ? conn.text(c.option, c.text) : conn.number(c.option, c.number);
    EXPECT_EQ(result, c.expected) << conn.error();
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1)")));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM T"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverOption,
    ::testing::Values(
        // Accepted, without a Firebird counterpart.
        OptionCase{"CommitRetain", DBX_OPT_COMMIT_RETAIN, nullptr, 1, DBX_OK},
        OptionCase{"BlockingMode", DBX_OPT_BLOCKING_MODE, nullptr, 1, DBX_OK},
        OptionCase{"OsAuthentication", DBX_OPT_OS_AUTHENTICATION, nullptr, 1, DBX_OK},
        OptionCase{"MultipleTransaction", DBX_OPT_MULTIPLE_TRANSACTION, nullptr, 1, DBX_OK},
        OptionCase{"TrimChar", DBX_OPT_TRIM_CHAR, nullptr, 0, DBX_OK},
        OptionCase{"CustomString", DBX_OPT_CUSTOM_STRING, "anything", 0, DBX_OK},
        OptionCase{"DefaultSchema", DBX_OPT_DEFAULT_SCHEMA, "SYSDBA", 0, DBX_OK},
        OptionCase{"BlobSize", DBX_OPT_BLOB_SIZE, nullptr, -1, DBX_OK},
        OptionCase{"ConnectTimeout", DBX_OPT_CONNECT_TIMEOUT, nullptr, 5, DBX_OK},
        // Refused: a wrong kind or a value out of range.
        OptionCase{"SwitchOutOfRange", DBX_OPT_WAIT_ON_LOCKS, nullptr, 2, DBX_E_ARGUMENT},
        OptionCase{"NumberForTextOption", DBX_OPT_HOST_NAME, nullptr, 1, DBX_E_ARGUMENT},
        OptionCase{"TextForNumberOption", DBX_OPT_SQL_DIALECT, "3", 0, DBX_E_ARGUMENT},
        OptionCase{"UnknownOption", static_cast<DbxOption>(50)  /* no option has this number */, nullptr, 1, DBX_E_ARGUMENT},
        OptionCase{"DialectFour", DBX_OPT_SQL_DIALECT, nullptr, 4, DBX_E_ARGUMENT},
        OptionCase{"UnknownIsolation", DBX_OPT_ISOLATION, nullptr, 7, DBX_E_ARGUMENT},
        OptionCase{"NegativeTimeout", DBX_OPT_CONNECT_TIMEOUT, nullptr, -1, DBX_E_ARGUMENT}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DriverState, CallsOutOfOrderAreStateErrors) {
    FirebirdDb db(FirebirdMode::Embedded);
    Driver driver;
    Connection conn(driver);
    EXPECT_EQ(conn.detach(), DBX_E_STATE);
    EXPECT_EQ(conn.start(), DBX_E_STATE);
    EXPECT_EQ(conn.execute("SELECT 1 FROM RDB$DATABASE"), DBX_E_STATE);
    EXPECT_NE(conn.error().find("not attached"), std::string::npos) << conn.error();
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    EXPECT_EQ(conn.attach(db), DBX_E_STATE);
    EXPECT_EQ(conn.commit(), DBX_E_STATE);
    EXPECT_EQ(conn.rollback(), DBX_E_STATE);
    EXPECT_EQ(conn.execute(static_cast<const char*>(nullptr)), DBX_E_ARGUMENT);
    EXPECT_TRUE(Succeeds(conn, conn.detach()));
    EXPECT_EQ(conn.detach(), DBX_E_STATE);
}

}  // namespace
}  // namespace orv::test
