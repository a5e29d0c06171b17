// The view interface's defaults and lock, and the single-band raster view over small raw
// files: statistics and stretch, drawing into a 24-bit buffer, pixel values, the display
// transform and writing back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "RawRaster.h"
#include "ResourceStrings.h"
#include "TempDir.h"
#include "ViewRaster.h"
#include "ViewVirtual.h"

namespace {

// Supplies just enough overrides to create an object, so that calls to the other methods reach the
// defaults of CViewVirtual.
class BareView : public CViewVirtual {
public:
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return "bare"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 2; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    // Lets a test see whether the lock object exists yet, which the public interface does not
    // tell.
    bool HasLock() const { return m_lock != nullptr; }
    // PrepareImage sets no size here, so a test that needs one must call this first.
    void SetSize(int w, int h) {
        m_width = w;
        m_height = h;
    }
};

// Longitude runs from 170 at column 0 to -170 (190) at the last column; latitude 10 - row / 10.
class GeoView : public BareView {
public:
    int FileToMap(SPoint& p, int channel, bool) override {
        // Only channel 0 has a map position, which gives the bounding-box test a failing case.
        if (channel) return 0;
        // Needs a width of at least 2, since the divisor is the width less one.
        double lon = 170 + 20 * p.x / (ImageWidth() - 1);
        // Exactly 180 stays positive. With 21 columns, column 10 is at 180, column 11 wraps to
        // -179 and column 20 to -170.
        if (lon > 180) lon -= 360;
        p = {lon, 10 - p.y / 10};
        return 1;
    }
};

std::string WriteFile(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string p = dir.File(name);
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
}

CreateViewStruct Options(int w, int h, int type, int pixelBytes, unsigned options, int mode = 1) {
    return RawRasterOptions(w, h, type, pixelBytes, options, mode);
}

// Copies the elements as they lie in memory, so the file gets the byte order of the machine
// running the test. T must be a plain type that can be copied byte by byte.
template <class T>
std::vector<uint8_t> Bytes(const std::vector<T>& v) {
    std::vector<uint8_t> b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// The buffer is filled with x and has no terminator of its own, so turning it into a string relies
// on GetValue ending the text. A len above 64 would overrun it.
std::string Value(CViewRaster& v, int x, int y, int len = 64) {
    char t[64];
    std::memset(t, 'x', sizeof t);
    v.GetValue(t, len, x, y);
    return t;
}

// 24-bit picture of a whole view at scale s.
std::vector<uint8_t> Draw(CViewRaster& v, int w, int h, double s, int srcX = 0, int srcY = 0) {
    // The width and height count drawn pixels, not file pixels: at scale 0.5 a caller passes twice
    // the image size to get all of it.
    std::vector<uint8_t> dib(static_cast<size_t>(w) * h * 3, 0xEE);
    v.DrawRect(nullptr, dib.data(), w * 3, 0, 0, srcX, srcY, w, h, s, 0, 1, 0);
    return dib;
}

}  // namespace

TEST(ViewInterface, DefaultsOfAViewThatOverridesNothingOptional) {
    BareView v;
    EXPECT_EQ(v.Min(1), 0.0);
    EXPECT_EQ(v.StDev(1), 0.0);
    EXPECT_EQ(v.GetPseudoMax(1), 0.0);
    EXPECT_STREQ(v.GetFileName(1), "");
    EXPECT_EQ(v.GetStringTypeData(1).GetLength(), 0);
    // Starts non-empty so that the check proves the default GetValue writes an empty text.
    char text[8] = "abc";
    v.GetValue(text, 8, 0, 0);
    EXPECT_STREQ(text, "");
    SPoint p{3, 4};
    EXPECT_EQ(v.ImageToMap(p, 0), 0);
    EXPECT_EQ(v.MapToFile(p, 0, true), 0);
    EXPECT_EQ(v.GetOffsetStep(), 1);
    EXPECT_EQ(v.GetScale(), 1.0);
    int fv, fh;
    double sx, sy, a;
    // The call reports that there is no transform but still fills in neutral values, so a caller
    // that ignores the result gets a scale of 1.
    EXPECT_EQ(v.GetAffineData(fv, fh, sx, sy, a), 0);
    EXPECT_EQ(sx, 1.0);
}

TEST(ViewInterface, LockIsReentrantAndSeenByOtherThreads) {
    g_iSetTypeApp(2);  // no message boxes
    BareView v;
    EXPECT_EQ(v.IsViewerFree(), 1);
    // Asking whether the view is free must not create the lock; that is left to the first
    // LockViewer.
    EXPECT_FALSE(v.HasLock());
    EXPECT_EQ(v.LockViewer(), 1);
    EXPECT_EQ(v.IsViewerFree(), 1);  // the owner passes
    int other = -1;
    // The thread is joined at once, so the main thread still holds the lock while the other one
    // asks, and the result can be read without a race.
    std::thread([&] { other = v.IsViewerFree(); }).join();
    EXPECT_EQ(other, 0);
    // One unlock matches the one LockViewer. If the owner's IsViewerFree call above had left a
    // second hold behind, the next thread would still see the view as taken.
    v.UnLockViewer();
    std::thread([&] { other = v.IsViewerFree(); }).join();
    EXPECT_EQ(other, 1);
    // The setting is global, so it is put back for the tests that run afterwards.
    g_iSetTypeApp(0);
}

TEST(ViewInterface, BoundingBoxAcrossTheDateLine) {
    GeoView v;
    // Gives longitudes 170 to 190 and latitudes 10 down to 9 at row 10.
    v.SetSize(21, 11);
    SPoint mn, mx;
    EXPECT_EQ(v.GetMinMaxGeoCoord(mn, mx, 1, false), 0);
    ASSERT_EQ(v.GetMinMaxGeoCoord(mn, mx, 0, false), 1);
    // The west edge is numerically greater than the east edge, and that is how a box across the
    // date line is reported. A plain minimum and maximum over the wrapped values would span almost
    // the whole globe.
    EXPECT_DOUBLE_EQ(mn.x, 170);
    EXPECT_DOUBLE_EQ(mx.x, -170);
    EXPECT_DOUBLE_EQ(mn.y, 9);
    EXPECT_DOUBLE_EQ(mx.y, 10);
}

TEST(StretchModes, LimitsGainAndCopy) {
    uint32_t hist[256] = {};
    // 1000 pixels: 950 in bin 10, the rest in bin 250.
    hist[10] = 950;
    hist[250] = 50;
    PseudoLimits l;
    // The last argument names a histogram bin to leave out; -1 leaves out none.
    GetPseudoMinMax(l, 0, 3, 100, 10, 0, hist, 0, 2550, 1000, 100, 0, 0, 0, -1);
    EXPECT_DOUBLE_EQ(l.pseudoMin, 0);
    // Bin 10 alone reaches 95 % of the 1000 pixels. The limit is its upper edge, so 11 bins of
    // width 10 give 110.
    EXPECT_DOUBLE_EQ(l.pseudoMax, 11 * 2550 / 255.0);
    // The background bin left out: 95 % of the 50 others is reached only at bin 250.
    GetPseudoMinMax(l, 0, 3, 100, 10, 0, hist, 0, 2550, 1000, 100, 0, 0, 0, 10);
    // The limit is the full maximum of 2550, not bin 250's upper edge of 2510.
    EXPECT_DOUBLE_EQ(l.pseudoMax, 2550);
    // Byte data in this mode ignores the measured range of 3 to 200 and keeps 0 to 255. The gain
    // is then exactly 1 and the bytes can be copied unchanged.
    GetPseudoMinMax(l, 1, 1, 10, 10, 0, hist, 3, 200, 50, 10, 0, 0, 0, -1);
    EXPECT_EQ(l.pseudoMin, 0);
    EXPECT_EQ(l.pseudoMax, 255);
    EXPECT_EQ(l.gain, 1.0);
    EXPECT_EQ(l.directCopy, 1);
    // The limits are the mean plus and minus two deviations, cut to the data range. The second
    // case would run from -60 to 260 and is held to 0 to 200.
    const struct {
        double mean, sd, lo, hi;
    } two[] = {{100, 5, 90, 110}, {100, 80, 0, 200}};
    for (const auto& c : two) {
        GetPseudoMinMax(l, 2, 4, 10, 10, 0, hist, 0, 200, c.mean, c.sd, 0, 0, 0, -1);
        EXPECT_DOUBLE_EQ(l.pseudoMin, c.lo);
        EXPECT_DOUBLE_EQ(l.pseudoMax, c.hi);
        EXPECT_EQ(l.k, 2);
    }
    // Here the factor comes from the caller: 100 less 1.5 times 10 gives 85.
    GetPseudoMinMax(l, 3, 4, 10, 10, 0, hist, 0, 200, 100, 10, 0, 0, 1.5, -1);
    EXPECT_DOUBLE_EQ(l.pseudoMin, 85);
    EXPECT_DOUBLE_EQ(l.k, 1.5);
    // This mode takes both limits as given, even -7, which lies below the data minimum of 0. The
    // gain is 255 over their distance of 16.
    GetPseudoMinMax(l, 4, 4, 10, 10, 0, hist, 0, 200, 100, 10, -7, 9, 0, -1);
    EXPECT_DOUBLE_EQ(l.pseudoMin, -7);
    EXPECT_DOUBLE_EQ(l.gain, 255.0 / 16);
    // A phase view shows 0 .. 2 pi whatever the mode.
    GetPseudoMinMax(l, 2, 9, 10, 10, 1, hist, 0, 200, 100, 10, 0, 0, 0, -1);
    // The measured range, mean and deviation are ignored once the phase flag is set, and the gain
    // becomes 255 divided by 2 pi.
    EXPECT_DOUBLE_EQ(l.pseudoMax, 6.283185307179586);
    EXPECT_DOUBLE_EQ(l.gain, 40.58451048843331);
    // Unsigned 16-bit at gain 1 from 100 is stretched, not byte-copied.
    GetPseudoMinMax(l, 4, 3, 10, 10, 0, hist, 0, 500, 100, 10, 100, 355, 0, -1);
    // Limits 100 and 355 are 255 apart, which gives gain 1, but a copy would neither subtract the
    // lower limit nor narrow the two-byte values.
    EXPECT_EQ(l.directCopy, 0);
}

TEST(RasterView, StatisticsAndStretchedPictureOfEveryRealType) {
    TempDir dir;
    const int w = 16, h = 6;
    struct Case {
        int type, size;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {7, 4}, {8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * c.size);
        std::vector<double> values(static_cast<size_t>(w) * h);
        for (int i = 0; i < w * h; ++i) {
            // Signed and floating types run from -40 to 55, the unsigned ones from 0 to 190, so
            // the values fit even the one-byte types without wrapping.
            const double v = (c.type == 2 || c.type == 4 || c.type == 6 || c.type >= 7) ? i - 40 : i * 2;
            values[i] = v;
            uint8_t* p = bytes.data() + static_cast<size_t>(i) * c.size;
            switch (c.type) {
                case 1: *p = static_cast<uint8_t>(v); break;
                case 2: *reinterpret_cast<int8_t*>(p) = static_cast<int8_t>(v); break;
                case 3: { uint16_t t = static_cast<uint16_t>(v); std::memcpy(p, &t, 2); } break;
                case 4: { int16_t t = static_cast<int16_t>(v); std::memcpy(p, &t, 2); } break;
                case 5: { uint32_t t = static_cast<uint32_t>(v); std::memcpy(p, &t, 4); } break;
                case 6: { int32_t t = static_cast<int32_t>(v); std::memcpy(p, &t, 4); } break;
                case 7: { float t = static_cast<float>(v); std::memcpy(p, &t, 4); } break;
                case 8: std::memcpy(p, &v, 8); break;
            }
        }
        const std::string path = WriteFile(dir, "t" + std::to_string(c.type) + ".raw", bytes);
        // Every type is tried with the pyramid and, through 0x8, without it. Both must give the
        // same statistics and the same picture.
        for (unsigned extra : {0u, 0x8u}) {
            auto o = Options(w, h, c.type, c.size, 0x100 | extra, 1);
            CViewRaster v;
            ASSERT_EQ(v.Create(path.c_str(), &o), 1);
            ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
            const double mn = *std::min_element(values.begin(), values.end());
            const double mx = *std::max_element(values.begin(), values.end());
            EXPECT_DOUBLE_EQ(v.Min(1), mn);
            EXPECT_DOUBLE_EQ(v.Max(1), mx);
            // Unsigned bytes keep the full range 0 to 255 and are shown unchanged; every other
            // type is stretched between its own minimum and maximum.
            const double lo = c.type == 1 ? 0 : mn, hi = c.type == 1 ? 255 : mx;
            EXPECT_DOUBLE_EQ(v.GetPseudoMin(1), lo);
            EXPECT_DOUBLE_EQ(v.GetPseudoMax(1), hi);
            v.ActiveView(1);
            const auto dib = Draw(v, w, h, 1.0);
            const double gain = 255.0 / (hi - lo);
            for (int i = 0; i < w * h; ++i) {
                // The fraction is dropped, not rounded. For signed data the gain is 255 / 95, so
                // the value 0 lies 40 above the minimum and gives 107.37, drawn as 107.
                const int expect = std::clamp(static_cast<int>((values[i] - lo) * gain), 0, 255);
                ASSERT_EQ(dib[static_cast<size_t>(i) * 3], expect) << "pixel " << i << " options " << extra;
                ASSERT_EQ(dib[static_cast<size_t>(i) * 3 + 2], expect);
            }
            // The 0x1000 bit is expected only in the run that uses the pyramid.
            EXPECT_EQ(v.GetInfoEx() & 0x1000, extra ? 0 : 0x1000);
        }
    }
}

TEST(RasterView, NoPyramidMakesNoCacheFile) {
    TempDir dir;
    std::vector<uint8_t> img(40 * 30, 9);
    const std::string path = WriteFile(dir, "np.raw", img);
    auto o = Options(40, 30, 1, 1, 0x8 | 0x10 | 0x100);
    CViewRaster v;
    ASSERT_EQ(v.Create(path.c_str(), &o), 1);
    EXPECT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    // The cache file carries the image's name with the extension tmp, in the same folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("np.tmp")));
    auto o2 = Options(40, 30, 1, 1, 0x10);
    {
        // The inner scope destroys this view before the check below, so with option 0x10 the cache
        // file has to outlast its view.
        CViewRaster kept;
        ASSERT_EQ(kept.Create(path.c_str(), &o2), 1);
        ASSERT_EQ(kept.PrepareImage(nullptr, nullptr), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("np.tmp")));
}

TEST(RasterView, HistogramCountsTheDisplayBytesItsTablesIndex) {
    // Speckle: exponential intensities with a long tail, so the automatic stretch ends far below
    // the maximum and the raw-range histogram piles into its first bins.
    TempDir dir;
    const int w = 64, h = 48;
    const std::string path = WriteFile(dir, "speckle.raw", Bytes(SpeckleIntensities(size_t{w} * h, 100, 12345)));
    for (const unsigned extra : {0x8u, 0u}) {
        SCOPED_TRACE(extra ? "no pyramid" : "pyramid");
        auto o = Options(w, h, 7, 4, 0x100 | extra, 0);
        CViewRaster v;
        ASSERT_EQ(v.Create(path.c_str(), &o), 1);
        ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
        // Guards the test itself: if the stretch reached the maximum, a histogram over the raw
        // range and one over the display bytes could agree by accident.
        ASSERT_LT(v.GetPseudoMax(1), v.Max(1));
        v.ActiveView(1);
        const auto dib = Draw(v, w, h, 1.0);
        // Counts the blue byte of each drawn pixel. The whole image is drawn at scale 1, so each
        // of the 3072 pixels is counted once.
        uint32_t shown[256] = {};
        for (size_t i = 0; i < dib.size(); i += 3) ++shown[dib[i]];
        uint32_t hist[256];
        // The same selector that returns a histogram must describe the stretched bytes, since
        // these are what the brightness table is indexed with.
        ASSERT_EQ(v.ViewProc(1, hist, 1), 1);
        for (int b = 0; b < 256; ++b) ASSERT_EQ(hist[b], shown[b]) << "bin " << b;
    }
}

TEST(RasterView, LayoutOutsideTheFileIsRefused) {
    TempDir dir;
    std::vector<uint8_t> img(100, 1);
    const std::string path = WriteFile(dir, "small.raw", img);
    // The layout needs 400 bytes and the file has 100. Create has to refuse it before any pixel is
    // read.
    auto o = Options(20, 20, 1, 1, 0x8);
    CViewRaster v;
    EXPECT_EQ(v.Create(path.c_str(), &o), 0);
}

TEST(RasterView, ComplexValuesAndByteOrder) {
    TempDir dir;
    // One complex int16 pixel (3, 4) and one big-endian uint16 0x0102.
    const std::string c = WriteFile(dir, "c.raw", Bytes(std::vector<int16_t>{3, 4}));
    // With no part selected the text shows the magnitude, which is 5 for (3, 4); 0x2 selects the
    // real part and 0x4 the imaginary part.
    const struct {
        unsigned options;
        const char* text;
    } parts[] = {{0, "5"}, {0x2, "3"}, {0x4, "4"}};
    for (const auto& p : parts) {
        auto o = Options(1, 1, 14, 4, 0x8 | p.options);
        CViewRaster v;
        ASSERT_EQ(v.Create(c.c_str(), &o), 1);
        EXPECT_EQ(Value(v, 0, 0), p.text) << p.options;
        double re = -1, im = -1;
        // Returns both parts whichever one the options select for display.
        v.GetComplexValue(re, im, 0, 0);
        EXPECT_EQ(re, 3);
        EXPECT_EQ(im, 4);
    }
    {
        auto o = Options(1, 1, 14, 4, 0x8 | 0x1);
        CViewRaster v;
        ASSERT_EQ(v.Create(c.c_str(), &o), 1);
        // Option 0x1 shows the phase, about 0.9273 here. The value comes back through text, so it
        // is compared with a tolerance.
        EXPECT_NEAR(std::stod(Value(v, 0, 0)), std::atan2(4.0, 3.0), 1e-5);
    }
    const std::string be = WriteFile(dir, "be.raw", {0x01, 0x02});
    auto o = Options(1, 1, 3, 2, 0x8 | 0x200);
    CViewRaster v;
    ASSERT_EQ(v.Create(be.c_str(), &o), 1);
    // Read as big-endian the two bytes give 258; in little-endian order they would give 513.
    EXPECT_EQ(Value(v, 0, 0), "258");
    // A position outside the image reads as 0 and is not reported as an error, so the text alone
    // cannot tell it from a pixel of value 0.
    EXPECT_EQ(Value(v, -1, 0), "0");
    EXPECT_EQ(Value(v, 0, 1), "0");
    // A short buffer is cut and always terminated.
    EXPECT_EQ(Value(v, 0, 0, 2), "2");
}

TEST(RasterView, BrightnessTablePaletteAndMagnification) {
    TempDir dir;
    const int w = 8, h = 4;
    std::vector<uint8_t> img(w * h);
    for (int i = 0; i < w * h; ++i) img[i] = static_cast<uint8_t>(i * 8);
    const std::string path = WriteFile(dir, "b.raw", img);
    auto o = Options(w, h, 1, 1, 0);
    CViewRaster v;
    ASSERT_EQ(v.Create(path.c_str(), &o), 1);
    ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
    v.ActiveView(1);
    BrightnessBlock b;
    // The block is fetched before it is changed, so its other fields go back as they were.
    ASSERT_EQ(v.ViewProc(0, &b, 1), 1);
    for (int i = 0; i < 256; ++i) b.table[i] = static_cast<unsigned char>(255 - i);
    ASSERT_EQ(v.ViewProc(0, &b, 0), 1);
    EXPECT_EQ(v.IsRedrawRequired(), 1);
    auto dib = Draw(v, w, h, 1.0);
    // Pixel 5 holds 40, and the inverted table turns it into 215.
    EXPECT_EQ(dib[5 * 3], 255 - 40);
    EXPECT_EQ(v.IsRedrawRequired(), 0);
    PaletteBlock p;
    ASSERT_EQ(v.ViewProc(3, &p, 1), 1);
    // Even and odd entries differ, which reveals the index used. Pixel 0 holds 0 and must take the
    // even entry 0x302010. Had it first gone through the inverted table, it would be 255 and take
    // the odd entry 0x312213.
    for (int i = 0; i < 256; ++i) p.palette[i] = 0x00010203u * (i & 1) + 0x00302010u;  // 0x00BBGGRR
    ASSERT_EQ(v.ViewProc(3, &p, 0), 1);
    EXPECT_EQ(v.GetInfoEx() & 0x100, 0x100);
    dib = Draw(v, w, h, 1.0);
    EXPECT_EQ(dib[0], 0x30);  // blue
    EXPECT_EQ(dib[1], 0x20);
    EXPECT_EQ(dib[2], 0x10);  // red
    // Back to grey with the identity table; scale 0.5 repeats each pixel twice.
    for (int i = 0; i < 256; ++i) b.table[i] = static_cast<unsigned char>(i);
    // Setting a brightness table also ends the palette display; without that the comparison below
    // would see palette colours.
    v.ViewProc(0, &b, 0);
    dib = Draw(v, 2 * w, 2 * h, 0.5);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x) ASSERT_EQ(dib[(static_cast<size_t>(y) * 2 * w + x) * 3], img[(y / 2) * w + x / 2]);
}

