// Drawing a raster view through its pyramid at shrinking scales, with level 1 stored apart,
// with relief shading, and reading from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "PlainPyramid.h"
#include "TempDir.h"
#include "ViewRaster.h"

namespace {

// Starts from a raw layout of one 8-bit band whose rows follow each other without padding. The
// memset leaves the band offsets and stretch bounds at zero, so a test that needs other values
// writes them into the returned struct before Create.
CreateViewStruct Opts(int w, int h, unsigned options) {
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = w;
    o.uOptions = options;
    o.iStretchMode = 1;
    return o;
}

// The picture is kept twice, in px for the expected values and in a raw file for the view, so px
// must not change once the constructor has written it out.
struct Image {
    TempDir dir;
    int w, h;
    std::vector<uint8_t> px;
    std::string path;
    Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {
        // The pattern varies along both axes, so most shifted or swapped coordinates give another
        // byte. Sums above 255 wrap: row 51 starts at 255 and row 52 at 260 & 255 = 4.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x / 3 + y * 5) & 255);
        path = dir.File("img.raw");
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before a view opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    }
    int At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Needs a view that is prepared and active. The sizes count window pixels, so 300 by 260 at scale
// 2 covers 600 by 520 of the source. Rows are packed: pixel (x, y) starts at byte (y * w + x) * 3.
// The 0xEE fill keeps an unpainted byte from passing as black.
std::vector<uint8_t> Draw(CViewRaster& v, int w, int h, double s) {
    std::vector<uint8_t> dib(static_cast<size_t>(w) * h * 3, 0xEE);
    v.DrawRect(nullptr, dib.data(), w * 3, 0, 0, 0, 0, w, h, s, 0, 1, 0);
    return dib;
}

}  // namespace

TEST(RasterDraw, ScaleTwoShowsTheTwoByTwoMeansOfLevelTwo) {
    Image img(600, 520);
    auto o = Opts(img.w, img.h, 0);
    CViewRaster v;
    ASSERT_EQ(v.Create(img.path.c_str(), &o), 1);
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    v.ActiveView(1);
    const auto dib = Draw(v, 300, 260, 2.0);
    for (int y = 0; y < 260; y += 13)
        for (int x = 0; x < 300; x += 7) {
            // The four bytes are summed before the shift, so the mean is rounded down once. At x =
            // 0, y = 0 they are 0, 0, 5 and 5, and 10 >> 2 gives 2, where rounding to nearest
            // would give 3.
            const int m = (img.At(2 * x, 2 * y) + img.At(2 * x + 1, 2 * y) + img.At(2 * x, 2 * y + 1) + img.At(2 * x + 1, 2 * y + 1)) >> 2;
            ASSERT_EQ(dib[(static_cast<size_t>(y) * 300 + x) * 3], m) << x << "," << y;
        }
    // Scale 64 reads the top level: a flat image stays flat whatever the level.
    std::vector<uint8_t> flat(static_cast<size_t>(2000) * 200, 77);
    TempDir d2;
    const std::string fp = d2.File("flat.raw");
    std::ofstream(fp, std::ios::binary).write(reinterpret_cast<const char*>(flat.data()), static_cast<std::streamsize>(flat.size()));
    auto of = Opts(2000, 200, 0);
    CViewRaster vf;
    ASSERT_EQ(vf.Create(fp.c_str(), &of), 1);
    ASSERT_EQ(vf.PrepareImage(nullptr, nullptr), 1);
    vf.ActiveView(1);
    // Window sizes are cut to whole pixels, 1333 by 133 at scale 1.5 and 31 by 3 at scale 64, so
    // the request stays within the scaled image.
    for (double s : {1.5, 3.0, 8.0, 64.0}) {
        const int ww = static_cast<int>(2000 / s), hh = static_cast<int>(200 / s);
        const auto d = Draw(vf, ww, hh, s);
        for (int i = 0; i < ww * hh; ++i) ASSERT_EQ(d[static_cast<size_t>(i) * 3], 77) << s;
    }
}

TEST(RasterDraw, FirstLevelApartDrawsFromTheSourceBelowScaleTwo) {
    Image img(520, 300);
    auto o = Opts(img.w, img.h, 0x20);
    CViewRaster v;
    ASSERT_EQ(v.Create(img.path.c_str(), &o), 1);
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    v.ActiveView(1);
    // Scale 1 reads the source itself.
    auto dib = Draw(v, 100, 50, 1.0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(dib[(static_cast<size_t>(y) * 100 + x) * 3], img.At(x, y));
    // Scale 2 reads level 2 of the pyramid, built straight from the source.
    dib = Draw(v, 100, 50, 2.0);
    // Window pixel (10, 5) covers columns 20 and 21 of rows 10 and 11: 56 + 57 + 61 + 62 = 236,
    // and 236 >> 2 = 59.
    const int m = (img.At(20, 10) + img.At(21, 10) + img.At(20, 11) + img.At(21, 11)) >> 2;
    EXPECT_EQ(dib[(static_cast<size_t>(5) * 100 + 10) * 3], m);
}

TEST(RasterDraw, ReliefShadingOfARamp) {
    // Heights rise by one step per column: every normal leans the same way, so every shaded
    // pixel but the last row and column has one brightness, worked out here.
    TempDir dir;
    const int w = 6, h = 4;
    std::vector<uint8_t> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * w + x] = static_cast<uint8_t>(x * 40);
    const std::string path = dir.File("ramp.raw");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    auto o = Opts(w, h, 0x8);
    o.iStretchMode = 4;
    o.dLower = 0;
    o.dUpper = 255;
    CViewRaster v;
    ASSERT_EQ(v.Create(path.c_str(), &o), 1);
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    v.ActiveView(1);
    // The last field is 65535 divided by the ramp's step of 40, which makes the slope gx below
    // come out as 1. A ramp with another step needs another divisor here.
    ReliefBlock r{1, 0, 45, 0, 65535.0 / 40.0};
    ASSERT_EQ(v.ViewProc(24, &r, 0), 1);
    EXPECT_EQ(v.GetSizePixel(), 3);
    const auto dib = Draw(v, w, h, 1.0);
    // 8-bit data at gain 1 give their raw heights (step 40); the height unit makes gx = 1.
    const double gx = 1.0, l = std::sqrt(2.0);
    // The expectation is worked out in whole numbers, cut toward zero before narrowing: -127 /
    // 1.414 = -89.8 becomes -89, and nz becomes 180. The light vector below gives 89 and 180 the
    // same way.
    const int nx = static_cast<signed char>(static_cast<int>(-127 * gx / l));
    const int nz = static_cast<int>(255 / l);
    const double a = 0, e = 45 * 3.141592653589793 / 180;
    const int lx = static_cast<signed char>(static_cast<int>(std::cos(a) * std::sin(e) * 127));
    const int lz = static_cast<int>(std::cos(e) * 255) & 0xFF;
    // The sideways parts are on a scale of 127 and the upright ones on 255, so the factor 4 brings
    // both products to about the same scale. Here (89 * -89) * 4 + 180 * 180 = 716, and 716 / 255
    // gives a brightness of 2.
    int t = ((lx * nx) * 4 + lz * nz) / 255;
    // A negative sum of this size has bit 15 set, so a slope turned away from the light becomes
    // black instead of wrapping to some bright byte.
    if (t & 0x8000) t = 0;
    for (int y = 0; y < h - 1; ++y)
        for (int x = 0; x < w - 1; ++x) ASSERT_EQ(dib[(static_cast<size_t>(y) * w + x) * 3], static_cast<uint8_t>(t)) << x << "," << y;
    // The last row keeps the plain grey value.
    EXPECT_EQ(dib[(static_cast<size_t>(h - 1) * w + 2) * 3], px[(h - 1) * w + 2]);
}

TEST(RasterDraw, TwoThreadsReadValuesAtOnce) {
    Image img(200, 100);
    auto o = Opts(img.w, img.h, 0x8);
    CViewRaster v;
    ASSERT_EQ(v.Create(img.path.c_str(), &o), 1);
    // The threads count mismatches instead of asserting, because a failing ASSERT returns only
    // from the function it stands in. Both threads may add at once, hence the atomic.
    std::atomic<int> wrong{0};
    auto reader = [&](int seed) {
        for (int i = 0; i < 3000; ++i) {
            // With these steps a thread visits 200 different pixels, 15 times over, jumping 13
            // rows at a time. The pixels of seed 1 and seed 2 do not overlap, so the two threads
            // keep asking for different places.
            const int x = (i * 37 + seed * 11) % img.w, y = (i * 13 + seed) % img.h;
            char t[16];
            v.GetValue(t, sizeof t, x, y);
            if (std::atoi(t) != img.At(x, y)) ++wrong;
        }
    };
    std::thread a(reader, 1), b(reader, 2);
    // Both joins must come before the counter is read and before the view and image, which the
    // lambda holds by reference, go out of scope.
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RasterDraw, MemoryViewWithCallerPyramidAndLinkedRows) {
    const int w = 300, h = 20;
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) px[i] = static_cast<uint16_t>(i % 1000);
    std::vector<unsigned char> mem(static_cast<size_t>(GetViewerTempSize(w, h, 0) + 2056), 0);
    CViewRaster v;
    ASSERT_EQ(v.Create("memory", px.data(), w, h, 3, 2, 0, mem.data(), nullptr, 0, 1000, 0, nullptr), 1);
    EXPECT_STREQ(v.GetTitle(), "memory");
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    v.ActiveView(1);
    std::vector<uint8_t> dib(static_cast<size_t>(w) * h * 3);
    v.DrawRect(nullptr, dib.data(), w * 3, 0, 0, 0, 0, w, h, 1.0, 0, 1, 0);
    // The bounds 0 and 1000 map to 0 and 255, a factor of 0.255 with the fraction cut off: 999
    // becomes 254.
    for (int i = 0; i < w * h; i += 37) ASSERT_EQ(dib[static_cast<size_t>(i) * 3], static_cast<int>(px[i] * 0.255)) << i;
    // A linked plane: row 3 from column 10, one to one, then shrunk by 2.
    std::vector<uint8_t> line(20, 0);
    v.LinkFileDataRead(line.data(), 10, 3, 0, 20, 20, 1);
    EXPECT_EQ(v.LinkedPlaneFilled(), 1);
    EXPECT_EQ(line[5], static_cast<int>(px[3 * w + 15] * 0.255));
    v.SetScale(2.0);
    // The last argument is the byte step, so pixel 4 lies at byte 8 and ten pixels fit the 20-byte
    // line. No scale is passed, which is why SetScale comes first. The source column is 10 + 4 * 2
    // = 18, whose value 918 shows as 234.
    v.LinkFileDataRead(line.data(), 10, 3, 5, 10, 20, 2);
    EXPECT_EQ(line[2 * 4], static_cast<int>(px[3 * w + 18] * 0.255));  // window 9 -> column 18
    // Every 4th row counted four times.
    unsigned* hist = v.GetHistAddr(1);
    std::vector<unsigned> before(hist, hist + 256);
    // hist points at the view's own counters, so they are cleared to leave nothing but the quick
    // count in the sum below.
    std::fill(hist, hist + 256, 0u);
    v.QuickCalcHist(nullptr, 4);
    uint64_t total = 0;
    for (int b = 0; b < 256; ++b) total += hist[b];
    // 20 / 4 = 5 rows of 300 pixels, each counted four times, give 6000, the pixel count of the
    // whole image.
    EXPECT_EQ(total, static_cast<uint64_t>(w) * (h / 4) * 4);
}

