// The run's two pauses as a user sees them: the run begins about a second
// after the window shows (the timer's tick), and the box comes about a second
// after the completion text. Only lower bounds: a loaded machine is only
// slower. Each bound leaves room for how the test sees the moments (the
// robot looks every 20 ms for a window, the test every 10 ms at Label1) and
// for what the program does between starting its timer and showing its
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;
using test::describe;
using test::endedWith;

std::vector<ModelRow> rowsBefore() { return {{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}}; }

// Measured here, also with every core busy: the run began 956-986 ms after
// the window was seen (the timer starts a few tens of ms before the window
// shows), the box came 1007-1035 ms after the text; with a timer of 100 ms
// the run began within 80 ms, and without the pause the box came within
// 35 ms.
constexpr Ms kRunAfterWindow{600};
constexpr Ms kBoxAfterText{600};

class RunPausesTest : public E2eTest {
protected:
    // Label1 of the shown update window, read by the system alone.
    Hwnd label(Hwnd form) {
        const Window window = readWhileBusy(form);
        const Window* found = window.find("Static");
        if (!found) throw std::runtime_error("the update window has no Label1");
        return found->hwnd;
    }

    // When Label1 showed `text`: the start of the first look that saw it.
    Clock::time_point whenShown(Hwnd label, const std::string& text) {
        const auto deadline = Clock::now() + kSafety;
        for (;;) {
            const auto looked = Clock::now();
            if (robot_.dump(label).text == text) return looked;
            if (looked >= deadline) throw std::runtime_error("Label1 never showed \"" + text + "\"");
            std::this_thread::sleep_for(10ms);
        }
    }

    static long millisecondsBetween(Clock::time_point from, Clock::time_point to) {
        return static_cast<long>(std::chrono::duration_cast<Ms>(to - from).count());
    }

    void expectSuccessAndEnd(ProgramRun& run, const MessageBoxInfo& box) {
        EXPECT_EQ(box.text, kDoneBox);
        pressOk(box);
        const test::ExitStatus status = run.finish();
        EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    }
};

TEST_F(RunPausesTest, RunBeginsAboutASecondAfterTheWindowShows) {
    createModelo(rowsBefore());
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    const auto shown = Clock::now();
    const auto began = whenShown(label(form.hwnd), kRunning);
    const long gap = millisecondsBetween(shown, began);
    std::cout << "the run began " << gap << " ms after the window was seen" << std::endl;
    RecordProperty("ms_from_window_to_run", std::to_string(gap));
    EXPECT_GE(gap, kRunAfterWindow.count()) << "the run did not wait for the timer's second";

    expectSuccessAndEnd(run, messageBox(run, kBoxCaption));
}

TEST_F(RunPausesTest, BoxComesAboutASecondAfterTheCompletionText) {
    createModelo(rowsBefore());
    const ProgramFolder folder = install();

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    const auto done = whenShown(label(form.hwnd), kDone);
    test::WindowQuery boxes;
    boxes.className = "#32770";
    boxes.caption = kBoxCaption;
    waitForWindow(run, boxes, "the report's box");
    const long gap = millisecondsBetween(done, Clock::now());
    const MessageBoxInfo box = messageBox(run, kBoxCaption);
    std::cout << "the box came " << gap << " ms after the completion text" << std::endl;
    RecordProperty("ms_from_text_to_box", std::to_string(gap));
    EXPECT_GE(gap, kBoxAfterText.count()) << "the box did not wait its second after the text";

    expectSuccessAndEnd(run, box);
}

}  // namespace
}  // namespace orv::e2e
