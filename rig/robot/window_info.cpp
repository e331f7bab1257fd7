#include "window_info.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <stdexcept>

#include "platform/os/error.h"
#include "platform/os/handle.h"
#include "record.h"

namespace robot {
namespace {

bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Looks for a part of the name, so "Edit", "RichEdit20A" and "TMemo" all count as edit controls.
bool isEditClass(const std::string& name) {
    std::string lower = name;
    CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    return lower.find("edit") != std::string::npos || lower.find("memo") != std::string::npos;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    // The LPARAM carries the address of the caller's vector, which is valid because EnumWindows
    // returns only after the last callback.
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// GetAncestor with GA_PARENT ignores owners, so an owned message box still counts as top-level;
// GetParent would return its owner.
bool isTopLevel(HWND window) { return GetAncestor(window, GA_PARENT) == GetDesktopWindow(); }

void addProgress(Record& record, HWND bar, UINT timeoutMs) {
    auto pos = ask(bar, PBM_GETPOS, 0, 0, timeoutMs);
    // The wParam picks the limit: TRUE asks for the minimum, FALSE for the maximum.
    auto low = ask(bar, PBM_GETRANGE, TRUE, 0, timeoutMs);
    auto high = ask(bar, PBM_GETRANGE, FALSE, 0, timeoutMs);
    if (!pos || !low || !high) throw std::runtime_error("progress bar does not answer");
    record.number("pos", static_cast<long>(*pos))
        .number("min", static_cast<long>(*low))
        .number("max", static_cast<long>(*high));
}

}  // namespace

// The names are those of the moment of construction. A process started later is unknown to this
// object, and name() returns an empty string for it.
ProcessNames::ProcessNames() {
    orv::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) orv::throwLastError("CreateToolhelp32Snapshot");
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        std::string path = entry.szExeFile;
        auto slash = path.find_last_of("\\/");
        names_[entry.th32ProcessID] = slash == std::string::npos ? path : path.substr(slash + 1);
    }
}

std::string ProcessNames::name(DWORD pid) const {
    auto it = names_.find(pid);
    return it == names_.end() ? std::string() : it->second;
}

std::string className(HWND window) {
    char buffer[256];
    int length = GetClassNameA(window, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string windowText(HWND window, UINT timeoutMs) {
    // GetWindowTextA does not fetch the contents of a control in another process, so edit controls
    // are asked with WM_GETTEXT. Their silence throws, so that it cannot be taken for an empty
    // text.
    if (isEditClass(className(window))) {
        std::string text(32768, '\0');
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                                SMTO_ABORTIFHUNG, timeoutMs, &copied)) {
            // The answer is the number of characters copied, without the ending NUL.
            text.resize(copied);
            return text;
        }
        throw std::runtime_error("edit control does not answer WM_GETTEXT");
    }
    return titleText(window);
}

std::string titleText(HWND window) {
    std::string text(32768, '\0');
    // For a window of another process this reads the stored caption without sending a message, so
    // it works on hung windows too.
    int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

DWORD processOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// The window's own style bit only: a child of a hidden parent can have it set although
// IsWindowVisible would say no.
bool hasOwnVisibleStyle(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

std::vector<HWND> topLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> children;
    // Direct children only, from the top of the Z order down; callers recurse for deeper levels.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::vector<HWND> matchingWindows(const WindowFilter& filter) {
    std::optional<ProcessNames> names;
    // The process snapshot is taken only when an exe name has to be compared.
    if (filter.exe) names.emplace();
    std::vector<HWND> found;
    for (HWND window : topLevelWindows()) {
        // A window must pass every condition that is set; an empty filter lets all top-level
        // windows through.
        if (filter.visibleOnly && !IsWindowVisible(window)) continue;
        if (filter.pid && processOf(window) != *filter.pid) continue;
        if (filter.className && className(window) != *filter.className) continue;
        if (filter.caption && titleText(window) != *filter.caption) continue;
        if (names && !sameTextIgnoringCase(names->name(processOf(window)), *filter.exe)) continue;
        found.push_back(window);
    }
    return found;
}

std::optional<DWORD_PTR> ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
    DWORD_PTR answer = 0;
    // An empty optional means no answer in time or a failed send. An answer of 0 is still an
    // answer, so callers must test for a value and not for a nonzero result.
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &answer))
        return std::nullopt;
    return answer;
}

void printWindow(HWND window, int depth, const ProcessNames& names, UINT timeoutMs) {
    bool topLevel = isTopLevel(window);
    HWND parent = topLevel ? nullptr : GetAncestor(window, GA_PARENT);
    RECT rect{};
    orv::check(GetWindowRect(window, &rect), "GetWindowRect");
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RECT client{};
    orv::check(GetClientRect(window, &client), "GetClientRect");
    DWORD pid = processOf(window);
    std::string cls = className(window);

    Record record("window");
    record.number("depth", depth)
        .hex("hwnd", reinterpret_cast<DWORD_PTR>(window))
        .hex("parent", reinterpret_cast<DWORD_PTR>(parent))
        .hex("owner", reinterpret_cast<DWORD_PTR>(GetWindow(window, GW_OWNER)))
        .number("pid", static_cast<long>(pid))
        .text("exe", names.name(pid))
        .number("id", topLevel ? 0 : GetDlgCtrlID(window))
        .text("class", cls)
        .text("text", windowText(window, timeoutMs))
        .number("x", rect.left)
        .number("y", rect.top)
        .number("w", rect.right - rect.left)
        .number("h", rect.bottom - rect.top)
        .number("cw", client.right)
        .number("ch", client.bottom)
        .hex("style", static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)))
        .hex("exstyle", static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)))
        // The module that made it: where the system loaded that program.
        .hex("instance", static_cast<DWORD>(GetWindowLongA(window, GWL_HINSTANCE)))
        .number("visible", hasOwnVisibleStyle(window) ? 1 : 0)
        .number("enabled", IsWindowEnabled(window) ? 1 : 0);
    if (sameTextIgnoringCase(cls, PROGRESS_CLASSA)) addProgress(record, window, timeoutMs);
    record.print();
}

void printTree(HWND window, int depth, const ProcessNames& names, UINT timeoutMs) {
    // The parent is printed before its children, so depth and line order together give the tree
    // back.
    printWindow(window, depth, names, timeoutMs);
    for (HWND child : childWindows(window)) printTree(child, depth + 1, names, timeoutMs);
}

}  // namespace robot
