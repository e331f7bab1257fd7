#include "timer.h"

#include <utility>
#include <vector>

#include "platform/forms/application.h"
#include "platform/os/error.h"

namespace orv {

namespace {

// The running timers by the system's id: a thread timer's message carries
// only that id.
std::vector<std::pair<UINT_PTR, TTimer*>>& runningTimers() {
    static std::vector<std::pair<UINT_PTR, TTimer*>> timers;
    return timers;
}

}  // namespace

TTimer::~TTimer() { Stop(); }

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

void TTimer::Stop() noexcept {
    if (!id_) return;
    KillTimer(nullptr, id_);
    auto& timers = runningTimers();
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->first == id_) {
            timers.erase(it);
            break;
        }
    id_ = 0;
}

void TTimer::Update() {
    if (!loaded_) return;
    Stop();
    if (!enabled_ || interval_ == 0 || !onTimer_) return;
    auto& timers = runningTimers();
    timers.reserve(timers.size() + 1);  // nothing can fail once the system timer runs
    id_ = check(SetTimer(nullptr, 0, interval_, Elapsed), "SetTimer");
    timers.emplace_back(id_, this);
}

// Called from the event loop's dispatch: nothing may escape into the system.
void CALLBACK TTimer::Elapsed(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    TTimer* timer = nullptr;
    for (const auto& running : runningTimers())
        if (running.first == id) timer = running.second;
    if (!timer || !timer->onTimer_) return;
    try {
        timer->onTimer_(timer);
    } catch (...) {
        ShowEscapedException();
    }
}

}  // namespace orv
