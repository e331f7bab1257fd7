// Statements and transactions through the driver: automatic commit, explicit
// and implicit transactions, lock waiting, isolation and rows affected.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "driver_host.h"

namespace orv::test {
namespace {

// Runs statements through the driver and checks what they leave in the database. Tests act through
// one or two Connection objects made from the fixture's driver, then read the outcome through db,
// which sees only what was committed, so an uncommitted change shows up as a missing row. Options
// such as automatic commit, waiting and isolation are set before attach. The lock tests share
// runAgainstLock, which plays a row holder against a second connection in a thread. The isolation
// and row count suites build an embedded database of their own for each case and take their
// expectations from a case struct.
class DriverStatements : public ::testing::TestWithParam<FirebirdMode> {
protected:
    // The primary key on ID matters to later tests: inserting an ID twice is their way to make a
    // valid statement fail.
    DriverStatements() : db(GetParam()) { db.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(40))"); }

    // Reads through db and not through the connection under test, which would see its own
    // uncommitted rows.
    std::string count() { return db.value("SELECT COUNT(*) FROM T"); }

    // Members are destroyed in reverse order, so the driver goes before the database. Connections
    // are locals of the test bodies and go before both.
    FirebirdDb db;
    Driver driver;
};

TEST_P(DriverStatements, AutoCommitMakesEachStatementVisibleAtOnce) {
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    EXPECT_EQ(db.rows("SELECT ID, S FROM T"), (std::vector<FirebirdDb::Row>{{"1", "one"}}));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (2, 'two')")));
    EXPECT_EQ(count(), "2");
    // Nothing is left open for commit or rollback.
    EXPECT_EQ(conn.commit(), DBX_E_STATE);
}

TEST_P(DriverStatements, WithoutAutoCommitNothingIsVisibleUntilCommit) {
    Connection conn(driver);
    ASSERT_EQ(conn.number(DBX_OPT_AUTOCOMMIT, 0), DBX_OK);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (2, 'two')")));
    // Both inserts belong to one implicit transaction, so the count goes from 0 straight to 2 at
    // the commit.
    EXPECT_EQ(count(), "0");
    ASSERT_TRUE(Succeeds(conn, conn.commit()));
    EXPECT_EQ(count(), "2");
    // The next statement opens a new implicit transaction.
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (3, 'three')")));
    // Takes back row 3 only; rows 1 and 2 were committed with the transaction before, so the count
    // stays 2.
    ASSERT_TRUE(Succeeds(conn, conn.rollback()));
    EXPECT_EQ(count(), "2");
}

TEST_P(DriverStatements, WithoutAutoCommitDetachRollsBack) {
    Connection conn(driver);
    ASSERT_EQ(conn.number(DBX_OPT_AUTOCOMMIT, 0), DBX_OK);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    ASSERT_TRUE(Succeeds(conn, conn.detach()));
    EXPECT_EQ(count(), "0");
}

TEST_P(DriverStatements, FreeingAnAttachedConnectionRollsBack) {
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    // Automatic commit is left on here, so only this explicit start keeps the insert uncommitted.
    // Without it the row would be committed at once and the count after free would be 1.
    ASSERT_TRUE(Succeeds(conn, conn.start()));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    conn.free();
    EXPECT_EQ(count(), "0");
    // The attachment is gone too.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                       "AND MON$SYSTEM_FLAG = 0"),
              "0");
}

TEST_P(DriverStatements, ExplicitTransactionRolledBackLeavesNothing) {
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.start()));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (2, 'two')")));
    EXPECT_EQ(count(), "0");  // automatic commit does not act inside it
    ASSERT_TRUE(Succeeds(conn, conn.rollback()));
    EXPECT_EQ(count(), "0");
    // The first rollback ended the transaction, so a second one finds none and is a state error.
    EXPECT_EQ(conn.rollback(), DBX_E_STATE);
}

TEST_P(DriverStatements, ExplicitTransactionCommittedKeepsAll) {
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.start()));
    // Transactions do not nest. The refused start must leave the first one open, since the inserts
    // below are committed through it.
    EXPECT_EQ(conn.start(), DBX_E_STATE);
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    // A failing statement undoes only itself; the transaction goes on.
    EXPECT_EQ(conn.execute("INSERT INTO T VALUES (1, 'duplicate')"), DBX_E_FAILED);
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (2, 'two')")));
    ASSERT_TRUE(Succeeds(conn, conn.commit()));
    EXPECT_EQ(db.rows("SELECT ID, S FROM T ORDER BY ID"), (std::vector<FirebirdDb::Row>{{"1", "one"}, {"2", "two"}}));
}

TEST_P(DriverStatements, FailingStatementReportsFirebirdsText) {
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    EXPECT_EQ(conn.execute("INSERT INTO NO_SUCH_TABLE VALUES (1)"), DBX_E_FAILED);
    const std::string text = conn.error();
    EXPECT_NE(text.find("Table unknown"), std::string::npos) << text;
    EXPECT_NE(text.find("NO_SUCH_TABLE"), std::string::npos) << text;
    EXPECT_EQ(conn.execute("INSERT INTO T VALUES (1, 'again')"), DBX_E_FAILED);
    // Looks for the kind of constraint only, as the table gives its primary key no name of its
    // own.
    EXPECT_NE(conn.error().find("PRIMARY"), std::string::npos) << conn.error();
    // The connection goes on; what ran before stays.
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (2, 'two')")));
    EXPECT_EQ(db.rows("SELECT ID, S FROM T ORDER BY ID"), (std::vector<FirebirdDb::Row>{{"1", "one"}, {"2", "two"}}));
}

