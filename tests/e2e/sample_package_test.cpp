// Another package than the default, built from packages/teska-lumen.txt and
// run end to end: its window bears its own caption and heading, its two
// models replace theirs, its own leftover is ended and its own run log
// written, and the Zedare Morza package's rows and leftover stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"

namespace orv::e2e {
namespace {

// Runs the build of the sample package once and compares what it leaves in the window, the table,
// the leftovers and the log with fixed expectations. SetUp first proves that the sample build is
// there, then points TEMP at a fresh folder. The test body installs that same build, starts it and
// reads the log back from that folder, so TEMP must be set before the program starts.
class SamplePackageTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the setup would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        const Build build = sampleBuild();
        ASSERT_TRUE(test::windowsBuildHas(build.dir + "/app/" + build.exeFile, "windows-sample"));
        temp_ = dir_.makeDir("temp");
        tempEnvironment_ = std::make_unique<test::ScopedWineUserEnvironment>("TEMP", test::toDosPath(temp_));
        ASSERT_TRUE(tempEnvironment_->ok());
    }

    std::string log(const std::string& name) const { return test::readBytes(temp_ + "/" + name); }

    std::string temp_;
    // A pointer, since the folder's path is known only in SetUp; as a member it lasts through the
    // whole test body.
    std::unique_ptr<test::ScopedWineUserEnvironment> tempEnvironment_;
};

const char kSampleLog[] = "Dazir_Orvandel_Teska_Lumen.log";

TEST_F(SamplePackageTest, RegistersItsTwoModelsUnderItsOwnTexts) {
    // The unaccented TESKA LUMEN 10 differs from the package's model by one byte and must survive,
    // while both TESKA 200 rows give way to a single new one.
    createModelo({{"TESKA 200", 3, "antigo"},
                  {"TESKA 200", 7, "de novo"},
                  {"TESKA LUMEN 10", 41, "sem acento"},
                  {"REP MORZA", 1, "outro pacote"},
                  {"OUTRO 100", 2, "outro"}});
    // The new rows have no third value because the run's INSERT names only EQUIP and CODIGO.
    const std::vector<Row> expected = rowsOf({{"TESKA L\xDAMEN 10", 41, std::nullopt},
                                              {"TESKA 200", 7, std::nullopt},
                                              {"TESKA LUMEN 10", 41, "sem acento"},
                                              {"REP MORZA", 1, "outro pacote"},
                                              {"OUTRO 100", 2, "outro"}});
    const ProgramFolder folder = install({}, "program", sample::kExeName, sampleBuild());
    Leftover own(dir_, "own", sample::kLeftoverName);
    Leftover others(dir_, "others", kLeftoverName);
    // Both must be alive before the start, or "gone" afterwards would prove nothing.
    ASSERT_EQ(states({&own, &others}), (std::vector<std::string>{"alive", "alive"}));

    ProgramRun run(folder);
    const Window shown = mainWindow(run);
    EXPECT_EQ(states({&own, &others}), (std::vector<std::string>{"gone", "alive"}))
        << "only the package's own leftover is ended";
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    robot_.screenshot("box");
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", shown.hwnd));

    // The open message box keeps handling messages, so the bar's position can be read now.
    const Window form = robot_.dump(shown.hwnd);
    EXPECT_EQ(form.text, sample::kFormCaption);
    const Window* heading = form.find("Button");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, sample::kHeading);
    const Window* label = form.find("Static");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, kDone);
    const Window* progress = form.find("msctls_progress32");
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->progress.has_value());
    EXPECT_EQ(progress->progress->maximum, 2) << "one step per model";
    EXPECT_EQ(progress->progress->position, 2);

    expectOwnedByApplication(folder, form, sample::kTitle);
    // Read before OK is pressed, so a commit that waited for the box to close would fail here.
    EXPECT_EQ(modelo(), expected) << "committed before the box is shown";

    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(status.exited && status.code == 0) << test::describe(status);
    EXPECT_EQ(modelo(), expected);
    EXPECT_TRUE(own.process().waitFor(kSafety).has_value());
    EXPECT_TRUE(others.process().running());

    const std::string text = log(kSampleLog);
    // The accented DELETE reports 0 rows because the table held only the unaccented spelling.
    for (const char* line : {"Processos encerrados: Dazir_Orvandel_Teska_Lumen.tmp: 1 de 1 encontrado(s)\r\n",
                             "Comando: DELETE FROM MODELO WHERE EQUIP = 'TESKA L\xDAMEN 10' => 0 linha(s)\r\n",
                             "Comando: INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('TESKA 200', 7) => 1 linha(s)\r\n",
                             "Transa\xE7\xE3o: confirmada (commit)\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_FALSE(std::filesystem::exists(temp_ + "/" + kLogName)) << "the log bears the package's name";
}

}  // namespace
}  // namespace orv::e2e
