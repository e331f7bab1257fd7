// The run on a busy site: somebody else's lock on MODELO held past the run's
// bound or let go within it, the server lost while a statement waits, and
// two copies started together on two workstations; and the window answering
// while the server hangs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "support/firebird_server.h"
#include "support/wine_workstation.h"

namespace orv::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::describe;
using test::endedWith;

// How long a test gives a run's report to come after the lock bound.
constexpr std::chrono::seconds kReportLimit = kLockBound + 60s;

// A row of each model with another code, and one of another model.
const std::vector<ModelRow> kRows = [] {
    std::vector<ModelRow> rows = modelsChanged("trocado");
    rows.push_back({"OUTRO 100", 2, "outro"});
    return rows;
}();
const std::string kLockFirstModel = "UPDATE MODELO SET CODIGO = CODIGO WHERE EQUIP = '" + model(0).name + "'";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class BusySiteTest : public E2eTest {
protected:
    static std::vector<Row> registeredBesideOthers() { return rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})); }
};

// A row of a model changed by another attachment and never committed: the
// run waits for it at its start for the program's bound, then reports the
// failure at once and changes nothing.
TEST_F(BusySiteTest, LockHeldPastTheBoundFailsTheRun) {
    createModelo(kRows);
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    RowLock lock(*db_, kLockFirstModel);
    const auto started = Clock::now();
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    waitUntilRunning(form.hwnd);

    const MessageBoxInfo box = boxAtTheLockBound(run, kBoxCaption, started);
    robot_.screenshot("box");
    EXPECT_TRUE(test::showsBox(box, kFailedBox, "error"));
    expectReport(robot_.dump(form.hwnd), kFailed, 0);
    EXPECT_EQ(modelo(), before);

    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);
    lock.release();
    EXPECT_EQ(modelo(), before);
}

TEST_F(BusySiteTest, LockReleasedWithinTheBoundLetsTheRunSucceed) {
    createModelo(kRows);
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    RowLock lock(*db_, kLockFirstModel);
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    waitUntilRunning(form.hwnd);
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(noBox(run)) << "the run did not wait for the lock";
    EXPECT_EQ(modelo(), before);
    lock.release();

    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_EQ(box.text, kDoneBox);
    expectReport(robot_.dump(form.hwnd), kDone, modelCount());
    EXPECT_EQ(modelo(), registeredBesideOthers());
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
}

// Against a server of the test's own, which may be killed.
class ServerLostTest : public BusySiteTest {
protected:
    void SetUp() override {
        BusySiteTest::SetUp();
        if (HasFatalFailure()) return;
        useOwnServer();
    }
};

TEST_F(ServerLostTest, ServerKilledWhileAStatementWaitsFailsTheRunAndLeavesTheTable) {
    createModelo(kRows);
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    waitUntilWaiting(kFirstInsert);  // the first model's DELETE has run, uncommitted
    server_->kill();

    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_TRUE(test::showsBox(box, kFailedBox, "error"));
    expectReport(robot_.dump(form.hwnd), kFailed, 0);
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);

    lock.reset();  // its attachment went with the server
    server_->start();
    db_->reconnect();
    EXPECT_EQ(modelo(), before);
}

// The server stops answering in the middle of a statement: well within the
// run's bound of a call (hung_server_test.cpp waits it out) the run waits,
// its window answering meanwhile, and fails once the server is gone.
TEST_F(ServerLostTest, WindowAnswersWhileTheServerHangsInAStatement) {
    constexpr auto kHung = 4s;
    createModelo(kRows);
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    std::future<test::Answers> answers = watchAnswers(form.hwnd, kFailed, kSafety + kHung);
    waitUntilWaiting(kFirstInsert);
    server_->freeze();
    std::this_thread::sleep_for(kHung);
    EXPECT_TRUE(noBox(run)) << "the run gave up on a server that only hangs";
    server_->kill();

    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_TRUE(answeredThroughout(answers.get(), kHung / 250ms));
    EXPECT_TRUE(test::showsBox(box, kFailedBox, "error"));
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);

    lock.reset();
    server_->start();
    db_->reconnect();
    EXPECT_EQ(modelo(), before);
}

