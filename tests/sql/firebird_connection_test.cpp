// The connection over the real driver library against the test server.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sql/database_error.h"
#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_query.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/firebird_db.h"
#include "support/wine_process.h"

namespace orv {
namespace {

using Rows = std::vector<test::FirebirdDb::Row>;

// Runs statements through a connection and query on a live Firebird server and checks the outcome
// from outside. SetUp creates the table and the drivers file; each test then passes a definition
// text to open(), which writes, loads and opens it, and sends statements with run(). The separate
// connection db reads the table back, so it sees only committed work, which is how the tests tell
// a commit from a pending change. Files and settings belong to the fixture and must be in place
// before a test creates its connection.
class FirebirdConnection : public ::testing::Test {
protected:
    void SetUp() override {
        db.execute("CREATE TABLE MODELO (EQUIP VARCHAR(40), CODIGO INTEGER)");
        test::writeBytes(drivers, "[Interbase]\nLibraryName=" ORV_DBEXPINT_PATH
                                 "\nVendorLib=libfbclient.so.2\nGetDriverFunc=getSQLDriverINTERBASE\n");
    }

    // A definition like the product's, for the test database, with `extra` lines.
    std::string definition(const std::string& extra = "") const {
        // Tests replace parts of this text by searching for it, such as BlobSize=-1 or
        // WaitOnLocks=True. If such a line changes here, the search finds nothing and replace()
        // throws std::out_of_range. The extra lines go last and so fall in the same section.
        return "[OrvandelConnection]\nDriverName=Interbase\nDatabase=" + db.serverConnectionString() +
               "\nRoleName=RoleName\nUser_Name=SYSDBA\nPassword=" + test::firebirdPassword() +
               "\nServerCharSet=WIN1252\nSQLDialect=3\nBlobSize=-1\nCommitRetain=False\nWaitOnLocks=True\n"
               "ErrorResourceFile=\nLocaleCode=0000\nInterbase TransIsolation=ReadCommited\nTrim Char=False\n" +
               extra;
    }

    // What the data module does at its creation, with this definitions file.
    void open(TSQLConnection& c, const std::string& definitionText) const {
        test::writeBytes(definitionsFile, definitionText);
        c.Close();
        c.SetLoadParamsOnConnect(true);
        c.Params().Clear();
        // The name selects the section to load, so it has to be set before the load, and the load
        // has to precede the open, which takes the parameters as they stand.
        c.SetConnectionName("OrvandelConnection");
        c.LoadParamsFromFile(definitionsFile);
        c.Open();
    }

    // One statement unit of the registration run.
    static int64_t run(TSQLQuery& q, const std::string& sql) {
        // The text is a list that keeps its lines between calls; without clearing, the new
        // statement would be added to the previous one. The result is the number of rows affected,
        // for example 2 for a DELETE that matches two rows.
        q.SQL().Clear();
        q.SQL().Add(sql);
        return q.ExecSQL();
    }

