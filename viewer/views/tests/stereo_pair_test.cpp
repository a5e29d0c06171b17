// The anaglyph and stereo views over two in-memory single-channel views: the parallax shift,
// the brightness table and settings, the checkerboard of the eyes and its filter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GlobalSettings.h"
#include "ViewRaster.h"
#include "ViewStereoPair.h"
#include "ViewTrueColor.h"
#include "plat/settings.h"

namespace {

// An in-memory 8-bit view with pixels from a function; counts its plane reads.
class PlaneView : public CViewRaster {
public:
    std::vector<uint8_t> px;
    // Lets a test tell whether a redraw went back to the components or used data the pair view
    // already had.
    int planeReads = 0;
    // The result of f is cut to its low 8 bits, so a test that compares with f directly needs f to
    // stay within 0 to 255.
    PlaneView(int w, int h, const std::function<int(int, int)>& f) : px(static_cast<size_t>(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(f(x, y));
        // The name given here turns up in the anaglyph's title, which a test below compares.
        Create("plane", px.data(), w, h, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    }
    int At(int x, int y) const { return px[static_cast<size_t>(y) * m_width + x]; }
    // Counts the call and passes it on unchanged, so the pixels are those of the base class.
    int GetRGBPlane(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width, int height,
                    double scale, int noFileRead, int pixelBytes, int bottomUp, CMeterInfoBase* progress,
                    unsigned char* dst2, unsigned char* dst3) override {
        ++planeReads;
        return CViewRaster::GetRGBPlane(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead,
                                        pixelBytes, bottomUp, progress, dst2, dst3);
    }
};

// One step in x changes the value by 5 modulo 256, so a parallax that is off by one pixel gives a
// wrong value. Texture(0, 0) is 3 and Texture(4, 0) is 23.
int Texture(int x, int y) { return (x * 5 + y * 11 + 3) & 255; }

// Brings a pair view to the state the drawing tests start from: created, prepared, then made
// active. A zero from either of the first two steps stops it and returns false.
template <class V>
bool Prepare(V& v, CViewVirtual* a, CViewVirtual* b) {
    if (!v.Create(a, b) || !v.PrepareImage(nullptr, nullptr)) return false;
    v.ActiveView(1);
    return true;
}

}  // namespace

TEST(AnaglyphView, ParallaxShiftsTheTextureByAnOddAmount) {
    const int W = 40, H = 6;
    // elevation, texture value at the shifted pixel q of row r (or -1: nothing), shift
    const struct {
        // Both shifts are odd, which moves a sample from the lattice with x + r even to the one
        // with x + r odd, so the two eyes do not meet in a pixel. From elevation 0 to 255 the
        // shift grows by 12, the default offset.
        int elevation, shift;
    } cases[] = {{0, 1}, {255, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elevation);
        auto* elev = new PlaneView(W, H, [&](int, int) { return c.elevation; });
        auto* tex = new PlaneView(W, H, Texture);
        CViewAnagliph v;
        ASSERT_TRUE(Prepare(v, elev, tex));
        // The fill value makes undrawn pixels visible, since the three bytes of each pixel are
        // checked, zeros included.
        std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
        v.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, 0);
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = &dib[(static_cast<size_t>(r) * W + x) * 3];
                const bool unshifted = (x + r) % 2 == 0;
                // Right eye (green): the unshifted lattice. Left eye (red): the last copy to
                // reach the pixel, the sample one shift to its left.
                const int green = unshifted ? Texture(x, r) : 0;
                // With shift 1, pixel (5, 0) shows Texture(4, 0) = 23. Where the source column
                // would be negative nothing arrives and red stays 0: with shift 13 that is so for
                // the first 13 columns.
                const int red = !unshifted && x - c.shift >= 0 ? Texture(x - c.shift, r) : 0;
                ASSERT_EQ(p[0], 0) << x << "," << r;
                ASSERT_EQ(p[1], green) << x << "," << r;
                ASSERT_EQ(p[2], red) << x << "," << r;
            }
    }
}

