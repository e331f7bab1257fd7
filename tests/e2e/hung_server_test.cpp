// A server that stops answering, made by stopping the test's own server
// process (SIGSTOP), as a frozen machine or a network gone in the middle of a
// request looks to the client: before the attach, in the middle of a
// statement, at the commit, and while the success box is up. Each wait ends
// within the program's bound (data/server_waits.h) plus some seconds for
// Wine and the machine; the server is let go at the end, and the table is as
// it must be. Then the Windows session ending in the middle of the run.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "data/server_waits.h"
#include "e2e/e2e_fixture.h"
#include "support/firebird_server.h"

namespace orv::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::describe;
using test::endedWith;

// What Wine, the robot and a loaded machine may add to a bound of the
// program's: the box's one second's pause included.
constexpr std::chrono::seconds kSlack{8};
constexpr std::chrono::seconds kConnectBound{ORV_CONNECT_TIMEOUT_SECONDS};
constexpr std::chrono::seconds kCallBound{ORV_SERVER_CALL_SECONDS};
constexpr std::chrono::seconds kDetachBound{ORV_DETACH_SECONDS};

// The package's first two models with other codes, and another model.
std::vector<ModelRow> rowsBefore() {
    return {{model(0).name, otherCode(), "antigo"}, {model(1).name, otherCode(), "trocado"}, {"OUTRO 100", 2, "outro"}};
}
const char kExitCode[] = "C\xF3" "digo de sa\xED" "da:";
const char kFailure[] = "C\xF3" "digo de sa\xED" "da: 1";
const char kSuccess[] = "C\xF3" "digo de sa\xED" "da: 0";
// The run's first statement as the log tells it: the first model's one row.
std::string firstDeleteDone() { return "Comando: " + test::deleteStatement(model(0)) + " => 1 linha(s)"; }
const std::string kGivenUp =
    " s: execu\xE7\xE3o abandonada; o servidor desfaz a transa\xE7\xE3o quando perceber que a conex\xE3o caiu";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The server stopped for the length of a scope, or until thawed: declared
// after what would talk to the server as it goes (a row lock), so that it is
// let go first, whatever ends the test.
class Stopped {
public:
    explicit Stopped(test::FirebirdServer& server) : server_(server) { server_.freeze(); }
    ~Stopped() { server_.thaw(); }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;
    void thaw() { server_.thaw(); }

private:
    test::FirebirdServer& server_;
};

class HungServerTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        useOwnServer();
        keepRunLog();
    }

    // This run's one block of the log.
    test::LogBlock block() {
        const std::vector<test::LogBlock> all = runLog();
        if (all.size() != 1) throw std::runtime_error("the log holds " + std::to_string(all.size()) + " blocks");
        return all.front();
    }
    // OK pressed on the failure box of a run whose call was given up, the
    // server still stopped: the process ends with exit code 1, and nothing
    // on its way out waits for that call, not even as long as a detach may.
    void expectGoneSoonAfterOk(ProgramRun& run, const MessageBoxInfo& box) {
        pressOk(box);
        const auto pressed = Clock::now();
        const test::ExitStatus status = run.finish();
        const double gone = secondsSince(pressed);
        std::cout << "the process gone " << gone << " s after OK" << std::endl;
        EXPECT_TRUE(endedWith(status, 1)) << describe(status);
        EXPECT_LT(gone, kDetachBound.count() - 1.0) << "the way out waited on the server";
    }
    // Wine's end of the session, which the program does not refuse; then
    // the program ends by itself, with exit code 1 (wineboot would end it
    // with 0).
    void endTheSession(ProgramRun& run) {
        const test::WineRun ending = test::runWine(dir_, "wineboot", {"--end-session"});
        ASSERT_TRUE(ending.finished);
        EXPECT_TRUE(endedWith(ending.status, 0)) << "the end refused? " << describe(ending.status) << "\n"
                                                 << ending.err;
        const test::ExitStatus status = run.finish();
        EXPECT_TRUE(endedWith(status, 1)) << "the program did not end by itself: " << describe(status);
    }
    // Once the server no longer has the run's attachment: it noticed that the
    // program is gone, and undid what the program left uncommitted.
    void waitUntilDetached(const ProgramRun& run) {
        const std::string pid = std::to_string(run.pid());
        const auto deadline = Clock::now() + kSafety;
        while (db_->value("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = " + pid) != "0") {
            if (Clock::now() >= deadline) throw std::runtime_error("the server kept the program's attachment");
            std::this_thread::sleep_for(100ms);
        }
    }
};

