// A visual control with its own window: position, size, visibility, caption,
// font and colour, created as a child of the window around it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/forms/graphics.h"
#include "platform/os/handle.h"

namespace orv {

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    ~TControl() override;

    void SetProperty(const std::string& name, const PropertyValue& value) override;
    void SetParentComponent(TComponent* parent) override;

    int Left() const noexcept { return left_; }
    int Top() const noexcept { return top_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void SetBounds(int left, int top, int width, int height);

    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    bool Enabled() const noexcept { return enabled_; }
    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& caption);

    TFont& Font() noexcept;
    const TColor& Color() const noexcept { return color_; }

    HWND Handle() const noexcept { return window_.get(); }
    // Creates this control's window (its parent's first) and those of its
    // visible children; a hidden child's comes when it is shown.
    void HandleNeeded();
    // Rescales position, size and own font (screens of another density).
    virtual void ScaleBy(int numerator, int denominator);

    // Notifications that reach the parent window on behalf of this control.
    virtual HBRUSH CtlColor(HDC /*dc*/) { return nullptr; }
    virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}
    virtual void Command(WORD /*code*/) {}

protected:
    struct WindowKind {
        const char* className;
        DWORD style;
        DWORD exStyle;
    };
    virtual WindowKind Kind() const = 0;
    // Creates the window; top-level windows (forms) override it.
    virtual HWND CreateWindowFor(const WindowKind& kind, HWND parentWindow);
    // Runs right after the window exists; sends what the window class needs.
    virtual void HandleCreated() {}
    // The caption changed; a control that sizes itself to its text adjusts.
    virtual void CaptionChanged() {}

    TControl* Parent() const noexcept { return parent_; }
    // The child control whose window that is, or null. A control's window
    // carries nothing that leads back to it: the window around it, which
    // gets its notifications, finds it here among its children.
    TControl* ChildWithWindow(HWND window) const noexcept;
    HBRUSH ColorBrush() { return brush_.Handle(color_); }
    void SetColor(const TColor& color) { color_ = color; }

private:
    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    std::string caption_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = TColor::System(COLOR_BTNFACE);
    TBrush brush_;
    UniqueWindow window_;
};

}  // namespace orv
