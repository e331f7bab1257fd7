// The bar during the run: it counts each model as it is replaced, seen while
// the next model's INSERT waits on a lock that another attachment holds. Two
// gates, one for the second model's INSERT and one for the third's, so that
// a late look at one update cannot pass for the next: at the second gate only
// an update made after the first gate opened shows 2.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::describe;
using test::endedWith;

const std::vector<ModelRow> kRows = {{"REP MORZA", 1, "antigo"}, {"MORZA KIRO", 9, "trocado"},
                                     {"OUTRO 100", 2, "outro"}};
const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};

// How long the bar may take to show a count once the next INSERT waits.
constexpr auto kShowLimit = 5s;

class ProgressDuringRunTest : public E2eTest {
protected:
    // The run's n-th INSERT into MODELO waits while the row of GATE numbered
    // n is held: a trigger counts the inserts of each transaction.
    void gateInsertsByTurn() {
        db_->execute({"CREATE TABLE GATE (TURN INTEGER, N INTEGER)", "INSERT INTO GATE VALUES (2, 0)",
                      "INSERT INTO GATE VALUES (3, 0)",
                      "CREATE TRIGGER MODELO_TURN_GATE FOR MODELO BEFORE INSERT AS "
                      "DECLARE T INTEGER; DECLARE KNOWN INTEGER; BEGIN "
                      "T = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'MODELO_INSERTS') AS INTEGER), 0) + 1; "
                      "KNOWN = RDB$SET_CONTEXT('USER_TRANSACTION', 'MODELO_INSERTS', T); "
                      "UPDATE GATE SET N = N + 1 WHERE TURN = :T; END"});
    }
    std::unique_ptr<RowLock> holdTurn(int turn) {
        return std::make_unique<RowLock>(*db_, "UPDATE GATE SET N = N WHERE TURN = " + std::to_string(turn));
    }

    // The bar once it shows `position`, or as it stands after kShowLimit.
    test::Progress barOnceAt(Hwnd form, long position) {
        const auto deadline = Clock::now() + kShowLimit;
        for (;;) {
            const Window window = robot_.dump(form);
            const Window* bar = window.find("msctls_progress32");
            if (!bar || !bar->progress) throw std::runtime_error("the update window has no progress bar");
            if (bar->progress->position == position || Clock::now() >= deadline) return *bar->progress;
            std::this_thread::sleep_for(50ms);
        }
    }
};

TEST_F(ProgressDuringRunTest, BarCountsEachModelWhileTheNextWaits) {
    createModelo(kRows);
    gateInsertsByTurn();
    std::unique_ptr<RowLock> secondGate = holdTurn(2);
    std::unique_ptr<RowLock> thirdGate = holdTurn(3);
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);

    waitUntilWaiting(kSecondInsert);
    const test::Progress one = barOnceAt(form.hwnd, 1);
    std::cout << "while the second model waits: " << one.position << " of " << one.maximum << std::endl;
    EXPECT_EQ(one.position, 1) << "the first model is replaced";
    EXPECT_EQ(one.minimum, 0);
    EXPECT_EQ(one.maximum, 3);
    waitUntilWaiting(kSecondInsert);  // still there: the bar was read during the wait

    secondGate->release();
    waitUntilWaiting(kThirdInsert);
    const test::Progress two = barOnceAt(form.hwnd, 2);
    std::cout << "while the third model waits: " << two.position << " of " << two.maximum << std::endl;
    EXPECT_EQ(two.position, 2) << "the second model is replaced";
    EXPECT_EQ(two.maximum, 3);
    waitUntilWaiting(kThirdInsert);
    EXPECT_TRUE(noBox(run));

    thirdGate->release();
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd));
    expectReport(robot_.dump(form.hwnd), kDone, 3);
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

}  // namespace
}  // namespace orv::e2e
