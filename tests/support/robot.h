// What a user sees of a Windows program running under Wine, for native tests:
// a client of rig/robot/robot.exe, run in the same Wine prefix (WINEPREFIX)
// and on the same display (DISPLAY) as the program under test.
//
// Texts are bytes (Windows-1252), compared exactly. A window handle is the
// number robot.exe prints; it is valid for as long as the window lives.
#pragma once
#include "rig/robot/text_codec.h"
#include "support/native_program.h"
#include "support/wine_process.h"
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace orv::test {

using Hwnd = std::uintptr_t;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

struct Progress {
    long position = 0;
    long minimum = 0;
    long maximum = 0;
};

struct Window {
    Hwnd hwnd = 0;
    Hwnd parent = 0;  // 0 for a top-level window
    Hwnd owner = 0;
    unsigned long pid = 0;  // the Windows process id inside the prefix
    std::string exe;        // that process's file name, e.g. "x.exe"
    int id = 0;             // control id; 0 for a top-level window
    std::string className;
    std::string text;
    Rect rect;  // on the screen for a top-level window, else in the parent's client area
    int clientWidth = 0;
    int clientHeight = 0;
    unsigned long style = 0;
    unsigned long exStyle = 0;
    unsigned long instance = 0;  // the module that made it: its program's or library's base
    bool visible = false;  // the window's own WS_VISIBLE, whatever its parent's
    bool enabled = false;
    std::optional<Progress> progress;  // for progress bars (msctls_progress32)
    std::vector<Window> children;      // filled by Robot::dump

    // First descendant, depth first, of that class (and text, when given).
    const Window* find(std::string_view cls, std::optional<std::string_view> text = std::nullopt) const;
    const Window* findById(int controlId) const;
};

struct MessageBoxInfo {
    Window window;     // the #32770 dialog and its controls
    std::string caption;
    std::string text;  // the message, as shown
    std::vector<std::string> buttons;  // visible buttons' texts, e.g. "OK"
    std::string icon;  // "information", "error", "warning", "question", "none" or "unknown"
};

// How a window answered the robot's WM_NULL, asked again and again.
struct Answers {
    long answered = 0;
    long unanswered = 0;  // not answered within the robot's 5 s
    std::chrono::milliseconds slowest{0};
    std::chrono::milliseconds slowestAt{0};  // when that one was sent, since the first
    std::string ended;  // "until" (the text showed), "gone" (the window) or "time"
};

struct Screen {
    int width = 0;
    int height = 0;
    Rect workArea;
};

// Pixels read from the screen, 0x00RRGGBB, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb.at(static_cast<std::size_t>(y * width + x)); }
};

// Which top-level windows to look at; unset fields match anything.
struct WindowQuery {
    std::optional<std::string> className;  // exact bytes, e.g. "#32770"
    std::optional<std::string> caption;    // exact bytes
    std::optional<std::string> exe;        // process file name, case-insensitive
    std::optional<unsigned long> pid;
    bool visibleOnly = true;
};

class Robot {
public:
    using Ms = std::chrono::milliseconds;

    // robot.exe from ORV_WINDOWS_BUILD_DIR (set per test by CMake), else from
    // the Windows build this native build was configured with; run on the
    // seat of another workstation, or on the test's own.
    explicit Robot(WineSeat seat = {});
    const std::string& exePath() const noexcept { return exe_; }
    // Starts the seat's robot.exe now (it takes a few tenths of a second), so
    // that it is ready by the first look; it is started on first use anyway.
    void prepare() const;

    std::vector<Window> list(const WindowQuery& query = {}) const;
    // The first matching window once one exists, or nullopt after `timeout`.
    std::optional<Window> waitForWindow(const WindowQuery& query, Ms timeout) const;
    std::optional<Window> waitForWindow(const std::string& className, const std::optional<std::string>& caption,
                                        Ms timeout) const;
    // True once the window is gone, false if it is still there after `timeout`.
    bool waitGone(Hwnd hwnd, Ms timeout) const;
    // The window with all its descendants. Asks the window's thread (progress
    // bars, edit texts), so a thread that is busy delays the answer.
    Window dump(Hwnd hwnd) const;
    // A #32770 message box: texts, buttons and which standard icon it shows.
    MessageBoxInfo messageBox(Hwnd hwnd) const;

    // Clicks (BM_CLICK, posted) the button of that text ("OK" also finds "&OK").
    void clickButton(Hwnd dialog, const std::string& text) const;
    // By control id; viaCommand posts WM_COMMAND/BN_CLICKED to the dialog instead.
    void clickButtonId(Hwnd dialog, int id, bool viaCommand = false) const;
    void close(Hwnd hwnd) const;        // posts WM_CLOSE
    void systemClose(Hwnd hwnd) const;  // posts WM_SYSCOMMAND SC_CLOSE

    // Asks the window every `every` (WM_NULL, SendMessageTimeout) until one of
    // its controls shows `until`, the window is gone or `length` has passed;
    // an answer that came once `until` showed is left out.
    Answers ping(Hwnd hwnd, const std::string& until, Ms every, Ms length) const;

    Screen screen() const;
    // What the screen shows of the window's client area (or of the whole window).
    Image capture(Hwnd hwnd, bool wholeWindow = false) const;
    // Saves the whole display as PNG in testOutputDir(), named after the running
    // test (and `label`); returns the file's path.
    std::string screenshot(const std::string& label = "") const;

    using Result = ProgramResult;  // exitCode -1 when the robot had to be killed
    // Runs one command of robot.exe (its name, then its options) on the seat's
    // robot (support/robot_session.h); never throws for its exit code.
    Result run(const std::vector<std::string>& args, Ms limit = Ms(60000)) const;

private:
    std::string runChecked(const std::vector<std::string>& args, Ms limit = Ms(60000)) const;
    std::string exe_;
    WineSeat seat_;
};

// Passes when the box shows `text` with the standard `icon` and one button,
// OK, and (when `owner` is given) belongs to that window.
::testing::AssertionResult showsBox(const MessageBoxInfo& box, const std::string& text, const std::string& icon,
                                    std::optional<Hwnd> owner = std::nullopt);

// Why tests that read windows cannot run here (WINEPREFIX or DISPLAY unset),
// and how to get what is missing; nullopt when they can.
std::optional<std::string> windowTestsUnavailable();
// ORV_TEST_OUTPUT_DIR, else "test-output" in the native build folder; created.
std::string testOutputDir();

// The robot's output format (shared with the robot itself), exposed for its tests.
using robot::escapeBytes;
using robot::unescapeBytes;
// Window records (kind "window") into trees, by their depth field.
std::vector<Window> parseWindows(const std::string& output);

}  // namespace orv::test
