// A timer that raises its event every Interval milliseconds while enabled.
#pragma once
#include <windows.h>

#include "platform/classes/component.h"
#include "platform/forms/window_class.h"
#include "platform/os/handle.h"

namespace orv {

class TTimer : public TComponent, private MessageTarget {
public:
    using TComponent::TComponent;
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;
    void SetEvent(const std::string& name, TNotifyEvent handler) override;
    // Starts counting once the layout is built, when enabled.
    void Loaded() override;

    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const noexcept { return interval_; }

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Update();

    bool enabled_ = true;
    bool loaded_ = false;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    UniqueWindow window_;
    bool running_ = false;
};

}  // namespace orv
