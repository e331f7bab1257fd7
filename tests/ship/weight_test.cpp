// The executable alone is what a site needs: it weighs at most the bound for
// every package the reader accepts. Every package build is weighed, and a
// package at the reader's limits, the heaviest it lets through. Files of the
// Windows builds only: the quick loop runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/built_package.h"
#include "support/package_builds.h"

namespace orv::test {
namespace {

std::vector<std::string> weighedBuilds() {
    std::vector<std::string> dirs = packageBuildDirs();
    dirs.push_back(ORV_LIMITS_WINDOWS_BUILD_DIR);
    return dirs;
}

class WeightTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WeightTest, TheProgramWeighsAtMostTheBound) {
    BuiltPackage package;
    ASSERT_TRUE(readBuiltPackage(GetParam(), package));
    ASSERT_TRUE(std::filesystem::exists(package.program()))
        << "no " << package.program() << ": " << windowsBuildCommand(GetParam());
    const auto weight = std::filesystem::file_size(package.program());
    RecordProperty("bytes", std::to_string(weight));
    EXPECT_LE(weight, static_cast<std::uintmax_t>(ORV_WEIGHT_BOUND))
        << package.exeFile << " weighs " << weight << " bytes, over the bound of " << ORV_WEIGHT_BOUND;
}

INSTANTIATE_TEST_SUITE_P(Packages, WeightTest, ::testing::ValuesIn(weighedBuilds()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return packageBuildName(p.param); });

// The limits tree is that package's build, and the package is at the limits
// the reader sets: as many models as it takes, each name as long.
TEST(LimitsPackageTest, IsAtTheReadersLimits) {
    std::ifstream description(ORV_LIMITS_PACKAGE);
    ASSERT_TRUE(description) << ORV_LIMITS_PACKAGE;
    int models = 0;
    std::string exe;
    for (std::string line; std::getline(description, line);) {
        if (line.rfind("exe = ", 0) == 0) exe = line.substr(6);
        if (line.rfind("model = ", 0) != 0) continue;
        ++models;
        const std::string name = line.substr(8, line.rfind(',') - 8);
        EXPECT_EQ(name.size(), static_cast<size_t>(ORV_PACKAGE_MAX_NAME)) << name;
    }
    EXPECT_EQ(models, ORV_PACKAGE_MAX_MODELS);
    EXPECT_EQ(exe.size(), static_cast<size_t>(ORV_PACKAGE_MAX_EXE));
    BuiltPackage built;
    ASSERT_TRUE(readBuiltPackage(ORV_LIMITS_WINDOWS_BUILD_DIR, built));
    EXPECT_EQ(built.exe, exe) << "the limits tree was built from another package";
    EXPECT_EQ(built.models.size(), static_cast<size_t>(models));
}

}  // namespace
}  // namespace orv::test
