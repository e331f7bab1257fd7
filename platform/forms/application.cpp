#include "application.h"

#include "platform/forms/default_title.h"
#include "platform/forms/form.h"
#include "platform/forms/wake_mask.h"
#include "platform/os/dynlib.h"
#include "platform/os/error.h"
#include "platform/os/executable.h"
#include "platform/os/system_version.h"
#include "platform/os/worker_thread.h"

namespace orv {

TApplication* Application = nullptr;

namespace {

const char kApplicationClass[] = "TApplication";

// The title the platform gives an application until the program names it
// (the notice of a refused second copy shows it), made as the platform
// makes it: from at most the first 255 characters of the path, read as OEM
// text although the system gives it in the ANSI code page (only names with
// letters beyond ASCII show the difference). No path, no title.
std::string systemDefaultTitle() {
    std::string path;
    try {
        path = executablePath();
    } catch (const Error&) {
        return {};
    }
    if (path.size() > 255) path.resize(255);
    OemToCharA(&path[0], &path[0]);
    return DefaultTitleFromPath(path);
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr), title_(systemDefaultTitle()) { Application = this; }

TApplication::~TApplication() {
    // The forms go before the window that owns them; the last created first.
    DestroyComponents();
    window_.reset();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    loadCommonControls();
    EnsureWindowClass(kApplicationClass, "MAINICON", nullptr);
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    window_.reset(CreateTargetWindow(0, kApplicationClass, title_.c_str(),
                                     WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x,
                                     y, 0, 0, nullptr, *this));
}

// Loaded here, never imported: the loader resolves imports before the
// program has left the folder it was started from, and on the 95 family, NT 4
// and 2000 COMCTL32 is no known system library, so that folder would be
// searched before the system's. By name, so that on XP and later the
// manifest's common controls 6 take its place. Kept loaded, on purpose, for
// the life of the process (no owner frees it): windows of its classes may
// live as long.
void TApplication::loadCommonControls() {
    using InitFn = void(WINAPI*)();
    void* const library = check(loadLibraryQuietly("COMCTL32.DLL"), "LoadLibraryA COMCTL32.DLL");
    check(libraryRoutine<InitFn>(library, "InitCommonControls"), "GetProcAddress InitCommonControls")();
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SetWindowTextA(window_.get(), title_.c_str());
}

std::string TApplication::ExeName() const { return executablePath(); }

void TApplication::NoteCreated(TComponent& object) {
    auto* form = dynamic_cast<TCustomForm*>(&object);
    if (form && !mainForm_) mainForm_ = form;
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    // The task-bar button after the window: the window is what is waited for.
    if (window_) ShowWindow(window_.get(), SW_SHOWNA);
    while (!terminated_) {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            terminated_ = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
    } else {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

void TApplication::RunAside(void (*work)(void*, const Nudge&), void* workContext, void (*onNudge)(void*),
                            void* nudgeContext, CallWatch& calls, unsigned long bound) {
    struct Aside {
        void (*work)(void*, const Nudge&);
        void* context;
        Nudge nudge;
    };
    // Every kind of message the system names (wake_mask.h): the kinds of
    // later systems make older ones refuse the wait.
    const DWORD wakeMask = MessageWakeMask(ReadSystemVersion());
    const UniqueHandle nudged(check(CreateEventA(nullptr, FALSE, FALSE, nullptr), "CreateEventA"));
    Aside aside{work, workContext, Nudge(nudged.get())};
    WorkerThread worker([](void* a) { auto& it = *static_cast<Aside*>(a); it.work(it.context, it.nudge); }, &aside);
    const HANDLE waited[] = {worker.Ended(), nudged.get()};
    // Should the system refuse the wait for messages too, the work is still
    // waited for within the bound, the windows unanswered meanwhile.
    bool pumping = true;
    for (;;) {
        if (pumping) ProcessMessages();
        const DWORD timeout = calls.UntilPast(bound);
        const DWORD woken = pumping ? MsgWaitForMultipleObjects(2, waited, FALSE, timeout, wakeMask)
                                    : WaitForMultipleObjects(2, waited, FALSE, timeout);
        if (woken == WAIT_OBJECT_0) break;
        if (woken == WAIT_OBJECT_0 + 1) {
            onNudge(nudgeContext);
        } else if (woken == WAIT_TIMEOUT) {
            if (calls.GiveUpPast(bound)) {
                worker.LetGo();
                throw CallGivenUp();
            }
        } else if (woken == WAIT_FAILED) {
            if (!pumping) Sleep(10);
            pumping = false;
        }
    }
    onNudge(nudgeContext);
    worker.RethrowFailure();
}

void TApplication::ShowException(const std::exception& e) {
    HWND owner = mainForm_ ? mainForm_->Handle() : nullptr;
    MessageBoxA(owner, e.what(), title_.c_str(), MB_OK | MB_ICONERROR);
}

LRESULT TApplication::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && mainForm_) {
        mainForm_->Close();
        return 0;
    }
    // Every top-level window of the process is told, this hidden one too.
    if (message == WM_ENDSESSION && wParam && onSessionEnd_) onSessionEnd_();
    return DefWindowProcA(window, message, wParam, lParam);
}

void ShowEscapedException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            if (Application) Application->ShowException(e);
        } catch (...) {
            if (Application) Application->ShowException(Error("unknown exception"));
        }
    } catch (...) {
        // the box itself failed: nothing more can be shown
    }
}

void ShowMessage(const std::string& text) {
    const std::string caption = Application ? Application->Title() : systemDefaultTitle();
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace orv
