// The robot's line format, read without Wine: escaped bytes and window trees.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/robot.h"

namespace orv::test {
namespace {

// Checks the round trip over all 256 byte values, NUL and the escape character itself included.
TEST(RobotFormat, EveryByteSurvivesEscaping) {
    std::string all;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string escaped = escapeBytes(all);
    // Nothing that could split a record or a field is left as it is.
    EXPECT_EQ(escaped.find_first_of(" \n\r\t"), std::string::npos);
    EXPECT_EQ(unescapeBytes(escaped), all);
}

TEST(RobotFormat, EscapesOnlyWhatNeedsIt) {
    EXPECT_EQ(escapeBytes("#32770"), "#32770");
    // Byte C7 becomes %C7, the space %20 and the percent sign %25; a bare percent sign would read
    // back as the start of an escape.
    EXPECT_EQ(escapeBytes("A\xC7 100%"), "A%C7%20100%25");
    // Lower-case hex digits are accepted too. The expected literal is split because b is a hex
    // digit and would otherwise extend the \xC7 escape.
    EXPECT_EQ(unescapeBytes("a%c7b"), "a\xC7" "b");
}

TEST(RobotFormat, RejectsBrokenEscapes) {
    // In order: no digits, one digit, two non-hex digits after plain text, and a bad first digit
    // with a good second.
    for (const char* bad : {"%", "%4", "abc%zz", "%G0"}) {
        EXPECT_THROW(unescapeBytes(bad), std::runtime_error) << bad;
    }
}

TEST(RobotFormat, DepthsBuildTheTree) {
    // Depths run 0, 1, 2, 1, so the last window must climb back to be the second child of 0x10.
    // The msgbox line must add no root.
    const std::string output =
        "window depth=0 hwnd=0x10 parent=0x0 owner=0x0 pid=8 exe=a.exe id=0 class=Top text=T%20x x=1 y=2 w=30 h=40 "
        "cw=28 ch=20 style=0x94c80000 exstyle=0x101 instance=0x400000 visible=1 enabled=1\n"
        "window depth=1 hwnd=0x11 parent=0x10 owner=0x0 pid=8 exe=a.exe id=5 class=Box text= x=0 y=0 w=9 h=9 "
        "cw=9 ch=9 style=0x50000000 exstyle=0x0 instance=0x400000 visible=0 enabled=1\n"
        "window depth=2 hwnd=0x12 parent=0x11 owner=0x0 pid=8 exe=a.exe id=6 class=msctls_progress32 text= x=1 y=1 "
        "w=5 h=5 cw=5 ch=5 style=0x50000000 exstyle=0x0 instance=0x400000 visible=1 enabled=0 pos=2 min=0 max=3\n"
        "window depth=1 hwnd=0x13 parent=0x10 owner=0x0 pid=8 exe=a.exe id=7 class=Button text=%26OK x=3 y=4 w=5 h=6 "
        "cw=5 ch=6 style=0x50010000 exstyle=0x0 instance=0x400000 visible=1 enabled=1\n"
        "msgbox hwnd=0x10 text=x icon=none\n";
    std::vector<Window> roots = parseWindows(output);
    ASSERT_EQ(roots.size(), 1u);
    const Window& top = roots[0];
    EXPECT_EQ(top.hwnd, 0x10u);
    EXPECT_EQ(top.text, "T x");
    EXPECT_EQ(top.style, 0x94c80000ul);
    // The right edge is x + w, here 1 + 30.
    EXPECT_EQ(top.rect.right(), 31);
    EXPECT_EQ(top.clientHeight, 20);
    ASSERT_EQ(top.children.size(), 2u);
    EXPECT_FALSE(top.children[0].visible);
    ASSERT_EQ(top.children[0].children.size(), 1u);
    // The search must descend past the direct children: the bar lies two levels down, inside a
    // hidden box.
    const Window* bar = top.find("msctls_progress32");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent, 0x11u);
    EXPECT_FALSE(bar->enabled);
    ASSERT_TRUE(bar->progress.has_value());
    EXPECT_EQ(bar->progress->position, 2);
    EXPECT_EQ(bar->progress->maximum, 3);
    const Window* ok = top.findById(7);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text, "&OK");
    // Only a window line with pos, min and max fills progress; the button's has none.
    EXPECT_FALSE(ok->progress.has_value());
}

TEST(RobotFormat, RejectsATreeThatSkipsALevel) {
    // The first line is already at depth 1, so no window at depth 0 exists to hold it.
    const std::string output =
        "window depth=1 hwnd=0x11 parent=0x10 owner=0x0 pid=8 exe= id=5 class=Box text= x=0 y=0 w=9 h=9 "
        "cw=9 ch=9 style=0x0 exstyle=0x0 instance=0x400000 visible=0 enabled=1\n";
    EXPECT_THROW(parseWindows(output), std::runtime_error);
}

}  // namespace
}  // namespace orv::test
