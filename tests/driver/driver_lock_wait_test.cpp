// Explicit transactions with a lock time-out and a table reserved for
// protected write: how long a wait lasts, who waits for whom, and what
// waiting on locks switched off does to both.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "driver_host.h"

namespace orv::test {
namespace {

using Clock = std::chrono::steady_clock;

// How long a test lets a wait go on before it ends the wait itself: far
// beyond the time-outs used here, so that only a wait that ignores its
// time-out ever reaches it.
constexpr std::chrono::seconds kRescue{20};

struct Outcome {
    DbxResult result = DBX_E_FAILED;
    bool rescued = false;  // the wait had to be ended by rolling the holder back
    double seconds = 0;
};

// Runs `call` in a thread while `holder` keeps its lock. Only a call still
// waiting after kRescue makes it roll the holder back, so that it ends.
Outcome whileHeld(Connection& holder, const std::function<DbxResult()>& call) {
    Outcome outcome;
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    std::thread thread([&] {
        outcome.result = call();
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
    });
    while (!done && Clock::now() - start < kRescue) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    outcome.rescued = !done;
    if (outcome.rescued) {
        EXPECT_TRUE(Succeeds(holder, holder.rollback()));
    }
    thread.join();
    return outcome;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DriverLockWait : public ::testing::TestWithParam<FirebirdMode> {
protected:
    DriverLockWait() : db(GetParam()), holder(driver), other(driver) {
        db.execute({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(40))", "INSERT INTO T VALUES (1, 'one')"});
    }
    void SetUp() override {
        ASSERT_TRUE(Succeeds(holder, holder.attach(db)));
        ASSERT_TRUE(Succeeds(other, other.attach(db)));
    }
    // The holder changes row 1 and keeps the change uncommitted.
    void holdRow() {
        ASSERT_TRUE(Succeeds(holder, holder.start()));
        ASSERT_TRUE(Succeeds(holder, holder.execute("UPDATE T SET S = 'holder' WHERE ID = 1")));
    }
    static void report(const char* what, const Outcome& outcome) {
        std::cout << what << ": ended after " << outcome.seconds << " s" << std::endl;
    }

    FirebirdDb db;
    Driver driver;
    Connection holder;
    Connection other;
};

TEST_P(DriverLockWait, TimeOutEndsTheWaitForAHeldRow) {
    holdRow();
    const Outcome outcome = whileHeld(holder, [&] {
        const DbxResult started = other.start(2, nullptr);
        if (started != DBX_OK) return started;
        return other.execute("UPDATE T SET S = 'other' WHERE ID = 1");
    });
    report("a held row with a 2 s time-out", outcome);
    EXPECT_FALSE(outcome.rescued) << "the wait outlasted its time-out";
    EXPECT_EQ(outcome.result, DBX_E_LOCK);
    // Firebird tells a row's time-out as the conflict it ran into.
    EXPECT_TRUE(contains(other.error(), "update conflicts with concurrent update")) << other.error();
    // The transaction stays open, to be rolled back; the row is the holder's to keep.
    ASSERT_TRUE(Succeeds(other, other.rollback()));
    ASSERT_TRUE(Succeeds(holder, holder.rollback()));
    EXPECT_EQ(db.value("SELECT S FROM T"), "one");
}

TEST_P(DriverLockWait, WithinItsTimeOutAWaitGoesThroughOnceTheHolderEnds) {
    holdRow();
    std::atomic<bool> waiting{false};
    std::thread release([&] {
        // Lets the statement come to wait, then ends the holder well within 30 s.
        while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(Succeeds(holder, holder.rollback()));
    });
    ASSERT_TRUE(Succeeds(other, other.start(30, nullptr)));
    waiting = true;
    EXPECT_TRUE(Succeeds(other, other.execute("UPDATE T SET S = 'other' WHERE ID = 1")));
    release.join();
    ASSERT_TRUE(Succeeds(other, other.commit()));
    EXPECT_EQ(db.value("SELECT S FROM T"), "other");
}

TEST_P(DriverLockWait, ReservationMakesASecondReservingStartWait) {
    ASSERT_TRUE(Succeeds(holder, holder.start(30, "T")));
    const Outcome refused = whileHeld(holder, [&] { return other.start(1, "T"); });
    report("a second reservation with a 1 s time-out", refused);
    ASSERT_FALSE(refused.rescued) << "the start outlasted its time-out";
    EXPECT_EQ(refused.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "lock time-out")) << other.error();
    EXPECT_EQ(other.rollback(), DBX_E_STATE) << "a start that failed leaves nothing open";

    // A second start that outwaits the first sees what the first committed,
    // and replaces it.
    std::atomic<bool> started{false};
    std::thread second([&] {
        EXPECT_TRUE(Succeeds(other, other.start(30, "T")));
        started = true;
        EXPECT_TRUE(Succeeds(other, other.execute("DELETE FROM T WHERE ID = 2")));
        EXPECT_TRUE(Succeeds(other, other.execute("INSERT INTO T VALUES (2, 'second')")));
        EXPECT_TRUE(Succeeds(other, other.commit()));
    });
    ASSERT_TRUE(Succeeds(holder, holder.execute("INSERT INTO T VALUES (2, 'first')")));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(started) << "the second start did not wait for the first transaction";
    ASSERT_TRUE(Succeeds(holder, holder.commit()));
    second.join();
    EXPECT_EQ(db.rows("SELECT ID, S FROM T ORDER BY ID"), (std::vector<FirebirdDb::Row>{{"1", "one"}, {"2", "second"}}));
}

TEST_P(DriverLockWait, ReservationWaitsForATransactionThatChangedTheTable) {
    holdRow();
    const Outcome outcome = whileHeld(holder, [&] { return other.start(1, "T"); });
    EXPECT_FALSE(outcome.rescued) << "the start outlasted its time-out";
    EXPECT_EQ(outcome.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "lock time-out")) << other.error();
    ASSERT_TRUE(Succeeds(holder, holder.rollback()));
    // Once the holder is gone the reservation is granted.
    ASSERT_TRUE(Succeeds(other, other.start(1, "T")));
    ASSERT_TRUE(Succeeds(other, other.rollback()));
}

TEST_P(DriverLockWait, ReservedTableStaysReadableButNotWritableForOthers) {
    ASSERT_TRUE(Succeeds(holder, holder.start(30, "T")));
    ASSERT_TRUE(Succeeds(holder, holder.execute("UPDATE T SET S = 'reserved' WHERE ID = 1")));
    EXPECT_EQ(db.value("SELECT S FROM T"), "one") << "a reader sees the last committed row at once";
    ASSERT_TRUE(Succeeds(other, other.start(1, nullptr)));
    const Outcome writing = whileHeld(holder, [&] { return other.execute("INSERT INTO T VALUES (3, 'other')"); });
    ASSERT_FALSE(writing.rescued) << "the insert outlasted its time-out";
    EXPECT_EQ(writing.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "lock time-out")) << other.error();
    ASSERT_TRUE(Succeeds(other, other.rollback()));
    ASSERT_TRUE(Succeeds(holder, holder.commit()));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM T"), "1");
}

TEST_P(DriverLockWait, WithoutWaitingOnLocksNothingWaitsWhateverTheTimeOut) {
    ASSERT_EQ(other.number(DBX_OPT_WAIT_ON_LOCKS, 0), DBX_OK);
    holdRow();
    const Outcome reserving = whileHeld(holder, [&] { return other.start(30, "T"); });
    ASSERT_FALSE(reserving.rescued);
    EXPECT_EQ(reserving.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "no wait")) << other.error();

