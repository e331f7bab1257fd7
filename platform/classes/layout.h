// Stored layouts: a tree of components, each a name, a class and a property list.
//
//   # comment
//   component Form1 TForm1
//     Caption = "text with \" \\ and \xC7 escapes"
//     Left = -11
//     Enabled = False
//     OnCreate = FormCreate          (a name: an identifier, dots allowed)
//     Font.Style = [fsBold]          (a set)
//     Params = (                     (a list of lines)
//       "DriverName=Interbase"
//     )
//     component Button1 TSpeedButton
//     end
//   end
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/property.h"

namespace orv {

struct LayoutProperty {
    std::string name;
    PropertyValue value;
};

struct LayoutNode {
    std::string name;
    std::string className;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutNode> children;
};

// Throws orv::Error naming the line for malformed text.
LayoutNode ParseLayout(std::string_view text);

}  // namespace orv
