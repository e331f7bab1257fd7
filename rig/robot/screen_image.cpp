/*
 * Gets pixels by drawing into an off-screen 32-bit bitmap whose memory can be read directly, and
 * writes such pixels out as a BMP file. captureScreen and drawIcon both create a Canvas of the
 * wanted size, draw into its DC and return a copy of its pixels, so nothing of GDI outlives the
 * call. GDI failures that are checked, and files that cannot be written, end in exceptions.
 */
#include "screen_image.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/os/error.h"
#include "platform/os/handle.h"

namespace robot {
namespace {

struct MemoryDcTraits {
    static HDC invalid() noexcept { return nullptr; }
    static void close(HDC dc) noexcept { DeleteDC(dc); }
};
using UniqueMemoryDc = orv::UniqueResource<HDC, MemoryDcTraits>;

// A DC from GetDC has to go back through ReleaseDC, not DeleteDC, so it cannot share the traits
// above.
class ScreenDc {
public:
    ScreenDc() : dc_(orv::check(GetDC(nullptr), "GetDC")) {}
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A 32-bit top-down DIB section selected into a memory DC.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        // Also turns away a rectangle whose right or bottom edge does not lie beyond its left or
        // top one.
        if (width <= 0 || height <= 0) throw std::invalid_argument("empty area");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so bits_ starts at the top row, the order
        // that Pixels uses.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_.reset(orv::check(CreateCompatibleDC(nullptr), "CreateCompatibleDC"));
        bitmap_.reset(orv::check(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0),
                                 "CreateDIBSection"));
        // The DC's original bitmap is kept because a bitmap cannot be deleted properly while it is
        // selected into a DC. The destructor puts the original back first; then the members go in
        // reverse order, bitmap_ before dc_.
        previous_ = SelectObject(dc_.get(), bitmap_.get());
    }
    ~Canvas() { SelectObject(dc_.get(), previous_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_.get(); }
    Pixels pixels() const {
        // GDI may hold drawing calls back in a batch; without the flush the memory could be read
        // before they are carried out.
        GdiFlush();
        Pixels out;
        out.width = width_;
        out.height = height_;
        out.rgb.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        const auto* source = static_cast<const std::uint32_t*>(bits_);
        // The top byte of a 32-bit BI_RGB pixel has no defined meaning, so it is cleared to make
        // equal colours compare equal. Rows of four-byte pixels need no padding, which lets one
        // index run over the whole image.
        for (std::size_t i = 0; i < out.rgb.size(); ++i) out.rgb[i] = source[i] & 0x00FFFFFFu;
        return out;
    }

private:
    int width_;
    int height_;
    UniqueMemoryDc dc_;
    orv::UniqueGdiObject bitmap_;
    void* bits_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    // Lowest byte first: 54 in four bytes gives 36 00 00 00 in hex. A pixel 0x00RRGGBB in three
    // bytes comes out as blue, green, red, the order a BMP wants.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

Pixels captureScreen(const RECT& area) {
    Canvas canvas(area.right - area.left, area.bottom - area.top);
    ScreenDc screen;
    orv::check(BitBlt(canvas.dc(), 0, 0, area.right - area.left, area.bottom - area.top, screen.get(),
                      area.left, area.top, SRCCOPY),
               "BitBlt");
    return canvas.pixels();
}

Pixels drawIcon(HICON icon, int width, int height, COLORREF background) {
    Canvas canvas(width, height);
    orv::UniqueGdiObject brush(orv::check(CreateSolidBrush(background), "CreateSolidBrush"));
    RECT all{0, 0, width, height};
    // Painted first, so that the background shows wherever the icon is transparent.
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(brush.get()));
    orv::check(DrawIconEx(canvas.dc(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL), "DrawIconEx");
    return canvas.pixels();
}

void writeBmp(const Pixels& pixels, const std::string& path) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16, a
    // width of 4 needs 12 and stays at 12.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(pixels.width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(pixels.height);
    std::vector<unsigned char> file;
    file.push_back('B');
    file.push_back('M');
    // The pixels start after 54 bytes of headers: 14 for the file header and 40 for the info
    // header.
    putLittleEndian(file, 54 + imageBytes, 4);
    putLittleEndian(file, 0, 4);
    putLittleEndian(file, 54, 4);
    putLittleEndian(file, 40, 4);
    putLittleEndian(file, static_cast<std::uint32_t>(pixels.width), 4);
    putLittleEndian(file, static_cast<std::uint32_t>(pixels.height), 4);
    putLittleEndian(file, 1, 2);
    putLittleEndian(file, 24, 2);
    for (int i = 0; i < 6; ++i) putLittleEndian(file, 0, 4);
    // The positive height in the header means bottom-up, so the last row is written first.
    for (int y = pixels.height - 1; y >= 0; --y) {
        std::size_t start = file.size();
        for (int x = 0; x < pixels.width; ++x) putLittleEndian(file, pixels.at(x, y), 3);
        file.resize(start + rowBytes, 0);
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot create " + path);
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The file is closed even after a short write, and a failing close counts too, since buffered
    // bytes may reach the disk only then.
    if (std::fclose(out) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace robot
