// The bar during the run: it counts each model as it is replaced, seen while
// the next model's INSERT waits on a lock that another attachment holds. Two
// gates where the package has three models or more, one for the second
// model's INSERT and one for the third's, so that a late look at one update
// cannot pass for the next: at the second gate only an update made after the
// first gate opened shows 2.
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

// The first model's row before the run, and a row of another model.
std::vector<ModelRow> rowsBefore() { return {{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}}; }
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
    ASSERT_GE(modelCount(), 2) << "a package of one model has no next one to wait";
    createModelo(rowsBefore());
    gateInsertsByTurn();
    // The second model's INSERT and, where there is one, the third's.
    const int lastGate = modelCount() >= 3 ? 3 : 2;
    std::vector<std::unique_ptr<RowLock>> gates;
    for (int turn = 2; turn <= lastGate; ++turn) gates.push_back(holdTurn(turn));
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    for (int turn = 2; turn <= lastGate; ++turn) {
        const std::string insert = test::insertStatement(kModels.at(static_cast<size_t>(turn - 1)));
        waitUntilWaiting(insert);
        const test::Progress bar = barOnceAt(form.hwnd, turn - 1);
        std::cout << "while model " << turn << " waits: " << bar.position << " of " << bar.maximum << std::endl;
        EXPECT_EQ(bar.position, turn - 1) << "the models before it are replaced";
        EXPECT_EQ(bar.minimum, 0);
        EXPECT_EQ(bar.maximum, modelCount());
        waitUntilWaiting(insert);  // still there: the bar was read during the wait
        gates.at(static_cast<size_t>(turn - 2))->release();
    }

    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd));
    expectReport(robot_.dump(form.hwnd), kDone, modelCount());
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

}  // namespace
}  // namespace orv::e2e
