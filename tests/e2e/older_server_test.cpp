// The run against servers older than Firebird 2.0 (InterBase, Firebird 1.x),
// which have no lock time-out: the rig's client adapter plays one over the
// real server (its version answers, and its refusal of the time-out's item).
// The run stays bounded all the same: it does not wait, and tries the whole
// transaction again for the lock bound at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"

namespace orv::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::describe;
using test::endedWith;

// A model row of the package, and one of another model.
const std::vector<ModelRow> kRows = {{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}};
const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};
const char kLockOtherModel[] = "UPDATE MODELO SET CODIGO = CODIGO WHERE EQUIP = 'OUTRO 100'";
const std::string kBoundItem = "Espera por bloqueios: sem esperar; a transa\xE7\xE3o \xE9 tentada de novo por at\xE9 " +
                               std::to_string(ORV_LOCK_WAIT_SECONDS) + " s (o servidor n\xE3o tem lock time-out)";
const char kTriedAgain[] = "Transa\xE7\xE3o: tentada de novo (";

struct PlayedServer {
    const char* name;     // what the adapter is asked to play
    const char* version;  // what it answers
};

void PrintTo(const PlayedServer& s, std::ostream* os) { *os << s.name; }

class OlderServerTest : public E2eTest, public ::testing::WithParamInterface<PlayedServer> {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        createModelo(kRows);
        keepRunLog();
    }

    long itemsStarting(const std::string& start) const {
        const std::vector<test::LogBlock> blocks = runLog();
        if (blocks.size() != 1) return -1;
        const std::vector<std::string>& items = blocks.front().items;
        return std::count_if(items.begin(), items.end(),
                             [&](const std::string& item) { return item.rfind(start, 0) == 0; });
    }
    void expectServerAndBoundTold() const {
        const std::vector<test::LogBlock> blocks = runLog();
        ASSERT_EQ(blocks.size(), 1u) << runLogText();
        EXPECT_NE(blocks.front().find(std::string("Servidor: ") + GetParam().version), nullptr) << runLogText();
        EXPECT_NE(blocks.front().find(kBoundItem), nullptr) << runLogText();
    }

    // Once the run has started its transaction `count` times: the rig's
    // client adapter writes a line for each call it passed on.
    void waitForTransactionStarts(long count) const {
        const auto deadline = Clock::now() + kSafety;
        for (;;) {
            const std::vector<std::string> calls = test::readLines(trace_);
            if (std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
                    return call.rfind("isc_start_", 0) == 0;
                }) >= count)
                return;
            if (Clock::now() >= deadline)
                throw std::runtime_error("the run did not start its transaction " + std::to_string(count) + " times");
            std::this_thread::sleep_for(50ms);
        }
    }

    test::ScopedEnv played_{"ORV_RIG_PLAY_SERVER", std::string(GetParam().name)};
    const std::string trace_ = dir_.file("client.trace");
    test::ScopedEnv traced_{"ORV_CLIENT_TRACE", trace_};
};

TEST_P(OlderServerTest, RegistersTheModelsAndTellsTheServerAndTheBound) {
    const ProgramFolder folder = install();
    ProgramRun run(folder);
    const test::ExitStatus status = finishAtBox(run, kBoxCaption, kDoneBox);
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
    expectServerAndBoundTold();
    EXPECT_EQ(itemsStarting(kTriedAgain), 0);
}

// Somebody else's change of MODELO never committed: the run's reservation
// is refused at each try, and after the bound's seconds of tries the run
// reports the failure at once, changing nothing.
TEST_P(OlderServerTest, LockHeldPastTheBoundFailsTheRunAndChangesNothing) {
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();
    RowLock lock(*db_, kLockOtherModel);
    const auto started = Clock::now();
    ProgramRun run(folder);
    mainWindow(run);

    const MessageBoxInfo box = boxAtTheLockBound(run, kBoxCaption, started);
    EXPECT_EQ(box.text, kFailedBox);
    EXPECT_EQ(modelo(), before);
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);
    lock.release();
    EXPECT_EQ(modelo(), before);
    expectServerAndBoundTold();
    EXPECT_GE(itemsStarting(kTriedAgain), 5) << runLogText();
    EXPECT_GE(itemsStarting("Transa\xE7\xE3o: n\xE3o iniciada: "), 1) << runLogText();
}

TEST_P(OlderServerTest, LockReleasedWithinTheBoundLetsTheRunSucceed) {
    const ProgramFolder folder = install();
    auto lock = std::make_unique<RowLock>(*db_, kLockOtherModel);
    ProgramRun run(folder);
    mainWindow(run);
    waitForTransactionStarts(2);  // refused once, and tried again
    EXPECT_TRUE(run.running()) << "the run ended instead of trying again";
    lock.reset();

    const test::ExitStatus status = finishAtBox(run, kBoxCaption, kDoneBox);
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
    EXPECT_GE(itemsStarting(kTriedAgain), 1) << runLogText();
}

INSTANTIATE_TEST_SUITE_P(Played, OlderServerTest,
                         ::testing::Values(PlayedServer{"interbase-7.5", "WI-V7.5.1.80"},
                                           PlayedServer{"firebird-1.5", "WI-V1.5.6.5026 Firebird 1.5"}),
                         [](const auto& p) {
                             return std::string(p.param.name[0] == 'i' ? "InterBase75" : "Firebird15");
                         });

}  // namespace
}  // namespace orv::e2e
