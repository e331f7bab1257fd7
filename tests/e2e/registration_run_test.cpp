// The registration run of the whole program: its outcome in MODELO, its exit
// code, and the report it shows (texts, icon, progress), on success, on a
// failing statement, and when the window is closed before or during the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using test::describe;
using test::endedWith;

// Windows-1252 lower case of a name's letters.
std::string lowerCase(std::string name) {
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = static_cast<char>(u + 0x20);
    }
    return name;
}

bool isModel(const std::string& name) {
    return std::any_of(kModels.begin(), kModels.end(), [&](const test::PackageModel& m) { return m.name == name; });
}

// Rows of names a model's name is part of, or that differ from it only in
// letter case: no model of the package's, so the run leaves them. Each fits
// MODELO.EQUIP's 40 characters.
std::vector<ModelRow> othersLike(const test::PackageModel& m) {
    const std::string shorter = m.name.substr(0, 39);
    std::vector<ModelRow> rows;
    for (const auto& [name, obs] : {std::pair<std::string, const char*>{shorter + "0", "parecido"},
                                    std::pair<std::string, const char*>{"X" + shorter, "parecido"},
                                    std::pair<std::string, const char*>{lowerCase(m.name), "minusculas"}})
        if (!isModel(name)) rows.push_back({name, m.code, obs});
    return rows;
}

// Rows of other models.
const std::vector<ModelRow> kOthers = [] {
    std::vector<ModelRow> rows = {{"OUTRO 100", 2, "outro"}};
    for (const ModelRow& row : othersLike(model(0))) rows.push_back(row);
    for (const ModelRow& row : othersLike(model(1))) rows.push_back(row);
    return rows;
}();

// Those, and rows of the package's names with other codes and twice over.
const std::vector<ModelRow> kMixedRows = [] {
    std::vector<ModelRow> rows = {
        {model(0).name, otherCode(), "antigo"},
        {model(0).name, model(0).code, "antigo"},
        {model(0).name, otherCode(), std::nullopt},
        {lastModel().name, lastModel().code, std::nullopt},
        {lastModel().name, lastModel().code, "de novo"},
    };
    for (const ModelRow& row : modelsChanged("trocado")) rows.push_back(row);
    for (const ModelRow& row : kOthers) rows.push_back(row);
    return rows;
}();


class RegistrationRunTest : public E2eTest {
protected:
    // One run to its success box: the box's text, OK pressed, exit code 0.
    void runToSuccess(const ProgramFolder& folder, const std::vector<std::string>& args = {}) {
        const test::ExitStatus status = runToBox(folder, kBoxCaption, kDoneBox, args);
        EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    }
};

TEST_F(RegistrationRunTest, ReplacesThePackagesModelsAndReportsSuccess) {
    createModelo(kMixedRows);
    const std::vector<Row> expected = rowsOf(registeredBeside(kOthers));
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    robot_.screenshot("window");
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    robot_.screenshot("box");

    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd)) << "the box belongs to the update window";
    expectReport(robot_.dump(form.hwnd), kDone, modelCount());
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

TEST_F(RegistrationRunTest, EmptyTableGetsThePackagesModels) {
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
    expectReport(robot_.dump(form.hwnd), kDone, modelCount());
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

    RowLock lock(*db_, "UPDATE MODELO SET CODIGO = CODIGO WHERE EQUIP = '" + model(0).name + "'");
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
    {"MissingTable",
     {"CREATE TABLE EQUIPAMENTO (NOME VARCHAR(40))", "INSERT INTO EQUIPAMENTO VALUES ('" + model(0).name + "')"},
     false, 0},
    {"FirstDeleteRefused",
     {"CREATE EXCEPTION E2E_REFUSED 'refused'",
      "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
      "IF (OLD.EQUIP = '" + model(0).name + "') THEN EXCEPTION E2E_REFUSED; END"},
     true, 0},
    {"SecondInsertViolatesCheck",
     {"ALTER TABLE MODELO ADD CONSTRAINT MODELO_NOT_SECOND CHECK (NOT (EQUIP = '" + model(1).name +
      "' AND CODIGO = " + std::to_string(model(1).code) + "))"},
     true, 1},
    {"LastInsertRefused",
     {"CREATE EXCEPTION E2E_REFUSED 'refused'",
      "CREATE TRIGGER MODELO_NO_LAST FOR MODELO BEFORE INSERT AS BEGIN "
      "IF (NEW.EQUIP = '" + lastModel().name + "') THEN EXCEPTION E2E_REFUSED; END"},
     true, modelCount() - 1},
};

class FailedRunTest : public E2eTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedRunTest, RollsEverythingBackAndReportsTheFailure) {
    const FailureCase& c = GetParam();
    // No row of the second model with its code beforehand: the check
    // constraint must hold for them.
    std::vector<ModelRow> rows = modelsChanged("trocado");
    rows.push_back({"OUTRO 100", 2, "outro"});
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
