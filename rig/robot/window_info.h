// Reading windows of any process in the prefix: enumeration, matching, and
// the "window" records of the robot's output.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace robot {

// What a top-level window must show to match; unset fields match anything.
struct WindowFilter {
    std::optional<std::string> className;  // exact bytes
    std::optional<std::string> caption;    // exact bytes
    std::optional<std::string> exe;        // process's file name, case-insensitive
    std::optional<DWORD> pid;
    bool visibleOnly = false;
};

// Executable file names of the prefix's processes, read once (ToolHelp).
class ProcessNames {
public:
    ProcessNames();
    std::string name(DWORD pid) const;

private:
    std::map<DWORD, std::string> names_;
};

std::string className(HWND window);
// The window's text as the user sees it. Edit controls keep their text to
// themselves, so they are asked with WM_GETTEXT; other windows' titles are
// read without a message, which works even while their thread is busy.
std::string windowText(HWND window, UINT timeoutMs);
// The title as the window manager keeps it; never sends a message.
std::string titleText(HWND window);
DWORD processOf(HWND window);
bool hasOwnVisibleStyle(HWND window);

std::vector<HWND> topLevelWindows();
std::vector<HWND> childWindows(HWND parent);  // direct children, in z-order
std::vector<HWND> matchingWindows(const WindowFilter& filter);

// Sends a message and waits at most timeoutMs for the answer; nullopt when the
// window's thread does not answer in time.
std::optional<DWORD_PTR> ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

// Prints one "window" record; for a top-level window the rectangle is on the
// screen, for a child it is relative to its parent's client area.
void printWindow(HWND window, int depth, const ProcessNames& names, UINT timeoutMs);
// The window and all its descendants, parents before children.
void printTree(HWND window, int depth, const ProcessNames& names, UINT timeoutMs);

}  // namespace robot