    // Sorted by code so that rows can be compared in a fixed order; numbers come back as text.
    Rows models() { return db.rows("SELECT EQUIP, CODIGO FROM MODELO ORDER BY CODIGO"); }
    // Leaves out db's own attachment and those without a remote protocol, such as the server's
    // internal ones. Tests compare counts before and after instead of expecting a fixed number.
    std::string otherAttachments() {
        return db.value("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                        "AND MON$REMOTE_PROTOCOL IS NOT NULL");
    }

    // The order matters: members are initialised from top to bottom, the two paths need the
    // folder, and the settings need the paths.
    test::TestDir dir;
    const std::string definitionsFile = dir.file("dbxconnections.ini");
    const std::string drivers = dir.file("dbxdrivers.ini");
    test::ScopedEnv definitionsSetting{"ORV_DBX_CONNECTION_REGISTRY_FILE", definitionsFile};
    test::ScopedEnv driversSetting{"ORV_DBX_DRIVER_REGISTRY_FILE", drivers};
    test::FirebirdDb db;
};

TEST_F(FirebirdConnection, EachStatementCommitsOnItsOwn) {
    db.execute({"INSERT INTO MODELO VALUES ('REP MORZA', 1)", "INSERT INTO MODELO VALUES ('REP MORZA', 7)",
                "INSERT INTO MODELO VALUES ('OUTRO', 40)"});
    TSQLConnection connection(nullptr);
    open(connection, definition());
    ASSERT_FALSE(connection.Server().version.empty()) << "open";
    TSQLQuery query(nullptr);
    query.SetSQLConnection(&connection);

    EXPECT_EQ(run(query, "DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'"), 2);
    EXPECT_EQ(models(), (Rows{{"OUTRO", "40"}}));  // visible to others while still connected
    EXPECT_EQ(run(query, "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)"), 1);
    // A failure in the middle neither undoes the statements before it nor blocks the one after it.
    EXPECT_THROW(run(query, "INSERT INTO NO_SUCH_TABLE VALUES (1)"), DatabaseError);
    EXPECT_EQ(run(query, "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)"), 1);
    EXPECT_EQ(models(), (Rows{{"REP MORZA", "2"}, {"MORZA 584", "9"}, {"OUTRO", "40"}}));
    connection.Close();
    EXPECT_EQ(models(), (Rows{{"REP MORZA", "2"}, {"MORZA 584", "9"}, {"OUTRO", "40"}}));
}

TEST_F(FirebirdConnection, AFailingStatementCarriesFirebirdsText) {
    TSQLConnection connection(nullptr);
    open(connection, definition());
    TSQLQuery query(nullptr);
    query.SetSQLConnection(&connection);
    try {
        run(query, "DELETE FROM NO_SUCH_TABLE");
        FAIL() << "the statement ran";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_TABLE"), std::string::npos) << e.what();
    }
    // The connection stays open for the next statement.
    EXPECT_EQ(run(query, "INSERT INTO MODELO VALUES ('REP MORZA', 2)"), 1);
}

TEST_F(FirebirdConnection, WithAutoCommitOffStatementsWaitForACommit) {
    TSQLConnection connection(nullptr);
    // The extra line turns automatic commit off, so the insert reports one row while db still sees
    // none.
    open(connection, definition("AutoCommit=False\n"));
    TSQLQuery query(nullptr);
    query.SetSQLConnection(&connection);
    EXPECT_EQ(run(query, "INSERT INTO MODELO VALUES ('MORZA KIRO', 15)"), 1);
    EXPECT_EQ(models(), Rows{});
    connection.Commit();
    EXPECT_EQ(models(), (Rows{{"MORZA KIRO", "15"}}));
    // After a commit the next statement is pending again: the close drops this row and keeps the
    // committed one.
    EXPECT_EQ(run(query, "INSERT INTO MODELO VALUES ('MORZA 584', 9)"), 1);
    connection.Close();  // a plain disconnect keeps nothing uncommitted
    EXPECT_EQ(models(), (Rows{{"MORZA KIRO", "15"}}));
}

TEST_F(FirebirdConnection, ExplicitTransactionCommitsAndRollsBack) {
    TSQLConnection connection(nullptr);
    open(connection, definition());
    TSQLQuery query(nullptr);
    query.SetSQLConnection(&connection);

    // Suspends the automatic commit until Commit or Rollback; both inserts stay hidden from db
    // until then.
    connection.StartTransaction();
    run(query, "INSERT INTO MODELO VALUES ('REP MORZA', 2)");
    run(query, "INSERT INTO MODELO VALUES ('MORZA 584', 9)");
    EXPECT_EQ(models(), Rows{});
    connection.Commit();
    EXPECT_EQ(models(), (Rows{{"REP MORZA", "2"}, {"MORZA 584", "9"}}));

    connection.StartTransaction();
    run(query, "DELETE FROM MODELO");
    run(query, "INSERT INTO MODELO VALUES ('MORZA KIRO', 15)");
    // Undoes the DELETE as well as the INSERT, so the two rows committed earlier are back.
    connection.Rollback();
    EXPECT_EQ(models(), (Rows{{"REP MORZA", "2"}, {"MORZA 584", "9"}}));

    run(query, "DELETE FROM MODELO WHERE CODIGO = 9");  // automatic commit again
    EXPECT_EQ(models(), (Rows{{"REP MORZA", "2"}}));
}

TEST_F(FirebirdConnection, RefusedPasswordFailsTheOpenWithoutNamingIt) {
    TSQLConnection connection(nullptr);
    std::string text = definition();
    const std::string password = "Password=" + test::firebirdPassword();
    text.replace(text.find(password), password.size(), "Password=notThePassword42");
    try {
        open(connection, text);
        FAIL() << "the open succeeded";
    } catch (const DatabaseError& e) {
        // Firebird's own reason follows the step that failed.
        const std::string what = e.what();
        // Searching from position 0 and expecting 0 makes this a test of how the message begins;
        // what follows the quoted part is free to vary.
        EXPECT_EQ(what.rfind("attaching failed (result 1): Your user name and password are not defined", 0), 0u)
            << what;
        EXPECT_EQ(what.find("notThePassword42"), std::string::npos) << what;
    }
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
}

TEST_F(FirebirdConnection, MissingDatabaseFileFailsTheOpen) {
    TSQLConnection connection(nullptr);
    std::string text = definition();
    const std::string database = db.serverConnectionString();
    // Keeps the server part of the connection string, so the server is reached and only the
    // database file is missing.
    text.replace(text.find(database), database.size(), test::firebirdServerPrefix() + dir.file("NO_SUCH.FDB"));
    EXPECT_THROW(open(connection, text), DatabaseError);
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
}

TEST_F(FirebirdConnection, BadBlobSizeFailsAfterTheLogInAndLeavesNoAttachment) {
    const std::string before = otherAttachments();
    {
        TSQLConnection connection(nullptr);
        open(connection, definition());
        // Shows that the count does notice an open connection; without this, the equal counts
        // below would prove nothing.
        EXPECT_EQ(std::stoi(otherAttachments()), std::stoi(before) + 1);
    }
    // The connection has left its scope without a Close, so its destruction has to detach it.
    EXPECT_EQ(otherAttachments(), before);

    std::string text = definition();
    // The 11 characters of BlobSize=-1 give way to a value that is not a number.
    text.replace(text.find("BlobSize=-1"), 11, "BlobSize=whole");
    TSQLConnection connection(nullptr);
    EXPECT_THROW(open(connection, text), Error);
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
    EXPECT_EQ(otherAttachments(), before);
}

TEST_F(FirebirdConnection, WithoutWaitingOnLocksALockedRowFailsAtOnce) {
    db.execute("INSERT INTO MODELO VALUES ('REP MORZA', 2)");
    TSQLConnection holder(nullptr);
    open(holder, definition());
    TSQLQuery holding(nullptr);
    holding.SetSQLConnection(&holder);
    // Without an explicit transaction the update would commit at once and release the row, leaving
    // nothing to conflict with.
    holder.StartTransaction();
    EXPECT_EQ(run(holding, "UPDATE MODELO SET CODIGO = 3 WHERE EQUIP = 'REP MORZA'"), 1);

    std::string text = definition();
    text.replace(text.find("WaitOnLocks=True"), 16, "WaitOnLocks=False");
    TSQLConnection connection(nullptr);
    open(connection, text);
    TSQLQuery query(nullptr);
    query.SetSQLConnection(&connection);
    try {
        // With waiting on, this call would block for good: the holder is rolled back further down
        // in the same thread.
        run(query, "DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'");
        FAIL() << "the locked row was deleted";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("conflict"), std::string::npos) << e.what();
    }
    // Releases the row and restores its old code. The same statement on the same connection then
    // succeeds, so the conflict has not spoiled the connection.
    holder.Rollback();
    EXPECT_EQ(run(query, "DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'"), 1);
    EXPECT_EQ(models(), Rows{});
}

// A site's folder may hold a driver library of another interface under the
// same name, or none: the built-in driver serves, against the real server,
// and the server is known for what it is.
TEST_F(FirebirdConnection, BuiltInDriverServesWhereTheLibraryIsForeignOrMissing) {
    const std::string foreign = dir.file("dbexpint.so");
    std::filesystem::copy_file(ORV_FOREIGN_DRIVER, foreign);
    for (const std::string& library : {foreign, dir.file("missing.so")}) {
        SCOPED_TRACE(library);
        // Rewritten in each pass before the open, since the drivers file is read at every open.
        test::writeBytes(drivers, "[Interbase]\nLibraryName=" + library +
                                     "\nVendorLib=libfbclient.so.2\nGetDriverFunc=getSQLDriverINTERBASE\n");
        TSQLConnection connection(nullptr);
        open(connection, definition());
        ASSERT_FALSE(connection.Server().version.empty()) << "open";
        EXPECT_TRUE(connection.Server().takesLockTimeout);
        // Ties the test to a Firebird 3 server; another major version fails here.
        EXPECT_NE(connection.Server().version.find("Firebird 3"), std::string::npos) << connection.Server().version;
        TSQLQuery query(nullptr);
        query.SetSQLConnection(&connection);
        EXPECT_EQ(run(query, "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)"), 1);
        connection.Close();
    }
    // One row from each of the two passes.
    EXPECT_EQ(models(), (Rows{{"REP MORZA", "2"}, {"REP MORZA", "2"}}));
    // The foreign library records its calls in a file beside itself. Being loaded is allowed,
    // being called is not; an empty record passes too.
    for (const std::string& call : test::readLines(foreign + ".calls")) EXPECT_EQ(call, "load");
}

}  // namespace
}  // namespace orv
