// The image window at screen size: a full paint of a 1920 x 1080 client (the view drawn into
// the back buffer, the composition copy, the hatch beside and below the image), a paint
// that only composes a current buffer, and a 100-pixel thumb drag (the strip drawn, the
// buffer moved, the composition shown); then full paints of a float32 speckle image that
// fills the client at scales 1.5 and 3 (read between pyramid levels). Offscreen; prints each
// figure with its goal and the load.
// Usage: bench_viewrect [work folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "../BenchStats.h"
#include "SafeGenerator.h"
#include "ViewRaster.h"
#include "ViewRect.h"
#include "plat/ui/app.h"

namespace fs = std::filesystem;

namespace {

double Millis(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Report(const char* what, const std::vector<double>& v, double target) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double m = Median(v);
    std::printf("%-52s %8.2f ms (%.2f-%.2f)  goal <= %.1f ms  %-7s load %s\n", what, m, *lo, *hi, target,
                m <= target ? "met" : "NOT met", Load().c_str());
}

// A raw file of one band without a header, and how the view stretches it.
struct RawImage {
    fs::path file;
    int width, height;
    int type;           // the view's raw type code
    int bytes;          // per pixel
    int stretch;        // the view's stretch mode
    double lower, upper;  // the stretch's range, where the mode takes one
};

// Makes `window` a cw x ch child of parent at its corner showing `image`; false when the view
// cannot open it.
bool ShowRaw(CViewRect& window, CWnd& parent, int cw, int ch, const RawImage& image) {
    window.Create(&parent);
    window.MoveWindow(0, 0, cw, ch);
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = image.width;
    o.iHeight = image.height;
    o.aiRawType[0] = image.type;
    o.aiRawPixelStride[0] = image.bytes;
    o.aiRawRowStride[0] = image.width * image.bytes;
    o.iStretchMode = image.stretch;
    o.dLower = image.lower;
    o.dUpper = image.upper;
    auto* view = new CViewRaster;
    if (view->Create(image.file.string().c_str(), &o) != 1) {
        delete view;
        return false;
    }
    window.LoadNewLayer(view, nullptr, 0);
    return true;
}

// Full paints of a window showing a float32 speckle image larger than it at scale s, and
// paints that only compose the current buffer (in `compose`).
std::vector<double> SpecklePaints(CWnd& parent, const fs::path& dir, int cw, int ch, double s,
                                  std::vector<double>& compose) {
    const int W = 6000, H = 3400;
    const fs::path raw = dir / "speckle.raw";
    if (!fs::exists(raw)) {
        const safegen::Speckle speckle{5, 120.0};
        std::vector<float> row(W);
        std::ofstream out(raw, std::ios::binary);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) row[x] = static_cast<float>(speckle.Amplitude(y, x));
            out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size() * 4));
        }
    }
    CViewRect window;
    std::vector<double> t;
    if (!ShowRaw(window, parent, cw, ch, RawImage{raw, W, H, 7, 4, 4, 0, 480})) return t;
    window.SetScaleInverse(s);
    for (int i = 0; i < 3; ++i) plat::ui::ProcessEvents();
    for (int i = 0; i < 15; ++i) {
        window.ClearRasterDataReady();
        t.push_back(Millis([&] { window.Invalidate(FALSE); window.UpdateWindow(); }));
        compose.push_back(Millis([&] { window.Invalidate(FALSE); window.UpdateWindow(); }));
    }
    window.CloseAllView();
    window.DestroyWindow();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_viewrect";
    fs::create_directories(dir);
    // 6000 x 900 bytes: wider than the screen (a bar to drag), lower (hatch below).
    const int W = 6000, H = 900;
    const fs::path raw = dir / "wide.raw";
    {
        std::vector<unsigned char> row(W);
        std::ofstream out(raw, std::ios::binary);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) row[x] = static_cast<unsigned char>((x * 7 + y * 3) & 255);
            out.write(reinterpret_cast<const char*>(row.data()), W);
        }
    }
    if (!plat::ui::EnsureApplication()) return 1;
    CWnd parent;
    const int cw = 1920, ch = 1080 + GetSystemMetrics(SM_CYHSCROLL);  // no vertical bar: the image is lower
    parent.Create("BenchParent", "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, cw, ch), nullptr, 0);
    CViewRect window;
    if (!ShowRaw(window, parent, cw, ch, RawImage{raw, W, H, 1, 1, 1, 0, 0})) return 1;
    for (int i = 0; i < 3; ++i) plat::ui::ProcessEvents();
    std::printf("client %d x %d, image %d x %d\n", window.ViewWidth(), window.ViewHeight(), W, H);

    std::vector<double> full, compose, scroll;
    for (int i = 0; i < 15; ++i) {
        window.ClearRasterDataReady();
        full.push_back(Millis([&] { window.Invalidate(FALSE); window.UpdateWindow(); }));
        compose.push_back(Millis([&] { window.Invalidate(FALSE); window.UpdateWindow(); }));
    }
    int pos = 0;
    for (int i = 0; i < 30; ++i) {
        pos += 100;
        scroll.push_back(Millis([&] { window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0); }));
    }
    window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    Report("full paint, 1920 x 1080 (view, composition, hatch)", full, 16.7);
    Report("paint of a current buffer (composition, hatch)", compose, 16.7);
    Report("100-pixel thumb drag (strip, move, composition)", scroll, 4.0);
    window.CloseAllView();
    window.DestroyWindow();
    // Both bars shown: the client is 1920 x 1080 again.
    parent.MoveWindow(0, 0, cw + GetSystemMetrics(SM_CXVSCROLL), ch);
    for (double s : {1.5, 3.0}) {
        char what[64];
        std::snprintf(what, sizeof what, "full paint of float32 speckle at scale %g", s);
        std::vector<double> compose;
        Report(what, SpecklePaints(parent, dir, cw + GetSystemMetrics(SM_CXVSCROLL), ch, s, compose), 8.0);
        const auto [lo, hi] = std::minmax_element(compose.begin(), compose.end());
        std::printf("  of which the composition of the buffer (a paint that composes only): %.2f ms (%.2f-%.2f)\n",
                    Median(compose), *lo, *hi);
    }
    parent.DestroyWindow();
    fs::remove_all(dir);
    return 0;
}
