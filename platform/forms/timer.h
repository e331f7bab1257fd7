// A timer that raises its event every Interval milliseconds while enabled.
#pragma once
#include <windows.h>

#include "platform/classes/component.h"

namespace orv {

// A thread timer: it needs no window of its own, whose creation would cost
// the start-up a top-level window.
class TTimer : public TComponent {
public:
    using TComponent::TComponent;
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;
    void SetEvent(const std::string& name, TNotifyEvent handler) override;
    // Starts counting once the layout is built, when enabled.
    void Loaded() override;

    void SetEnabled(bool enabled);

private:
    static void CALLBACK Elapsed(HWND, UINT, UINT_PTR id, DWORD) noexcept;
    void Stop() noexcept;
    void Update();

    bool enabled_ = true;
    bool loaded_ = false;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    UINT_PTR id_ = 0;  // the system's timer, while running
};

}  // namespace orv
