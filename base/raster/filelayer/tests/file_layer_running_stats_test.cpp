// Statistics stored at Close describe the pixels in the file, however the rows were written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "FileLayer.h"
#include "FileStatistics.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "TempDir.h"

namespace {

// Runs a set of write patterns over a small raster and checks the tags stored at Close against
// three references. Make builds pixels from a seed, a scenario writes them through WriteAndClose,
// and ReadStored fetches the tags once the layer is closed. The same final pixels are then written
// a second time, in order and counted once, and the two sets of tags must match byte for byte.
// Mean and deviation are also checked against a plain sum over the pixels in memory, and the main
// statistics tag against CalcStatistics run on the finished file.
constexpr DWORD kRowLayout = 1;
constexpr DWORD kAll = FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW;

// Pixels in memory, rows packed without padding, so row y starts at y * w * Bpp() bytes.
struct Raster {
    int w, h, type;
    std::vector<uint8_t> bytes;
    int Bpp() const { return GetSize(type); }
    uint8_t* Row(int y) { return bytes.data() + size_t(y) * w * Bpp(); }
};

// Stores one pixel; im is ignored for the float type. The cast to int16_t truncates toward zero,
// so values must stay within its range. memcpy is used because p is a byte pointer with no
// promised alignment.
void Put(uint8_t* p, int type, double re, double im) {
    if (type == RDP_FLOAT32) {
        const float v = static_cast<float>(re);
        std::memcpy(p, &v, 4);
    } else {  // RDP_CSINT16
        const int16_t v[2] = {static_cast<int16_t>(re), static_cast<int16_t>(im)};
        std::memcpy(p, v, 4);
    }
}

// The seed shifts the whole pattern, so rasters of different seeds have clearly different
// statistics. With seed 40.25, pixel (2, 3) gets re = 40.25 + 0.74 - 3.9 + 6 = 43.09 and im =
// 40.25 - 4 + 3 = 39.25, stored as (43, 39) in the integer type.
Raster Make(int w, int h, int type, double seed) {
    Raster r{w, h, type, std::vector<uint8_t>(size_t(w) * h * GetSize(type))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put(r.Row(y) + size_t(x) * r.Bpp(), type, seed + 0.37 * x - 1.3 * y + (x * y) % 7,
                seed - 2 * x + y);
    return r;
}

// Everything Close stores about the pixels.
struct Stored {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    std::vector<uint8_t> preview, previewEx;
};

Stored ReadStored(const std::string& path, int type) {
    Stored s;
    EXPECT_TRUE(GetTag(path.c_str(), 0, kRDPTagStats, sizeof s.stats, &s.stats));
    if (IsComplex(type)) {
        EXPECT_TRUE(GetTag(path.c_str(), 0, kRDPTagPhaseStats, sizeof s.phase, &s.phase));
        EXPECT_TRUE(GetTag(path.c_str(), 0, kRDPTagRealImagMinMax, sizeof s.reIm, &s.reIm));
    }
    s.preview.resize(IsComplex(type) ? sizeof(PreViewTagComplex) : sizeof(PreViewTag));
    EXPECT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreview, static_cast<int>(s.preview.size()),
                       s.preview.data()));
    // resize zero-fills, so bytes that a shorter tag leaves untouched compare equal between two
    // files.
    s.previewEx.resize(sizeof(PreViewExTag));
    EXPECT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreviewEx, static_cast<int>(s.previewEx.size()),
                       s.previewEx.data()));
    return s;
}

// Writes the layer with writes(layer) and closes it; the data offset for a later read.
int64_t WriteAndClose(const std::string& path, const Raster& r,
                      const std::function<void(CFileLayer&)>& writes) {
    // Only the size and type of r are used here; the pixels come from the callback, which may
    // change the raster behind r.
    CFileLayer layer;
    EXPECT_EQ(layer.Create(path.c_str(), r.w, r.h, r.type, kRowLayout, kAll), 1);
    writes(layer);
    // Taken while the layer is still open.
    const int64_t offset = layer.GetDataOffset();
    layer.Close();
    return offset;
}

