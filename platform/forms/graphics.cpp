/*
 * Translates layout values into colours, brushes and fonts, and creates GDI objects only when a
 * handle is asked for. Colour, style and character set names must match exactly; an unknown one
 * throws. TBrush and TFont each cache one object: the brush compares colours on each call, the
 * font drops its handle when a property or the scale changes. The cached handles remain theirs, so
 * a caller must neither delete one nor keep it past such a change.
 */
#include "graphics.h"

#include "platform/os/error.h"

namespace orv {

namespace {

// The system flag decides how the value is read: as an index for GetSysColor when true, as a
// packed colour when false.
struct NamedColor {
    const char* name;
    bool system;
    int value;
};

const NamedColor kColors[] = {
    {"clBlack", false, RGB(0, 0, 0)},        {"clMaroon", false, RGB(128, 0, 0)},
    {"clGreen", false, RGB(0, 128, 0)},      {"clOlive", false, RGB(128, 128, 0)},
    {"clNavy", false, RGB(0, 0, 128)},       {"clPurple", false, RGB(128, 0, 128)},
    {"clTeal", false, RGB(0, 128, 128)},     {"clGray", false, RGB(128, 128, 128)},
    {"clSilver", false, RGB(192, 192, 192)}, {"clRed", false, RGB(255, 0, 0)},
    {"clLime", false, RGB(0, 255, 0)},       {"clYellow", false, RGB(255, 255, 0)},
    {"clBlue", false, RGB(0, 0, 255)},       {"clFuchsia", false, RGB(255, 0, 255)},
    {"clAqua", false, RGB(0, 255, 255)},     {"clWhite", false, RGB(255, 255, 255)},
    {"clBtnFace", true, COLOR_BTNFACE},      {"clWindow", true, COLOR_WINDOW},
    {"clWindowText", true, COLOR_WINDOWTEXT}, {"clBtnText", true, COLOR_BTNTEXT},
    {"clGrayText", true, COLOR_GRAYTEXT},
};

struct NamedCharset {
    const char* name;
    int value;
};

const NamedCharset kCharsets[] = {
    {"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"SYMBOL_CHARSET", SYMBOL_CHARSET},
    {"OEM_CHARSET", OEM_CHARSET},
};

}  // namespace

TColor TColor::FromProperty(const std::string& property, const PropertyValue& value) {
    // A number is taken as a plain colour, with red in the lowest byte: 255 is pure red, 16711680
    // pure blue.
    if (value.kind == PropertyValue::Kind::Integer) return TColor(false, value.asInt(property));
    const std::string& name = value.asIdentifier(property);
    for (const auto& c : kColors)
        if (name == c.name) return TColor(c.system, c.value);
    throw Error({"unknown colour ", name, " for ", property});
}

HBRUSH TBrush::Handle(const TColor& color) {
    // These brushes belong to the system and must not be deleted, so they stay out of brush_.
    if (color.IsSystem()) return GetSysColorBrush(color.SystemIndex());
    // made_ is updated only after the new brush exists; if creation throws, the old brush and its
    // colour still agree.
    if (!brush_ || made_ != color.Ref()) {
        brush_.reset(check(CreateSolidBrush(color.Ref()), "CreateSolidBrush"));
        made_ = color.Ref();
    }
    return static_cast<HBRUSH>(brush_.get());
}

bool TFont::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Font.Name") {
        name_ = value.asString(name);
    } else if (name == "Font.Height") {
        height_ = value.asInt(name);
    } else if (name == "Font.Color") {
        color_ = TColor::FromProperty(name, value);
    } else if (name == "Font.Style") {
        // The set lists the styles that are on, so those it leaves out must be switched off first.
        bold_ = italic_ = underline_ = strikeOut_ = false;
        for (const auto& s : value.asSet(name)) {
            if (s == "fsBold") bold_ = true;
            else if (s == "fsItalic") italic_ = true;
            else if (s == "fsUnderline") underline_ = true;
            else if (s == "fsStrikeOut") strikeOut_ = true;
            else throw Error({"unknown font style ", s});
        }
    } else if (name == "Font.Charset") {
        const std::string& id = value.asIdentifier(name);
        bool known = false;
        for (const auto& c : kCharsets)
            if (id == c.name) {
                charset_ = c.value;
                known = true;
            }
        if (!known) throw Error({"unknown character set ", id});
    } else {
        return false;
    }
    // The next Handle call builds a font from the new values. A window that was given the old
    // handle needs another WM_SETFONT.
    handle_.reset();
    return true;
}

void TFont::ScaleBy(int numerator, int denominator) {
    // The sign survives scaling: -11 at 120/96 gives -14. A negative height asks for a character
    // height rather than a cell height.
    height_ = MulDiv(height_, numerator, denominator);
    handle_.reset();
}

HFONT TFont::Handle() {
    if (!handle_) {
        handle_.reset(check(CreateFontA(height_, 0, 0, 0, bold_ ? FW_BOLD : FW_NORMAL, italic_, underline_,
                                        strikeOut_, static_cast<DWORD>(charset_), OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                        name_.c_str()),
                            "CreateFontA"));
    }
    return static_cast<HFONT>(handle_.get());
}

}  // namespace orv
