#include "PanelRules.h"

#include <algorithm>
#include <charconv>

int PanelRound(double x) { return static_cast<int>(x + 0.5); }

PanelRows ComputePanelRows(int dpiX, int dpiY, int systemMenuHeight) {
    PanelRows r{};
    const int h = PanelRound(dpiY / 96.0 * 32) + 33;
    r.menuHeight = systemMenuHeight + 4;
    r.groupButtonH = std::max(38, h);
    r.groupButtonW = std::max(38, PanelRound(dpiX / 96.0 * 90));
    r.toolButtonH = std::max(38, h);
    r.toolButtonW = std::max(38, PanelRound(dpiX / 96.0 * 74));
    r.groupRowY = systemMenuHeight + 4;
    r.toolRowY = r.groupRowY + r.groupButtonH + 2;
    r.clientHeight = systemMenuHeight + r.groupButtonH + r.toolButtonH + 10;
    return r;
}

PanelPlacement PlacePanel(int32_t sizeX, int32_t posX, int32_t posY, int menuBarWidth,
                          const Rect4& screen, int rowsWidth) {
    PanelPlacement p{};
    const int width = screen.right - screen.left;
    p.sizeX = (sizeX < 100 || sizeX >= width) ? std::min(std::max(menuBarWidth + 4, rowsWidth), width) : sizeX;
    p.stored = posX >= screen.left && posX < screen.right && posY >= screen.top &&
               posY < screen.bottom && (posX > 0 || posY > 0);
    p.clientX = p.stored ? posX : screen.left;
    p.clientY = p.stored ? posY : screen.top;
    return p;
}

namespace {

bool ParseUnsigned(std::string_view text, uint64_t& v) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseSigned(std::string_view text, int64_t& v) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

int PercentOfPixels(std::string_view text) {
    uint64_t v = 0;
    if (!ParseUnsigned(text, v)) v = 0;
    return static_cast<int>(std::clamp<uint64_t>(v, 10, 90));
}

int BackgroundIndex(bool checked, std::string_view text) {
    if (!checked) return -1;
    int64_t v = 0;
    if (!ParseSigned(text, v)) return 255;
    return (v >= 0 && v < 255) ? static_cast<int>(v) : 255;
}

int StyleIdFromText(std::string_view text) {
    int64_t v = 0;
    if (!ParseSigned(text, v) || v < 2951 || v > 2961) return 2961;
    return static_cast<int>(v);
}

namespace {
constexpr const char* kCodes[3] = {"none", "SSE", "AVX"};
constexpr const char* kOldTexts[3] = {("\xD0\x9D\xD0\xB5 \xD0\xB8\xD1\x81\xD0\xBF\xD0\xBE\xD0\xBB"
                                       "\xD1\x8C\xD0\xB7\xD1\x83\xD1\x8E\xD1\x82\xD1\x81\xD1\x8F"),
                                      "SSE", "AVX"};
}  // namespace

int InstructionIndexFromStored(std::string_view stored) {
    for (int i = 0; i < 3; ++i)
        if (stored == kCodes[i] || stored == kOldTexts[i]) return i;
    if (stored == "Not used" || stored == "None") return 0;
    return -1;
}

const char* InstructionCode(int index) { return (index >= 0 && index < 3) ? kCodes[index] : kCodes[0]; }

std::string TrimFolder(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}
