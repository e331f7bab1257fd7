// The controls the program's window is made of.
#pragma once
#include <windows.h>

#include "platform/classes/string_list.h"
#include "platform/forms/control.h"

namespace orv {

// A flat button drawn by us; a click performed in code runs its handler even
// when it is disabled.
class TSpeedButton : public TControl {
public:
    using TControl::TControl;
    const char* ClassName() const override { return "TSpeedButton"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;
    void SetEvent(const std::string& name, TNotifyEvent handler) override;
    void Click();

    void DrawItem(const DRAWITEMSTRUCT& item) override;
    void Command(WORD code) override;

protected:
    WindowKind Kind() const override { return {"BUTTON", BS_OWNERDRAW, 0}; }

private:
    bool flat_ = false;
    TNotifyEvent onClick_;
};

// Static text that sizes itself to its caption.
class TLabel : public TControl {
public:
    using TControl::TControl;
    const char* ClassName() const override { return "TLabel"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;
    HBRUSH CtlColor(HDC dc) override;

protected:
    WindowKind Kind() const override { return {"STATIC", SS_LEFT | SS_NOPREFIX, 0}; }
    void CaptionChanged() override;

private:
    bool autoSize_ = true;
};

// Multi-line text box; its lines are shown as the window's text.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);
    const char* ClassName() const override { return "TMemo"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;
    HBRUSH CtlColor(HDC dc) override;

    void AddLine(const std::string& line);

protected:
    WindowKind Kind() const override;
    void HandleCreated() override;

private:
    TStringList lines_;
    bool readOnly_ = false, verticalScrollBar_ = false;
    bool ctl3D_ = true;
};

class TProgressBar : public TControl {
public:
    using TControl::TControl;
    const char* ClassName() const override { return "TProgressBar"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override;

    int Position() const noexcept { return position_; }
    void SetPosition(int position);
    void SetMax(int max);

protected:
    WindowKind Kind() const override;
    void HandleCreated() override;

private:
    void SendRange();
    int min_ = 0, max_ = 100, position_ = 0;
};

// Marks that the program uses the system's visual styles; the manifest it
// stands for is a resource of the executable.
class TXPManifest : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TXPManifest"; }
};

// Registers the controls above and the timer for the layout reader.
void RegisterStandardControls();

}  // namespace orv
