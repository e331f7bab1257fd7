// The robot against a window whose every detail is known (rig/robot/sample):
// texts to the byte, sizes, states, progress, message boxes and their icons,
// clicks and close requests.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <iterator>
#include <stdexcept>

#include "sample_run.h"
#include "support/robot.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

using std::chrono::milliseconds;
const milliseconds kPatience(20000);  // an upper bound only; waits end as soon as they can

// Each test gets its own Robot. A fatal failure in SetUp keeps the test body from running, so a
// missing window environment or program shows as a failed test, not as a skipped one.
class RobotWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = windowTestsUnavailable()) GTEST_FAIL() << *why;
        ASSERT_TRUE(windowsBuildHas(robot.exePath()));
        ASSERT_TRUE(windowsBuildHas(SampleRun::exePath()));
    }

    // The sample's main window, once it is shown.
    Window mainWindowOf(const SampleRun& sample) {
        // The caption carries the run's tag, so the sample of another test running at the same
        // time is not picked up.
        auto window = robot.waitForWindow("OrvRobotSample", sample.windowCaption(), kPatience);
        // An exception, because googletest's fatal assertions return without a value and cannot be
        // used in a function that returns a Window.
        if (!window) throw std::runtime_error("the sample's window did not appear");
        return *window;
    }

    Robot robot;
};

// What one child control must report. The position counts from the parent's client area, not from
// the screen: the sample stands at 40,30, yet its first label is expected at 10,8.
struct ControlCase {
    int id;
    const char* className;
    std::string text;
    Rect rect;
    bool visible;
    bool enabled;
};

TEST_F(RobotWindowTest, ReadsTheWindowAndItsControlsExactly) {
    SampleRun sample("window");
    Window top = robot.dump(mainWindowOf(sample).hwnd);

    // The first 20 bytes are the fixed part of the caption; the tag that follows changes with each
    // run.
    EXPECT_EQ(top.text.substr(0, 20), "Robot \xC7 sample 100% ");
    EXPECT_EQ(top.text, sample.windowCaption());
    EXPECT_EQ(top.className, "OrvRobotSample");
    EXPECT_EQ(top.exe, "robot_sample.exe");
    EXPECT_EQ(top.parent, 0u);
    EXPECT_EQ(top.clientWidth, 300);
    EXPECT_EQ(top.clientHeight, 90);
    EXPECT_EQ(top.rect.x, 40);  // where the sample puts it, on the screen
    EXPECT_EQ(top.rect.y, 30);
    EXPECT_GT(top.rect.width, top.clientWidth);  // the frame is outside the client area
    EXPECT_GT(top.rect.height, top.clientHeight);
    EXPECT_TRUE(top.visible);
    EXPECT_TRUE(top.enabled);

    const ControlCase controls[] = {
        {101, "Static", "Etapa de instala\xE7\xE3o", {10, 8, 280, 16}, true, true},
        {102, "msctls_progress32", "", {10, 40, 280, 17}, true, true},
        {103, "Static", "oculto", {10, 60, 50, 13}, false, true},
        {104, "Button", "Desativado", {200, 60, 90, 24}, true, false},
        {105, "Edit", "linha\r\nsegunda \xEA", {70, 60, 120, 26}, true, true},
    };
    // The count is checked as well as each id, so an extra child is noticed too.
    ASSERT_EQ(top.children.size(), std::size(controls));
    for (const ControlCase& expected : controls) {
        SCOPED_TRACE(expected.id);
        const Window* control = top.findById(expected.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->className, expected.className);
        EXPECT_EQ(control->text, expected.text);
        EXPECT_EQ(control->parent, top.hwnd);
        EXPECT_EQ(control->rect.x, expected.rect.x);
        EXPECT_EQ(control->rect.y, expected.rect.y);
        EXPECT_EQ(control->rect.width, expected.rect.width);
        EXPECT_EQ(control->rect.height, expected.rect.height);
        EXPECT_EQ(control->visible, expected.visible);
        EXPECT_EQ(control->enabled, expected.enabled);
        // Only the progress bar, id 102, may carry progress values; for the other controls the
        // field must stay empty.
        EXPECT_EQ(control->progress.has_value(), expected.id == 102);
    }
    const Window* bar = top.find("msctls_progress32");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->progress.has_value());
    // Position 2 in a range of 0 to 3 is also what the capture test relies on when it expects two
    // thirds of the bar to be filled.
    EXPECT_EQ(bar->progress->position, 2);
    EXPECT_EQ(bar->progress->minimum, 0);
    EXPECT_EQ(bar->progress->maximum, 3);
}

