// Every package's build through the same run, its expectations taken from
// that build's package: its window bears its own caption and heading, its
// task-bar button its title, its models replace theirs in MODELO and leave
// every other row (another package's, a name that differs only in accents
// or letter case), its own leftover is ended and another package's spared,
// and its own run log tells the run. The builds are those the package tests
// cover (support/package_builds.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"
#include "support/package_builds.h"

namespace orv::e2e {
namespace {

// A Windows-1252 text without its letters' accents (Ç as C, Ú as U).
std::string withoutAccents(std::string text) {
    // 0xC0 to 0xFF; '.' for a byte that stays.
    static const char kPlain[] = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0xC0 && kPlain[u - 0xC0] != '.') c = kPlain[u - 0xC0];
    }
    return text;
}

// Windows-1252 lower case.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = static_cast<char>(u + 0x20);
    }
    return text;
}

bool namesModel(const test::BuiltPackage& package, const std::string& name) {
    return std::any_of(package.models.begin(), package.models.end(),
                       [&](const test::PackageModel& m) { return m.name == name; });
}

// A code none of the package's models has.
int otherCodeOf(const test::BuiltPackage& package) {
    int code = 1;
    while (std::any_of(package.models.begin(), package.models.end(),
                       [&](const test::PackageModel& m) { return m.code == code; }))
        ++code;
    return code;
}

class PackageTest : public E2eTest, public ::testing::WithParamInterface<std::string> {
protected:
    PackageTest() { modelsNeeded_ = 1; }  // the tools' build serves any package

    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(test::readBuiltPackage(GetParam(), own_));
        ASSERT_TRUE(test::readBuiltPackage(test::otherPackageBuild(GetParam()), other_));
        ASSERT_TRUE(test::windowsBuildHas(own_.program()));
        ASSERT_NE(lowerCase(own_.exe), lowerCase(other_.exe)) << "two builds of one package";
        ASSERT_NE(lowerCase(own_.leftover), lowerCase(other_.leftover)) << "two packages with one leftover";
        keepRunLog();
    }

    test::BuiltPackage own_;
    test::BuiltPackage other_;
};

TEST_P(PackageTest, RegistersItsModelsUnderItsOwnTexts) {
    const int code = otherCodeOf(own_);
    // Rows of the package's models that the run replaces, how many of each.
    std::vector<ModelRow> rows = {{own_.models.front().name, code, "antigo"}};
    std::map<std::string, int> replaced = {{own_.models.front().name, 1}};
    for (const test::PackageModel& m : own_.models) {
        rows.push_back({m.name, code, "trocado"});
        ++replaced[m.name];
    }
    // Rows it leaves: names a site's column may take for a model's, and
    // another package's models.
    std::vector<ModelRow> left = {{"OUTRO 100", 2, "outro"}};
    for (const test::PackageModel& m : own_.models)
        for (const auto& [name, obs] : {std::pair<std::string, const char*>{withoutAccents(m.name), "sem acento"},
                                        std::pair<std::string, const char*>{lowerCase(m.name), "minusculas"}})
            if (!namesModel(own_, name)) left.push_back({name, m.code, obs});
    for (const test::PackageModel& m : other_.models)
        if (!namesModel(own_, m.name)) left.push_back({m.name, m.code, "outro pacote"});
    rows.insert(rows.end(), left.begin(), left.end());
    createModelo(rows);
    std::vector<ModelRow> expectedRows = left;
    for (const test::PackageModel& m : own_.models) expectedRows.push_back({m.name, m.code, std::nullopt});
    const std::vector<Row> expected = rowsOf(expectedRows);

    const ProgramFolder folder = install({}, "program", own_.exeFile, buildOf(own_));
    Leftover own(dir_, "own", own_.leftover);
    Leftover others(dir_, "others", other_.leftover);
    ASSERT_EQ(states({&own, &others}), (std::vector<std::string>{"alive", "alive"}));

    ProgramRun run(folder);
    const Window shown = mainWindow(run);
    EXPECT_EQ(states({&own, &others}), (std::vector<std::string>{"gone", "alive"}))
        << "only the package's own leftover is ended";
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    robot_.screenshot("box");
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", shown.hwnd));

    const Window form = robot_.dump(shown.hwnd);
    EXPECT_EQ(form.text, own_.caption);
    const Window* heading = form.find("Button");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, own_.heading);
    const Window* label = form.find("Static");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, kDone);
    const Window* progress = form.find("msctls_progress32");
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->progress.has_value());
    const long steps = static_cast<long>(own_.models.size());
    EXPECT_EQ(progress->progress->maximum, steps) << "one step per model";
    EXPECT_EQ(progress->progress->position, steps);

    expectOwnedByApplication(folder, form, own_.title);
    EXPECT_EQ(modelo(), expected) << "committed before the box is shown";

    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(status.exited && status.code == 0) << test::describe(status);
    EXPECT_EQ(modelo(), expected);
    EXPECT_TRUE(own.process().waitFor(kSafety).has_value());
    EXPECT_TRUE(others.process().running());

    const std::string text = test::readBytes(dir_.file("temp/" + own_.logName));
    std::vector<std::string> lines = {"Processos encerrados: " + own_.leftover + ": 1 de 1 encontrado(s)"};
    for (const test::PackageModel& m : own_.models) {
        lines.push_back("Comando: " + test::deleteStatement(m) + " => " + std::to_string(replaced[m.name]) +
                        " linha(s)");
        lines.push_back("Comando: " + test::insertStatement(m) + " => 1 linha(s)");
    }
    lines.push_back("Transa\xE7\xE3o: confirmada (commit)");
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find("\r\n" + line + "\r\n", at);
        EXPECT_NE(found, std::string::npos) << line << " (in this order)\n" << text;
        if (found != std::string::npos) at = found;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.file("temp/" + other_.logName))) << "the log bears the package's name";
}

INSTANTIATE_TEST_SUITE_P(Packages, PackageTest, ::testing::ValuesIn(test::packageBuildDirs()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             return test::packageBuildName(p.param);
                         });

}  // namespace
}  // namespace orv::e2e
