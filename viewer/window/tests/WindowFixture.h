#pragma once
// Test windows of the image window: a parent that records the messages it gets, views whose
// preparation the test decides, and byte images shown through the raster view.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MeterInfo.h"
#include "ShapeVirtual.h"
#include "TempDir.h"
#include "ViewRaster.h"
#include "ViewRect.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

namespace wintest {

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window that keeps every message from WM_USER on.
class RecordingParent : public CWnd {
public:
    std::vector<Message> seen;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message >= 1024) {
            seen.push_back({message, w, l});
            return 0;
        }
        return CWnd::WindowProc(message, w, l);
    }
    int Count(UINT message, LPARAM l) const {
        int n = 0;
        for (const auto& m : seen) n += m.message == message && m.lParam == l;
        return n;
    }
    int Count(UINT message) const {
        int n = 0;
        for (const auto& m : seen) n += m.message == message;
        return n;
    }
};

// A view whose kind, size and preparation outcome the test sets.
class FakeView : public CViewVirtual {
public:
    enum Outcome { Ok, Refuse, Throw };
    FakeView(int type, int w, int h, Outcome outcome = Ok, int* deleted = nullptr)
        : m_outcome(outcome), m_deleted(deleted) {
        m_type = type;
        m_width = w;
        m_height = h;
        m_colorMode = type == 1 ? 1 : 0;
    }
    ~FakeView() override {
        if (m_deleted) ++*m_deleted;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override {
        if (m_outcome == Throw) AfxThrowRDPExcept(kRdpCancel);
        return m_outcome == Ok ? 1 : 0;
    }
    int GetInfoEx() override { return m_type == 2 ? kViewKindVector : kViewKindRaster; }
    const char* GetTitle() override { return "fake"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 1; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int,
                  int) override {
        ++draws;
    }
    void SetScale(double s) override { m_scale = s; }
    int draws = 0;

private:
    Outcome m_outcome;
    int* m_deleted;
};

// An 8-bit raw image of w x h bytes value(x, y), shown through the raster view at identity
// display (stretch mode 1 of bytes).
struct ByteImage {
    TempDir dir;
    int w, h;
    std::vector<uint8_t> px;
    std::string path;
    template <class F>
    ByteImage(int w_, int h_, F value) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(value(x, y));
        path = dir.File("img.raw");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    }
    int At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    CViewRaster* MakeView(unsigned options = 0x8) const {
        CreateViewStruct o;
        std::memset(&o, 0, sizeof o);
        o.iWidth = w;
        o.iHeight = h;
        o.aiRawType[0] = 1;
        o.aiRawPixelStride[0] = 1;
        o.aiRawRowStride[0] = w;
        o.uOptions = options;
        o.iStretchMode = 1;
        auto* v = new CViewRaster;
        if (v->Create(path.c_str(), &o) != 1) {
            delete v;
            return nullptr;
        }
        return v;
    }
};

// A parent of the given client size with an image window filling it.
struct WindowRig {
    RecordingParent parent;
    CViewRect window;
    WindowRig(int w, int h) {
        EXPECT_TRUE(plat::ui::EnsureApplication());
        EXPECT_TRUE(parent.Create("DarurTestParent", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, 0));
        EXPECT_EQ(window.Create(&parent), 1);
        window.MoveWindow(0, 0, w, h);
        plat::ui::ProcessEvents();
    }
    ~WindowRig() {
        window.CloseAllView();
        window.DestroyWindow();
        parent.DestroyWindow();
    }
    // Lets the window's reports and its own posts to the parent arrive.
    static void Pump() {
        for (int i = 0; i < 3; ++i) plat::ui::ProcessEvents();
    }
    // Adds a view prepared at once and lets its report arrive.
    int Load(CViewVirtual* v) {
        const int i = window.LoadNewLayer(v, nullptr, 0);
        Pump();
        return i;
    }
};

// The window as it shows: w x h pixels, blue, green, red.
struct Shot {
    int w = 0, h = 0, stride = 0;
    std::vector<uint8_t> bits;
    uint32_t At(int x, int y) const {
        const uint8_t* p = bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    }
    int Grey(int x, int y) const {  // the blue byte of a grey pixel
        return bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
    }
};

inline Shot Render(CWnd& window, int w, int h) {
    CBitmap bmp;
    Shot s;
    s.w = w;
    s.h = h;
    if (!bmp.CreateDIBSection24(w, h)) return s;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bmp);
    window.PrintClient(&dc);
    dc.SelectObject(static_cast<CGdiObject*>(nullptr));
    s.stride = bmp.GetStride();
    s.bits.assign(bmp.GetBits(), bmp.GetBits() + static_cast<size_t>(s.stride) * h);
    return s;
}

}  // namespace wintest
