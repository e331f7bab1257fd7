// The registration run of the whole program: its outcome in MODELO, its exit
// code, and the report it shows (texts, icon, progress), on success, on a
// failing statement, and when the window is closed before or during the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using test::describe;
using test::endedWith;

// Rows of other models, and rows of the three names with other codes and twice over.
const std::vector<ModelRow> kMixedRows = {
    {"REP MORZA", 1, "antigo"},      {"REP MORZA", 2, "antigo"},      {"REP MORZA", 7, std::nullopt},
    {"MORZA 584", 15, "trocado"},    {"MORZA KIRO", 9, "trocado"},    {"MORZA KIRO", 15, std::nullopt},
    {"MORZA KIRO", 15, "de novo"},   {"OUTRO 100", 2, "outro"},       {"MORZA 5840", 9, "parecido"},
    {"rep morza", 2, "minusculas"},  {"XMORZA 584", 9, "parecido"},
};

const std::vector<ModelRow> kOthers = {
    {"OUTRO 100", 2, "outro"},
    {"MORZA 5840", 9, "parecido"},
    {"rep morza", 2, "minusculas"},
    {"XMORZA 584", 9, "parecido"},
};


class RegistrationRunTest : public E2eTest {
protected:
    // One run to its success box: the box's text, OK pressed, exit code 0.
    void runToSuccess(const ProgramFolder& folder, const std::vector<std::string>& args = {}) {
        const test::ExitStatus status = runToBox(folder, kBoxCaption, kDoneBox, args);
        EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    }
};

TEST_F(RegistrationRunTest, ReplacesTheThreeModelsAndReportsSuccess) {
    createModelo(kMixedRows);
    const std::vector<Row> expected = rowsOf(registeredBeside(kOthers));
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    robot_.screenshot("window");
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    robot_.screenshot("box");

    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd)) << "the box belongs to the update window";
    expectReport(robot_.dump(form.hwnd), kDone, 3);
    // Committed before the box is shown.
    EXPECT_EQ(modelo(), expected);

    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), expected);
}

// The driver registries that ship, one for each client library name.
class ShippedDriverRegistryTest : public RegistrationRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedDriverRegistryTest, ReachesTheDatabaseThroughItsClientLibrary) {
    createModelo(kMixedRows);
    Definitions definitions;
    definitions.driversFile = false;
    const ProgramFolder folder = install(definitions);
    std::filesystem::copy_file(shippedSample(GetParam()), folder.path() + "/dbxdrivers.ini");

    runToSuccess(folder);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

INSTANTIATE_TEST_SUITE_P(Clients, ShippedDriverRegistryTest,
                         ::testing::Values("dbxdrivers.ini", "fbclient/dbxdrivers.ini"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.index == 0 ? "Gds32" : "Fbclient");
                         });

TEST_F(RegistrationRunTest, SecondRunLeavesTheTableAsOneRunDoes) {
    createModelo(kMixedRows);
    const std::vector<Row> expected = rowsOf(registeredBeside(kOthers));
    const ProgramFolder folder = install();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("run " + std::to_string(round));
        runToSuccess(folder);
        EXPECT_EQ(modelo(), expected);
    }
}

TEST_F(RegistrationRunTest, IgnoresItsCommandLine) {
    createModelo(kMixedRows);
    const ProgramFolder folder = install();
    runToSuccess(folder, {"/S", "--help", "dbxconnections.ini"});
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

TEST_F(RegistrationRunTest, EmptyTableGetsTheThreeModels) {
    createModelo({});
    const ProgramFolder folder = install();

    runToSuccess(folder);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside({})));
}