TEST_F(HungServerTest, StoppedBeforeTheAttachGivesTheDatabaseNoticeWithinTheBound) {
    createModelo(rowsBefore());
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    Stopped stopped(*server_);
    const auto started = Clock::now();
    ProgramRun run(folder);
    const MessageBoxInfo notice = messageBox(run, kTitle, kConnectBound + kSlack);
    const double waited = secondsSince(started);
    std::cout << "database notice " << waited << " s after the start" << std::endl;
    RecordProperty("seconds_until_notice", std::to_string(waited));
    EXPECT_EQ(notice.text, kDatabaseNotFound);
    // It waited for the server: a notice much sooner came from something else.
    EXPECT_GE(waited, kConnectBound.count() - 1.0);
    pressOk(notice);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);

    stopped.thaw();
    EXPECT_EQ(modelo(), before);
    const test::LogBlock log = block();
    const std::string* opened = log.find("Conex\xE3o: ");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->rfind("Conex\xE3o: n\xE3o aberta: attaching failed", 0), 0u) << *opened;
    EXPECT_EQ(log.item(kExitCode), kFailure);
}

TEST_F(HungServerTest, StoppedInAStatementFailsTheRunWithinTheBound) {
    createModelo(rowsBefore());
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    waitUntilWaiting(kFirstInsert);  // the first model's DELETE has run, uncommitted
    Stopped stopped(*server_);
    const auto frozen = Clock::now();
    const MessageBoxInfo box = messageBox(run, kBoxCaption, kCallBound + kSlack);
    const double waited = secondsSince(frozen);
    std::cout << "failure box " << waited << " s after the server stopped" << std::endl;
    RecordProperty("seconds_until_failure_box", std::to_string(waited));
    EXPECT_GE(waited, kCallBound.count() - 1.0) << "given up before its bound";
    EXPECT_TRUE(test::showsBox(box, kFailedBox, "error"));
    expectReport(robot_.dump(form.hwnd), kFailed, 0);
    expectGoneSoonAfterOk(run, box);

    stopped.thaw();
    waitUntilDetached(run);
    lock.reset();
    EXPECT_EQ(modelo(), before);
    const test::LogBlock log = block();
    const std::string givenUp = "Comando: " + kFirstInsert + " =>";
    EXPECT_EQ(log.item(firstDeleteDone()), firstDeleteDone());
    EXPECT_EQ(log.item(givenUp), givenUp + " sem resposta do servidor em " + std::to_string(ORV_SERVER_CALL_SECONDS) +
                                     kGivenUp);
    EXPECT_LT(log.indexOf(firstDeleteDone()), log.indexOf(givenUp));
    EXPECT_EQ(log.item(kExitCode), kFailure);
}

// The commit waits in a trigger of the commit for a row the test holds, long
// enough to stop the server there; the trigger tells it has begun from a
// transaction of its own. The run's inserts are seen only by its own
// transaction, so no other commit waits.
TEST_F(HungServerTest, StoppedAtTheCommitLeavesTheOutcomeUnknown) {
    createModelo(rowsBefore());
    const std::vector<Row> before = modelo();
    db_->execute({"CREATE TABLE GATE (N INTEGER)", "INSERT INTO GATE VALUES (1)",
                  "CREATE TABLE COMMIT_SEEN (N INTEGER)",
                  "CREATE TRIGGER RUN_COMMIT_GATE ON TRANSACTION COMMIT AS BEGIN "
                  "IF (EXISTS (SELECT * FROM MODELO WHERE EQUIP = '" + lastModel().name +
                      "' AND CODIGO = " + std::to_string(lastModel().code) + ")) THEN BEGIN "
                  "IN AUTONOMOUS TRANSACTION DO INSERT INTO COMMIT_SEEN VALUES (1); "
                  "UPDATE GATE SET N = N; END END"});
    const ProgramFolder folder = install();

    RowLock lock(*db_, "UPDATE GATE SET N = N + 1");
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    const auto deadline = Clock::now() + kSafety;
    while (db_->value("SELECT COUNT(*) FROM COMMIT_SEEN") == "0") {
        ASSERT_LT(Clock::now(), deadline) << "the run's commit never began";
        std::this_thread::sleep_for(50ms);
    }
    Stopped stopped(*server_);
    const auto frozen = Clock::now();
    const MessageBoxInfo box = messageBox(run, kBoxCaption, kCallBound + kSlack);
    const double waited = secondsSince(frozen);
    std::cout << "failure box " << waited << " s after the server stopped at the commit" << std::endl;
    RecordProperty("seconds_until_failure_box", std::to_string(waited));
    EXPECT_GE(waited, kCallBound.count() - 1.0) << "given up before its bound";
    EXPECT_TRUE(test::showsBox(box, kFailedBox, "error"));
    expectReport(robot_.dump(form.hwnd), kFailed, modelCount());
    expectGoneSoonAfterOk(run, box);

    // The held row keeps the commit from ever completing: once the server
    // notices the program is gone, the transaction is undone.
    stopped.thaw();
    waitUntilDetached(run);
    lock.release();
    EXPECT_EQ(modelo(), before);
    const test::LogBlock log = block();
    const std::string givenUp = "Transa\xE7\xE3o: commit sem resposta";
    EXPECT_EQ(log.item(givenUp),
              givenUp + " do servidor em " + std::to_string(ORV_SERVER_CALL_SECONDS) +
                  " s: execu\xE7\xE3o abandonada; n\xE3o se sabe se os modelos foram registrados, e executar a "
                  "atualiza\xE7\xE3o de novo \xE9 seguro");
    EXPECT_EQ(log.item(kExitCode), kFailure);
}

