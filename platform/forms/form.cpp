/*
 * Turns a stored layout into a top-level window and routes the messages that window receives.
 * Build fills the fields, scales them to the screen and only then creates the window, because Kind
 * and CreateWindowFor read them; the OnCreate handler runs last. Afterwards HandleMessage passes
 * notifications to the child whose window handle they carry and leaves the rest to the system. The
 * layout gives a client size, whereas the bounds held by TControl are those of the outer frame
 * once the window exists.
 */
#include "form.h"

#include "platform/forms/application.h"
#include "platform/forms/resource_layout.h"
#include "platform/os/error.h"

namespace orv {

namespace {

// Half the spare room goes on each side: a 400 by 300 window on a 1920 by 1080 desktop lands at
// 760, 390. A window larger than the desktop gets a place beyond its top left corner.
POINT desktopCentre(int width, int height) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    return {desktop.left + (desktop.right - desktop.left - width) / 2,
            desktop.top + (desktop.bottom - desktop.top - height) / 2};
}

}  // namespace

TCustomForm::~TCustomForm() { UnregisterGlobalComponent(*this); }

void TCustomForm::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "ClientWidth") {
        clientWidth_ = value.asInt(name);
    } else if (name == "ClientHeight") {
        clientHeight_ = value.asInt(name);
    } else if (name == "BorderStyle") {
        const std::string& style = value.asIdentifier(name);
        if (style != "bsDialog" && style != "bsSizeable") throw Error({"unsupported border ", style});
        dialogBorder_ = style == "bsDialog";
    } else if (name == "BorderIcons") {
        // The set names only the icons that are present, so the defaults, all true, must be
        // cleared first: a set with biSystemMenu alone turns both boxes off.
        systemMenu_ = minimizeBox_ = maximizeBox_ = false;
        for (const auto& icon : value.asSet(name)) {
            if (icon == "biSystemMenu") systemMenu_ = true;
            else if (icon == "biMinimize") minimizeBox_ = true;
            else if (icon == "biMaximize") maximizeBox_ = true;
            else throw Error({"unknown border icon ", icon});
        }
    } else if (name == "Position") {
        const std::string& position = value.asIdentifier(name);
        if (position != "poDesktopCenter" && position != "poDesigned") throw Error({"unsupported position ", position});
        centreOnDesktop_ = position == "poDesktopCenter";
    } else if (name == "Scaled") {
        scaled_ = value.asBool(name);
    } else if (name == "PixelsPerInch") {
        pixelsPerInch_ = value.asInt(name);
    } else if (name == "TextHeight") {
        value.asInt(name);  // the designer's text height; the fonts carry their own
    } else {
        TControl::SetProperty(name, value);
    }
}

void TCustomForm::SetEvent(const std::string& name, TNotifyEvent handler) {
    if (name == "OnCreate") onCreate_ = std::move(handler);
    else TControl::SetEvent(name, std::move(handler));
}

// Must run before the window is made, since CreateWindowFor takes the client size from these
// fields. A layout drawn at 96 with a client width of 400 becomes 500 on a screen of 120.
void TCustomForm::ScaleToScreen() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A density of zero or less cannot serve as a divisor, so such a layout keeps its stored size.
    if (!scaled_ || dpi == pixelsPerInch_ || pixelsPerInch_ <= 0) return;
    clientWidth_ = MulDiv(clientWidth_, dpi, pixelsPerInch_);
    clientHeight_ = MulDiv(clientHeight_, dpi, pixelsPerInch_);
    // ScaleBy multiplies the position too, so it is saved here and put back afterwards.
    const int left = Left(), top = Top();
    TControl::ScaleBy(dpi, pixelsPerInch_);
    SetBounds(left, top, Width(), Height());  // the window's own place is not scaled
}

void TCustomForm::Build() {
    LoadFromLayoutResource(*this);
    RegisterGlobalComponent(*this);
    ScaleToScreen();
    HandleNeeded();
    if (onCreate_) onCreate_(this);
}

TControl::WindowKind TCustomForm::Kind() const {
    DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (systemMenu_) style |= WS_SYSMENU;
    // The two boxes count only for a sizeable border; a dialog border ignores them whatever
    // BorderIcons said.
    if (dialogBorder_) {
        exStyle |= WS_EX_DLGMODALFRAME;
    } else {
        style |= WS_THICKFRAME;
        if (minimizeBox_) style |= WS_MINIMIZEBOX;
        if (maximizeBox_) style |= WS_MAXIMIZEBOX;
    }
    return {ClassName(), style, exStyle};
}

// Ignores the parent window: the owner is the application's window, if there is an application.
// The visible flag is not turned into a style here, so the window stays hidden until Show.
HWND TCustomForm::CreateWindowFor(const WindowKind& kind, HWND) {
    EnsureWindowClass(kind.className, nullptr, ColorBrush());
    RECT frame{0, 0, clientWidth_, clientHeight_};
    AdjustWindowRectEx(&frame, kind.style, FALSE, kind.exStyle);
    // AdjustWindowRectEx moves the left and top edges below zero, so the size is a difference:
    // with borders of 8, a client width of 300 spans -8 to 308, that is 316.
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND owner = Application ? Application->Handle() : nullptr;
    // Made where it will be shown: moving a window costs a round to the system.
    const POINT place = centreOnDesktop_ ? desktopCentre(width, height) : POINT{Left(), Top()};
    HWND window = CreateTargetWindow(kind.exStyle, kind.className, Caption().c_str(), kind.style, place.x, place.y,
                                     width, height, owner, *this);
    // HandleNeeded stores the handle only after this returns, so SetBounds records the outer
    // bounds without moving the window.
    SetBounds(place.x, place.y, width, height);
    return window;
}

void TCustomForm::Show() {
    HandleNeeded();
    // Centred on the desktop as it is when shown, which may not be the one
    // the window was made on (another resolution meanwhile); moved only when
    // the place differs, as a move costs a round to the system.
    if (centreOnDesktop_) {
        const POINT place = desktopCentre(Width(), Height());
        if (place.x != Left() || place.y != Top()) SetBounds(place.x, place.y, Width(), Height());
    }
    SetVisible(true);
    // Paints at once instead of waiting for the message loop, so the form appears even if the
    // program goes straight on to long work.
    UpdateWindow(Handle());
}

void TCustomForm::Close() {
    // The main form stays in view until the application destroys it at the
    // end: what the program still shows (its report) must not go with it.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        SetVisible(false);
}

LRESULT TCustomForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            Close();
            // Returning here keeps DefWindowProcA from destroying the window, which is its answer
            // to WM_CLOSE.
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            // A child that returns no brush leaves the colours to DefWindowProcA. A read-only edit
            // window asks through WM_CTLCOLORSTATIC, so a memo can arrive by either message.
            if (TControl* child = ChildWithWindow(reinterpret_cast<HWND>(lParam)))
                if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (TControl* child = ChildWithWindow(item->hwndItem)) {
                child->DrawItem(*item);
                return TRUE;
            }
            break;
        }
        case WM_COMMAND:
            // Menu and accelerator commands carry a zero lParam, match no child and go on to the
            // default procedure.
            if (TControl* child = ChildWithWindow(reinterpret_cast<HWND>(lParam))) {
                child->Command(HIWORD(wParam));
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace orv
