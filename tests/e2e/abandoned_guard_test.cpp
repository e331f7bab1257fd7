// A guard left abandoned: the product dies holding "OneCopyMutex" while
// another process (its updater, a second copy that waits) keeps the mutex
// open, so the mutex outlives its holder and the next taker meets
// WAIT_ABANDONED. Nobody runs any more: the update runs and succeeds, and its
// log tells the guard was found abandoned.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using test::describe;
using test::endedWith;

const char kAbandonedGuard[] = "Trava OneCopyMutex: obtida (abandonada por uma c\xF3pia que terminou)";
const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};

enum class HolderEnd { Killed, EndsOwningIt };

void PrintTo(HolderEnd end, std::ostream* out) { *out << (end == HolderEnd::Killed ? "killed" : "ends owning it"); }

class AbandonedGuardTest : public E2eTest, public ::testing::WithParamInterface<HolderEnd> {};

TEST_P(AbandonedGuardTest, NextStartRunsAndSucceeds) {
    createModelo({{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}});
    keepRunLog();
    const ProgramFolder folder = install();

    const std::unique_ptr<test::WineProcess> opener = startHolder("mutex_opener.exe", {kGuardName});
    const bool killed = GetParam() == HolderEnd::Killed;
    const std::unique_ptr<test::WineProcess> holder =
        startHolder("mutex_holder.exe", killed ? std::vector<std::string>{kGuardName}
                                               : std::vector<std::string>{"--abandon", kGuardName});
    if (killed) {
        holder->kill();
    } else {
        holder->closeStdin();
        const std::optional<test::ExitStatus> ended = holder->waitFor(kSafety);
        ASSERT_TRUE(ended.has_value());
        ASSERT_TRUE(endedWith(*ended, 0)) << describe(*ended);
    }

    ProgramRun run(folder);
    // Whichever box comes first: a refusal shows the notice, not the report.
    test::WindowQuery anyBox;
    anyBox.className = "#32770";
    const Window first = waitForWindow(run, anyBox, "a message box");
    const MessageBoxInfo box = messageBox(run, first.text);
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_EQ(box.caption, kBoxCaption) << "refused as if a copy were running: " << box.text;
    EXPECT_EQ(box.text, kDoneBox);
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));

    // The run met the abandoned guard itself, not a fresh one.
    const std::vector<test::LogBlock> log = runLog();
    ASSERT_EQ(log.size(), 1u) << runLogText();
    const std::string* guard = log.front().find("Trava OneCopyMutex:");
    ASSERT_NE(guard, nullptr) << runLogText();
    EXPECT_EQ(*guard, kAbandonedGuard);

    opener->closeStdin();
    const std::optional<test::ExitStatus> openerEnd = opener->waitFor(kSafety);
    ASSERT_TRUE(openerEnd.has_value());
    EXPECT_TRUE(endedWith(*openerEnd, 0)) << describe(*openerEnd);
}

INSTANTIATE_TEST_SUITE_P(HolderEnds, AbandonedGuardTest, ::testing::Values(HolderEnd::Killed, HolderEnd::EndsOwningIt),
                         [](const ::testing::TestParamInfo<HolderEnd>& p) {
                             return std::string(p.param == HolderEnd::Killed ? "HolderKilled" : "HolderEndsOwningIt");
                         });

}  // namespace
}  // namespace orv::e2e
