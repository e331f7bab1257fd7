/*
 * Carries out the robot's commands on windows and the screen. A command first parses its words
 * into Options, then finds or checks its window, acts on it or reads it, and prints records on
 * success. Failures leave as exceptions, with TimedOut set apart from the rest so that the caller
 * can tell a wait that ran out from an error. Clicks and closes are posted by default, so their
 * "done" record says that the message was queued, not that the program has acted on it.
 */
#include "commands.h"

#include <windows.h>

#include "icon_kind.h"
#include "options.h"
#include "record.h"
#include "screen_image.h"
#include "visible_area.h"
#include "window_info.h"

namespace robot {
namespace {

// The filter options that take a value, shared by list and wait; "visible" takes none and is
// passed to Options separately.
const std::vector<std::string> filterOptions = {"class", "class-hex", "caption", "caption-hex", "exe", "pid"};

WindowFilter filterFrom(const Options& options) {
    WindowFilter filter;
    filter.className = options.bytes("class");
    filter.caption = options.bytes("caption");
    filter.exe = options.value("exe");
    // Set only when given, so that without --pid the filter keeps its own default.
    if (options.has("pid")) filter.pid = static_cast<DWORD>(options.requiredNumber("pid"));
    filter.visibleOnly = options.has("visible");
    return filter;
}

// Works on its own copy of `names`, so the shared filterOptions stays as it is.
std::vector<std::string> plus(std::vector<std::string> names, std::initializer_list<const char*> more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// Refuses a handle that names no window now. The window can still go before it is used, so the
// commands that post also check each post.
HWND windowOption(const Options& options) {
    HWND window = reinterpret_cast<HWND>(static_cast<DWORD_PTR>(options.requiredNumber("hwnd")));
    if (!IsWindow(window)) throw std::runtime_error("no such window: " + *options.value("hwnd"));
    return window;
}

UINT timeoutOption(const Options& options, UINT fallback) {
    return static_cast<UINT>(options.number("timeout", fallback));
}

// Window class names ignore letter case, hence the comparison that does too.
bool isStatic(HWND window) { return lstrcmpiA(className(window).c_str(), "Static") == 0; }

// The message box's text: its first static control that shows text, not an image.
HWND messageControl(HWND dialog) {
    for (HWND child : childWindows(dialog)) {
        if (!isStatic(child)) continue;
        // The type is a number in the low bits, not a set of flags: SS_ICON is 3, which shares
        // bits with SS_CENTER (1) and SS_RIGHT (2). So it is masked and compared whole.
        LONG type = GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK;
        if (type != SS_ICON && type != SS_BITMAP && type != SS_ENHMETAFILE) return child;
    }
    return nullptr;
}

// "&OK" and "OK" both name the OK button.
std::string withoutMnemonic(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the next character as it is, so "Save && E&xit" gives "Save &
        // Exit". A lone "&" at the end stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Goes depth first: a child is tested, then all below it, before its next sibling. Of several
// buttons with the same text, the first one met wins.
HWND findButton(HWND parent, const std::string& text) {
    for (HWND child : childWindows(parent)) {
        if (lstrcmpiA(className(child).c_str(), "Button") == 0) {
            std::string shown = titleText(child);
            if (shown == text || withoutMnemonic(shown) == text) return child;
        }
        if (HWND inner = findButton(child, text)) return inner;
    }
    return nullptr;
}

void printDone(const char* action, HWND window) {
    Record("done").word("action", action).hex("hwnd", reinterpret_cast<DWORD_PTR>(window)).print();
}

}  // namespace

// No match is no failure here: nothing is printed and the command succeeds.
void listWindows(const Args& args) {
    Options options(args, filterOptions, {"visible"});
    WindowFilter filter = filterFrom(options);
    ProcessNames names;
    for (HWND window : matchingWindows(filter)) printWindow(window, 0, names, 2000);
}

// Looks before it checks the clock, so even --timeout 0 gets one look. Prints all windows that the
// successful look found, not just the first.
void waitForWindow(const Args& args) {
    Options options(args, plus(filterOptions, {"timeout"}), {"visible"});
    WindowFilter filter = filterFrom(options);
    UINT timeout = timeoutOption(options, 10000);
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<HWND> found = matchingWindows(filter);
        if (!found.empty()) {
            ProcessNames names;
            for (HWND window : found) printWindow(window, 0, names, 2000);
            return;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start >= timeout) throw TimedOut("no such window appeared in time");
        Sleep(20);
    }
}

void waitUntilGone(const Args& args) {
    Options options(args, {"hwnd", "timeout"}, {});
    // Not read through windowOption, which would throw for a window already gone; here that is
    // success.
    HWND window = reinterpret_cast<HWND>(static_cast<DWORD_PTR>(options.requiredNumber("hwnd")));
    UINT timeout = timeoutOption(options, 10000);
    DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start >= timeout) throw TimedOut("the window is still there");
        Sleep(20);
    }
    printDone("gone", window);
}

