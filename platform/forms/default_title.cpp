/*
 * Cuts a title out of an executable's path and lowers it through a fixed byte mapping, so the
 * result does not depend on the process locale.
 */
#include "default_title.h"

namespace orv {

namespace {

// Windows-1252 lower case of one byte.
char lowerCase1252(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    // 0xD7 is the multiplication sign among the capitals; adding 0x20 would make it the division
    // sign.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 0x20);
    switch (u) {
        case 0x8A: return static_cast<char>(0x9A);  // S caron
        case 0x8C: return static_cast<char>(0x9C);  // OE
        case 0x8E: return static_cast<char>(0x9E);  // Z caron
        case 0x9F: return static_cast<char>(0xFF);  // Y diaeresis
        default: return c;
    }
}

}  // namespace

std::string DefaultTitleFromPath(const std::string& ansiPath) {
    const size_t slash = ansiPath.rfind('\\');
    std::string title = slash == std::string::npos ? ansiPath : ansiPath.substr(slash + 1);
    // The first dot counts, not the last: "C:\Tools\MyApp.v2.exe" becomes "Myapp".
    const size_t dot = title.find('.');
    if (dot != std::string::npos) title.resize(dot);
    for (size_t i = 1; i < title.size(); ++i) title[i] = lowerCase1252(title[i]);
    return title;
}

}  // namespace orv