// The last argument, 1, asks for running statistics. The function returns void because ASSERT_EQ
// needs that.
void WriteInOrder(CFileLayer& layer, Raster& r) {
    for (int y = 0; y < r.h; ++y) ASSERT_EQ(layer.WriteRow(r.Row(y), 0, y, r.w, 1), 1);
}

// Mean and deviation of the value (amplitude) of every pixel, summed in double.
std::pair<double, double> Reference(Raster& r) {
    double sum = 0, sq = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const uint8_t* p = r.Row(y) + size_t(x) * r.Bpp();
            double v;
            if (r.type == RDP_FLOAT32) {
                float f;
                std::memcpy(&f, p, 4);
                v = f;
            } else {
                int16_t c[2];
                std::memcpy(c, p, 4);
                // Converted to double before multiplying: two squares of -32768 add up to 2^31,
                // which overflows int. The pixel (3, 4) gives 5.
                v = std::sqrt(double(c[0]) * c[0] + double(c[1]) * c[1]);
            }
            sum += v;
            sq += v * v;
        }
    const double n = double(r.w) * r.h;
    const double mean = sum / n;
    // Population deviation: values 1 and 3 give 10 / 2 - 2 * 2 = 1. fabs keeps a difference
    // rounded just below zero from turning into NaN.
    return {mean, std::sqrt(std::fabs(sq / n - mean * mean))};
}

// write may modify final, but on return final must equal the file's pixels, since every reference
// is computed from it.
struct Scenario {
    const char* name;
    // Writes the layer so that it ends up holding final.
    std::function<void(CFileLayer&, Raster& final, Raster& other)> write;
};

const Scenario kScenarios[] = {
    {"each row written twice",
     [](CFileLayer& l, Raster& f, Raster&) {
         for (int y = 0; y < f.h; ++y)
             for (int k = 0; k < 2; ++k) ASSERT_EQ(l.WriteRow(f.Row(y), 0, y, f.w, 1), 1);
     }},
    {"rows from the bottom up",
     [](CFileLayer& l, Raster& f, Raster&) {
         for (int y = f.h - 1; y >= 0; --y) ASSERT_EQ(l.WriteRow(f.Row(y), 0, y, f.w, 1), 1);
     }},
    {"whole image rewritten",
     [](CFileLayer& l, Raster& f, Raster& o) {
         // Values of other left in the statistics would show: they lie far below those of final as
         // floats, and have larger amplitudes as complex pixels.
         WriteInOrder(l, o);
         WriteInOrder(l, f);
     }},
    {"part of a row rewritten",
     [](CFileLayer& l, Raster& f, Raster& o) {
         WriteInOrder(l, o);
         // The final image is the other one with the left half of row 2 taken from f.
         std::memcpy(o.Row(2), f.Row(2), size_t(f.w / 2) * f.Bpp());
         // Only the first 8 of 17 pixels are written, so the row's earlier contribution is
         // replaced in part.
         ASSERT_EQ(l.WriteRow(o.Row(2), 0, 2, f.w / 2, 1), 1);
         f = o;
     }},
    {"a row rewritten without statistics",
     [](CFileLayer& l, Raster& f, Raster& o) {
         WriteInOrder(l, f);
         std::memcpy(f.Row(3), o.Row(3), size_t(f.w) * f.Bpp());
         // The last argument is 0, so the new pixels reach the file without being counted, after
         // the old ones were.
         ASSERT_EQ(l.WriteRow(f.Row(3), 0, 3, f.w, 0), 1);
     }},
    {"half the rows counted",
     [](CFileLayer& l, Raster& f, Raster&) {
         // With 9 rows, rows 0 to 3 are counted and rows 4 to 8 are not.
         for (int y = 0; y < f.h; ++y) ASSERT_EQ(l.WriteRow(f.Row(y), 0, y, f.w, y < f.h / 2), 1);
     }},
};

class RunningStatsTest : public ::testing::TestWithParam<int> {
protected:
    TempDir dir;
};