TEST(RasterView, PyramidAndDirectReadGiveOnePictureAtScaleOne) {
    TempDir dir;
    const int w = 300, h = 280;
    std::vector<uint16_t> img(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(x * 11 + y * 5);
    const std::string path = WriteFile(dir, "p.raw", Bytes(img));
    std::vector<uint8_t> pictures[2];
    // The two sets differ only in 0x8, which turns the pyramid off.
    const unsigned opts[2] = {0x100, 0x108};
    for (int k = 0; k < 2; ++k) {
        auto o = Options(w, h, 3, 2, opts[k], 2);
        CViewRaster v;
        ASSERT_EQ(v.Create(path.c_str(), &o), 1);
        ASSERT_EQ(v.PrepareImage(nullptr, nullptr), 1);
        v.ActiveView(1);
        // The window ends at column 237 and row 251, inside the image, and starts at an odd
        // offset, so a reader that snaps to even or block positions would differ.
        pictures[k] = Draw(v, 200, 150, 1.0, 37, 101);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(RasterView, RotationByNinetyDegreesReadsThePixelUnderTheCursor) {
    TempDir dir;
    const int w = 7, h = 5;
    std::vector<uint8_t> img(w * h);
    for (int i = 0; i < w * h; ++i) img[i] = static_cast<uint8_t>(i);
    const std::string path = WriteFile(dir, "r.raw", img);
    auto o = Options(w, h, 1, 1, 0x8);
    CViewRaster v;
    ASSERT_EQ(v.Create(path.c_str(), &o), 1);
    // No flip, no scaling and no angle leave the transform inactive, even though the first
    // argument asks for it.
    v.SetAffineData(1, 0, 0, 1, 1, 0);
    EXPECT_EQ(v.IsAffineActive(), 0);
    // The angle is reduced to one turn, so 450 is kept as 90.
    v.SetAffineData(1, 0, 0, 1, 1, 450);
    ASSERT_EQ(v.IsAffineActive(), 1);
    int fv, fh;
    double sx, sy, a;
    v.GetAffineData(fv, fh, sx, sy, a);
    EXPECT_DOUBLE_EQ(a, 90);
    // A quarter turn swaps the sides: the 7 by 5 image is shown 5 wide and 7 high.
    EXPECT_EQ(v.AffineImageWidth(), h);
    EXPECT_EQ(v.AffineImageHeight(), w);
    // Image point (x, y) goes to (y, W - x), so pixel (x, y), the square from that corner,
    // shows as the pixel at (y, W - 1 - x).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SPoint p{double(x), double(y)};
            v.AffineDirect(p, 0);
            EXPECT_NEAR(p.x, y, 1e-9);
            EXPECT_NEAR(p.y, w - x, 1e-9);
            // File pixel (2, 1) holds 9 and is looked up at (1, 4). The corner point checked above
            // lands at (1, 5), one row further down, because a corner is not a pixel.
            EXPECT_EQ(Value(v, y, w - 1 - x), std::to_string(img[y * w + x]));
        }
}

TEST(RasterView, WritingBackOnlyIntoEightBitFiles) {
    TempDir dir;
    const std::string p8 = WriteFile(dir, "w8.raw", std::vector<uint8_t>(4 * 3, 0));
    const std::string p16 = WriteFile(dir, "w16.raw", std::vector<uint8_t>(4 * 3 * 2, 0x11));
    const uint8_t src[2] = {7, 9};
    {
        auto o = Options(4, 3, 1, 1, 0x8);
        CViewRaster v;
        ASSERT_EQ(v.Create(p8.c_str(), &o), 1);
        // Writes one row of two pixels at file position (1, 1), taken from the start of the source
        // buffer.
        EXPECT_EQ(v.SetFileData(const_cast<uint8_t*>(src), 2, 1, 1, 0, 0, 2, 1), 1);
        EXPECT_EQ(Value(v, 1, 1), "7");
        EXPECT_EQ(Value(v, 2, 1), "9");
        // The neighbour to the right keeps its 0, so the write stops at the given width.
        EXPECT_EQ(Value(v, 3, 1), "0");
    }
    auto o = Options(4, 3, 3, 2, 0x8);
    CViewRaster v;
    ASSERT_EQ(v.Create(p16.c_str(), &o), 1);
    // The 16-bit file is refused as a whole, and the read below shows that its bytes are still
    // 0x11.
    EXPECT_EQ(v.SetFileData(const_cast<uint8_t*>(src), 2, 1, 1, 0, 0, 2, 1), 0);
    EXPECT_EQ(Value(v, 1, 1), std::to_string(0x1111));
}

// The value under the cursor is the value of the pixel shown there, for each flip and quarter
// turn of the display transform: every pixel of a small image holds its own value, and each is
// looked up where the transform shows it (flips mirror the file, then the picture turns
// counter-clockwise: 90 degrees shows file column x on row W - 1 - x).
TEST(ViewRaster, ValueUnderTheCursorFollowsFlipsAndQuarterTurns) {
    TempDir dir;
    const int w = 7, h = 5;
    std::vector<uint8_t> img(static_cast<size_t>(w) * h);
    // Values run from 1 to 35, each used once. Zero is left out because a lookup outside the image
    // reads as 0 and could otherwise pass for a real pixel.
    for (int i = 0; i < w * h; ++i) img[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    const std::string path = WriteFile(dir, "unique.raw", img);
    auto o = Options(w, h, 1, 1, 0x8);
    CViewRaster v;
    ASSERT_EQ(v.Create(path.c_str(), &o), 1);
    for (int flipV = 0; flipV < 2; ++flipV)
        for (int flipH = 0; flipH < 2; ++flipH)
            for (int turn = 0; turn < 4; ++turn) {
                v.SetAffineData(1, flipV, flipH, 1, 1, 90.0 * turn);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // The flips are applied in file coordinates, before the turn; in the other
                        // order a flip combined with a quarter turn would mirror the wrong axis.
                        const int mx = flipH ? w - 1 - x : x, my = flipV ? h - 1 - y : y;
                        // One entry for each quarter turn. With a horizontal flip and one turn,
                        // file pixel (2, 1) becomes mx 4 and my 1 and is shown at (1, 2), where
                        // the value must be 10.
                        const int shown[4][2] = {{mx, my}, {my, w - 1 - mx}, {w - 1 - mx, h - 1 - my}, {h - 1 - my, mx}};
                        ASSERT_EQ(Value(v, shown[turn][0], shown[turn][1]), std::to_string(y * w + x + 1))
                            << "flips " << flipV << flipH << ", " << 90 * turn << " degrees, pixel " << x << "," << y;
                        double re = -1, im = -1;
                        v.GetComplexValue(re, im, shown[turn][0], shown[turn][1]);
                        // For a real band the value arrives as the real part, and it must follow
                        // the same transform as the text.
                        ASSERT_EQ(re, y * w + x + 1);
                    }
            }
}
