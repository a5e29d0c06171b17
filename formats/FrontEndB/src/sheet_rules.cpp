/*
 * Turns product text, tab positions, colours and sizes into the values a property sheet shows. The
 * functions keep no state and can be called in any order. Unexpected input gets a fallback, such
 * as a clamped window or an empty result, not an error.
 */
#include <algorithm>

#include "ImportSheetB.h"
#include "SheetIdsB.h"
#include "SheetRulesB.h"

namespace frontb {

Window ClampWindow(Window w, int iw, int ih) {
    // Corrects the origin before the size, because the size limits use the corrected origin: x
    // 1200 in 1000 columns becomes 999, which leaves width 1.
    if (w.x >= iw) w.x = iw - 1;
    if (w.y >= ih) w.y = ih - 1;
    if (w.x < 0) w.x = 0;
    if (w.y < 0) w.y = 0;
    // The 64-bit sum keeps a huge width from overflowing int.
    if (int64_t(w.x) + w.width > iw) w.width = iw - w.x;
    if (int64_t(w.y) + w.height > ih) w.height = ih - w.y;
    if (w.width < 1) w.width = 1;
    if (w.height < 1) w.height = 1;
    return w;
}

Pictogram PictogramFor(const std::string& pass) {
    if (pass == "Descending") return {IDC_PICT_UP, IDB_ARROW_DOWN, IDC_PICT_SAT_DOWN, IDB_SATELLITE_TURNED};
    return {IDC_PICT_UP, IDB_ARROW_UP, IDC_PICT_SAT_UP, IDB_SATELLITE};
}

int TabImage(int p, int n, bool selected) {
    // Pictures 5 to 9 are the selected forms of 0 to 4.
    const int s = selected ? 5 : 0;
    if (p == n - 1 && n > 3) return 4 + s;
    if (p <= 2) return p == n - 1 && n <= 3 ? 4 + s : p + s;
    return 3 + s;
}

std::string HelpTopic(int t, int n) {
    if (t == 0) return "/Sentinel-1_MainTab.htm";
    if (t == 1) return "/Sentinel-1_FormatTableTab.htm";
    if (t == 2 && t != n - 1) return "/Sentinel-1_SAFEFileTab.htm";
    if (t >= 3 && t <= n - 2) return "/Sentinel-1_FileNTab.htm";
    // t >= 0 keeps t = -1 with n = 0 from passing as the last tab.
    if (t == n - 1 && t >= 0) return "/Sentinel-1_OutputTab.htm";
    return {};
}

TabStrip TabStripFor(COLORREF face) {
    if (face == 0xF0F0F0) return {IDB_TAB_STRIP, 0xF0F0F0, 0xFCFCFC};
    if (face == 0xC8D0D4) return {IDB_TAB_STRIP_CLASSIC, 0xC8D0D4, 0xD4DCE0};
    return {IDB_TAB_STRIP, 0xFFFFFF, 0xFFFFFF};
}

std::vector<uint8_t> PreviewBuffer(const std::vector<uint8_t>& bgr, int width, int height) {
    if (width <= 0 || height <= 0 || bgr.size() < size_t(width) * height * 3) return {};
    // Rounds up to a multiple of four: width 5 gives 15 bytes, padded to 16.
    const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out(row * height, 0);
    for (int i = 0; i < height; ++i)
        std::copy_n(bgr.begin() + long(size_t(i) * width * 3), size_t(width) * 3, out.begin() + long(row * i));
    return out;
}

bool IsIwSlcText(const std::string& mode, const std::string& type) {
    return mode == "IW" && type == "SLC";
}

}  // namespace frontb

bool IsIwSlc(const sentinel::SentinelProduct& p) {
    return frontb::IsIwSlcText(p.mode, p.productType);
}
