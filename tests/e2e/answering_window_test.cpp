// The window keeps answering while the run waits on somebody else's lock:
// Windows greys out a window that leaves a message unanswered for 5 s and
// offers to end its program, which here would end it in the middle of its
// transaction. The robot asks the window (WM_NULL) every 250 ms from another
// process, from the window's showing until the run's report, and leaves out
// the one second's pause before the box. (A server that hangs: busy_site_test.)
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "support/scoped_env.h"

namespace orv::e2e {
namespace {

using namespace std::chrono_literals;
using test::describe;
using test::endedWith;

const std::vector<ModelRow> kRows = {{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}};
const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};

// How long the test holds the lock once the run waits for it: long enough
// for several unanswered messages to show, well inside the run's lock bound.
constexpr auto kHeld = 4s;
static_assert(kHeld < kLockBound / 4);

enum class Hold { Row, Reservation };

struct Wait {
    const char* name;
    Hold hold;
    const char* playedServer;  // empty: the real Firebird 3, which bounds the wait itself
};

void PrintTo(const Wait& w, std::ostream* os) { *os << w.name; }

class AnsweringWindowTest : public E2eTest, public ::testing::WithParamInterface<Wait> {
protected:
    std::unique_ptr<RowLock> holdModelo() const {
        if (GetParam().hold == Hold::Row)
            return std::make_unique<RowLock>(*db_, "UPDATE MODELO SET CODIGO = CODIGO WHERE EQUIP = '" + model(0).name + "'");
        return std::make_unique<RowLock>(*db_, "", "MODELO");
    }

    test::ScopedEnv played_{"ORV_RIG_PLAY_SERVER", *GetParam().playedServer
                                                       ? std::optional<std::string>(GetParam().playedServer)
                                                       : std::nullopt};
};

TEST_P(AnsweringWindowTest, AnswersWithinASecondWhileTheRunWaitsForALock) {
    createModelo(kRows);
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    std::unique_ptr<RowLock> lock = holdModelo();
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    std::future<test::Answers> answers = watchAnswers(form.hwnd, kDone, kSafety + kHeld);
    waitUntilRunning(form.hwnd);
    std::this_thread::sleep_for(kHeld);
    EXPECT_TRUE(noBox(run)) << "the run did not wait for the lock";
    EXPECT_EQ(modelo(), before);
    lock->release();

    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_TRUE(answeredThroughout(answers.get(), kHeld / 250ms));
    EXPECT_EQ(box.text, kDoneBox);
    expectReport(robot_.dump(form.hwnd), kDone, modelCount());
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

INSTANTIATE_TEST_SUITE_P(Waits, AnsweringWindowTest,
                         ::testing::Values(Wait{"RowOnFirebird3", Hold::Row, ""},
                                           Wait{"ReservationOnFirebird3", Hold::Reservation, ""},
                                           Wait{"RowOnInterBase75", Hold::Row, "interbase-7.5"},
                                           Wait{"ReservationOnFirebird15", Hold::Reservation, "firebird-1.5"}),
                         [](const ::testing::TestParamInfo<Wait>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv::e2e