TEST_F(RobotWindowTest, FindsWindowsOnlyByTheirExactBytes) {
    SampleRun sample("window");
    // Waiting for the real window first means that the misses below come from the names and not
    // from a sample that is still starting.
    Window shown = mainWindowOf(sample);

    std::string nearly = sample.windowCaption();
    nearly[6] = 'C';  // "\xC7" read back as plain "C" would be a code-page slip
    // These waits are expected to run out, so they are kept short. The second one drops the last
    // letter of the class name: a prefix must not match.
    EXPECT_FALSE(robot.waitForWindow("OrvRobotSample", nearly, milliseconds(300)).has_value());
    EXPECT_FALSE(robot.waitForWindow("OrvRobotSampl", sample.windowCaption(), milliseconds(300)).has_value());

    WindowQuery byProcess;
    // The filter ignores letter case, while the listed windows keep the name as the robot reports
    // it.
    byProcess.exe = "ROBOT_SAMPLE.EXE";
    bool listed = false;
    for (const Window& w : robot.list(byProcess)) {
        EXPECT_EQ(w.exe, "robot_sample.exe");
        // Samples of other tests may be listed as well, so the test looks for its own handle and
        // does not count the results.
        listed = listed || w.hwnd == shown.hwnd;
    }
    EXPECT_TRUE(listed);
    byProcess.exe = "no_such_program.exe";
    EXPECT_TRUE(robot.list(byProcess).empty());
}

struct BoxCase {
    const char* box;
    const char* icon;
};

// Lets googletest print the case by its box name.
std::ostream& operator<<(std::ostream& out, const BoxCase& c) { return out << c.box; }

// Takes the robot, SetUp and mainWindowOf from the plain fixture and adds only the parameter.
class RobotMessageBoxTest : public RobotWindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(RobotMessageBoxTest, ReadsTheBoxAndItsIconAndOkEndsIt) {
    SampleRun sample(GetParam().box);
    // The box must name this window as its owner, which showsBox checks below by handle.
    Window owner = mainWindowOf(sample);
    auto found = robot.waitForWindow("#32770", sample.boxCaption(), kPatience);
    ASSERT_TRUE(found.has_value());

    MessageBoxInfo box = robot.messageBox(found->hwnd);
    EXPECT_EQ(box.caption, sample.boxCaption());
    // The literal is split after \xED because the letters d and a are hex digits and would be read
    // into the escape. The four trailing spaces belong to the expected text.
    EXPECT_TRUE(showsBox(box, "Mensagem conclu\xED" "da com \xEAxito    ", GetParam().icon, owner.hwnd));

    robot.clickButton(found->hwnd, "OK");
    EXPECT_TRUE(robot.waitGone(found->hwnd, kPatience));
    EXPECT_EQ(sample.waitExit(kPatience), 1);  // IDOK
}

// In the last case the two names differ: the box started as "plain" must be read as having the
// icon "none".
INSTANTIATE_TEST_SUITE_P(Icons, RobotMessageBoxTest,
                         ::testing::Values(BoxCase{"information", "information"}, BoxCase{"error", "error"},
                                           BoxCase{"warning", "warning"}, BoxCase{"question", "question"},
                                           BoxCase{"plain", "none"}),
                         [](const auto& param) { return std::string(param.param.box); });