TEST_P(DriverStatements, ErrorTextIsCopiedAndTruncated) {
    Connection conn(driver);
    const DbxDriverApi& api = driver.api();
    // Filled beforehand, so that the empty string expected below proves that the driver wrote the
    // terminator even with no text to copy.
    char small[6] = "xxxxx";
    EXPECT_EQ(api.error_text(conn.get(), small, sizeof small), 0u);  // no failure yet
    EXPECT_STREQ(small, "");
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    EXPECT_EQ(conn.execute("SELEC nonsense"), DBX_E_FAILED);
    const std::string full = conn.error();
    EXPECT_NE(full.find("Token unknown"), std::string::npos) << full;
    // With no buffer the call only tells the length, without the terminator.
    EXPECT_EQ(api.error_text(conn.get(), nullptr, 0), full.size());
    // The return value is the length of the whole text, not of what was copied. Six bytes take 5
    // characters and the terminator, and a result of 6 or more tells the caller that the text was
    // cut.
    EXPECT_EQ(api.error_text(conn.get(), small, sizeof small), full.size());
    EXPECT_EQ(std::string(small), full.substr(0, sizeof small - 1));
    // A later success keeps the text of the last failure.
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1, 'one')")));
    EXPECT_EQ(conn.error(), full);
    EXPECT_EQ(api.error_text(nullptr, small, sizeof small), 0u);
}

// Runs `sql` on `other` in a thread while `holder` keeps the row locked in an
// explicit transaction. The holder rolls back once the statement has ended, or
// once the server shows it still running (waiting), so neither outcome hangs.
DbxResult runAgainstLock(FirebirdDb& db, Connection& holder, Connection& other, const char* sql) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. Row 1 must exist already: an UPDATE that matches no row succeeds too, but locks
    // nothing.
    EXPECT_TRUE(Succeeds(holder, holder.start()));
    EXPECT_TRUE(Succeeds(holder, holder.execute("UPDATE T SET S = 'holder' WHERE ID = 1")));
    std::atomic<bool> done{false};
    DbxResult result = DBX_E_FAILED;
    std::thread thread([&] {
        // The result is stored before done is set and read only after the join, so it needs no
        // atomic. Until the join, the other connection belongs to this thread alone.
        result = other.execute(sql);
        done = true;
    });
    // Finds the statement by its text, so the SQL passed in must contain the word other; the
    // holder's own UPDATE does not. This query contains the word as well, which is why its own
    // attachment is left out.
    const std::string running =
        "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
        "AND MON$SQL_TEXT CONTAINING 'other'";
    // The time limit only keeps a broken server from hanging the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < limit && db.value(running) == "0") {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Must come before the join: a waiting statement ends only when the holder does, so joining
    // first would block both for good.
    EXPECT_TRUE(Succeeds(holder, holder.rollback()));
    thread.join();
    return result;
}

TEST_P(DriverStatements, NoWaitGivesAnUpdateConflict) {
    db.execute("INSERT INTO T VALUES (1, 'one')");
    Connection holder(driver);
    Connection other(driver);
    ASSERT_EQ(other.number(DBX_OPT_WAIT_ON_LOCKS, 0), DBX_OK);
    ASSERT_TRUE(Succeeds(holder, holder.attach(db)));
    ASSERT_TRUE(Succeeds(other, other.attach(db)));
    // Fails at once instead of waiting for the holder.
    EXPECT_EQ(runAgainstLock(db, holder, other, "UPDATE T SET S = 'other' WHERE ID = 1"), DBX_E_LOCK);
    EXPECT_NE(other.error().find("update conflicts with concurrent update"), std::string::npos) << other.error();
    // Neither change survives: the holder rolled back and the other update failed.
    EXPECT_EQ(db.value("SELECT S FROM T"), "one");
}

TEST_P(DriverStatements, WaitOnLocksWaitsUntilTheHolderEnds) {
    db.execute("INSERT INTO T VALUES (1, 'one')");
    Connection holder(driver);
    Connection other(driver);  // waiting on locks is the default
    ASSERT_TRUE(Succeeds(holder, holder.attach(db)));
    ASSERT_TRUE(Succeeds(other, other.attach(db)));
    // Goes through once the holder has rolled back.
    EXPECT_TRUE(Succeeds(other, runAgainstLock(db, holder, other, "UPDATE T SET S = 'other' WHERE ID = 1")));
    EXPECT_EQ(db.value("SELECT S FROM T"), "other");
}

struct IsolationCase {
    const char* name;
    int32_t isolation;
    bool seesLaterCommits;
};

// GoogleTest finds this by overload and prints the case's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const IsolationCase& c, std::ostream* os) { *os << c.name; }