    const Outcome updating = whileHeld(holder, [&] {
        const DbxResult started = other.start(30, nullptr);
        if (started != DBX_OK) return started;
        return other.execute("UPDATE T SET S = 'other' WHERE ID = 1");
    });
    report("an update without waiting", updating);
    EXPECT_FALSE(updating.rescued);
    EXPECT_EQ(updating.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "update conflicts with concurrent update")) << other.error();
    ASSERT_TRUE(Succeeds(other, other.rollback()));
    ASSERT_TRUE(Succeeds(holder, holder.rollback()));
}

// Asked per transaction, as the program asks servers without a lock time-out:
// the connection still waits on locks, this transaction does not.
TEST_P(DriverLockWait, NoWaitAskedFailsAtOnceOnALockWhileTheConnectionWaits) {
    ASSERT_TRUE(Succeeds(holder, holder.start(0, "T")));
    const Outcome reserving = whileHeld(holder, [&] { return other.start(DBX_LOCK_NO_WAIT, "T"); });
    ASSERT_FALSE(reserving.rescued);
    EXPECT_EQ(reserving.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "lock conflict on no wait transaction")) << other.error();
    ASSERT_TRUE(Succeeds(holder, holder.rollback()));

    holdRow();
    const Outcome updating = whileHeld(holder, [&] {
        const DbxResult started = other.start(DBX_LOCK_NO_WAIT, nullptr);
        if (started != DBX_OK) return started;
        return other.execute("UPDATE T SET S = 'other' WHERE ID = 1");
    });
    EXPECT_FALSE(updating.rescued);
    EXPECT_EQ(updating.result, DBX_E_LOCK);
    ASSERT_TRUE(Succeeds(other, other.rollback()));
    ASSERT_TRUE(Succeeds(holder, holder.rollback()));
    // The connection's own transactions wait as before.
    holdRow();
    const Outcome waiting = whileHeld(holder, [&] { return other.start(1, "T"); });
    EXPECT_FALSE(waiting.rescued);
    EXPECT_EQ(waiting.result, DBX_E_LOCK);
    EXPECT_TRUE(contains(other.error(), "lock time-out")) << other.error();
    ASSERT_TRUE(Succeeds(holder, holder.rollback()));
}

TEST_P(DriverLockWait, ReservingWhatIsNoTableFails) {
    EXPECT_EQ(other.start(0, "NO_SUCH_TABLE"), DBX_E_FAILED);
    EXPECT_TRUE(contains(other.error(), "NO_SUCH_TABLE")) << other.error();
    // The name is the stored one: no case folding, no quotes taken away.
    EXPECT_EQ(other.start(0, "t"), DBX_E_FAILED);
    EXPECT_EQ(other.start(0, "\"T\""), DBX_E_FAILED);
    // Refused by the driver before the server sees it.
    EXPECT_EQ(other.start(0, std::string(DBX_TABLE_NAME_MAX + 1, 'T').c_str()), DBX_E_ARGUMENT);
    EXPECT_EQ(other.start(0, ""), DBX_E_ARGUMENT);
    EXPECT_EQ(other.start(-5, "T"), DBX_E_ARGUMENT);
    // Nothing was left open by any of them.
    ASSERT_TRUE(Succeeds(other, other.start(0, "T")));
    ASSERT_TRUE(Succeeds(other, other.rollback()));
}

INSTANTIATE_TEST_SUITE_P(Modes, DriverLockWait, ::testing::Values(FirebirdMode::Server, FirebirdMode::Embedded),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orv::test