// Two copies started together from two workstations (two Wine prefixes, each
// with a guard of its own) on a table without the models' rows. The inserts
// wait in a trigger on rows of GATE that the test holds, so that the runs
// overlap whatever the machine's speed (without the reservation both would
// wait there, both insert, and both report success). Each model must end up once; a copy
// that reports success has committed its inserts (MODELO_LOG keeps what was
// committed), one that reports failure has committed nothing.
enum class SecondCopy { CommitsAfterTheFirst, GivesUp };

void PrintTo(SecondCopy c, std::ostream* out) {
    *out << (c == SecondCopy::CommitsAfterTheFirst ? "commits after the first" : "gives up");
}

class TwoWorkstationsTest : public BusySiteTest, public ::testing::WithParamInterface<SecondCopy> {
protected:
    // Client process ids whose insert of `equip` waits right now.
    std::vector<std::string> waitingOn(const std::string& equip) {
        std::vector<std::string> pids;
        for (const Row& row : db_->rows("SELECT A.MON$REMOTE_PID, S.MON$SQL_TEXT FROM MON$STATEMENTS S "
                                        "JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID "
                                        "WHERE S.MON$STATE = 1 AND S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
            if (row.at(1).find(asMonitored("INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('" + equip + "'")) !=
                std::string::npos)
                pids.push_back(row.at(0));
        return pids;
    }
    std::string waitForInsertWaiting(const std::string& equip) {
        const auto deadline = Clock::now() + kSafety;
        for (;;) {
            const std::vector<std::string> pids = waitingOn(equip);
            if (!pids.empty()) return pids.front();
            if (Clock::now() >= deadline) throw std::runtime_error("no insert of " + equip + " came to wait");
            std::this_thread::sleep_for(50ms);
        }
    }
    std::string committedInserts(const std::string& pid) {
        return db_->value("SELECT COUNT(*) FROM MODELO_LOG WHERE CLIENT_PID = '" + pid + "'");
    }
};

TEST_P(TwoWorkstationsTest, EachModelOnceAndSuccessOnlyWhereCommitted) {
    createModelo({{"OUTRO 100", 2, "outro"}});
    db_->execute({"CREATE TABLE MODELO_LOG (EQUIP VARCHAR(40), CLIENT_PID VARCHAR(20))",
                  "CREATE TABLE GATE (EQUIP VARCHAR(40), N INTEGER)",
                  "INSERT INTO GATE VALUES ('" + model(0).name + "', 0)",
                  "INSERT INTO GATE VALUES ('" + model(1).name + "', 0)",
                  // Waits while the test holds the row; in a transaction of its
                  // own that ends at once, so that the copies do not wait for
                  // each other here once the test lets go.
                  "CREATE TRIGGER MODELO_SLOW FOR MODELO BEFORE INSERT AS BEGIN "
                  "IN AUTONOMOUS TRANSACTION DO BEGIN UPDATE GATE SET N = N + 1 WHERE EQUIP = NEW.EQUIP; "
                  "WHEN ANY DO BEGIN END END END",
                  "CREATE TRIGGER MODELO_LOGGED FOR MODELO AFTER INSERT AS BEGIN "
                  "INSERT INTO MODELO_LOG VALUES (NEW.EQUIP, RDB$GET_CONTEXT('SYSTEM', 'CLIENT_PID')); END"});
    auto firstGate = std::make_unique<RowLock>(*db_, "UPDATE GATE SET N = N WHERE EQUIP = '" + model(0).name + "'");
    auto secondGate = std::make_unique<RowLock>(*db_, "UPDATE GATE SET N = N WHERE EQUIP = '" + model(1).name + "'");
    const test::WineWorkstation other(dir_);
    const test::Robot otherRobot(other.seat());
    const ProgramFolder here = install({}, "program");
    const ProgramFolder there = install({}, "program-there");

    const auto started = Clock::now();
    ProgramRun a(here);
    ProgramRun b(there, {}, other.seat());
    const Window formA = mainWindow(a);
    const Window formB = mainWindow(b);
    // One of them holds MODELO and waits in its first insert.
    const std::string first = waitForInsertWaiting(model(0).name);
    ASSERT_TRUE(first == std::to_string(a.pid()) || first == std::to_string(b.pid())) << first;
    ProgramRun& firstRun = first == std::to_string(a.pid()) ? a : b;
    ProgramRun& secondRun = &firstRun == &a ? b : a;
    const test::Robot& firstRobot = &firstRun == &a ? robot_ : otherRobot;
    const test::Robot& secondRobot = &firstRun == &a ? otherRobot : robot_;
    const Hwnd secondForm = &firstRun == &a ? formB.hwnd : formA.hwnd;
    // The other has begun its run too: it waits as well, wherever it waits.
    waitUntilRunning(secondRobot, secondForm);
    std::this_thread::sleep_for(2s);  // time for the second to reach its first insert, if it could
    EXPECT_EQ(waitingOn(model(0).name), std::vector<std::string>{first}) << "both copies are inside MODELO at once";

    MessageBoxInfo secondBox;
    if (GetParam() == SecondCopy::CommitsAfterTheFirst) {
        firstGate->release();
        secondGate->release();
    } else {
        // The first goes on to wait in its second insert, each wait within its
        // bound, while the second waits at its start until it gives up.
        std::this_thread::sleep_for(kLockBound / 2);
        firstGate->release();
        waitForInsertWaiting(model(1).name);
        secondBox = messageBox(secondRun, kBoxCaption, kReportLimit);
        std::cout << "the second copy gave up " << secondsSince(started) << " s after the start" << std::endl;
        secondGate->release();
    }
    const MessageBoxInfo firstBox = messageBox(firstRun, kBoxCaption, kReportLimit);
    if (GetParam() == SecondCopy::CommitsAfterTheFirst) secondBox = messageBox(secondRun, kBoxCaption, kReportLimit);
    std::cout << "both boxes up " << secondsSince(started) << " s after the start" << std::endl;
    firstRobot.clickButton(firstBox.window.hwnd, "OK");
    secondRobot.clickButton(secondBox.window.hwnd, "OK");
    const test::ExitStatus firstStatus = firstRun.finish();
    const test::ExitStatus secondStatus = secondRun.finish();

    EXPECT_EQ(modelo(), registeredBesideOthers());
    EXPECT_EQ(firstBox.text, kDoneBox);
    EXPECT_TRUE(endedWith(firstStatus, 0)) << describe(firstStatus);
    EXPECT_EQ(committedInserts(std::to_string(firstRun.pid())), std::to_string(kModels.size()));
    if (GetParam() == SecondCopy::CommitsAfterTheFirst) {
        EXPECT_EQ(secondBox.text, kDoneBox);
        EXPECT_TRUE(endedWith(secondStatus, 0)) << describe(secondStatus);
        EXPECT_EQ(committedInserts(std::to_string(secondRun.pid())), std::to_string(kModels.size()));
    } else {
        EXPECT_EQ(secondBox.text, kFailedBox);
        EXPECT_TRUE(endedWith(secondStatus, 1)) << describe(secondStatus);
        EXPECT_EQ(committedInserts(std::to_string(secondRun.pid())), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Timings, TwoWorkstationsTest,
                         ::testing::Values(SecondCopy::CommitsAfterTheFirst, SecondCopy::GivesUp),
                         [](const ::testing::TestParamInfo<SecondCopy>& p) {
                             return std::string(p.param == SecondCopy::GivesUp ? "SecondGivesUp"
                                                                                : "SecondCommitsAfterTheFirst");
                         });

}  // namespace
}  // namespace orv::e2e