void dumpWindow(const Args& args) {
    Options options(args, {"hwnd", "timeout"}, {});
    HWND window = windowOption(options);
    UINT timeout = timeoutOption(options, 5000);
    ProcessNames names;
    printTree(window, 0, names, timeout);
    // This is the class of ordinary dialogs too, so they also get a msgbox record, with empty text
    // if no static control fits. The tree is printed by then and stays in the output even if
    // reading the icon throws.
    if (className(window) == "#32770") {
        HWND message = messageControl(window);
        Record("msgbox")
            .hex("hwnd", reinterpret_cast<DWORD_PTR>(window))
            .text("text", message ? titleText(message) : std::string())
            .word("icon", messageBoxIcon(window, timeout))
            .print();
    }
}

void clickButton(const Args& args) {
    Options options(args, {"hwnd", "text", "text-hex", "id"}, {"command"});
    HWND parent = windowOption(options);
    HWND button = nullptr;
    // --text wins over --id when both are given. It searches all levels below the window, while
    // GetDlgItem sees only direct children.
    if (auto text = options.bytes("text")) {
        button = findButton(parent, *text);
    } else {
        button = GetDlgItem(parent, static_cast<int>(options.requiredNumber("id")));
    }
    if (!button) throw std::runtime_error("no such button");
    // Posted, so that a click which opens another modal box does not hold us.
    BOOL posted = FALSE;
    // With --command the button itself is bypassed: its parent, which may lie below --hwnd, gets
    // the notification a click would cause. The low word holds the control id and the high word
    // BN_CLICKED, which is 0, so id 1 gives 1.
    if (options.has("command")) {
        WPARAM command = MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED);
        posted = PostMessageA(GetParent(button), WM_COMMAND, command, reinterpret_cast<LPARAM>(button));
    } else {
        posted = PostMessageA(button, BM_CLICK, 0, 0);
    }
    if (!posted) throw std::runtime_error("the click could not be posted");
    printDone("click", button);
}

void closeWindow(const Args& args) {
    Options options(args, {"hwnd"}, {});
    HWND window = windowOption(options);
    if (!PostMessageA(window, WM_CLOSE, 0, 0)) throw std::runtime_error("WM_CLOSE could not be posted");
    printDone("close", window);
}

void systemClose(const Args& args) {
    Options options(args, {"hwnd", "timeout"}, {"send"});
    HWND window = windowOption(options);
    // --send waits for the window's answer, and only then does --timeout count. A handler that
    // stays in a modal box can thus run into the timeout.
    if (options.has("send")) {
        if (!ask(window, WM_SYSCOMMAND, SC_CLOSE, 0, timeoutOption(options, 5000)))
            throw TimedOut("the window did not answer WM_SYSCOMMAND in time");
    } else if (!PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0)) {
        throw std::runtime_error("WM_SYSCOMMAND could not be posted");
    }
    printDone("sysclose", window);
}

void describeScreen(const Args& args) {
    Options options(args, {}, {});
    RECT work{};
    // Gives the primary monitor's area without the taskbar. Right and bottom lie just outside it,
    // so plain differences give the size.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    Record("screen")
        .number("w", GetSystemMetrics(SM_CXSCREEN))
        .number("h", GetSystemMetrics(SM_CYSCREEN))
        .number("workx", work.left)
        .number("worky", work.top)
        .number("workw", work.right - work.left)
        .number("workh", work.bottom - work.top)
        .print();
}

void captureWindow(const Args& args) {
    Options options(args, {"hwnd", "out"}, {"window"});
    HWND window = windowOption(options);
    auto out = options.value("out");
    if (!out) throw std::invalid_argument("missing option --out");
    RECT area{};
    if (options.has("window")) {
        GetWindowRect(window, &area);
    } else {
        GetClientRect(window, &area);
        // The client rectangle starts at 0,0; its two corners are mapped as two points to screen
        // coordinates, which captureVisible is given in both cases.
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    }
    // Taken before the capture and held until the function returns, so it spans the file's writing
    // too.
    ScreenTurn turn(30000);
    writeBmp(captureVisible(GetAncestor(window, GA_ROOT), area, 5000), *out);
    // Printed only after writeBmp has returned, so a reader that waits for this record does not
    // open the file too early.
    Record("captured")
        .hex("hwnd", reinterpret_cast<DWORD_PTR>(window))
        .number("x", area.left)
        .number("y", area.top)
        .number("w", area.right - area.left)
        .number("h", area.bottom - area.top)
        .print();
}

}  // namespace robot
