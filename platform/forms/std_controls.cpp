/*
 * Implements a button, a label, a memo and a progress bar as thin layers over system window
 * classes. Their state sits in fields and is pushed to the window once it exists, so the setters
 * work before and after creation. Input and colours come back through the form, which calls
 * Command, DrawItem or CtlColor on the child that a notification names. Registration at the end
 * ties the classes to the names used for them.
 */
#include "std_controls.h"

#include <commctrl.h>

#include "platform/classes/component_classes.h"
#include "platform/forms/timer.h"
#include "platform/os/error.h"

namespace orv {

// --- TSpeedButton

void TSpeedButton::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Flat") flat_ = value.asBool(name);
    else TControl::SetProperty(name, value);
}

void TSpeedButton::SetEvent(const std::string& name, TNotifyEvent handler) {
    if (name == "OnClick") onClick_ = std::move(handler);
    else TControl::SetEvent(name, std::move(handler));
}

void TSpeedButton::Click() {
    if (onClick_) onClick_(this);
}

void TSpeedButton::Command(WORD code) {
    // Other notification codes are ignored, and a disabled button does not click even if the
    // message arrives.
    if (code == BN_CLICKED && Enabled()) Click();
}

// Paints the whole button, as the system draws nothing for an owner-drawn one. The order matters:
// the background fill would wipe out an edge or caption drawn before it.
void TSpeedButton::DrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // A flat button has no edge, not even while pressed.
    if (!flat_) DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32A(dc, Caption().c_str(), static_cast<int>(Caption().size()), &size);
    // The caption is centred by its measured size: a text 50 wide in a button 80 wide starts 15
    // from the left.
    const int x = r.left + (r.right - r.left - size.cx) / 2;
    const int y = r.top + (r.bottom - r.top - size.cy) / 2;
    if (Enabled()) {
        SetTextColor(dc, Font().Color().Ref());
        TextOutA(dc, x, y, Caption().c_str(), static_cast<int>(Caption().size()));
    } else {
        // The system's disabled look: embossed in highlight and shadow.
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(Caption().c_str()),
                   static_cast<WPARAM>(Caption().size()), x, y, size.cx, size.cy, DST_TEXT | DSS_DISABLED);
    }
    // The device context is only lent for this call, and a font still selected in it could not be
    // deleted when TFont drops its handle.
    SelectObject(dc, oldFont);
}

// --- TLabel

void TLabel::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "AutoSize") autoSize_ = value.asBool(name);
    else if (name == "Transparent") value.asBool(name);  // drawn on the parent's colour anyway
    else TControl::SetProperty(name, value);
}

HBRUSH TLabel::CtlColor(HDC dc) {
    SetTextColor(dc, Font().Color().Ref());
    SetBkColor(dc, Parent() ? Parent()->Color().Ref() : GetSysColor(COLOR_BTNFACE));
    return Parent() ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
}

void TLabel::CaptionChanged() {
    // Without a window there is nothing to measure with; HandleNeeded calls this again once there
    // is one.
    if (!autoSize_ || !Handle()) return;
    HDC dc = GetDC(Handle());
    // A fresh device context holds the system font, so measuring without this would give the wrong
    // width.
    HGDIOBJ oldFont = SelectObject(dc, Font().Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc, Caption().c_str(), static_cast<int>(Caption().size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    // The height comes from the font and not from the text, so an empty caption still leaves a
    // label one line high.
    SetBounds(Left(), Top(), size.cx, metrics.tmHeight);
}

// --- TMemo

TMemo::TMemo(TComponent* owner) : TControl(owner) { SetColor(TColor::System(COLOR_WINDOW)); }

void TMemo::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "ReadOnly") {
        readOnly_ = value.asBool(name);
    } else if (name == "ScrollBars") {
        const std::string& bars = value.asIdentifier(name);
        if (bars != "ssVertical" && bars != "ssNone") throw Error({"unsupported scroll bars ", bars});
        verticalScrollBar_ = bars == "ssVertical";
    } else if (name == "Ctl3D") {
        ctl3D_ = value.asBool(name);
    } else if (name == "ParentCtl3D") {
        value.asBool(name);  // the memo's own Ctl3D holds
    } else if (name == "Lines") {
        lines_.Assign(value.asLines(name));
    } else {
        TControl::SetProperty(name, value);
    }
}

// These fields are read once, when the window is created, so they must be set before that. Ctl3D
// chooses between a sunken edge and a thin border; the two do not occur together.
TControl::WindowKind TMemo::Kind() const {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (readOnly_) style |= ES_READONLY;
    if (verticalScrollBar_) style |= WS_VSCROLL;
    if (!ctl3D_) style |= WS_BORDER;
    return {"EDIT", style, static_cast<DWORD>(ctl3D_ ? WS_EX_CLIENTEDGE : 0)};
}

// The window was created with the caption as its text; the lines replace it.
void TMemo::HandleCreated() { SetWindowTextA(Handle(), lines_.Text().c_str()); }

// The lines live in the window, as on the platform: the first line added
// makes the window of a memo that was never shown.
void TMemo::AddLine(const std::string& line) {
    // Stored first, so that both branches show it: directly, or through HandleCreated when the
    // window is made now.
    lines_.Add(line);
    if (Handle()) SetWindowTextA(Handle(), lines_.Text().c_str());
    else HandleNeeded();
}

HBRUSH TMemo::CtlColor(HDC dc) {
    SetTextColor(dc, Font().Color().Ref());
    // The text background and the returned brush use the same colour, so no patches show behind
    // the letters.
    SetBkColor(dc, Color().Ref());
    return ColorBrush();
}

// --- TProgressBar

void TProgressBar::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Min") min_ = value.asInt(name);
    else if (name == "Max") max_ = value.asInt(name);
    else if (name == "Position") position_ = value.asInt(name);
    else TControl::SetProperty(name, value);
}

TControl::WindowKind TProgressBar::Kind() const { return {PROGRESS_CLASSA, 0, 0}; }

void TProgressBar::SendRange() {
    // Both limits travel as 16-bit halves of one value, so they must fit: 0 and 100 are sent as
    // 0x00640000.
    if (Handle()) SendMessageA(Handle(), PBM_SETRANGE, 0, MAKELPARAM(min_, max_));
}

void TProgressBar::HandleCreated() {
    // The range goes first because the bar clamps a position to its current range: with the
    // default of 0 to 100, position 150 of 200 would end at 100.
    SendRange();
    SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetPosition(int position) {
    position_ = position;
    if (Handle()) SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetMax(int max) {
    max_ = max;
    // Before the window exists this sends nothing; HandleCreated delivers the stored limit later.
    SendRange();
}

void RegisterStandardControls() {
    RegisterClass<TSpeedButton>("TSpeedButton");
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TMemo>("TMemo");
    RegisterClass<TProgressBar>("TProgressBar");
    RegisterClass<TXPManifest>("TXPManifest");
    RegisterClass<TTimer>("TTimer");
}

}  // namespace orv
