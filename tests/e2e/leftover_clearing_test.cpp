// The leftover clearing with the whole program, in both Windows families:
// processes named "Dazir_Orvandel_Zedare_Morza.tmp" (any folder, any letter
// case of a-z) are gone once the update window shows; others live on; the
// run itself is unaffected, also when the program bears the leftover name.
// The name has 31 characters, more than some process snapshots keep: on the
// NT family the clearing reads every process's own path.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "e2e/e2e_fixture.h"
#include "support/windows_family.h"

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
    createModelo({{"REP MORZA", 1, "antigo"}, {"OUTRO 100", 2, "outro"}});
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
    Leftover capitals(dir_, "b", "DAZIR_ORVANDEL_ZEDARE_MORZA.TMP");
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
        EXPECT_EQ(db_->value("SELECT COUNT(*) FROM MODELO WHERE EQUIP = 'REP MORZA' AND CODIGO = 2"), "1");
        EXPECT_EQ(db_->value("SELECT COUNT(*) FROM MODELO"), "4");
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

}  // namespace
}  // namespace orv::e2e