TEST_P(RunningStatsTest, StoredStatisticsEqualThoseOfAFileWrittenOnce) {
    for (const Scenario& sc : kScenarios) {
        SCOPED_TRACE(sc.name);
        const int type = GetParam();
        Raster final = Make(17, 9, type, 40.25);
        Raster other = Make(17, 9, type, -300.5);
        const std::string path = dir.File(std::string("s") + sc.name + ".rdp");
        const int64_t offset =
            WriteAndClose(path, final, [&](CFileLayer& l) { sc.write(l, final, other); });
        const std::string once = dir.File(std::string("once") + sc.name + ".rdp");
        // Must follow the scenario's write, which may have changed final.
        WriteAndClose(once, final, [&](CFileLayer& l) { WriteInOrder(l, final); });

        const Stored got = ReadStored(path, type), want = ReadStored(once, type);
        EXPECT_EQ(std::memcmp(&got.stats, &want.stats, sizeof got.stats), 0);
        EXPECT_EQ(std::memcmp(&got.phase, &want.phase, sizeof got.phase), 0);
        EXPECT_EQ(std::memcmp(&got.reIm, &want.reIm, sizeof got.reIm), 0);
        EXPECT_EQ(got.preview, want.preview);
        EXPECT_EQ(got.previewEx, want.previewEx);

        const auto [mean, dev] = Reference(final);
        // Sums taken in another order may round differently, hence the tolerances here; minimum,
        // maximum and histogram counts are compared exactly.
        EXPECT_NEAR(got.stats.mean, mean, 1e-12 * std::fabs(mean));
        EXPECT_NEAR(got.stats.dev, dev, 1e-9);
        EXPECT_EQ(got.stats.stats_ready, 1);

        StatsTag engine;
        // Reads the pixels straight from the file by offset and row length, 17 * 4 = 68 bytes,
        // which relies on the row layout.
        ASSERT_EQ(CalcStatistics(path.c_str(), final.w * final.Bpp(), final.Bpp(), offset, type,
                                 final.w, final.h, 0, 1, 1, 0, &engine, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, 0, nullptr, nullptr),
                  1);
        EXPECT_EQ(got.stats.min, engine.min);
        EXPECT_EQ(got.stats.max, engine.max);
        EXPECT_NEAR(got.stats.mean, engine.mean, 1e-12 * std::fabs(mean));
        EXPECT_NEAR(got.stats.dev, engine.dev, 1e-9);
        EXPECT_EQ(std::memcmp(got.stats.histogram, engine.histogram, sizeof engine.histogram), 0);
    }
}

// One real and one complex type, matching the two branches of Put and Reference.
INSTANTIATE_TEST_SUITE_P(Types, RunningStatsTest, ::testing::Values(RDP_FLOAT32, RDP_CSINT16));

// A constant float image: its value as mean and deviation 0, whatever the size.
TEST(RunningStatsFloat, ConstantFloatImagesHaveTheirValueAndNoDeviation) {
    TempDir dir;
    for (const auto& [w, h] : {std::pair(1, 1), std::pair(37, 23)}) {
        SCOPED_TRACE(w);
        Raster r{w, h, RDP_FLOAT32, std::vector<uint8_t>(size_t(w) * h * 4)};
        for (int i = 0; i < w * h; ++i) Put(r.bytes.data() + 4 * i, RDP_FLOAT32, 1234.567, 0);
        const std::string path = dir.File("c" + std::to_string(w) + ".rdp");
        WriteAndClose(path, r, [&](CFileLayer& l) { WriteInOrder(l, r); });
        StatsTag s;
        ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagStats, sizeof s, &s));
        // 1234.567 has no exact float form, so the expected mean is the nearest float widened to
        // double. Summing 851 equal floats needs at most 24 + 10 bits and is exact in double.
        EXPECT_EQ(s.mean, double(1234.567f));
        // Stricter than it looks: squares take up to 48 bits, and 851 of them may exceed the 53 of
        // a double, so a plain sum of squares could leave a small remainder.
        EXPECT_EQ(s.dev, 0.0);
    }
}

}  // namespace
