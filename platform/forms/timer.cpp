#include "timer.h"

#include "platform/os/error.h"

namespace orv {

namespace {
const char kTimerWindowClass[] = "TTimerWindow";
const UINT_PTR kTimerId = 1;
}  // namespace

TTimer::~TTimer() {
    if (window_) {
        if (running_) KillTimer(window_.get(), kTimerId);
        RetargetWindow(window_.get(), nullptr);
    }
}

void TTimer::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Enabled") enabled_ = value.asBool(name);
    else if (name == "Interval") interval_ = static_cast<unsigned>(value.asInt(name));
    else TComponent::SetProperty(name, value);
}

void TTimer::SetEvent(const std::string& name, TNotifyEvent handler) {
    if (name == "OnTimer") onTimer_ = std::move(handler);
    else TComponent::SetEvent(name, std::move(handler));
}

void TTimer::Loaded() {
    loaded_ = true;
    Update();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void TTimer::Update() {
    if (!loaded_) return;
    if (running_) {
        KillTimer(window_.get(), kTimerId);
        running_ = false;
    }
    if (!enabled_ || interval_ == 0 || !onTimer_) return;
    if (!window_) {
        EnsureWindowClass(kTimerWindowClass, nullptr, nullptr);
        window_.reset(CreateTargetWindow(0, kTimerWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, *this));
    }
    check(SetTimer(window_.get(), kTimerId, interval_, nullptr), "SetTimer");
    running_ = true;
}

LRESULT TTimer::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTimerId) {
        if (onTimer_) onTimer_(this);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace orv
