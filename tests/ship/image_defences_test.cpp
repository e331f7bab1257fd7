// The defences of Windows that what ships takes, read from the files as the
// loader reads them, and by pev's pesec, as a site's scanner reads them.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>

#include "support/native_program.h"
#include "support/pe_image.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

using namespace std::chrono_literals;

struct ImageCase {
    const char* label;
    std::string path;
    const char* preset;
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.label; }

std::vector<ImageCase> shippedImages() {
    return {{"Program", windowsBuildDir() + "/ship/Dazir_Orvandel_Zedare_Morza.exe", "windows"},
            {"SampleProgram", sampleWindowsBuildDir() + "/ship/Dazir_Orvandel_Teska_Lumen.exe", "windows-sample"},
            {"Driver", windowsBuildDir() + "/driver/dbexpint.dll", "windows"}};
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
    const ImageCase& c = GetParam();
    ASSERT_TRUE(windowsBuildHas(c.path, c.preset));
    const PeLoaderView view = ReadPeLoaderView(c.path);
    EXPECT_TRUE(view.dllCharacteristics & kDynamicBase) << "no ASLR mark";
    EXPECT_TRUE(view.dllCharacteristics & kNxCompatible) << "no DEP mark";
    EXPECT_TRUE(view.dllCharacteristics & kNoExceptionHandlers) << "no mark that it has no exception handlers";
    EXPECT_GT(view.relocationsSize, 0u) << "no relocations: the loader cannot move it";
    for (const PeSection& section : view.sections)
        EXPECT_FALSE((section.characteristics & kExecutable) && (section.characteristics & kWritable))
            << section.name << " is both writable and executable";

    const ProgramResult pesec = runProgram({"pesec", c.path}, 60s);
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
    const ImageCase& c = GetParam();
    ASSERT_TRUE(windowsBuildHas(c.path, c.preset));
    const ProgramResult code = runProgram({"i686-w64-mingw32-objdump", "-d", c.path}, 120s);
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
                         [](const ::testing::TestParamInfo<ImageCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orv::test
