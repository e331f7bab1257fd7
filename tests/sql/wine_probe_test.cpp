// The connection layer of the Windows build under Wine: the definitions file
// and the driver registry file beside the executable.
#include <gtest/gtest.h>

#include "probe_fixture.h"

namespace orv {
namespace {

using test::SqlProbe;
using Rows = std::vector<test::FirebirdDb::Row>;

// Each argument is one statement, and the probe prints one line for the open and one for each
// statement. The third names a table that does not exist: its failure must neither stop the fourth
// nor change the exit code.
TEST_F(SqlProbe, OpensFromTheFilesBesideTheExecutableAndEachStatementCommits) {
    test::writeBytes(besideExe("dbxconnections.ini"), definition());
    test::writeBytes(besideExe("dbxdrivers.ini"), driverRegistry());
    // Written through the test's own connection, so the DELETE has exactly one row to remove and
    // OUTRO must survive.
    db->execute({"INSERT INTO MODELO VALUES ('REP MORZA', 1)", "INSERT INTO MODELO VALUES ('OUTRO', 40)"});
    const test::WineRun r = run({"DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'",
                                 "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)",
                                 "INSERT INTO NO_SUCH_TABLE VALUES (1)",
                                 "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status.code, 0) << r.err;
    EXPECT_EQ(r.out, "open=ok\nexec=1\nexec=1\nexec=failed\nexec=1\n") << r.err;
    EXPECT_NE(r.err.find("NO_SUCH_TABLE"), std::string::npos) << r.err;
    expectNoPassword(r);
    // Read over the test's own connection, which sees only what the probe committed. REP MORZA now
    // has code 2 instead of 1, and the integer column sorts 2, 9, 40.
    EXPECT_EQ(db->rows("SELECT EQUIP, CODIGO FROM MODELO ORDER BY CODIGO"),
              (Rows{{"REP MORZA", "2"}, {"MORZA 584", "9"}, {"OUTRO", "40"}}));
}

TEST_F(SqlProbe, SectionNameInAnyLetterCaseIsFound) {
    // The section in front has another database, so taking the first section instead of searching
    // by name would fail to open.
    test::writeBytes(besideExe("dbxconnections.ini"), "[Other]\r\nDatabase=x\r\n" + definition("ORVANDELconnection"));
    // The driver's section differs in case as well: the definition still says
    // DriverName=Interbase.
    test::writeBytes(besideExe("dbxdrivers.ini"), "[INTERBASE]\r\nLibraryName=dbexpint.dll\r\nVendorLib=gds32.dll\r\n"
                                                 "GetDriverFunc=getSQLDriverINTERBASE\r\n");
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('MORZA KIRO', 15)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM MODELO"), "1");
}

// One way to make the open fail: which definitions file is written, whether the drivers file is
// there, and at most one replacement in the definition.
struct OpenFailure {
    const char* name;
    const char* definitions;  // "product": the product's definition; "other-section"; "": no file
    bool drivers;             // dbxdrivers.ini beside the executable
    const char* replace = "";  // a line of the definition to replace...
    const char* with = "";     // ...by this one
};

std::ostream& operator<<(std::ostream& out, const OpenFailure& c) { return out << c.name; }

// The ending "X=" moves the original value to a key of its own. With "Password=" replaced, the
// file reads Password=wrongPassword77, then X= followed by the real password, so the replacement
// need not know the old value.
const OpenFailure kOpenFailures[] = {
    {"NoDefinitionsFile", "", true},
    {"NoDefinitionSection", "other-section", true},
    {"NoDriverRegistryFile", "product", false},
    {"DatabaseFileDoesNotExist", "product", true, "Database=", "Database=127.0.0.1:/nonexistent/NO.FDB\r\nX="},
    {"DatabaseEmpty", "product", true, "Database=", "Database=\r\nX="},
    {"RefusedPassword", "product", true, "Password=", "Password=wrongPassword77\r\nX="},
    {"SQLDialectNotAWholeNumber", "product", true, "SQLDialect=3", "SQLDialect=three"},
    {"ConnectionTimeoutNotAWholeNumber", "product", true, "SQLDialect=3", "SQLDialect=3\r\nConnection Timeout=1m"},
    {"BlobSizeNotAWholeNumber", "product", true, "BlobSize=-1", "BlobSize=-1.0"},
    {"ClientLibraryMissing", "product", true, "DriverName=Interbase", "DriverName=NoClient"},
};

class SqlProbeOpenFailure : public SqlProbe, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(SqlProbeOpenFailure, PrintsFailedAndRunsNothing) {
    const OpenFailure& c = GetParam();
    const std::string definitions = c.definitions;
    if (definitions == "other-section") {
        // The name only begins like the wanted one, so a lookup by prefix would find it and the
        // case would not fail.
        test::writeBytes(besideExe("dbxconnections.ini"), definition("OrvandelConnection2"));
    } else if (definitions == "product") {
        std::string text = definition();
        const std::string from = c.replace;
        if (!from.empty()) {
            const size_t at = text.find(from);
            // Stops a case whose text is no longer in the definition; otherwise it would run with
            // the unchanged, working definition.
            ASSERT_NE(at, std::string::npos);
            text.replace(at, from.size(), c.with);
        }
        test::writeBytes(besideExe("dbxconnections.ini"), text);
    }
    // The NoClient section is written for each case with a drivers file, but only the case that
    // changes DriverName selects it.
    if (c.drivers)
        test::writeBytes(besideExe("dbxdrivers.ini"), driverRegistry() +
                                                         "[NoClient]\r\nLibraryName=dbexpint.dll\r\nVendorLib="
                                                         "no_such_client.dll\r\nGetDriverFunc=getSQLDriverINTERBASE\r\n");
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    ASSERT_TRUE(r.finished);
    // A failed open ends with exit code 1, unlike a failed statement, which leaves it at 0.
    EXPECT_EQ(r.status.code, 1);
    // Compared as the whole output, so an "exec=" line after the failure would show. The reason
    // goes to stderr only.
    EXPECT_EQ(r.out, "open=failed\n");
    EXPECT_NE(r.err.find("open=failed: "), std::string::npos) << r.err;
    // expectNoPassword looks for the real password only, so the wrong one is checked separately.
    EXPECT_EQ(r.err.find("wrongPassword77"), std::string::npos) << r.err;
    expectNoPassword(r);
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM MODELO"), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlProbeOpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqlProbe, DefinitionsFileHeldOpenForWritingCannotBeRead) {
    test::writeBytes(besideExe("dbxconnections.ini"), definition());
    test::writeBytes(besideExe("dbxdrivers.ini"), driverRegistry());
    // The option comes before the statement and makes the probe hold the definitions file open for
    // writing while it connects.
    const test::WineRun held = run({"--hold-for-writing", "INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(held.out, "open=failed\n") << held.err;
    // Same files and statement without the option: success here shows that the held file alone
    // caused the failure, and that the hold ended with the first process.
    const test::WineRun free = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(free.out, "open=ok\nexec=1\n") << free.err;
}

}  // namespace
}  // namespace orv
