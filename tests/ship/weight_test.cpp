// The executable alone is what a site needs: it weighs at most the bound for
// every package the reader accepts. The default, the sample, and a package at
// the reader's limits (the heaviest it lets through) are weighed. Files of the
// Windows builds only: the quick loop runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/wine_process.h"

namespace orv::test {
namespace {

struct WeighedBuild {
    const char* label;
    std::string dir;
    const char* preset;  // the one that makes it
};

void PrintTo(const WeighedBuild& b, std::ostream* out) { *out << b.label; }

// The package's exe, as its build wrote it into its header.
std::string programOf(const std::string& build) {
    std::ifstream header(build + "/generated/orv_package.h");
    const std::string prefix = "#define ORV_PACKAGE_EXE \"";
    for (std::string line; std::getline(header, line);)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size(), line.size() - prefix.size() - 1) + ".exe";
    return {};
}

class WeightTest : public ::testing::TestWithParam<WeighedBuild> {};

TEST_P(WeightTest, TheProgramWeighsAtMostTheBound) {
    const WeighedBuild& b = GetParam();
    const std::string exe = programOf(b.dir);
    ASSERT_FALSE(exe.empty()) << "no package header in " << b.dir;
    const std::string path = b.dir + "/app/" + exe;
    ASSERT_TRUE(windowsBuildHas(path, b.preset));
    const auto weight = std::filesystem::file_size(path);
    RecordProperty("bytes", std::to_string(weight));
    EXPECT_LE(weight, static_cast<std::uintmax_t>(ORV_WEIGHT_BOUND))
        << exe << " weighs " << weight << " bytes, over the bound of " << ORV_WEIGHT_BOUND;
}

INSTANTIATE_TEST_SUITE_P(Packages, WeightTest,
                         ::testing::Values(WeighedBuild{"Default", windowsBuildDir(), "windows"},
                                           WeighedBuild{"Sample", sampleWindowsBuildDir(), "windows-sample"},
                                           WeighedBuild{"AtTheReadersLimits", ORV_LIMITS_WINDOWS_BUILD_DIR,
                                                        "windows-limits"}),
                         [](const ::testing::TestParamInfo<WeighedBuild>& p) { return std::string(p.param.label); });

// The limits tree is that package's build, and the package is at the limits
// the reader sets: as many models as it takes, each name as long.
TEST(WeightTest, TheHeaviestPackageIsTheOneAtTheReadersLimits) {
    std::ifstream description(ORV_LIMITS_PACKAGE);
    ASSERT_TRUE(description) << ORV_LIMITS_PACKAGE;
    int models = 0;
    std::string exe;
    for (std::string line; std::getline(description, line);) {
        if (line.rfind("exe = ", 0) == 0) exe = line.substr(6) + ".exe";
        if (line.rfind("model = ", 0) != 0) continue;
        ++models;
        const std::string name = line.substr(8, line.rfind(',') - 8);
        EXPECT_EQ(name.size(), static_cast<size_t>(ORV_PACKAGE_MAX_NAME)) << name;
    }
    EXPECT_EQ(models, ORV_PACKAGE_MAX_MODELS);
    EXPECT_EQ(exe.size(), ORV_PACKAGE_MAX_EXE + 4u);
    EXPECT_EQ(programOf(ORV_LIMITS_WINDOWS_BUILD_DIR), exe) << "the limits tree was built from another package";
}

}  // namespace
}  // namespace orv::test
