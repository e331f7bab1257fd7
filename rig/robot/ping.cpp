// "ping": whether a window keeps answering, as Windows judges a window hung
// when it leaves a message unanswered for 5 s.
#include <windows.h>

#include "commands.h"
#include "options.h"
#include "record.h"
#include "window_info.h"

namespace robot {
namespace {

bool showsText(HWND window, const std::string& text) {
    for (HWND child : childWindows(window))
        if (titleText(child) == text || showsText(child, text)) return true;
    return false;
}

}  // namespace

// Sends WM_NULL every --every ms and times each answer, until the window is
// gone, a descendant shows --until text, or --for ms have passed. An answer
// that came once that text showed is not counted: it may have waited on
// what the window does after it.
void pingWindow(const Args& args) {
    Options options(args, {"hwnd", "every", "until", "until-hex", "timeout", "for"}, {});
    const HWND window = reinterpret_cast<HWND>(static_cast<DWORD_PTR>(options.requiredNumber("hwnd")));
    const DWORD every = options.number("every", 250);
    const UINT timeout = static_cast<UINT>(options.number("timeout", 5000));
    const DWORD length = options.number("for", 120000);
    const std::optional<std::string> until = options.bytes("until");
    const auto reached = [&] { return until && showsText(window, *until); };

    const DWORD start = GetTickCount();
    long answered = 0, unanswered = 0;
    DWORD slowest = 0, slowestAt = 0;
    const char* ended = "time";
    while (GetTickCount() - start < length) {
        if (!IsWindow(window)) {
            ended = "gone";
            break;
        }
        if (reached()) {
            ended = "until";
            break;
        }
        const DWORD sent = GetTickCount();
        const bool answer = ask(window, WM_NULL, 0, 0, timeout).has_value();
        const DWORD took = GetTickCount() - sent;
        if (reached()) {
            ended = "until";
            break;
        }
        if (!IsWindow(window)) {
            ended = "gone";
            break;
        }
        (answer ? answered : unanswered) += 1;
        if (took >= slowest) {
            slowest = took;
            slowestAt = sent - start;
        }
        if (took < every) Sleep(every - took);
    }
    Record("ping")
        .number("answered", answered)
        .number("unanswered", unanswered)
        .number("slowest", static_cast<long>(slowest))
        .number("slowest_at", static_cast<long>(slowestAt))
        .word("ended", ended)
        .print();
}

}  // namespace robot
