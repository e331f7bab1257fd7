// Pixels read back from the screen or drawn into memory, 0x00RRGGBB, top row first.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace robot {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// What the screen shows in that rectangle (screen coordinates).
Pixels captureScreen(const RECT& area);
// The icon drawn as a static control draws it: stretched to width x height,
// over a plain background.
Pixels drawIcon(HICON icon, int width, int height, COLORREF background);
// A 24-bit bottom-up BMP file.
void writeBmp(const Pixels& pixels, const std::string& path);

}  // namespace robot