TEST(RasterDraw, ExternalColoursPlanesAndWindowHistogram) {
    Image img(64, 40);
    auto o = Opts(img.w, img.h, 0x100);
    CViewRaster v;
    ASSERT_EQ(v.Create(img.path.c_str(), &o), 1);
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    // Colours for an export, rows written from the last; the view need not be active.
    std::vector<uint8_t> dib(static_cast<size_t>(img.w) * img.h * 3);
    v.GetTrueColorData(dib.data(), img.w * 3, 0, 0, 0, 0, img.w, img.h, 1.0, 0, 1, nullptr);
    // Source row 7 lands in buffer row 40 - 1 - 7 = 32.
    EXPECT_EQ(dib[(static_cast<size_t>(img.h - 1 - 7) * img.w + 9) * 3], img.At(9, 7));
    // The 8-bit plane at scale 2 from the pyramid, into every third byte.
    std::vector<uint8_t> plane(static_cast<size_t>(32) * 20 * 3, 0);
    ASSERT_EQ(v.GetRGBPlane(plane.data(), 32 * 3, 0, 0, 0, 0, 32, 20, 1.0, 0, 3, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(plane[(static_cast<size_t>(4) * 32 + 5) * 3], img.At(5, 4));
    // The byte beside the written one must stay untouched, so that three planes can share one
    // interleaved buffer.
    EXPECT_EQ(plane[(static_cast<size_t>(4) * 32 + 5) * 3 + 1], 0);
    // The histogram of what the window shows.
    v.ActiveView(1);
    std::vector<uint8_t> screen(static_cast<size_t>(30) * 10 * 3);
    v.DrawRect(nullptr, screen.data(), 30 * 3, 0, 0, 0, 0, 30, 10, 1.0, 0, 1, 0);
    // Left uninitialised on purpose of the check below: the comparison covers all 256 counters, so
    // the view has to write the empty ones as zero too.
    int hist[256];
    HistogramRequest req{{hist, nullptr, nullptr}, 30, 10};
    // This command answers 0 although it fills the counters, unlike command 1 below, so its result
    // does not tell success.
    EXPECT_EQ(v.ViewProc(2, &req, 0), 0);
    int expect[256] = {};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) ++expect[img.At(x, y)];
    EXPECT_EQ(0, std::memcmp(hist, expect, sizeof expect));
    uint32_t statsHist[256];
    EXPECT_EQ(v.ViewProc(1, statsHist, 1), 1);
    EXPECT_EQ(v.ViewProc(99, statsHist, 1), 0);
}

TEST(RasterDraw, LinkedViewsShareTheFirstLevelPass) {
    // Two bands of one pixel-interleaved file: band 1 at offset 0, band 2 at offset 1.
    TempDir dir;
    const int w = 300, h = 260;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 2);
    for (int i = 0; i < w * h; ++i) {
        // The two bands differ at every pixel, since equality would need twice a whole number to
        // be 255 or 155. A read from the wrong band therefore shows wherever it is sampled.
        px[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(i % 200);
        px[static_cast<size_t>(i) * 2 + 1] = static_cast<uint8_t>(255 - i % 100);
    }
    const std::string path = dir.File("two.raw");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    auto o1 = Opts(w, h, 0);
    o1.aiRawPixelStride[0] = 2;
    o1.aiRawRowStride[0] = 2 * w;
    auto o2 = o1;
    o2.ai64RawOffset[0] = 1;
    CViewRaster first, second;
    ASSERT_EQ(first.Create(path.c_str(), &o1), 1);
    ASSERT_EQ(second.Create(path.c_str(), &o2), 1);
    // The link has to be set before the first view is prepared, because that pass also fills level
    // 1 of the second. The flag is checked before the second view's own PrepareImage, so it can
    // only come from the first.
    first.SetLink(&second, nullptr);
    ASSERT_EQ(first.PrepareImage(nullptr, nullptr), 1);
    ASSERT_EQ(second.GetRasterData()->GetConstScaleLayer(0)->m_filledElsewhere, 1);
    ASSERT_EQ(second.PrepareImage(nullptr, nullptr), 1);
    second.ActiveView(1);
    std::vector<uint8_t> dib(static_cast<size_t>(w) * h * 3);
    second.DrawRect(nullptr, dib.data(), w * 3, 0, 0, 0, 0, w, h, 1.0, 0, 1, 0);
    for (int i = 0; i < w * h; i += 97) ASSERT_EQ(dib[static_cast<size_t>(i) * 3], px[static_cast<size_t>(i) * 2 + 1]) << i;
    // Its level 2 was built from the shared level 1.
    const auto* l2 = second.GetRasterData()->GetConstScaleLayer(1);
    // The odd bytes belong to band 2: 255 + 254 + 255 + 254 = 1018, and 1018 >> 2 = 254.
    const int m = (px[1] + px[3] + px[2 * w + 1] + px[2 * w + 3]) >> 2;
    EXPECT_EQ(l2->Pixel(0, 0), m);
}

// A paint at a window offset, from a scroll position, at scales between levels and at a
// level's own, with each flip: every painted pixel is the brightness table's value of the
// plain pyramid's byte in all three colours, and nothing outside the painted rectangle moves.
TEST(RasterDraw, PaintEqualsThePlainPyramidThroughTheTable) {
    TempDir dir;
    const int w = 1301, h = 917;
    plainpyr::Level first;
    first.w = w;
    first.h = h;
    first.px.resize(static_cast<size_t>(w) * h);
    // Scattered but repeatable bytes, starting 0, 239, 222, so a paint that is off by one pixel
    // does not pass as it might on a smooth picture. Bits 11 to 18 are used, which are the same
    // for a 32-bit and a 64-bit size_t.
    for (size_t i = 0; i < first.px.size(); ++i) first.px[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
    const std::string path = dir.File("img.raw");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(first.px.data()), static_cast<std::streamsize>(first.px.size()));
    auto o = Opts(w, h, 0);
    o.iStretchMode = 4;
    o.dLower = 0;
    o.dUpper = 255;
    CViewRaster v;
    ASSERT_EQ(v.Create(path.c_str(), &o), 1);
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    v.ActiveView(1);
    BrightnessBlock table{};
    // Multiplying by the odd 7 gives each of the 256 bytes its own table value, so a wrong source
    // byte cannot hide behind the table: 0 becomes 3, 36 becomes 255 and 37 wraps to 6.
    for (int i = 0; i < 256; ++i) table.table[i] = static_cast<unsigned char>((i * 7 + 3) & 255);
    ASSERT_EQ(v.ViewProc(0, &table, 0), 1);
    const auto levels = plainpyr::Build(first, v.GetRasterData()->LevelCount());
    // The buffer is larger than the window on all four sides, to catch writes outside it. Rows
    // take 740 * 3 + 4 = 2224 bytes, so code that works out the row length from a width goes
    // wrong.
    const int dw = 740, dh = 430, dx = 3, dy = 2, ww = 700, wh = 400, rowBytes = dw * 3 + 4;
    int flipped = 0;  // bit 0 vertical, bit 1 horizontal
    for (int flips = 0; flips < 4; ++flips) {
        // The invert calls toggle, so only the bits that differ from the current state are sent.
        // Going from 1 to 2 differs in both bits and calls both.
        if ((flips ^ flipped) & 1) v.InvertImageVert(0);
        if ((flips ^ flipped) & 2) v.InvertImageHorz(0);
        flipped = flips;
        for (double s : {1.0, 1.5, 2.0, 3.0})
            for (int at = 0; at < 2; ++at) {
                // The second start asks for 25 columns past the right edge: 626 at scale 1 and 192
                // at 1.5. At scales 2 and 3 the image is narrower than the window and the start
                // turns negative, -25 and -242.
                const int sx = at ? static_cast<int>(w / s) - ww + 25 : 0, sy = at ? 17 : 0;
                std::vector<uint8_t> dib(static_cast<size_t>(rowBytes) * dh, 0xEE);
                v.DrawRect(nullptr, dib.data() + dy * rowBytes + dx * 3, rowBytes, 0, 0, sx, sy, ww, wh, s, 0, 1, 0);
                // The painted size depends on the scaled image and not on the scroll position: at
                // scale 3 it is 433 by 305, and the rest of the window must keep its 0xEE.
                const int vw = std::min(ww, static_cast<int>(w / s)), vh = std::min(wh, static_cast<int>(h / s));
                std::vector<uint8_t> bytes(static_cast<size_t>(vw) * vh);
                plainpyr::ViewData(levels, bytes.data(), vw, sx, sy, vw, vh, s, 1, false, flips & 1, flips & 2);
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x) {
                        const bool in = x >= dx && x < dx + vw && y >= dy && y < dy + vh;
                        const int want = in ? table.table[bytes[static_cast<size_t>(y - dy) * vw + (x - dx)]] : 0xEE;
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(dib[static_cast<size_t>(y) * rowBytes + x * 3 + c], want)
                                << "scale " << s << " flips " << flips << " at " << sx << "," << sy << ": " << x << "," << y;
                    }
            }
    }
}
