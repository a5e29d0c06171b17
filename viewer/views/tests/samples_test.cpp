// Real products read by the raster view, checked against GDAL's reading of the same files:
// an SRTM tile opened directly (big-endian int16 with voids), and complex GeoTIFF samples
// written raw by GDAL's translate and read as amplitude, phase, real and imaginary part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "RawRaster.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewRaster.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <gdal_utils.h>
#include "Needs.h"

namespace {

CreateViewStruct RawOptions(int w, int h, int type, int pixelBytes, unsigned options, int mode) {
    return RawRasterOptions(w, h, type, pixelBytes, options, mode);
}

// Goes through the text form the view gives for a pixel. std::stod reads the leading number and
// ignores what follows it, and throws when the text does not begin with a number, which ends the
// test as a failure.
double ViewValue(CViewRaster& v, int x, int y) {
    char t[64];
    v.GetValue(t, sizeof t, x, y);
    return std::stod(t);
}

}  // namespace

// GDAL and the view each open the tile on their own. The reference statistics are worked out first
// from GDAL's pixels, then the view's statistics and single values are held against them.
TEST(RealInput, SrtmTileStatisticsAndValuesAgainstGdal) {
    const std::string path = SamplePath("srtm_hgt/N43E007.hgt");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    // The fixed size matters further down: the points table uses 1200 as the last column and row.
    ASSERT_EQ(w, 1201);
    ASSERT_EQ(h, 1201);
    // The cast comes before the multiplication so that the product is formed in size_t, not int.
    std::vector<int16_t> ref(static_cast<size_t>(w) * h);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, ref.data(), w, h, GDT_Int16, 0, 0), CE_None);
    GDALClose(ds);
    // The display statistics leave the voids (-32768, the tile's no-data value) out.
    double mn = 1e300, mx = -1e300, sum = 0, sum2 = 0;
    size_t n = 0;
    for (int16_t v : ref)
        if (v != -32768) {
            // The explicit double is needed because the accumulator is a double and v an int16_t,
            // so the template argument cannot be deduced.
            mn = std::min<double>(mn, v);
            mx = std::max<double>(mx, v);
            sum += v;
            ++n;
        }
    // Needs at least one void in the tile. Without one, the statistics would come out the same
    // whether or not the view left voids out.
    ASSERT_LT(n, ref.size()) << "the tile has voids";
    const double mean = sum / n;
    // A second pass, since the deviations need the finished mean. Dividing by n, not n - 1, gives
    // the deviation of the whole population.
    for (int16_t v : ref)
        if (v != -32768) sum2 += (v - mean) * (v - mean);
    const double sd = std::sqrt(sum2 / n);

    auto o = RawOptions(w, h, 4, 2, 0x200 | 0x100 | 0x8, 1);
    CViewRaster view;
    ASSERT_EQ(view.Create(path.c_str(), &o), 1);
    ASSERT_EQ(view.PrepareImage(nullptr, nullptr), 1);
    // The extremes are int16 values, which a double holds exactly, so they are compared for
    // equality. Mean and deviation may differ in rounding with the way of summing and get a
    // relative tolerance; the added 1e-9 keeps the mean's above zero for a mean of 0.
    EXPECT_EQ(view.Min(1), mn);
    EXPECT_EQ(view.Max(1), mx);
    EXPECT_NEAR(view.Mean(1), mean, 1e-6 * std::fabs(mean) + 1e-9);
    EXPECT_NEAR(view.StDev(1), sd, 1e-6 * sd);
    // Column first, then row: the four corners, the centre and two points off the symmetry axes,
    // where swapped coordinates would show. {17, 944} is compared with ref[944 * 1201 + 17] =
    // ref[1133761].
    const int points[][2] = {{0, 0}, {1200, 0}, {0, 1200}, {1200, 1200}, {600, 600}, {17, 944}, {1033, 5}};
    for (const auto& p : points)
        EXPECT_EQ(ViewValue(view, p[0], p[1]), ref[static_cast<size_t>(p[1]) * w + p[0]]) << p[0] << "," << p[1];
    // A void, if the tile has one, reads as its stored value.
    for (size_t i = 0; i < ref.size(); ++i)
        if (ref[i] == -32768) {
            // The remainder is the column and the quotient the row: index 1201 is column 0 of row
            // 1. The first void found is enough.
            EXPECT_EQ(ViewValue(view, static_cast<int>(i % w), static_cast<int>(i / w)), -32768);
            break;
        }
}

