// The leftover clearing with the whole program, in both Windows families:
// processes named as the package's leftover (any folder, any letter case of
// a-z) are gone once the update window shows; others live on; the run itself
// is unaffected, also when the program bears the leftover name. The default
// package's has 31 characters, more than some process snapshots keep: on the
// NT family the clearing reads every process's own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"
#include "support/windows_family.h"
#include "support/wine_workstation.h"

namespace orv::e2e {
namespace {

using test::describe;
using test::Family;

enum class Start {
    Registers,        // a normal run
    DatabaseFails,    // no definitions file: the notice, then the end
    UnderLeftoverName,  // the program's own file bears the leftover name
};

struct Scenario {
    const char* label;
    Start start;
};

const Scenario kScenarios[] = {
    {"WhileRegistering", Start::Registers},
    {"WhenTheDatabaseFails", Start::DatabaseFails},
    {"ProgramUnderTheLeftoverName", Start::UnderLeftoverName},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.label; }

using Param = std::tuple<Family, Scenario>;

class LeftoverClearingTest : public E2eTest, public ::testing::WithParamInterface<Param> {};

TEST_P(LeftoverClearingTest, EndsTheLeftoversAndSparesTheRest) {
    const Family family = std::get<0>(GetParam());
    const Scenario& scenario = std::get<1>(GetParam());
    createModelo({{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}});
    const std::vector<Row> before = modelo();

    const std::string exeName = scenario.start == Start::UnderLeftoverName ? kLeftoverName : kExeName;
    Definitions definitions;
    definitions.definitionsFile = scenario.start != Start::DatabaseFails;
    const ProgramFolder folder = install(definitions, "program", exeName);
    std::optional<test::ScopedWineAppVersion> version;
    if (family == Family::Win95) {
        version.emplace(exeName, "win95");
        ASSERT_TRUE(version->ok());
    }

    Leftover exact(dir_, "a", kLeftoverName);
    std::string inCapitals = kLeftoverName;
    for (char& c : inCapitals)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    Leftover capitals(dir_, "b", inCapitals);
    Leftover longer(dir_, "c", std::string("x") + kLeftoverName);
    const std::vector<Leftover*> all = {&exact, &capitals, &longer};
    const std::vector<std::string> alive = {"alive", "alive", "alive"};
    const std::vector<std::string> cleared = {"gone", "gone", "alive"};
    ASSERT_EQ(states(all), alive);

    ProgramRun run(folder);
    if (scenario.start == Start::DatabaseFails) {
        // The data module comes before the window: nothing is cleared yet.
        const MessageBoxInfo notice = messageBox(run, kTitle);
        EXPECT_EQ(notice.text, kDatabaseNotFound);
        EXPECT_EQ(states(all), alive);
        pressOk(notice);
        const test::ExitStatus status = run.finish();
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
        EXPECT_EQ(states(all), cleared);
    } else {
        mainWindow(run);
        EXPECT_EQ(states(all), cleared) << "cleared before the window shows";
        const test::ExitStatus status = finishAtBox(run, kBoxCaption, kDoneBox);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
        EXPECT_EQ(db_->value(countOf(model(0))), "1");
        EXPECT_EQ(db_->value("SELECT COUNT(*) FROM MODELO"), std::to_string(modelCount() + 1));
    }
    if (scenario.start == Start::DatabaseFails) {
        EXPECT_EQ(modelo(), before);
    }

    // The Wine processes under the cleared ones end as well.
    EXPECT_TRUE(exact.process().waitFor(kSafety).has_value());
    EXPECT_TRUE(capitals.process().waitFor(kSafety).has_value());
    EXPECT_TRUE(longer.process().running());
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, LeftoverClearingTest,
                         ::testing::Combine(test::bothFamilies(), ::testing::ValuesIn(kScenarios)),
                         test::familyCaseName<Scenario>);

// Where the NT family's process list comes from: PSAPI.DLL of the system
// folder, else the one beside the program (NT 4 has it only where a program
// brought it). Without a list the run goes on, and the log says the leftover
// was not checked, never that it was looked for and not found.
class PsapiTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        createModelo({{"OUTRO 100", 2, "outro"}});
    }
    std::string leftoversItem() const {
        const std::vector<test::LogBlock> blocks = runLog();
        const std::string* found = blocks.size() == 1 ? blocks.front().find("Processos encerrados: ") : nullptr;
        return found ? *found : "(no leftover item in " + runLogText() + ")";
    }
};

TEST_F(PsapiTest, RefusedLeavesTheLeftoverUncheckedAndTheRunGoesOn) {
    keepRunLog();
    const ProgramFolder folder = install();
    Leftover leftover(dir_, "a", kLeftoverName);

    const std::unique_ptr<ProgramRun> run = startOverriding(folder, "psapi=");
    const test::ExitStatus status = finishAtBox(*run, kBoxCaption, kDoneBox);
    EXPECT_TRUE(test::endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})));
    EXPECT_EQ(states({&leftover}), std::vector<std::string>{"alive"});
    EXPECT_EQ(leftoversItem(), std::string("Processos encerrados: ") + kLeftoverName +
                                   ": n\xE3o verificados: LoadLibraryA PSAPI.DLL failed, system error 126");
}

// A library under PSAPI's name beside the program is not taken while the
// system folder has PSAPI: the tests' stand-in, which Wine would load before
// its own, records any load beside itself.
TEST_F(PsapiTest, TheSystemsComesBeforeOneBesideTheProgram) {
    keepRunLog();
    const ProgramFolder folder = install();
    const std::string beside = dir_.copyIn(foreignDriverLibrary(), "program/PSAPI.DLL");
    Leftover leftover(dir_, "a", kLeftoverName);

    const std::unique_ptr<ProgramRun> run = startOverriding(folder, "psapi=n,b");
    const test::ExitStatus status = finishAtBox(*run, kBoxCaption, kDoneBox);
    EXPECT_TRUE(test::endedWith(status, 0)) << describe(status);
    EXPECT_FALSE(std::filesystem::exists(beside + ".calls")) << test::readBytes(beside + ".calls");
    EXPECT_EQ(states({&leftover}), std::vector<std::string>{"gone"});
    EXPECT_EQ(leftoversItem(), std::string("Processos encerrados: ") + kLeftoverName + ": 1 de 1 encontrado(s)");
}

// As on NT 4: no PSAPI.DLL in the system folder, one beside the program. On a
// workstation of its own, whose system folder gives its PSAPI to the
// program's folder (Wine then serves its own from that path).
TEST_F(PsapiTest, OnlyOneBesideTheProgramIsTaken) {
    const test::WineWorkstation other(dir_);
    const ProgramFolder folder = install();
    std::filesystem::rename(other.seat().prefix + "/drive_c/windows/system32/psapi.dll", folder.path() + "/PSAPI.DLL");
    Leftover leftover(dir_, "a", kLeftoverName, other.seat());

    ProgramRun run(folder, {}, other.seat());
    const test::ExitStatus status = finishAtBox(run, kBoxCaption, kDoneBox);
    EXPECT_TRUE(test::endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})));
    EXPECT_TRUE(leftover.process().waitFor(kSafety).has_value()) << "the leftover lives on";
}

}  // namespace
}  // namespace orv::e2e
