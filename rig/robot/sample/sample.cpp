// robot_sample.exe <box> [tag]: shows a window whose every text, size and
// state is known, then the message box named by <box> (information, error,
// warning, question, plain) owned by it; "window" shows no box. The tag ends
// both captions, so that tests running side by side find their own windows.
// Exits with the box's answer, or with 7 once the window got WM_CLOSE.
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

const char windowClass[] = "OrvRobotSample";
// Messages from WM_APP up are left to applications, so this one cannot clash with a system message
// or a control's own.
const UINT showBoxMessage = WM_APP + 1;
// Differs from the 1 (IDOK) that a box with only an OK button answers, and from the 2, 3 and 4
// that WinMain returns when it fails to start.
const int closedExitCode = 7;

struct Box {
    const char* name;
    UINT flags;
};

const Box boxes[] = {
    {"information", MB_ICONINFORMATION}, {"error", MB_ICONERROR},       {"warning", MB_ICONWARNING},
    {"question", MB_ICONQUESTION},       {"plain", 0},
};

// These four are settled by readCommandLine before the window exists and only read afterwards.
UINT boxFlags = 0;
bool showBox = false;
// The spaces, the byte 0xC7 and the '%' are all characters that the robot escapes in its output,
// so this caption exercises that.
std::string windowCaption = "Robot \xC7 sample 100%";
std::string boxCaption = "Caixa \xC7";

void addChild(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
    // For a child window the menu parameter carries the control's id, which GetDlgItem looks up
    // later.
    CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, w, h, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void addChildren(HWND window) {
    addChild(window, "STATIC", "Etapa de instala\xE7\xE3o", WS_VISIBLE, 101, 10, 8, 280, 16);
    addChild(window, PROGRESS_CLASSA, "", WS_VISIBLE | PBS_SMOOTH, 102, 10, 40, 280, 17);
    // Created without WS_VISIBLE, so there is one child that exists but stays hidden.
    addChild(window, "STATIC", "oculto", 0, 103, 10, 60, 50, 13);
    addChild(window, "BUTTON", "Desativado", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 104, 200, 60, 90, 24);
    addChild(window, "EDIT", "linha\r\nsegunda \xEA", WS_VISIBLE | ES_MULTILINE | ES_READONLY, 105, 70, 60, 120, 26);
    HWND bar = GetDlgItem(window, 102);
    // MAKELPARAM puts the minimum 0 in the low word and the maximum 3 in the high word; position 2
    // then fills two thirds of the bar.
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 3));
    SendMessageA(bar, PBM_SETPOS, 2, 0);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Arrives while CreateWindowExA is still running, so the children are there before the window
    // is first shown.
    case WM_CREATE:
        addChildren(window);
        return 0;
    case showBoxMessage:
        // MessageBoxA returns only when the box is answered, and that answer becomes the exit
        // code. The literal is split after \xED because the 'd' and 'a' that follow are hex digits
        // and would be read as part of the escape.
        PostQuitMessage(
            MessageBoxA(window, "Mensagem conclu\xED" "da com \xEAxito    ", boxCaption.c_str(), boxFlags | MB_OK));
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        PostQuitMessage(closedExitCode);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool readCommandLine(const std::string& line) {
    std::size_t space = line.find(' ');
    std::string name = line.substr(0, space);
    if (space != std::string::npos) {
        // The substring keeps its leading space: "error t1" selects the error box and appends "
        // t1" to both captions.
        windowCaption += line.substr(space);
        boxCaption += line.substr(space);
    }
    // Accepted with showBox left false, so no box is posted.
    if (name == "window") return true;
    for (const Box& box : boxes) {
        if (name == box.name) {
            boxFlags = box.flags;
            showBox = true;
            return true;
        }
    }
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    if (!readCommandLine(commandLine)) return 2;
    // Registers the progress bar's class, which addChildren needs when the window is created.
    InitCommonControls();

    WNDCLASSA cls{};
    cls.lpfnWndProc = windowProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = windowClass;
    if (!RegisterClassA(&cls)) return 3;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT frame{0, 0, 300, 90};
    // The 300 x 90 are the client area in which the children are laid out. The call grows the
    // rectangle outwards by the frame, leaving left and top negative, hence the subtractions
    // below.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    HWND window = CreateWindowExA(exStyle, windowClass, windowCaption.c_str(), style, 40, 30,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return 4;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Posted rather than sent, so the box opens from the message loop, after the window has been
    // shown and painted.
    if (showBox) PostMessageA(window, showBoxMessage, 0, 0);

    MSG msg;
    // GetMessageA returns 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop on
    // both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
