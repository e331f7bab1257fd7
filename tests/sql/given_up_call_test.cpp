// A connection whose call the server leaves unanswered, given up from the
// thread that waits for the work: the call is told, and nothing more of the
// connection reaches the driver, neither from the work's thread (held at the
// call's end) nor from Close and the destructor.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/sql/sql_transaction.h"
#include "recording_fixture.h"
#include "support/heard_sql_facts.h"

namespace orv {
namespace {

using namespace std::chrono_literals;
using Kind = SqlFact::Kind;

constexpr unsigned long kBound = 1000;  // ms: the fact tells it in whole seconds
const char kHung[] = "HANG 1500 UPDATE MODELO SET CODIGO = 2";

class GivenUpCallTest : public test::RecordingConnection {};

TEST_F(GivenUpCallTest, TellsTheStatementAndLeavesTheConnectionAlone) {
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    auto owned = std::make_unique<TSQLConnection>(nullptr);
    TSQLConnection& connection = *owned;
    openLikeTheDataModule(connection, definitionsFile);
    const test::HeardSqlFacts facts;

    static std::atomic<bool> wentOn{false};
    std::thread([&connection] {
        try {
            RunInTransaction(connection, {30, "MODELO"}, [&connection] { connection.Execute(kHung); });
        } catch (...) {
        }
        wentOn = true;
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!connection.Calls().GiveUpPast(kBound)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the hung statement was never given up";
        std::this_thread::sleep_for(std::chrono::milliseconds(connection.Calls().UntilPast(kBound) + 1));
    }
    const std::vector<test::HeardSqlFacts::Fact> unanswered = facts.of(Kind::UnansweredStatement);
    ASSERT_EQ(unanswered.size(), 1u);
    EXPECT_EQ(unanswered[0].text, kHung);
    EXPECT_EQ(unanswered[0].number, 1);

    // Past the statement's own end: nothing comes after it, no rollback.
    std::this_thread::sleep_for(1000ms);
    EXPECT_FALSE(wentOn);
    EXPECT_THROW(connection.Calls().Begin({}), CallGivenUp);
    connection.Close();
    owned.reset();  // the work's thread, held at the call's end, touches it no more
    const std::vector<std::string> all = calls();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), std::string("execute 20 ") + kHung) << "a call after the one given up";
    EXPECT_TRUE(facts.of(Kind::RolledBack).empty());
    EXPECT_TRUE(facts.of(Kind::Executed).empty());
}

}  // namespace
}  // namespace orv