class DriverIsolation : public ::testing::TestWithParam<IsolationCase> {};

TEST_P(DriverIsolation, DecidesWhatAnOpenTransactionSees) {
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute({"CREATE TABLE T (ID INTEGER)", "CREATE TABLE COUNTS (N INTEGER, SEEN INTEGER)"});
    Driver driver;
    Connection reader(driver);
    Connection writer(driver);
    ASSERT_EQ(reader.number(DBX_OPT_ISOLATION, GetParam().isolation), DBX_OK);
    ASSERT_TRUE(Succeeds(reader, reader.attach(db)));
    ASSERT_TRUE(Succeeds(writer, writer.attach(db)));
    ASSERT_TRUE(Succeeds(reader, reader.start()));
    // The reader stores each count it sees as a row, because execute gives back a result and a row
    // count but no data. N tells the first look from the second.
    ASSERT_TRUE(Succeeds(reader, reader.execute("INSERT INTO COUNTS SELECT 1, COUNT(*) FROM T")));
    // Commits at once through automatic commit, while the reader's transaction is still open.
    ASSERT_TRUE(Succeeds(writer, writer.execute("INSERT INTO T VALUES (1)")));
    ASSERT_TRUE(Succeeds(reader, reader.execute("INSERT INTO COUNTS SELECT 2, COUNT(*) FROM T")));
    ASSERT_TRUE(Succeeds(reader, reader.commit()));
    // The first look always finds 0 rows. The second comes after the writer's commit: 1 under read
    // committed, still 0 under repeatable read.
    const std::string second = GetParam().seesLaterCommits ? "1" : "0";
    EXPECT_EQ(db.rows("SELECT N, SEEN FROM COUNTS ORDER BY N"),
              (std::vector<FirebirdDb::Row>{{"1", "0"}, {"2", second}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverIsolation,
                         ::testing::Values(IsolationCase{"ReadCommitted", DBX_ISO_READ_COMMITTED, true},
                                           IsolationCase{"RepeatableRead", DBX_ISO_REPEATABLE_READ, false},
                                           // Firebird has no dirty read: read committed stands in.
                                           IsolationCase{"DirtyRead", DBX_ISO_DIRTY_READ, true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct RowsCase {
    const char* name;
    const char* sql;
    int64_t rows;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.sql; }

class DriverRowsAffected : public ::testing::TestWithParam<RowsCase> {};

TEST_P(DriverRowsAffected, CountsInsertedUpdatedAndDeletedRows) {
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute({"CREATE TABLE T (ID INTEGER, S VARCHAR(40))", "INSERT INTO T VALUES (1, 'a')",
                "INSERT INTO T VALUES (2, 'b')", "INSERT INTO T VALUES (3, 'c')"});
    Driver driver;
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    // Starts at -1, so that a case expecting 0 passes only if the driver really wrote the count.
    int64_t rows = -1;
    ASSERT_TRUE(Succeeds(conn, conn.execute(GetParam().sql, &rows)));
    EXPECT_EQ(rows, GetParam().rows);
}

// Every case starts from the rows 1, 2 and 3. InsertSelect copies them to 101, 102 and 103 and
// counts 3. Block adds one row and deletes one, and the two are summed to 2. Select reads three
// rows but changes none, so it counts 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverRowsAffected,
    ::testing::Values(RowsCase{"InsertOne", "INSERT INTO T VALUES (10, 'x')", 1},
                      RowsCase{"InsertSelect", "INSERT INTO T SELECT ID + 100, S FROM T", 3},
                      RowsCase{"UpdateSome", "UPDATE T SET S = 'z' WHERE ID >= 2", 2},
                      RowsCase{"UpdateNone", "UPDATE T SET S = 'z' WHERE ID < 0", 0},
                      RowsCase{"DeleteAll", "DELETE FROM T", 3},
                      RowsCase{"DeleteOne", "DELETE FROM T WHERE ID = 2", 1},
                      RowsCase{"Select", "SELECT * FROM T", 0},
                      RowsCase{"Ddl", "CREATE TABLE X (A INTEGER)", 0},
                      RowsCase{"Block",
                               "EXECUTE BLOCK AS BEGIN INSERT INTO T VALUES (7, 'p'); DELETE FROM T WHERE ID = 1; END",
                               2}),
    [](const auto& test) { return std::string(test.param.name); });

// A suite name of its own is needed, since GoogleTest does not let a plain TEST share a suite with
// a TEST_P fixture.
TEST(DriverRowsAffectedOptional, NullCountIsAccepted) {
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute("CREATE TABLE T (ID INTEGER)");
    Driver driver;
    Connection conn(driver);
    ASSERT_TRUE(Succeeds(conn, conn.attach(db)));
    ASSERT_TRUE(Succeeds(conn, conn.execute("INSERT INTO T VALUES (1)", nullptr)));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM T"), "1");
}

// Runs each DriverStatements test twice, against a server and embedded. The printed mode becomes
// part of the test's name, so it must hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, DriverStatements, ::testing::Values(FirebirdMode::Server, FirebirdMode::Embedded),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orv::test
