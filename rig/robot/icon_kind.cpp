#include "icon_kind.h"

#include <cstdlib>
#include <stdexcept>

#include "screen_image.h"
#include "visible_area.h"
#include "window_info.h"

namespace robot {
namespace {

struct StandardIcon {
    const char* name;
    LPCSTR id;
};

const StandardIcon standardIcons[] = {
    {"information", IDI_INFORMATION},
    {"error", IDI_ERROR},
    {"warning", IDI_WARNING},
    {"question", IDI_QUESTION},
};

bool close(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF);
        int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > 24) return false;
    }
    return true;
}

// Share of the icon's opaque pixels that the screen shows in the same colour.
// A pixel is opaque where the icon looks the same over black and over white.
double likeness(const Pixels& shown, HICON icon) {
    Pixels overBlack = drawIcon(icon, shown.width, shown.height, RGB(0, 0, 0));
    Pixels overWhite = drawIcon(icon, shown.width, shown.height, RGB(255, 255, 255));
    std::size_t opaque = 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < shown.rgb.size(); ++i) {
        if (overBlack.rgb[i] != overWhite.rgb[i]) continue;
        ++opaque;
        if (close(shown.rgb[i], overBlack.rgb[i])) ++same;
    }
    // An icon that is nearly all transparent would match any background.
    if (opaque * 8 < shown.rgb.size()) return 0.0;
    return static_cast<double>(same) / static_cast<double>(opaque);
}

HWND iconControl(HWND dialog) {
    for (HWND child : childWindows(dialog)) {
        if (lstrcmpiA(className(child).c_str(), "Static") != 0) continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return child;
    }
    return nullptr;
}

}  // namespace

const char* messageBoxIcon(HWND dialog, UINT timeoutMs) {
    HWND control = iconControl(dialog);
    if (!control || !IsWindowVisible(control)) return "none";
    // The handle means nothing in this process; only "none or some" is read from it.
    auto handle = ask(control, STM_GETICON, 0, 0, timeoutMs);
    if (!handle) throw std::runtime_error("message box does not answer STM_GETICON");
    if (*handle == 0) return "none";

    RECT area{};
    GetClientRect(control, &area);
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&area), 2);
    if (area.right <= area.left || area.bottom <= area.top) return "none";

    // The box may not have been painted yet, or may have been covered while it
    // was read: trust only two reads in a row that agree.
    HWND dialogRoot = GetAncestor(control, GA_ROOT);
    const char* previous = nullptr;
    ScreenTurn turn(30000);
    DWORD start = GetTickCount();
    for (;;) {
        Pixels shown = captureVisible(dialogRoot, area, timeoutMs);
        const char* best = nullptr;
        double bestLikeness = 0.97;
        for (const StandardIcon& candidate : standardIcons) {
            HICON icon = LoadIconA(nullptr, candidate.id);
            double score = icon ? likeness(shown, icon) : 0.0;
            if (score >= bestLikeness) {
                best = candidate.name;
                bestLikeness = score;
            }
        }
        if (best && best == previous) return best;
        previous = best;
        if (GetTickCount() - start >= timeoutMs) return "unknown";
        Sleep(50);
    }
}

}  // namespace robot