// A close request that reaches the window while the run's first INSERT waits
// on a lock is handled at the run's next event pump: the run still goes to
// its end, and the window stays on the screen with its report while the box
// is up.
TEST_F(RegistrationRunTest, CloseRequestDuringTheRunDoesNotStopIt) {
    createModelo(kMixedRows);
    const std::vector<Row> expected = rowsOf(registeredBeside(kOthers));
    const ProgramFolder folder = install();

    const std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    waitUntilWaiting(kFirstInsert);
    robot_.close(form.hwnd);
    lock->release();

    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    robot_.screenshot("box");
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd));
    // Shown on the screen (IsWindowVisible of the window itself), not just
    // its controls' own flags.
    test::WindowQuery shown;
    shown.className = kFormClass;
    shown.exe = folder.exeName();
    shown.visibleOnly = true;
    const std::vector<Window> visible = robot_.list(shown);
    ASSERT_EQ(visible.size(), 1u) << "the update window is not on the screen while the box is up";
    EXPECT_EQ(visible.front().hwnd, form.hwnd);
    expectReport(robot_.dump(form.hwnd), kDone, 3);
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), expected);
}

// Closed before the timer's tick: no statement at all. The program is frozen
// the moment its window shows, so that the close request is queued ahead of
// the tick whatever the machine's speed; the row lock would hold a run that
// started anyway until its box, which nobody answers, instead of a pass.
TEST_F(RegistrationRunTest, WindowClosedBeforeTheRunEndsWithoutStatements) {
    createModelo(kMixedRows);
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    RowLock lock(*db_, "UPDATE MODELO SET CODIGO = CODIGO WHERE EQUIP = 'REP MORZA'");
    ProgramRun run(folder);
    const Window form = mainWindow(run);
    run.freeze();
    const Window frozen = readWhileBusy(form.hwnd);
    const Window* label = frozen.find("Static");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->text, "") << "the run had begun before the window could be frozen";
    robot_.close(form.hwnd);
    run.thaw();

    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);
    lock.release();
    EXPECT_EQ(modelo(), before);
}

struct FailureCase {
    const char* label;
    std::vector<std::string> setup;  // run after MODELO (if any) exists
    bool table;                      // whether MODELO exists
    long progress;                   // where the progress bar stops
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

const FailureCase kFailures[] = {
    {"MissingTable", {"CREATE TABLE EQUIPAMENTO (NOME VARCHAR(40))", "INSERT INTO EQUIPAMENTO VALUES ('REP MORZA')"},
     false, 0},
    {"FirstDeleteRefused",
     {"CREATE EXCEPTION E2E_REFUSED 'refused'",
      "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
      "IF (OLD.EQUIP = 'REP MORZA') THEN EXCEPTION E2E_REFUSED; END"},
     true, 0},
    {"SecondInsertViolatesCheck", {"ALTER TABLE MODELO ADD CONSTRAINT MODELO_NOT_NINE CHECK (CODIGO <> 9)"}, true, 1},
    {"LastInsertRefused",
     {"CREATE EXCEPTION E2E_REFUSED 'refused'",
      "CREATE TRIGGER MODELO_NO_KIRO FOR MODELO BEFORE INSERT AS BEGIN "
      "IF (NEW.EQUIP = 'MORZA KIRO') THEN EXCEPTION E2E_REFUSED; END"},
     true, 2},
};

class FailedRunTest : public E2eTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedRunTest, RollsEverythingBackAndReportsTheFailure) {
    const FailureCase& c = GetParam();
    // No row with code 9 beforehand: the check constraint must hold for them.
    const std::vector<ModelRow> rows = {{"REP MORZA", 1, "antigo"}, {"MORZA 584", 15, "trocado"},
                                        {"MORZA KIRO", 2, "trocado"}, {"OUTRO 100", 2, "outro"}};
    if (c.table) createModelo(rows);
    for (const std::string& sql : c.setup) db_->execute(sql);
    const std::string snapshot = c.table ? "SELECT EQUIP, CODIGO, OBS FROM MODELO ORDER BY EQUIP, CODIGO"
                                         : "SELECT NOME FROM EQUIPAMENTO";
    const std::vector<Row> before = db_->rows(snapshot);
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    robot_.screenshot("box");
    EXPECT_TRUE(test::showsBox(box, kFailedBox, "error", form.hwnd));
    expectReport(robot_.dump(form.hwnd), kFailed, c.progress);
    pressOk(box);

    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);
    EXPECT_EQ(db_->rows(snapshot), before);
    EXPECT_EQ(db_->value("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MODELO'"),
              c.table ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(Statements, FailedRunTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orv::e2e
