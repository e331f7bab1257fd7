// The program away from its preferred base, as ASLR puts it at every start on
// newer systems. Under Wine a program always loads at the base it names, so
// the test moves a copy as the loader would: each of its relocations applied
// for another base, which the copy then names. The copy runs whole only if
// the relocations miss no address of the program, in the modes of the oldest
// and newest systems.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"
#include "support/pe_image.h"

namespace orv::e2e {
namespace {

using test::describe;
using test::endedWith;

// Far from the program's own 0x00400000, where no library of Wine's lies.
constexpr unsigned long kMovedBase = 0x10000000;

const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};

class MovedProgramTest : public E2eTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MovedProgramTest, RunsWithItsRelocationsApplied) {
    createModelo(kOthers);
    const ProgramFolder folder = install();
    ASSERT_NE(test::ReadPeLoaderView(folder.exe()).imageBase, kMovedBase);
    test::WriteMovedCopy(folder.exe(), folder.exe(), kMovedBase);
    const test::ScopedWineAppVersion version(kExeName, GetParam());
    ASSERT_TRUE(version.ok()) << "the Windows version mode " << GetParam() << " was not set";

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    EXPECT_EQ(form.instance, kMovedBase) << "the window was not made by the moved program";
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    EXPECT_TRUE(test::showsBox(box, kDoneBox, "information", form.hwnd));
    expectReport(robot_.dump(form.hwnd), kDone, modelCount());
    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

INSTANTIATE_TEST_SUITE_P(Systems, MovedProgramTest, ::testing::Values("win95", "nt40", "win2k", "win10"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace orv::e2e
