// The defences of Windows that what ships takes, read from the files as the
// loader reads them, and by pev's pesec, as a site's scanner reads them.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/built_package.h"
#include "support/native_program.h"
#include "support/package_builds.h"
#include "support/pe_image.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

using namespace std::chrono_literals;

// Each package build's program, and the driver library of the default one.
struct ImageCase {
    std::string label;
    std::string build;
    bool driver;
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.label; }

std::vector<ImageCase> shippedImages() {
    std::vector<ImageCase> cases;
    for (const std::string& dir : packageBuildDirs()) cases.push_back({"Program_" + packageBuildName(dir), dir, false});
    cases.push_back({"Driver", windowsBuildDir(), true});
    return cases;
}

::testing::AssertionResult imageOf(const ImageCase& c, std::string& path) {
    if (c.driver) {
        path = c.build + "/driver/dbexpint.dll";
    } else {
        BuiltPackage package;
        if (::testing::AssertionResult read = readBuiltPackage(c.build, package); !read) return read;
        path = c.build + "/ship/" + package.exeFile;
    }
    return windowsBuildHas(path);
}

constexpr uint16_t kDynamicBase = 0x40;
constexpr uint16_t kNxCompatible = 0x100;
constexpr uint16_t kNoExceptionHandlers = 0x400;
constexpr uint32_t kExecutable = 0x20000000;
constexpr uint32_t kWritable = 0x80000000;

class ImageDefencesTest : public ::testing::TestWithParam<ImageCase> {};

// Loaded anywhere (its relocations kept for that), its data never run, and
// no exception handler of its own that a forged frame could name.
TEST_P(ImageDefencesTest, AsksForAslrDepAndNoExceptionHandlers) {
    std::string path;
    ASSERT_TRUE(imageOf(GetParam(), path));
    const PeLoaderView view = ReadPeLoaderView(path);
    EXPECT_TRUE(view.dllCharacteristics & kDynamicBase) << "no ASLR mark";
    EXPECT_TRUE(view.dllCharacteristics & kNxCompatible) << "no DEP mark";
    EXPECT_TRUE(view.dllCharacteristics & kNoExceptionHandlers) << "no mark that it has no exception handlers";
    EXPECT_GT(view.relocationsSize, 0u) << "no relocations: the loader cannot move it";
    for (const PeSection& section : view.sections)
        EXPECT_FALSE((section.characteristics & kExecutable) && (section.characteristics & kWritable))
            << section.name << " is both writable and executable";

    const ProgramResult pesec = runProgram({"pesec", path}, 60s);
    ASSERT_EQ(pesec.exitCode, 0) << "pesec (Debian's pev) failed or is missing:\n" << pesec.err;
    for (const char* line : {"ASLR:", "DEP/NX:"}) {
        const size_t at = pesec.out.find(line);
        ASSERT_NE(at, std::string::npos) << pesec.out;
        const std::string answer = pesec.out.substr(at, pesec.out.find('\n', at) - at);
        EXPECT_NE(answer.find("yes"), std::string::npos) << answer;
    }
}

// The mark that the image has no exception handlers holds only while none of
// its code puts a frame on the thread's handler chain, whose head every
// 32-bit compiler's frame reads and writes at %fs:0. The C++ exceptions of
// this toolchain unwind by tables instead, and its start-up code reads only
// other fields of the thread's block.
TEST_P(ImageDefencesTest, NoCodeTouchesTheHeadOfTheHandlerChain) {
    std::string path;
    ASSERT_TRUE(imageOf(GetParam(), path));
    const ProgramResult code = runProgram({"i686-w64-mingw32-objdump", "-d", path}, 120s);
    ASSERT_EQ(code.exitCode, 0) << code.err;
    ASSERT_NE(code.out.find("Disassembly of section .text"), std::string::npos) << code.out.substr(0, 2000);
    for (size_t at = code.out.find("%fs:0x0"); at != std::string::npos; at = code.out.find("%fs:0x0", at + 1)) {
        const char next = at + 7 < code.out.size() ? code.out[at + 7] : '\n';
        const bool longer = std::isxdigit(static_cast<unsigned char>(next)) || next == 'x';
        const size_t line = code.out.rfind('\n', at) + 1;
        EXPECT_TRUE(longer) << code.out.substr(line, code.out.find('\n', at) - line);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ImageDefencesTest, ::testing::ValuesIn(shippedImages()),
                         [](const ::testing::TestParamInfo<ImageCase>& p) { return p.param.label; });

}  // namespace
}  // namespace orv::test
