// A piece of work in one transaction, and how a lock time-out asked for is
// kept on servers with and without one.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sql/database_error.h"
#include "platform/sql/sql_transaction.h"
#include "recording_fixture.h"

namespace orv {
namespace {

using Bound = TransactionPlan::Bound;

// One row of the planning table: the first three values after the name go into PlanTransaction,
// the last three are what the plan must hold.
struct PlanCase {
    const char* name;
    int asked;
    bool serverTakesLockTimeout;
    bool waitsOnLocks;
    Bound bound;
    int eachTry;
    int retrySeconds;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, KeepsTheBoundTheServerCanTake) {
    const PlanCase& c = GetParam();
    const TransactionPlan plan = PlanTransaction({c.asked, "MODELO"}, c.serverTakesLockTimeout, c.waitsOnLocks);
    EXPECT_EQ(plan.bound, c.bound);
    EXPECT_EQ(plan.eachTry.lockTimeoutSeconds, c.eachTry);
    // The reserved table is carried over unchanged, whichever bound is chosen.
    EXPECT_EQ(plan.eachTry.reservedTable, "MODELO");
    EXPECT_EQ(plan.retrySeconds, c.retrySeconds);
}

constexpr int kNoWait = TransactionOptions::kNoWait;

// Asking for 30 seconds shows the choice. A server with a time-out gets the 30 itself; one without
// gets tries that do not wait, repeated for 30 seconds. A connection that does not wait on locks
// gets NoWait on either server, with the 30 passed on untouched. Asking for 0 sets no bound, and
// asking for no wait needs no retry.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plan,
    ::testing::Values(PlanCase{"ServerTakesATimeOut", 30, true, true, Bound::ServerTimeOut, 30, 0},
                      PlanCase{"ServerWithoutATimeOut", 30, false, true, Bound::Retry, kNoWait, 30},
                      PlanCase{"NoWaitingOnAServerWithATimeOut", 30, true, false, Bound::NoWait, 30, 0},
                      PlanCase{"NoWaitingOnAServerWithoutOne", 30, false, false, Bound::NoWait, 30, 0},
                      PlanCase{"NoTimeOutAsked", 0, false, true, Bound::Unbounded, 0, 0},
                      PlanCase{"NoWaitAsked", kNoWait, false, true, Bound::NoWait, kNoWait, 0}),
    [](const auto& p) { return std::string(p.param.name); });

class TransactionTriesTest : public test::RecordingConnection {
protected:
    // Opens on a server with a lock time-out, or on one without ("old:").
    void open(bool oldServer, const std::string& extra = "") {
        // The recording driver treats a database name starting with "old:" as a server without a
        // time-out. Lines in extra must bring their own line ends.
        writeDefinition(std::string("Database=") + (oldServer ? "old:db" : "db") + "\n" + extra);
        writeDrivers(driverSection("Recording", log));
        openLikeTheDataModule(connection, definitionsFile);
    }
    // Runs `sql` as the whole work of one transaction; true when committed.
    bool run(const TransactionOptions& asked, const std::string& sql) {
        try {
            RunInTransaction(connection, asked, [&] { connection.Execute(sql); });
            return true;
        } catch (const DatabaseError& e) {
            lastFailure = e.what();
            lastWasLock = e.lockConflict();
            return false;
        }
    }
    long count(const std::string& call) const {
        // Whole lines must match, so the options of a start have to be spelled out in full.
        const std::vector<std::string> all = calls();
        return static_cast<long>(std::count(all.begin(), all.end(), call));
    }

    TSQLConnection connection{nullptr};
    std::string lastFailure;
    bool lastWasLock = false;
};

TEST_F(TransactionTriesTest, WithoutAServerTimeOutTriesAgainWhileALockStandsInTheWay) {
    open(true);
    // Executions one and two meet the lock and the third succeeds: three starts, two rollbacks,
    // one commit. Three seconds leave room for the two pauses of one second between them.
    EXPECT_TRUE(run({3, "T"}, "LOCKED 2 UPDATE")) << lastFailure;
    EXPECT_EQ(count("start lock_timeout=-1 reserve=T"), 3);
    EXPECT_EQ(count("rollback"), 2);
    EXPECT_EQ(count("commit"), 1);
    EXPECT_EQ(count("start lock_timeout=3 reserve=T"), 0) << "the time-out never reaches such a server";
}

TEST_F(TransactionTriesTest, WithoutAServerTimeOutGivesUpOnceTheTimeOutHasPassed) {
    open(true);
    // The lock outlasts the two seconds: tries fall at about 0 and 1 second and, depending on
    // timing, once more at 2.
    EXPECT_FALSE(run({2, "T"}, "LOCKED 1000 UPDATE"));
    EXPECT_TRUE(lastWasLock) << lastFailure;
    const long tries = count("start lock_timeout=-1 reserve=T");
    EXPECT_GE(tries, 2);
    EXPECT_LE(tries, 3);  // one second between tries, two seconds in all
    // The last try is rolled back as well, before the error reaches the caller.
    EXPECT_EQ(count("rollback"), tries);
    EXPECT_EQ(count("commit"), 0);
}

struct OneTryCase {
    const char* name;
    bool oldServer;
    std::string extra;  // more lines of the definition
    std::string sql;
    std::string start;  // the one start call
};

void PrintTo(const OneTryCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's helpers with a case parameter, which TEST_P needs.
class OneTry : public TransactionTriesTest, public ::testing::WithParamInterface<OneTryCase> {};

TEST_P(OneTry, FailsWithoutTryingAgain) {
    const OneTryCase& c = GetParam();
    open(c.oldServer, c.extra);
    // The 30 seconds leave ample time for a second try, and a "LOCKED 1" statement would succeed
    // on it. A wrong retry would therefore make this return true.
    EXPECT_FALSE(run({30, "T"}, c.sql));
    EXPECT_EQ(calls().end() - std::find(calls().begin(), calls().end(), c.start) > 0, true) << c.start;
    long starts = 0;
    // Counts by prefix, so a further start with other options would be noticed too.
    for (const std::string& call : calls()) starts += call.rfind("start", 0) == 0 ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(count("rollback"), 1);
}

// The second case logs 30 although its server has no time-out: without waiting on locks the plan
// passes the request on as it is. The third has the retry plan, seen in the -1, but its failure is
// not a lock.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneTry,
    ::testing::Values(
        // The server bounded the wait already.
        OneTryCase{"LockOnAServerWithATimeOut", false, "", "LOCKED 1 UPDATE", "start lock_timeout=30 reserve=T"},
        // Nothing waits, and nothing is tried again.
        OneTryCase{"LockWithoutWaitingOnLocks", true, "WaitOnLocks=False\n", "LOCKED 1 UPDATE",
                   "start lock_timeout=30 reserve=T"},
        // Only a lock is worth another try.
        OneTryCase{"OtherFailureWithoutAServerTimeOut", true, "", "FAIL UPDATE", "start lock_timeout=-1 reserve=T"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv
