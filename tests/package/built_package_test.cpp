// What the tests of a Windows build read of its package (support/built_package.h):
// the names, texts and models exactly as the build wrote them from a
// description, and, when a build is missing, what is really missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/built_package.h"
#include "support/file_bytes.h"
#include "support/native_program.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

using namespace std::chrono_literals;

// A folder that looks like a configured build of `description` (its cache
// names it), with the generated files the package reader writes for it.
void configureLike(const TestDir& dir, const std::string& build, const std::string& description) {
    dir.makeDir(build);
    writeBytes(dir.file(build + "/CMakeCache.txt"), "ORV_PACKAGE:STRING=" + description + "\n");
    const ProgramResult read =
        runProgram({ORV_CMAKE_COMMAND, "-DORV_PACKAGE=" + description, "-DORV_PACKAGE_OUT=" + dir.file(build + "/generated"),
                    "-P", std::string(ORV_SOURCE_DIR) + "/cmake/ReadPackage.cmake"},
                   120s);
    ASSERT_EQ(read.exitCode, 0) << read.err;
}

TEST(BuiltPackageTest, ReadsWhatTheBuildWroteOfItsPackage) {
    TestDir dir;
    const std::string description = dir.file("aco.txt");
    // UTF-8; the names hold what the build writes as escapes: accents, a
    // backslash, a question mark.
    writeBytes(description,
               "exe = Pacote_Aco\n"
               "title = Atualiza\xC3\xA7\xC3\xA3o A\xC3\xA7o\n"
               "caption = Dazir Orvandel - A\xC3\xA7o\n"
               "heading = Instalando A\xC3\xA7o, aguarde...\n"
               "leftover = Pacote_Aco.tmp\n"
               "model = A\xC3\x87O 100, 101\n"
               "model = BARRA\\2?, -7\n"
               "model = L\xC3\x9AMEN, 2147483647\n");
    configureLike(dir, "build", description);

    BuiltPackage package;
    ASSERT_TRUE(readBuiltPackage(dir.file("build"), package));
    EXPECT_EQ(package.buildDir, dir.file("build"));
    EXPECT_EQ(package.exe, "Pacote_Aco");
    EXPECT_EQ(package.exeFile, "Pacote_Aco.exe");
    EXPECT_EQ(package.program(), dir.file("build/app/Pacote_Aco.exe"));
    EXPECT_EQ(package.title, "Atualiza\xE7\xE3o A\xE7o");
    EXPECT_EQ(package.caption, "Dazir Orvandel - A\xE7o");
    EXPECT_EQ(package.heading, "Instalando A\xE7o, aguarde...");
    EXPECT_EQ(package.leftover, "Pacote_Aco.tmp");
    EXPECT_EQ(package.logName, "Pacote_Aco.log");
    ASSERT_EQ(package.models.size(), 3u);
    const std::vector<std::pair<std::string, int>> models = {
        {"A\xC7O 100", 101}, {"BARRA\\2?", -7}, {"L\xDAMEN", 2147483647}};
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(package.models[i].name, models[i].first) << i;
        EXPECT_EQ(package.models[i].code, models[i].second) << i;
    }
    EXPECT_EQ(deleteStatement(package.models[1]), "DELETE FROM MODELO WHERE EQUIP = 'BARRA\\2?'");
    EXPECT_EQ(insertStatement(package.models[1]), "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('BARRA\\2?', -7)");
}

struct MissingCase {
    const char* label;
    int made;  // 0 no folder, 1 a folder never configured, 2 a cache without the package's files
    const char* said;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.label; }

class MissingBuildTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingBuildTest, SaysWhatIsMissingAndHowToBuildIt) {
    const MissingCase& c = GetParam();
    TestDir dir;
    const std::string build = dir.file("windows-aco");
    if (c.made >= 1) dir.makeDir("windows-aco");
    if (c.made >= 2) writeBytes(build + "/CMakeCache.txt", "ORV_PACKAGE:STRING=packages/aco.txt\n");

    BuiltPackage package;
    const ::testing::AssertionResult read = readBuiltPackage(build, package);
    ASSERT_FALSE(read);
    const std::string message = read.message();
    EXPECT_NE(message.find(build), std::string::npos) << message;
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    // The way to make it: a package's own folder, its package named.
    EXPECT_NE(message.find("cmake --preset windows -B " + build + " -DORV_PACKAGE=packages/aco.txt"),
              std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P(
    Builds, MissingBuildTest,
    ::testing::Values(MissingCase{"NoFolder", 0, ": no such folder"},
                      MissingCase{"NeverConfigured", 1, ": the folder was never configured"},
                      MissingCase{"NoPackageWritten", 2, "wrote no package: no "}),
    [](const ::testing::TestParamInfo<MissingCase>& p) { return std::string(p.param.label); });

// A file a configured build has not made yet is blamed on that build, named
// with its package, never on a tree that is not there.
TEST(WindowsBuildHasTest, BlamesTheBuildThatHasNotMadeTheFile) {
    TestDir dir;
    dir.makeDir("windows-aco/app");
    writeBytes(dir.file("windows-aco/CMakeCache.txt"), "ORV_PACKAGE:STRING=packages/aco.txt\n");
    const std::string exe = dir.file("windows-aco/app/Pacote_Aco.exe");

    const ::testing::AssertionResult missing = windowsBuildHas(exe, "windows-sample");
    ASSERT_FALSE(missing);
    EXPECT_EQ(std::string(missing.message()), "no " + exe + ": the Windows build in " + dir.file("windows-aco") +
                                                  " (of packages/aco.txt) has not made it (cmake --build " +
                                                  dir.file("windows-aco") + ")");

    writeBytes(exe, "MZ");
    EXPECT_TRUE(windowsBuildHas(exe, "windows-sample"));
}

TEST(WindowsBuildHasTest, WithoutAnyBuildSaysHowToMakeTheTree) {
    TestDir dir;
    const std::string exe = dir.file("nowhere/app/Pacote_Aco.exe");
    const ::testing::AssertionResult missing = windowsBuildHas(exe, "windows-sample");
    ASSERT_FALSE(missing);
    const std::string message = missing.message();
    EXPECT_NE(message.find("no " + exe + ", and no configured build holds it"), std::string::npos) << message;
    EXPECT_NE(message.find("cmake --preset windows-sample && cmake --build --preset windows-sample"),
              std::string::npos)
        << message;
}

}  // namespace
}  // namespace orv::test
