/*
 * Works out sizes and positions for the frame's status bar, progress bar and fitted window from
 * plain numbers, so the caller has to apply them. The rest answers questions about files and
 * settings: the vector type of a path, the theme named in a map project, the stored look and the
 * help page. Nothing is kept between calls except the look, which StoreLookType writes to the
 * user's settings and StoredLookType reads back.
 */
#include "FrameLayout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "FrameStrings.h"
#include "GlobalSettings.h"
#include "HelpSystem.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

// textWidths, if given, must hold four entries: the first three belong to panes 1 to 3, the fourth
// to the last pane.
std::vector<int> NormalStatusWidths(int clientWidth, const int* textWidths) {
    std::vector<int> w{0, 50, 200, 300, clientWidth};
    if (!textWidths) return w;
    // The three fixed panes take 550, so a client of 800 leaves 250 for the last text. A text of
    // 240 fits and changes nothing; one of 300 shrinks the other panes to their own texts, never
    // beyond 50, 200 and 300.
    if (textWidths[3] <= 0 || clientWidth - (w[1] + w[2] + w[3]) >= textWidths[3]) return w;
    for (int i = 1; i <= 3; ++i) w[static_cast<size_t>(i)] = std::min(w[static_cast<size_t>(i)], std::max(textWidths[i - 1], 0));
    return w;
}

// A client 600 wide gives thirds of 200: the bar runs from 202 to 399 and the cancel button from
// 402 to 502.
ProgressLayout ComputeProgressLayout(int clientWidth, int statusHeight) {
    const int c = clientWidth / 3;
    ProgressLayout l;
    l.widths = {0, c, 2 * c, 3 * c};
    l.bar = RECT{c + 2, 3, c + 2 + std::max(0, c - 3), 3 + std::max(0, statusHeight - 4)};
    // Both branches meet at a third of 118, where 118 - 18 is 100, so the button doesn't jump
    // while resizing. The max calls keep tiny windows from giving negative sizes.
    const int cancelWidth = c < 118 ? std::max(0, c - 18) : 100;
    l.cancel = RECT{2 * c + 2, 0, 2 * c + 2 + cancelWidth, statusHeight + 1};
    return l;
}

FitResult ComputeFitWindow(const FitInput& in) {
    const auto round = [](double v) { return static_cast<int>(v + 0.5); };
    const int w = round(in.imageWidth * in.zoom);
    const int h = round(in.imageHeight * in.zoom);
    const int frameW = in.frame.right - in.frame.left, frameH = in.frame.bottom - in.frame.top;
    const int clientW = in.client.right - in.client.left, clientH = in.client.bottom - in.client.top;
    // Frame size minus client size is what the title and edges take up, and it is added so that
    // the client area itself fits the image.
    int W = w + in.borderWidth + (frameW - clientW);
    int H = h + in.borderHeight + (frameH - clientH);
    FitResult r;
    int x = in.frame.left, y = in.frame.top;
    if (in.keepInside) {
        W = std::min(W, frameW);
        H = std::min(H, frameH);
    } else {
        if (W > in.screenWidth) {
            W = in.screenWidth;
            // A cut width brings a horizontal scroll bar, which needs height. This must come
            // before the height test: on a 1920 by 1080 screen, a window of 2500 by 1070 with a
            // bar of 17 grows to 1087 and is then cut in height too.
            H += in.hScrollHeight;
            r.clipped = true;
        }
        if (H > in.screenHeight) {
            W = std::min(in.screenWidth, W + in.vScrollWidth);
            H = in.screenHeight;
            r.clipped = true;
        }
    }
    // The minimum is applied last but is itself limited to the screen; a screen size of zero or
    // less leaves the plain minimum.
    W = std::max(W, std::min(in.minWidth, in.screenWidth > 0 ? in.screenWidth : in.minWidth));
    H = std::max(H, std::min(in.minHeight, in.screenHeight > 0 ? in.screenHeight : in.minHeight));
    if (!in.keepInside) {
        // Moves the window back by what sticks out: left 500 with width 1600 on a 1920 screen
        // passes the edge by 180, so left becomes 320.
        x -= std::max(0, x + W - in.screenWidth);
        y -= std::max(0, y + H - in.screenHeight);
    }
    r.frame = RECT{x, y, x + W, y + H};
    r.changed = W != frameW || H != frameH || x != in.frame.left || y != in.frame.top;
    return r;
}

namespace {

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The unsigned char parameter matters, as tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext;
}

std::string lookKey() {
    return std::string(AppRegKey) + "\\Viewer\\ApplicationLook";
}

}  // namespace

VectorFileKind VectorFileKindOf(const std::string& path) {
    // A folder named like a shape file is still no vector file.
    if (path.empty() || plat::IsDirectory(path)) return VectorFileKind::None;
    const std::string ext = lowerExtension(path);
    if (ext == ".shp") return VectorFileKind::Shape;
    if (ext == ".mif") return VectorFileKind::MapInfo;
    if (ext == ".map") return VectorFileKind::MapProject;
    return VectorFileKind::None;
}

std::string ProjectThemePath(const std::string& projectPath) {
    char theme[256] = {};
    plat::GetProfileString("MAP 1", "Theme", "", theme, sizeof theme, projectPath.c_str());
    std::string value(theme);
    // Projects may use backslashes, which only some platforms treat as separators.
    std::replace(value.begin(), value.end(), '\\', '/');
    if (value.empty()) return {};
    const std::filesystem::path rel(value);
    if (rel.is_absolute()) return {};
    // An absolute path or a part equal to ".." gives an empty result, so the theme is named only
    // at or below the project's folder.
    for (const auto& part : rel)
        if (part == "..") return {};
    const size_t slash = projectPath.find_last_of("/\\");
    // The slash is kept, so "data/a.map" with theme "t/b.shp" gives "data/t/b.shp".
    const std::string folder = slash == std::string::npos ? "" : projectPath.substr(0, slash + 1);
    return folder + value;
}

UINT StoredLookType() {
    std::string text;
    // With nothing stored the plain look applies. Stored text that doesn't start with a number
    // becomes 0, for which LookStyleIndex returns -1.
    if (plat::SettingsStore::User().GetString(lookKey(), "LookType", text) != plat::kOk)
        return 2251;
    if (text.size() > 1023) text.resize(1023);
    return static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 10));
}

bool StoreLookType(UINT look) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", look);
    plat::SettingsStore store = plat::SettingsStore::User();
    // The key must exist before the value is set; if creating it fails, the write is not tried.
    if (store.CreateKey(lookKey()) != plat::kOk ||
        store.SetString(lookKey(), "LookType", text, false) != plat::kOk) {
        ::MessageBox(nullptr, FrameString(kStrRegisterWriteError).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK);
        return false;
    }
    return true;
}

// Several looks share one index, and an unknown id gives -1, which callers must not use as an
// index.
int LookStyleIndex(UINT look) {
    switch (look) {
        case 2251: return 0;  // the plain style
        case 2252: case 2253: case 2254: case 2287: return 1;
        case 2255: case 2288: return 2;
        case 2256: return 3;  // blue
        case 2257: return 4;  // black
        case 2258: return 5;  // aqua
        case 2259: return 6;  // silver
        default: return -1;
    }
}

std::string HelpFilePath(const std::string& programPath, bool english) {
    std::string p = programPath;
    // The program path may come quoted, and a leading quote would end up in the folder name.
    p.erase(std::remove(p.begin(), p.end(), '"'), p.end());
    const size_t slash = p.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : p.substr(0, slash);
    return HelpPagePath(help::kViewer, english ? "Eng" : "Rus", folder);
}

