// One copy at a time: while any process holds "OneCopyMutex" (a stand-in
// holder, or a real first copy of the program) a start shows the notice and
// ends without touching the database; once the holder is gone, even killed,
// the next start runs normally.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using test::describe;

const std::vector<ModelRow> kRows = {
    {model(0).name, otherCode(), "antigo"}, {lastModel().name, otherCode(), "trocado"}, {"OUTRO 100", 2, "outro"}};

bool contains(const std::vector<std::string>& all, const std::string& one) {
    return std::find(all.begin(), all.end(), one) != all.end();
}

class SecondCopyTest : public E2eTest {
protected:
    // Starts a copy while the guard is taken and checks that it only shows the
    // notice; it is ended (OK pressed) and its exit code checked.
    void expectRefused(const ProgramFolder& folder) {
        const std::vector<Row> before = modelo();
        ProgramRun second(folder);
        const MessageBoxInfo notice = messageBox(second, kDefaultTitle);
        robot_.screenshot("notice");
        EXPECT_TRUE(test::showsBox(notice, kAlreadyRunning, "none"));
        for (const Window& window : windowsOf(notice.window.pid))
            EXPECT_NE(window.className, kFormClass) << "the refused copy builds no window";
        // While its notice is up it has no attachment, and it never had one.
        EXPECT_FALSE(contains(attachedProcessIds(), std::to_string(second.pid())));

        pressOk(notice);
        const test::ExitStatus status = second.finish();
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
        EXPECT_FALSE(contains(attachedProcessIds(), std::to_string(second.pid())));
        EXPECT_EQ(modelo(), before);
    }

    // A start that runs to its end and registers the models.
    void expectRegistered(const ProgramFolder& folder) {
        ProgramRun run(folder);
        const test::ExitStatus status = finishAtBox(run, kBoxCaption, kDoneBox);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
        EXPECT_TRUE(contains(attachedProcessIds(), std::to_string(run.pid())))
            << "a run that registers is attached: the log sees the program's process";
        EXPECT_EQ(db_->value(countOf(model(0))), "1");
        EXPECT_EQ(db_->value("SELECT COUNT(*) FROM MODELO WHERE EQUIP = '" + lastModel().name + "'"), "1");
    }
};

enum class HolderEnd { Releases, Killed };

void PrintTo(HolderEnd end, std::ostream* out) { *out << (end == HolderEnd::Releases ? "releases" : "killed"); }

class GuardHolderTest : public SecondCopyTest, public ::testing::WithParamInterface<HolderEnd> {};

TEST_P(GuardHolderTest, RefusedWhileHeldAndRunsOnceTheHolderIsGone) {
    createModelo(kRows);
    logAttachments();
    const ProgramFolder folder = install();

    const std::unique_ptr<test::WineProcess> holder = startHolder("mutex_holder.exe", {kGuardName});

    expectRefused(folder);

    if (GetParam() == HolderEnd::Releases) {
        holder->closeStdin();
        const std::optional<test::ExitStatus> ended = holder->waitFor(kSafety);
        ASSERT_TRUE(ended.has_value());
        EXPECT_TRUE(ended->exited && ended->code == 0) << describe(*ended);
    } else {
        holder->kill();  // the mutex goes with its only holder (abandoned: abandoned_guard_test.cpp)
    }
    expectRegistered(folder);
}

INSTANTIATE_TEST_SUITE_P(HolderEnds, GuardHolderTest, ::testing::Values(HolderEnd::Releases, HolderEnd::Killed),
                         [](const ::testing::TestParamInfo<HolderEnd>& p) {
                             return std::string(p.param == HolderEnd::Releases ? "Released" : "Killed");
                         });

// A first copy waiting on a row lock in its run holds the guard.
TEST_F(SecondCopyTest, RunningFirstCopyRefusesASecondAndGoesOn) {
    createModelo(kRows);
    logAttachments();
    const ProgramFolder folder = install();

    const std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun first(folder);
    const Window form = mainWindow(first);
    waitUntilWaiting(kFirstInsert);
    ASSERT_TRUE(contains(attachedProcessIds(), std::to_string(first.pid())))
        << "the log must see the first copy's attachment for the second's absence to mean anything";

    expectRefused(folder);
    EXPECT_TRUE(first.running());

    lock->release();
    const MessageBoxInfo box = messageBox(first, kBoxCaption);
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd));
    pressOk(box);
    const test::ExitStatus status = first.finish();
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    EXPECT_EQ(db_->value(countOf(model(0))), "1");
}

// Two copies started at the same moment, from two folders under two names:
// exactly one takes the guard and registers; the other shows the notice
// captioned with its own default title.
TEST_F(SecondCopyTest, OfTwoStartedTogetherExactlyOneRuns) {
    createModelo(kRows);
    const ProgramFolder first = install({}, "first");
    const ProgramFolder second = install({}, "second", "ATUALIZA_Copia.exe");

    ProgramRun runs[] = {ProgramRun(first), ProgramRun(second)};
    const std::string defaultTitles[] = {kDefaultTitle, "Atualiza_copia"};
    int runner = -1;
    int refused = -1;
    MessageBoxInfo boxes[2];
    for (int i = 0; i < 2; ++i) {
        test::WindowQuery query;
        query.className = "#32770";
        query.exe = runs[i].exeName();
        const Window box = waitForWindow(runs[i], query, "a message box");
        boxes[i] = messageBox(runs[i], box.text);
        if (box.text == kBoxCaption) {
            runner = i;
        } else {
            EXPECT_EQ(box.text, defaultTitles[i]) << "the refused copy's notice bears its default title";
            EXPECT_TRUE(test::showsBox(boxes[i], kAlreadyRunning, "none"));
            refused = i;
        }
    }
    ASSERT_NE(runner, -1) << "neither copy ran";
    ASSERT_NE(refused, -1) << "both copies ran";

    pressOk(boxes[refused]);
    const test::ExitStatus refusedEnd = runs[refused].finish();
    EXPECT_TRUE(refusedEnd.exited && refusedEnd.code == 1) << describe(refusedEnd);
    EXPECT_EQ(boxes[runner].text, kDoneBox);
    pressOk(boxes[runner]);
    const test::ExitStatus runnerEnd = runs[runner].finish();
    EXPECT_TRUE(runnerEnd.exited && runnerEnd.code == 0) << describe(runnerEnd);
    EXPECT_EQ(db_->value(countOf(model(0))), "1");
}

}  // namespace
}  // namespace orv::e2e
