#pragma once
// A view and an image window for the display tools' tests: the view keeps the blocks the
// tools write, counts the writes, and answers the histogram commands from arrays.
#include <cstring>
#include <string>

#include "DisplayTables.h"
#include "DisplayToolOwner.h"
#include "ResourceStrings.h"
#include "ViewRaster.h"
#include "plat/ui/wnd.h"

class FakeView : public CViewVirtual {
public:
    // Starts from a neutral state: identity brightness tables, a grey palette and flat histograms.
    // A count of 1 in 256 levels adds up to 256, which matches the 16 by 16 pixels of the image.
    FakeView(int colourMode, int info) : info(info) {
        m_colorMode = colourMode;
        m_width = 16;
        m_height = 16;
        InitBrightnessSet(set);
        for (auto& b : set)
            for (int i = 0; i < 256; ++i) b.table[i] = static_cast<unsigned char>(i);
        InitPaletteBlock(palette);
        for (int i = 0; i < 256; ++i) palette.reference[i] = palette.palette[i] = RGB(i, i, i);
        for (auto& h : hist)
            for (auto& v : h) v = 1;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return info; }
    const char* GetTitle() override { return "fake"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 2; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    // Uses the same numbering as command 1 of ViewProc: channel 1 is hist[0], channels 3 to 5 are
    // hist[1] to hist[3], and other numbers give null.
    unsigned int* GetHistAddr(int c) override {
        if (c == 1) return hist[0];
        return c >= 3 && c <= 5 ? hist[c - 2] : nullptr;
    }
    double Min(int) override { return -5; }
    double Max(int) override { return 250; }
    double Mean(int c) override { return 10.5 + c; }
    double StDev(int) override { return 2.25; }
    // The range differs by channel so that a mixed-up channel shows in a test: channel 1 gives 0
    // to 256, channel 3 gives 3 to 103.
    double GetPseudoMin(int c) override { return c == 1 ? 0 : c; }
    double GetPseudoMax(int c) override { return c == 1 ? 256 : 100 + c; }
    // The texts a view of unsigned 8-bit pixels shows, in the interface language.
    CString GetStringSizePixel(int) override { return GetResourceString(377); }
    CString GetStringTypeData(int) override { return GetResourceString(371); }
    int ViewProc(unsigned cmd, void* data, int64_t value) override {
        // Colour mode 2 moves four blocks at once and other modes move one, so the caller's buffer
        // must be at least that large.
        const size_t setBytes = sizeof(BrightnessBlock) * (m_colorMode == 2 ? 4 : 1);
        switch (cmd) {
            case 0:
                if (value) {
                    std::memcpy(data, set, setBytes);
                } else {
                    std::memcpy(set, data, setBytes);
                    // Writes alone are counted, so a test can tell that a tool left the view
                    // untouched.
                    ++setWrites;
                }
                return 1;
            case 1:
                // Fails without the image histogram flag, which lets a test exercise a view that
                // has no histogram to offer.
                if (!(info & kInfoImageHistogram) || value < 1 || value > 5 || value == 2) return 0;
                std::memcpy(data, hist[value == 1 ? 0 : value - 2], sizeof hist[0]);
                return 1;
            case 2: {
                auto* r = static_cast<HistogramRequest*>(data);
                // Three channels are filled in colour mode 2, otherwise one. A null entry in the
                // request is skipped, and the requested size is recorded below for the test to
                // check.
                for (int k = 0; k < (m_colorMode == 2 ? 3 : 1); ++k)
                    if (r->hist[k])
                        for (int i = 0; i < 256; ++i) r->hist[k][i] = static_cast<int>(display[k][i]);
                displayW = r->width;
                displayH = r->height;
                return 1;
            }
            case 3:
                if (value) {
                    std::memcpy(data, &palette, sizeof palette);
                } else {
                    std::memcpy(&palette, data, sizeof palette);
                    ++paletteWrites;
                }
                return 1;
            default:
                return 0;
        }
    }
    int info;
    // Index 0 is the master block, or the single band's block; 1 to 3 belong to the colour
    // channels.
    BrightnessBlock set[4];
    PaletteBlock palette;
    uint32_t hist[4][256];
    uint32_t display[3][256] = {};
    int setWrites = 0, paletteWrites = 0, displayW = 0, displayH = 0;
};

class FakeOwner : public IDisplayToolOwner {
public:
    explicit FakeOwner(CViewVirtual* v) : view(v) {}
    CViewVirtual* GetActiveView() override { return view; }
    CString GetActiveTitle() override { return "scene.tif"; }
    // A test sets free to 0 to play a busy viewer.
    int IsViewerFree() override { return free; }
    void RedrawNow() override { ++redraws; }
    void GetClientSize(int& w, int& h) override {
        w = 640;
        h = 480;
    }
    CViewVirtual* view;
    int free = 1, redraws = 0;
};

// A parent window that records the tools' closing messages.
class RecordingParent : public CWnd {
public:
    RecordingParent() {
        Create(nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0);
        // The message carries the tool's id in WPARAM. The handler captures this, so the object
        // has to stay where it was constructed while messages can arrive.
        OnMessage(kToolClosedMessage, [this](WPARAM w, LPARAM) {
            closed.push_back(static_cast<int>(w));
            return LRESULT(0);
        });
    }
    std::vector<int> closed;
};