// The components are read during the first draw; later changes of table and settings must show up
// in the second draw without reading them again.
TEST(AnaglyphView, BrightnessAndSettingsRecomposeWithoutReading) {
    const int W = 30, H = 4;
    auto* elev = new PlaneView(W, H, [](int, int) { return 0; });
    auto* tex = new PlaneView(W, H, Texture);
    CViewAnagliph v;
    ASSERT_TRUE(Prepare(v, elev, tex));
    EXPECT_EQ(v.IsRedrawRequired(), 1);
    std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3);
    v.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, 0);
    EXPECT_EQ(v.IsRedrawRequired(), 0);
    BrightnessBlock b;
    // The last argument selects the direction: 1 fills the caller's block from the view, 0 hands
    // the block to the view.
    ASSERT_EQ(v.ViewProc(0, &b, 1), 1);
    // An inverted table, so that a brightness change the view ignored could not pass unnoticed.
    for (int i = 0; i < 256; ++i) b.table[i] = static_cast<unsigned char>(255 - i);
    ASSERT_EQ(v.ViewProc(0, &b, 0), 1);
    AnagliphSettings s;
    ASSERT_EQ(v.ViewProc(25, &s, 1), 1);
    // The eyes are byte positions within a pixel stored as blue, green, red: 2 is red, 1 is green,
    // 0 is blue.
    EXPECT_EQ(s.leftEye, 2);
    EXPECT_EQ(s.rightEye, 1);
    EXPECT_EQ(s.offset, 12);
    s.rightEye = 0;  // unshifted texture in blue
    ASSERT_EQ(v.ViewProc(25, &s, 0), 1);
    EXPECT_EQ(v.IsRedrawRequired(), 1);
    v.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 0, 0);
    // One read for each component, both from the first draw.
    EXPECT_EQ(elev->planeReads + tex->planeReads, 2);
    // Texture(0, 0) = 3 becomes 252 through the inverted table. It stands in the blue byte of
    // pixel 0, now the right eye, and in the red byte of pixel 1, as elevation 0 shifts by one
    // pixel. Green belongs to neither eye and is 0.
    EXPECT_EQ(dib[0], 255 - Texture(0, 0));
    EXPECT_EQ(dib[1], 0);
    EXPECT_EQ(dib[3 + 2], 255 - Texture(0, 0));
    EXPECT_EQ(v.GetInfoEx() & 0x80000F, 0x800007);
    EXPECT_EQ(v.GetNumRasterOperation(), 5);
}

// The settings are stored before a view is created, and each stored value is accepted or dropped
// on its own: the bad RightEye leaves LeftEye and Offset in force.
TEST(AnaglyphView, StoredSettingsAndRefusedComponents) {
    plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = std::string(AppRegKey) + "\\Viewer\\Anagliph";
    ASSERT_EQ(store.CreateKey(key), plat::kOk);
    ASSERT_EQ(store.SetDword(key, "LeftEye", 0), plat::kOk);
    const uint16_t shortValue = 2;
    ASSERT_EQ(store.SetBinary(key, "RightEye", &shortValue, 2), plat::kOk);  // not 4 bytes: ignored
    ASSERT_EQ(store.SetDword(key, "Offset", 40), plat::kOk);
    CViewAnagliph v;
    auto* a = new PlaneView(8, 8, Texture);
    auto* b = new PlaneView(8, 8, Texture);
    ASSERT_EQ(v.Create(a, b), 1);
    EXPECT_EQ(v.Settings().leftEye, 0);
    EXPECT_EQ(v.Settings().rightEye, 1);
    EXPECT_EQ(v.Settings().offset, 40);
    EXPECT_STREQ(v.GetTitle(), "Anaglyph: plane, plane");
    // Eyes outside the three bytes of a pixel keep the defaults; the offset is taken as stored.
    const struct {
        // Stored as unsigned, compared as signed: 0xFFFFFFFF and 0x80000000 turn negative in 32
        // signed bits, so a check of the upper bound alone would let them through. The third row
        // also shows that both eyes may share one byte.
        uint32_t left, right;
        int32_t wantLeft, wantRight;
    } eyes[] = {{3, 0, 2, 0}, {0, 7, 0, 1}, {0xFFFFFFFFu, 2, 2, 2}, {1, 0x80000000u, 1, 1}};
    for (const auto& e : eyes) {
        SCOPED_TRACE(e.left);
        ASSERT_EQ(store.SetDword(key, "LeftEye", e.left), plat::kOk);
        ASSERT_EQ(store.SetDword(key, "RightEye", e.right), plat::kOk);
        CViewAnagliph w;
        ASSERT_EQ(w.Create(new PlaneView(8, 8, Texture), new PlaneView(8, 8, Texture)), 1);
        EXPECT_EQ(w.Settings().leftEye, e.wantLeft);
        EXPECT_EQ(w.Settings().rightEye, e.wantRight);
        EXPECT_EQ(w.Settings().offset, 40);
    }
    // Settings left in the store would change the values that later anaglyph views start with.
    store.DeleteKey(key);
    // A true-colour component is not single-channel.
    CViewTrueColor colour;
    CViewAnagliph refused;
    // A local object, unlike the components of the accepted pairs, which are made with new and not
    // deleted here. It is the valid half of both refused pairs, once as first and once as second
    // component.
    PlaneView keep(8, 8, Texture);
    EXPECT_EQ(refused.Create(&keep, &colour), 0);
    CViewStereo stereo;
    EXPECT_EQ(stereo.Create(&colour, &keep), 0);
}