TEST_F(HungServerTest, StoppedWhileTheSuccessBoxIsUpTheProcessGoesSoonAfterOk) {
    createModelo(rowsBefore());
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    ASSERT_EQ(box.text, kDoneBox);
    Stopped stopped(*server_);
    pressOk(box);
    const auto pressed = Clock::now();
    const test::ExitStatus status = run.finish();
    const double gone = secondsSince(pressed);
    std::cout << "the process gone " << gone << " s after OK" << std::endl;
    RecordProperty("seconds_until_gone", std::to_string(gone));
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    // The detach was tried, and waited for as long as it may: no longer.
    EXPECT_GE(gone, kDetachBound.count() - 0.5);
    EXPECT_LE(gone, kDetachBound.count() + 1.5);

    stopped.thaw();
    waitUntilDetached(run);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})));
    const test::LogBlock log = block();
    EXPECT_NE(log.find("Transa\xE7\xE3o: confirmada (commit)"), nullptr);
    EXPECT_EQ(log.item(kExitCode), kSuccess);
}

// Wine's end of the session (wineboot --end-session) asks every program of
// the prefix with a window (WM_QUERYENDSESSION, then WM_ENDSESSION to each of
// its top-level windows, the hidden application window first) and ends with
// exit code 0 any that is still there after that. In the middle of the run,
// and while the success box is up.
TEST_F(HungServerTest, SessionEndDuringTheRunIsLoggedAndEndsTheProgram) {
    createModelo(rowsBefore());
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun run(folder);
    mainWindow(run);
    waitUntilWaiting(kFirstInsert);
    endTheSession(run);

    waitUntilDetached(run);
    lock.reset();
    EXPECT_EQ(modelo(), before);
    const test::LogBlock log = block();
    const std::string sessionEnd = "Sess\xE3o do Windows:";
    EXPECT_EQ(log.item(firstDeleteDone()), firstDeleteDone());
    EXPECT_EQ(log.item(sessionEnd),
              sessionEnd + " encerrada durante a execu\xE7\xE3o, que foi interrompida; a transa\xE7\xE3o "
                           "fica a cargo do servidor, que a desfaz se n\xE3o foi confirmada");
    EXPECT_LT(log.indexOf(firstDeleteDone()), log.indexOf(sessionEnd));
    EXPECT_EQ(log.find("Transa\xE7\xE3o: confirmada"), nullptr);
    EXPECT_EQ(log.item(kExitCode), kFailure);
}

TEST_F(HungServerTest, SessionEndOutsideTheRunIsLoggedAndEndsTheProgram) {
    createModelo(rowsBefore());
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    ASSERT_EQ(box.text, kDoneBox);
    endTheSession(run);

    EXPECT_EQ(modelo(), rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})));
    const test::LogBlock log = block();
    const std::string committed = "Transa\xE7\xE3o: confirmada (commit)";
    const std::string sessionEnd = "Sess\xE3o do Windows:";
    EXPECT_EQ(log.item(sessionEnd), sessionEnd + " encerrada; o programa terminou com ela");
    EXPECT_LT(log.indexOf(committed), log.indexOf(sessionEnd));
    EXPECT_EQ(log.item(kExitCode), kFailure);
}

}  // namespace
}  // namespace orv::e2e
