// The update window as the user sees it: caption, frame, size, the place of
// each control, centred on the desktop; read while the run's first INSERT
// waits on a lock that the test holds, and again once the run is over.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

// Window styles (the Windows headers do not exist in this native build).
constexpr unsigned long kMinimizeBox = 0x00020000;
constexpr unsigned long kMaximizeBox = 0x00010000;
constexpr unsigned long kThickFrame = 0x00040000;
constexpr unsigned long kSysMenu = 0x00080000;
constexpr unsigned long kDlgFrame = 0x00400000;
constexpr unsigned long kBorder = 0x00800000;
constexpr unsigned long kVScroll = 0x00200000;
constexpr unsigned long kExDlgModalFrame = 0x00000001;
constexpr unsigned long kExClientEdge = 0x00000200;
constexpr unsigned long kEsMultiline = 0x0004;
constexpr unsigned long kEsReadOnly = 0x0800;

void expectRect(const Window* window, int x, int y, int width, int height) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rect.x, x) << window->className;
    EXPECT_EQ(window->rect.y, y) << window->className;
    EXPECT_EQ(window->rect.width, width) << window->className;
    EXPECT_EQ(window->rect.height, height) << window->className;
}

using UpdateWindowTest = E2eTest;

TEST_F(UpdateWindowTest, ShowsItsLayoutWhileTheRunWaitsAndAfterIt) {
    createModelo({{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}});
    const std::vector<Row> before = modelo();
    const ProgramFolder folder = install();

    const std::unique_ptr<RowLock> lock = holdInserts();
    ProgramRun run(folder);
    const Window shown = mainWindow(run);
    waitUntilWaiting(kFirstInsert);
    robot_.screenshot("waiting");

    // While the statement waits, what the system keeps is read without the
    // program's thread (which answers too: the bar's counts during the run
    // are progress_during_run_test.cpp's).
    const Window form = readWhileBusy(shown.hwnd);
    EXPECT_EQ(form.className, kFormClass);
    EXPECT_EQ(form.text, kFormCaption);
    EXPECT_EQ(form.clientWidth, 382);
    EXPECT_EQ(form.clientHeight, 79);
    EXPECT_TRUE(form.visible);
    EXPECT_EQ(form.style & (kDlgFrame | kBorder), kDlgFrame | kBorder) << std::hex << form.style;
    EXPECT_EQ(form.style & kSysMenu, kSysMenu) << std::hex << form.style;
    EXPECT_EQ(form.style & (kMinimizeBox | kMaximizeBox | kThickFrame), 0u) << std::hex << form.style;
    EXPECT_EQ(form.exStyle & kExDlgModalFrame, kExDlgModalFrame) << std::hex << form.exStyle;
    const test::Screen screen = robot_.screen();
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    EXPECT_TRUE(centredOn(form.rect, screen.width, screen.height))
        << form.rect.x << "," << form.rect.y << " " << form.rect.width << "x" << form.rect.height;

    const Window* heading = form.find("Button");
    expectRect(heading, 14, 8, 355, 40);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, kHeading);
    EXPECT_FALSE(heading->enabled);
    EXPECT_TRUE(heading->visible);
    const Window* label = form.find("Static");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, kRunning);
    EXPECT_EQ(label->rect.x, 14);
    EXPECT_EQ(label->rect.y, 239);
    EXPECT_EQ(label->rect.height, 13);
    EXPECT_GT(label->rect.width, 3) << "Label1 sizes itself to its text";
    const int runningWidth = label->rect.width;

    // The hidden application window owns the update window and bears the title.
    expectOwnedByApplication(folder, form, kTitle);
    EXPECT_EQ(modelo(), before) << "nothing is committed while the run waits";

    lock->release();
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    const Window done = robot_.dump(shown.hwnd);
    expectRect(done.find("Button"), 14, 8, 355, 40);
    const Window* memo = done.find("Edit");
    expectRect(memo, 13, 96, 359, 140);
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->visible);
    EXPECT_EQ(memo->style & (kEsMultiline | kEsReadOnly | kVScroll), kEsMultiline | kEsReadOnly | kVScroll)
        << std::hex << memo->style;
    EXPECT_EQ(memo->exStyle & kExClientEdge, kExClientEdge) << "sunken border";
    const Window* progress = done.find("msctls_progress32");
    expectRect(progress, 14, 48, 355, 17);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->visible);
    const Window* doneLabel = done.find("Static");
    ASSERT_NE(doneLabel, nullptr);
    EXPECT_EQ(doneLabel->text, kDone);
    EXPECT_EQ(doneLabel->rect.x, 14);
    EXPECT_EQ(doneLabel->rect.y, 239);
    EXPECT_GT(doneLabel->rect.width, runningWidth) << "Label1 grew with its longer text";
    EXPECT_EQ(done.rect.x, form.rect.x) << "the window stays where it was shown";
    EXPECT_EQ(done.rect.y, form.rect.y);

    pressOk(box);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(status.exited && status.code == 0) << test::describe(status);
}

}  // namespace
}  // namespace orv::e2e