TEST(StereoView, EachImagePixelKeepsItsEyeWhileScrolling) {
    const int W = 20, H = 10;
    // Five columns wider than the drawn area, so a scroll of 2 still finds image data: columns 2
    // to 21 of 25.
    auto* left = new PlaneView(W + 5, H, [](int, int) { return 100; });
    auto* right = new PlaneView(W + 5, H, [](int, int) { return 60; });
    CViewStereo v;
    ASSERT_TRUE(Prepare(v, left, right));
    for (int sx : {0, 1, 2}) {
        SCOPED_TRACE(sx);
        std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
        v.DrawRect(nullptr, dib.data(), W * 3, 0, 0, sx, 0, W, H, 1.0, 0, 1, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = &dib[(static_cast<size_t>(y) * W + x) * 3];
                // Image column 1 of row 0 is drawn at x = 1 when sx is 0 and at x = 0 when sx is
                // 1. The sum is odd both times, so it stays with the right eye.
                const bool leftEye = (x + sx + y) % 2 == 0;  // by image position
                ASSERT_EQ(p[0], 0);
                ASSERT_EQ(p[1], leftEye ? 100 : 0) << x << "," << y;  // flat planes filter to themselves
                ASSERT_EQ(p[2], leftEye ? 0 : 60) << x << "," << y;
            }
    }
}

// The right plane is zero and only green is compared, so the expected values come from the left
// plane alone.
TEST(StereoView, FilterOnEachLatticeAndSingleRowRequests) {
    const int W = 12, H = 8;
    // The (x * y) % 7 term bends the plane. On an evenly sloping one the neighbours would average
    // to the centre value, and a missing filter would not show.
    auto f = [](int x, int y) { return (x * 17 + y * 29 + (x * y) % 7) & 255; };
    auto* left = new PlaneView(W, H, f);
    auto* right = new PlaneView(W, H, [](int, int) { return 0; });
    CViewStereo v;
    ASSERT_TRUE(Prepare(v, left, right));
    std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
    v.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, 0);
    auto green = [&](int x, int y) { return dib[(static_cast<size_t>(y) * W + x) * 3 + 1]; };
    // Left-eye pixels have x + y even at source (0, 0).
    EXPECT_EQ(green(4, 2), (4 * f(4, 2) + f(4, 1) + f(4, 3) + f(3, 2) + f(5, 2)) / 8);
    // At an edge one neighbour is missing and the centre counts once, so the weights add up to 4:
    // (68 + 101 + 51 + 85) / 4 = 76. Inside, the centre counts four times and the divisor is 8:
    // (508 + 101 + 160 + 115 + 146) / 8 = 128, against 127 unfiltered.
    EXPECT_EQ(green(4, 0), (f(4, 0) + f(4, 1) + f(3, 0) + f(5, 0)) / 4);
    EXPECT_EQ(green(0, 4), (f(0, 4) + f(0, 3) + f(0, 5) + f(1, 4)) / 4);
    // A corner has two neighbours, and the centre counts twice to keep the divisor at 4: (0 + 29 +
    // 17) / 4 = 11.
    EXPECT_EQ(green(0, 0), (2 * f(0, 0) + f(0, 1) + f(1, 0)) / 4);
    EXPECT_EQ(green(11, 7), (2 * f(11, 7) + f(11, 6) + f(10, 7)) / 4);
    // A one-row request at row 5 draws rows 4 and 5.
    std::vector<uint8_t> strip(static_cast<size_t>(W) * H * 3, 0xEE);
    v.DrawRect(nullptr, strip.data(), W * 3, 0, 5, 0, 5, W, 1, 1.0, 0, 1, 0);
    // The blue byte is tested because a drawn pixel has 0 there for either eye, while an untouched
    // one keeps 0xEE.
    for (int y = 0; y < H; ++y)
        EXPECT_EQ(strip[(static_cast<size_t>(y) * W + 3) * 3], y == 4 || y == 5 ? 0 : 0xEE) << y;
}
