// The application object: title, the forms and data modules it owns, the
// event loop, termination, and the notices the program shows.
#pragma once
#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/forms/window_class.h"
#include "platform/os/call_watch.h"
#include "platform/os/handle.h"

namespace orv {

class TCustomForm;

class TApplication : public TComponent, private MessageTarget {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // Loads the common controls (the progress bar's), then creates the hidden
    // window that carries the title and icon on the task bar. Throws
    // SystemError when either cannot be had.
    void Initialize();

    const std::string& Title() const noexcept { return title_; }
    void SetTitle(const std::string& title);
    // The full path of the running executable.
    std::string ExeName() const;

    // Creates a form or data module owned by the application, sets `reference`
    // to it before it is built (its creation handler may use it), then builds it.
    // The first form built becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        auto instance = std::make_unique<T>(this);
        T& object = *instance;
        reference = &object;
        InsertComponent(std::move(instance));
        object.Build();
        NoteCreated(object);
    }

    TCustomForm* MainForm() const noexcept { return mainForm_; }
    HWND Handle() const noexcept { return window_.get(); }

    // Shows the main form and handles events until termination is requested.
    void Run();
    // Posts the quit request and returns at once.
    void Terminate();
    // Handles every pending event now, repaints included.
    void ProcessMessages();
    // Runs `work(nudge)` on a thread of its own while this thread goes on
    // handling events (a termination request included), so that the windows
    // keep answering however long the work waits; returns once it has ended,
    // and throws what it threw, or SystemError when no thread can be made.
    // Whenever the work calls nudge(), `onNudge()` runs here, where the
    // windows may be touched; once more at the end. A call of the work that
    // `calls` watches and that lasts `bound` milliseconds is given up: then
    // RunAside throws CallGivenUp without waiting for the work any longer,
    // its thread left inside that call to the end of the process.
    template <class Work, class OnNudge>
    void RunAside(Work& work, OnNudge& onNudge, CallWatch& calls, unsigned long bound) {
        RunAside([](void* w, const Nudge& nudge) { (*static_cast<Work*>(w))(nudge); }, &work,
                 [](void* n) { (*static_cast<OnNudge*>(n))(); }, &onNudge, calls, bound);
    }
    class Nudge {
    public:
        explicit Nudge(HANDLE event) noexcept : event_(event) {}
        void operator()() const noexcept { ::SetEvent(event_); }

    private:
        HANDLE event_;
    };

    // The standard error box for an exception that escaped an event handler.
    void ShowException(const std::exception& e);

    // Called when the Windows session ends (WM_ENDSESSION), from whatever
    // loop handles messages then: the system may end the process as soon as
    // it returns.
    using SessionEndHandler = void (*)() noexcept;
    void SetOnSessionEnd(SessionEndHandler handler) noexcept { onSessionEnd_ = handler; }

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void NoteCreated(TComponent& object);
    bool ProcessMessage();
    void RunAside(void (*work)(void*, const Nudge&), void* workContext, void (*onNudge)(void*), void* nudgeContext,
                  CallWatch& calls, unsigned long bound);
    void loadCommonControls();

    std::string title_;
    UniqueWindow window_;
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    SessionEndHandler onSessionEnd_ = nullptr;
};

// The one application object of the process (set while it exists).
extern TApplication* Application;

// The guard at every callback of the system (window procedures, timers):
// called from their catch (...), it shows the exception being handled in the
// standard error box, and nothing crosses into the system.
void ShowEscapedException() noexcept;

// The plain notice: a modal box with the text, one OK button, no icon,
// captioned with the application's title, centred on the screen.
void ShowMessage(const std::string& text);

}  // namespace orv