TEST(RealInput, ComplexSamplesWrittenRawAgainstGdal) {
    struct Case {
        const char* name;
        int type, bytes;
        GDALDataType gdalType;
    };
    // Both samples are read by GDAL as pairs of doubles, so one reference layout serves both. The
    // byte counts are for a whole complex pixel: two 16-bit parts make 4, two 32-bit parts make 8.
    const Case cases[] = {{"geotiff/cint16.tif", 14, 4, GDT_CFloat64}, {"geotiff/cfloat32.tif", 9, 8, GDT_CFloat64}};
    GDALAllRegister();
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SamplePath(c.name);
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
        GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
        // Two doubles for each pixel, the real part at 2 * i and the imaginary part at 2 * i + 1.
        std::vector<double> ref(static_cast<size_t>(w) * h * 2);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, ref.data(), w, h, c.gdalType, 0, 0), CE_None);
        // MFF: a header file and one raw band file, little-endian, rows one after another.
        const std::string stem = std::filesystem::path(c.name).stem().string();
        const std::string header = dir.File(stem + ".hdr");
        char* argv[] = {const_cast<char*>("-of"), const_cast<char*>("MFF"), nullptr};
        GDALTranslateOptions* to = GDALTranslateOptionsNew(argv, nullptr);
        GDALDatasetH out = GDALTranslate(header.c_str(), ds, to, nullptr);
        GDALTranslateOptionsFree(to);
        ASSERT_NE(out, nullptr);
        // Closing the output makes GDAL write out what it still holds, so this must come before
        // the band file is searched for and measured.
        GDALClose(out);
        GDALClose(ds);
        // The band file is known by its extension: ".x00" would match, with four characters and
        // '0' at index 2, while ".hdr" does not. The length is tested before the index is used,
        // and the stem keeps the two samples apart in the shared directory.
        std::string raw;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().stem() == stem && e.path().extension().string().size() == 4 &&
                e.path().extension().string()[2] == '0')
                raw = e.path().string();
        ASSERT_FALSE(raw.empty());
        // An exact size shows that the file has no header or padding, so the view can read it as
        // plain rows.
        ASSERT_EQ(std::filesystem::file_size(raw), static_cast<uintmax_t>(w) * h * c.bytes);
        const struct {
            unsigned option;
            int part;  // 0 amplitude, 1 phase, 2 real, 3 imaginary
        } parts[] = {{0, 0}, {0x1, 1}, {0x2, 2}, {0x4, 3}};
        for (const auto& p : parts) {
            auto o = RawOptions(w, h, c.type, c.bytes, 0x8 | p.option, 1);
            CViewRaster view;
            ASSERT_EQ(view.Create(raw.c_str(), &o), 1);
            // About eight rows and columns are sampled: a height of 100 gives step 14 and rows 0,
            // 14 up to 98. The lower bound of 1 keeps the loop moving when the image has fewer
            // than 7 rows.
            for (int y = 0; y < h; y += std::max(1, h / 7))
                for (int x = 0; x < w; x += std::max(1, w / 7)) {
                    const double re = ref[(static_cast<size_t>(y) * w + x) * 2], im = ref[(static_cast<size_t>(y) * w + x) * 2 + 1];
                    double expect = std::hypot(re, im);
                    if (p.part == 1) {
                        // atan2 gives -pi to pi, while the view's phase is expected from 0 to 2
                        // pi: re = 0, im = -1 gives -pi/2, which becomes 3 pi/2.
                        expect = std::atan2(im, re);
                        if (expect < 0) expect += 2 * M_PI;
                    } else if (p.part == 2) {
                        expect = re;
                    } else if (p.part == 3) {
                        expect = im;
                    }
                    // The tolerance is absolute near zero and relative for large values: 1e-5 at
                    // 0, about 0.01 at 1000.
                    EXPECT_NEAR(ViewValue(view, x, y), expect, 1e-5 * (1 + std::fabs(expect))) << x << "," << y << " part " << p.part;
                }
        }
    }
}
#else
TEST(RealInput, SkippedWithoutGdal) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build"); }
#endif
