// Forms: top-level windows built from their stored layouts.
#pragma once
#include <windows.h>

#include "platform/forms/control.h"
#include "platform/forms/window_class.h"

namespace orv {

class TCustomForm : public TControl, private MessageTarget {
public:
    explicit TCustomForm(TComponent* owner) : TControl(owner) {}
    ~TCustomForm() override;

    void SetProperty(const std::string& name, const PropertyValue& value) override;
    void SetEvent(const std::string& name, TNotifyEvent handler) override;

    // Builds the form from the layout stored under its class name, creates its
    // window (not shown yet), then runs its creation handler.
    void Build();
    // Shows the window (centred on the desktop when the layout says so).
    void Show();
    // A close request: for the main form a termination request only (the
    // window stays until destroyed); any other form is hidden.
    void Close();

protected:
    WindowKind Kind() const override;
    HWND CreateWindowFor(const WindowKind& kind, HWND parentWindow) override;

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void ScaleToScreen();

    int clientWidth_ = 0, clientHeight_ = 0;
    bool dialogBorder_ = false;
    bool systemMenu_ = true, minimizeBox_ = true, maximizeBox_ = true;
    bool centreOnDesktop_ = false;
    bool scaled_ = true;
    int pixelsPerInch_ = 96;
    TNotifyEvent onCreate_;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

}  // namespace orv
