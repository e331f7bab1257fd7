// Colours and fonts as stored layouts give them.
#pragma once
#include <windows.h>

#include <string>

#include "platform/classes/property.h"
#include "platform/os/handle.h"

namespace orv {

// An RGB colour or one of the system's colours (clBtnFace, clWindowText...).
class TColor {
public:
    static TColor System(int index) { return TColor(true, index); }
    // A name such as clTeal or clBtnFace, or a whole number 0x00BBGGRR.
    static TColor FromProperty(const std::string& property, const PropertyValue& value);

    COLORREF Ref() const { return system_ ? GetSysColor(value_) : static_cast<COLORREF>(value_); }
    bool IsSystem() const noexcept { return system_; }
    int SystemIndex() const noexcept { return value_; }

private:
    TColor(bool system, int value) : system_(system), value_(value) {}
    bool system_;
    int value_;
};

// A solid brush of one colour (system brushes are not owned).
class TBrush {
public:
    HBRUSH Handle(const TColor& color);

private:
    UniqueGdiObject brush_;
    COLORREF made_ = CLR_INVALID;
};

class TFont {
public:
    // Handles Font.Name, Font.Height, Font.Style, Font.Color, Font.Charset.
    // Returns false for a property that is not the font's.
    bool SetProperty(const std::string& name, const PropertyValue& value);

    const TColor& Color() const noexcept { return color_; }
    void ScaleBy(int numerator, int denominator);

    HFONT Handle();

private:
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    bool bold_ = false, italic_ = false, underline_ = false, strikeOut_ = false;
    TColor color_ = TColor::System(COLOR_WINDOWTEXT);
    int charset_ = DEFAULT_CHARSET;
    UniqueGdiObject handle_;
};

}  // namespace orv