TEST_F(RobotWindowTest, ClicksByIdThroughTheDialog) {
    SampleRun sample("plain");
    auto found = robot.waitForWindow("#32770", sample.boxCaption(), kPatience);
    ASSERT_TRUE(found.has_value());
    robot.clickButtonId(found->hwnd, 1, true);  // IDOK, as WM_COMMAND
    EXPECT_TRUE(robot.waitGone(found->hwnd, kPatience));
    EXPECT_EQ(sample.waitExit(kPatience), 1);
}

TEST_F(RobotWindowTest, UnknownButtonIsAnError) {
    SampleRun sample("plain");
    auto found = robot.waitForWindow("#32770", sample.boxCaption(), kPatience);
    ASSERT_TRUE(found.has_value());
    EXPECT_THROW(robot.clickButton(found->hwnd, "Cancelar"), std::runtime_error);
    // The failed click must leave the box alone, so it has to be there still after 200 ms.
    EXPECT_FALSE(robot.waitGone(found->hwnd, milliseconds(200)));
}

TEST_F(RobotWindowTest, CloseRequestsReachTheWindow) {
    // Holds the request as a pointer to a member function, so that both ways of closing go through
    // the same steps.
    struct CloseCase {
        const char* name;
        void (Robot::*request)(Hwnd) const;
    };
    for (const CloseCase& c : {CloseCase{"WM_CLOSE", &Robot::close}, CloseCase{"SC_CLOSE", &Robot::systemClose}}) {
        SCOPED_TRACE(c.name);
        SampleRun sample("window");
        Window window = mainWindowOf(sample);
        // The window must stay while nothing has been asked of it; otherwise its end below would
        // prove nothing about the request.
        EXPECT_FALSE(robot.waitGone(window.hwnd, milliseconds(200)));
        (robot.*c.request)(window.hwnd);
        EXPECT_TRUE(robot.waitGone(window.hwnd, kPatience));
        EXPECT_EQ(sample.waitExit(kPatience), 7);  // the sample's answer to WM_CLOSE
        // The handle of a window that is gone must give an error, not an empty description.
        EXPECT_THROW(robot.dump(window.hwnd), std::runtime_error);
    }
}

TEST_F(RobotWindowTest, CaptureShowsWhatIsDrawn) {
    SampleRun sample("window");
    Window window = mainWindowOf(sample);
    Window top = robot.dump(window.hwnd);
    const Window* bar = top.find("msctls_progress32");
    ASSERT_NE(bar, nullptr);

    // Without the second argument the image covers the client area, 300 by 90, so the bar's
    // rectangle can be used directly as pixel positions.
    Image image = robot.capture(window.hwnd);
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 90);
    // Two thirds of the bar are filled: its first third and its last sixth differ.
    const int y = bar->rect.y + bar->rect.height / 2;
    // With the bar at x 10, y 40, 280 wide and 17 high, the samples lie on row 48 at x 103, 56 and
    // 267. The filled part ends near x 197, so the first two fall inside it and the last one
    // beyond it.
    const std::uint32_t filled = image.at(bar->rect.x + bar->rect.width / 3, y);
    EXPECT_EQ(image.at(bar->rect.x + bar->rect.width / 6, y), filled);
    EXPECT_NE(image.at(bar->rect.right() - bar->rect.width / 12, y), filled);
    // Outside the controls the window shows its own background, not the bar.
    EXPECT_NE(image.at(295, 85), filled);

    // With true the frame is included, so the size must match the window's rectangle and not its
    // client area.
    Image whole = robot.capture(window.hwnd, true);
    EXPECT_EQ(whole.width, window.rect.width);
    EXPECT_EQ(whole.height, window.rect.height);
}

TEST_F(RobotWindowTest, ScreenshotIsAPngFile) {
    SampleRun sample("window");
    // Called only to wait: the screenshot is taken once the sample is shown.
    mainWindowOf(sample);
    std::string path = robot.screenshot();
    std::ifstream in(path, std::ios::binary);
    std::string head(8, '\0');
    // Fails both for a file that cannot be opened and for one shorter than the 8-byte PNG
    // signature.
    ASSERT_TRUE(in.read(head.data(), 8)) << path;
    EXPECT_EQ(head, "\x89PNG\r\n\x1A\n");
}

}  // namespace
}  // namespace orv::test
