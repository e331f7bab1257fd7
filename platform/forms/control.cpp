/*
 * Keeps bounds, flags, caption, colour and font in fields that hold with or without a window, and
 * creates the window late. SetProperty only fills the fields; HandleNeeded turns them into a
 * window and goes on to the visible children. From then on SetBounds, SetVisible and SetCaption
 * change field and window together. Parent and child point at each other without owning, so
 * SetParentComponent and the destructor must keep both sides in step.
 */
#include "control.h"

#include <algorithm>

#include "platform/forms/window_class.h"
#include "platform/os/error.h"

namespace orv {

TControl::~TControl() {
    // Both links are cut: the parent must not reach a destroyed child, and a child destroyed later
    // must not search the list of a destroyed parent.
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (TControl* child : children_) child->parent_ = nullptr;
    // A form's window outlives the form for a moment (window_ goes last); a
    // control's window of a system class has nothing to forget.
    ForgetTarget(window_.get());
}

// Leaves an existing window as it is. A property the font accepts switches the control to its own
// font, but a ParentFont value that comes later still wins, so order counts.
void TControl::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Left") left_ = value.asInt(name);
    else if (name == "Top") top_ = value.asInt(name);
    else if (name == "Width") width_ = value.asInt(name);
    else if (name == "Height") height_ = value.asInt(name);
    else if (name == "Visible") visible_ = value.asBool(name);
    else if (name == "Enabled") enabled_ = value.asBool(name);
    else if (name == "Caption") caption_ = value.asString(name);
    else if (name == "Color") color_ = TColor::FromProperty(name, value);
    else if (name == "ParentFont") parentFont_ = value.asBool(name);
    else if (name == "TabOrder") value.asInt(name);  // no control here takes the focus
    else if (font_.SetProperty(name, value)) parentFont_ = false;
    else TComponent::SetProperty(name, value);
}

void TControl::SetParentComponent(TComponent* parent) {
    // A parent that is no TControl, such as a data module, casts to null and the control stays
    // without a visual parent.
    parent_ = dynamic_cast<TControl*>(parent);
    if (parent_) parent_->children_.push_back(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (window_) MoveWindow(window_.get(), left_, top_, width_, height_, TRUE);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    // Without a parent window only the flag is kept; the parent's HandleNeeded reads it later.
    if (window_) ShowWindow(window_.get(), visible_ ? SW_SHOW : SW_HIDE);
    else if (visible_ && parent_ && parent_->Handle()) HandleNeeded();
}

void TControl::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (window_) SetWindowTextA(window_.get(), caption_.c_str());
    CaptionChanged();
}

TFont& TControl::Font() noexcept {
    if (parentFont_ && parent_) return parent_->Font();
    return font_;
}

void TControl::ScaleBy(int numerator, int denominator) {
    left_ = MulDiv(left_, numerator, denominator);
    top_ = MulDiv(top_, numerator, denominator);
    width_ = MulDiv(width_, numerator, denominator);
    height_ = MulDiv(height_, numerator, denominator);
    // A control on its parent's font leaves its own alone, as the font in use is scaled where it
    // lives. MulDiv rounds: 75 at 120/96 gives 94.
    if (!parentFont_) font_.ScaleBy(numerator, denominator);
    for (TControl* child : children_) child->ScaleBy(numerator, denominator);
}

HWND TControl::CreateWindowFor(const WindowKind& kind, HWND parentWindow) {
    DWORD style = kind.style | WS_CHILD;
    if (visible_) style |= WS_VISIBLE;
    if (!enabled_) style |= WS_DISABLED;
    return check(CreateWindowExA(kind.exStyle, kind.className, caption_.c_str(), style, left_, top_, width_,
                                 height_, parentWindow, nullptr, GetModuleHandleA(nullptr), nullptr),
                 "CreateWindowExA");
}

void TControl::HandleNeeded() {
    if (window_) return;
    if (parent_) parent_->HandleNeeded();
    window_.reset(CreateWindowFor(Kind(), parent_ ? parent_->Handle() : nullptr));
    SendMessageA(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    HandleCreated();
    // A caption set before the window existed could not be measured, so an autosizing control gets
    // its chance here.
    CaptionChanged();
    // A hidden child gets its window once it is shown or needs one, as on the
    // platform: each window costs the start of the program.
    for (TControl* child : children_)
        if (child->visible_) child->HandleNeeded();
}

TControl* TControl::ChildWithWindow(HWND window) const noexcept {
    // Children without a window have a null handle, so a null argument would otherwise match the
    // first of them.
    for (TControl* child : children_)
        if (window && child->Handle() == window) return child;
    return nullptr;
}

}  // namespace orv
