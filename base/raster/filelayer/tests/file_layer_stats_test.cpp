// Statistics, histograms, previews, sampled reads and copies of file layers.
#include <cmath>
#include <numbers>
#include <numeric>

#include "RasterReduction.h"
#include "RasterStats.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

// Each Make writes a new file, numbered by n, so one test can hold several layers open at once.
// img keeps only the pixels of the latest Make, so a test that compares against them must do so
// before the next call. A failed ASSERT_EQ in Make ends Make alone; the calling test runs on.
class FileLayerStatsTest : public TempDirTest {
protected:
    // An open block-layout layer holding img.
    template <class F>
    void Make(CFileLayer& layer, int w, int h, int type, F&& f, DWORD flags = 0, DWORD mode = 0) {
        img = Image(w, h, type, f);
        ASSERT_EQ(
            layer.Create(Path("l" + std::to_string(n++) + ".rdp").c_str(), w, h, type, mode, flags),
            1);
        WriteImage(layer, img);
    }
    std::vector<uint8_t> img;
    int n = 0;
};

auto Constant(double v, double im = 0) {
    return [=](int, int) { return std::pair(v, im); };
}

}  // namespace

TEST_F(FileLayerStatsTest, RunningStatisticsCoverTheWholeImage) {
    CFileLayer layer;
    // With x up to 6 and y up to 4 the values run from -10 to 14. They sum to 210 - 350 = -140, so
    // the mean is -4; their squares sum to 2030, so the variance is 58 - 16 = 42.
    img = Image(7, 5, RDP_SINT16, [](int x, int y) { return std::pair(double(x * y - 10), 0.0); });
    ASSERT_EQ(layer.Create(Path("run.rdp").c_str(), 7, 5, RDP_SINT16, 0, FL_CLOSE_STATS), 1);
    WriteImage(layer, img, 1);
    EXPECT_EQ(layer.dwGetCloseState(), DWORD{FL_STATE_RUNNING | FL_STATE_WHOLE});
    double sum = 0, sq = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) sum += x * y - 10, sq += double(x * y - 10) * (x * y - 10);
    const double mean = sum / 35;
    // Step 3 would sample; the running sums are used instead.
    layer.StatsCalc(3, 0);
    EXPECT_EQ(layer.Min(), -10);
    // The maximum tells the two ways apart: 14 sits at (6, 4), and a step of 3 would visit only
    // rows 0 and 3.
    EXPECT_EQ(layer.Max(), 14);
    EXPECT_DOUBLE_EQ(layer.Mean(), mean);
    EXPECT_DOUBLE_EQ(layer.StdDev(), std::sqrt(sq / 35 - mean * mean));
    EXPECT_EQ(layer.rGetStatsTag().stats_ready, 1);
    layer.StatsCalc(3, 0);
    EXPECT_DOUBLE_EQ(layer.Mean(), mean) << "a second completion changes nothing";
}

// The sampled pass divides by the samples it took: rows 0, 2, 4 and two pixels of each.
TEST_F(FileLayerStatsTest, SampledPassDividesByItsSampleCount) {
    CFileLayer layer;
    // A constant image exposes a wrong divisor: six samples sum to 18, which gives 3 when divided
    // by 6 but 2 when divided by 9, the count reached by rounding 5 / 2 up in both directions.
    Make(layer, 5, 5, RDP_FLOAT32, Constant(3.0));
    layer.StatsCalc(2, 0);
    EXPECT_DOUBLE_EQ(layer.Mean(), 3.0);
    EXPECT_DOUBLE_EQ(layer.StdDev(), 0.0);

    CFileLayer ramp;
    // The six samples are 0, 2, 20, 22, 40 and 42, which sum to 126 and average 21. Column 4 is
    // not sampled, so the maximum is 42 and not the 44 at (4, 4).
    Make(ramp, 5, 5, RDP_UINT8, [](int x, int y) { return std::pair(double(x + 10 * y), 0.0); });
    ramp.StatsCalc(2, 1);
    // Samples x in {0, 2}, y in {0, 2, 4}.
    EXPECT_DOUBLE_EQ(ramp.Mean(), 21.0);
    EXPECT_EQ(ramp.Min(), 0);
    EXPECT_EQ(ramp.Max(), 42);
}

// Values outside the range of the statistics count in the end bins.
TEST_F(FileLayerStatsTest, HistogramClampsValuesOutsideTheRange) {
    // Two equal rows double the counts. For the real types -50, -10 and 0 go to bin 0 and 20, 25
    // and 90 to bin 255, six pixels each. As complex amplitudes only 0 stays in bin 0, while 50,
    // 20, 25 and 90 make eight pixels in bin 255; the two pixels of amplitude 10 land in between.
    const double values[6] = {-50, -10, 0, 20, 25, 90};
    for (int type : {RDP_SINT16, RDP_FLOAT64, RDP_CSINT32}) {
        SCOPED_TRACE(type);
        CFileLayer layer;
        Make(layer, 6, 2, type, [&](int x, int) { return std::pair(values[x], 0.0); });
        // Complex amplitudes of the negative values are 50 (above the range) and 10 (inside).
        const bool complex = IsComplex(type) != 0;
        // HistCalc takes its range from this record. It is set by hand, since a range computed
        // from the pixels would reach from the smallest to the largest and leave nothing to clamp.
        layer.rGetStatsTag().min = 0;
        layer.rGetStatsTag().max = 20;
        layer.HistCalc(1);
        const uint32_t* h = layer.rGetStatsTag().histogram;
        EXPECT_EQ(h[0], complex ? 2u : 6u);
        EXPECT_EQ(h[255], complex ? 8u : 6u);
        EXPECT_EQ(std::accumulate(h, h + 256, 0u), 12u);
    }
}

TEST_F(FileLayerStatsTest, ComplexStatisticsTakeAmplitudePhaseAndComponents) {
    CFileLayer layer;
    // Real parts run from -1 to 2 and imaginary parts from 0 to 3. The smallest amplitude is 0 at
    // (1, 0), the largest is that of 2 + 3i at (3, 3).
    Make(layer, 4, 4, RDP_CSINT16,
         [](int x, int y) { return std::pair(double(x - 1), double(y)); });
    layer.StatsCalc(1, 1);
    EXPECT_EQ(layer.Min(), 0);
    EXPECT_DOUBLE_EQ(layer.Max(), std::hypot(2.0, 3.0));
    const RealImagMinMaxTag& r = layer.rGetRealImagMinMax();
    EXPECT_EQ(r.real_min, -1);
    EXPECT_EQ(r.real_max, 2);
    EXPECT_EQ(r.imag_min, 0);
    EXPECT_EQ(r.imag_max, 3);
    // The phase maximum is the fixed end of the range, not a value found in the image: no
    // imaginary part is negative here, so the phases go no further than pi, at -1 + 0i.
    EXPECT_EQ(layer.rGetPhaseStats().max, 2 * std::numbers::pi);
    EXPECT_EQ(layer.rGetPhaseStats().stats_ready, 1);
}

TEST_F(FileLayerStatsTest, HistogramBinsTheSampledPixels) {
    {
        CFileLayer layer;
        Make(layer, 6, 3, RDP_FLOAT64, Constant(-4.0));
        layer.StatsCalc(1, 1);
        layer.HistCalc(1);
        EXPECT_EQ(layer.rGetStatsTag().histogram[0], 18u)
            << "constant image: scale 0, all in bin 0";
    }
    {
        // Step 2 on 4 x 4 counts (0,0), (2,0), (0,2), (2,2), each four times.
        CFileLayer layer;
        // The values are multiples of 17 from 0 to 255, so after StatsCalc each value is its own
        // bin number: (2, 0) holds 34, (0, 2) holds 136 and (2, 2) holds 170.
        Make(layer, 4, 4, RDP_UINT8,
             [](int x, int y) { return std::pair(double(x + 4 * y) * 17, 0.0); });
        layer.StatsCalc(1, 1);
        layer.HistCalc(2);
        const auto& h = layer.rGetStatsTag().histogram;
        EXPECT_EQ(h[0], 4u);
        EXPECT_EQ(h[34], 4u);
        EXPECT_EQ(h[136], 4u);
        EXPECT_EQ(h[170], 4u);
        // Each sample is weighted by 2 x 2, so the total still equals the 16 pixels of the image.
        EXPECT_EQ(std::accumulate(std::begin(h), std::end(h), 0u), 16u);
    }
    {
        // Phases: positive real axis in bin 0, positive imaginary axis in bin 63.
        CFileLayer layer;
        Make(layer, 2, 1, RDP_CFLOAT32,
             [](int x, int) { return x ? std::pair(0.0, 2.0) : std::pair(2.0, 0.0); });
        layer.StatsCalc(1, 1);
        layer.HistCalc(1);
        EXPECT_EQ(layer.rGetPhaseStats().histogram[0], 1u);
        // A phase of pi / 2 in a range of 2 pi, scaled by 255, is 63.75 and is cut to 63.
        EXPECT_EQ(layer.rGetPhaseStats().histogram[63], 1u);
    }
    {
        // A histogram filled by the caller is kept.
        CFileLayer layer;
        Make(layer, 2, 2, RDP_UINT8, Constant(1));
        layer.rGetStatsTag().histogram[9] = 77;
        // The flag has to be set before HistCalc, which then leaves the record alone: bin 9 keeps
        // its 77 and bin 0 gains nothing.
        layer.SetCloseState(FL_STATE_OWN_HIST);
        layer.HistCalc(1);
        EXPECT_EQ(layer.rGetStatsTag().histogram[9], 77u);
        EXPECT_EQ(layer.rGetStatsTag().histogram[0], 0u);
    }
}

// The previews computed from the file match those of the same pixels held in memory.
TEST_F(FileLayerStatsTest, PreviewsMatchTheInMemoryReduction) {
    // Three sizes are larger than the 200 x 200 preview in both directions and one is smaller, so
    // both shrinking and enlarging are compared, for real and complex pixels.
    struct Case {
        int w, h, type;
    } cases[] = {{450, 333, RDP_FLOAT32},
                 {120, 90, RDP_UINT16},
                 {260, 210, RDP_CSINT16},
                 {300, 230, RDP_CFLOAT64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CFileLayer layer;
        Make(
            layer, c.w, c.h, c.type,
            [](int x, int y) {
                return std::pair(double((x * 3 + y * 5) % 97), double((x - y) % 13));
            },
            FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW, 1);
        // The name is fetched first because Close empties it, and the tags can be read only after
        // Close has computed and stored them.
        const std::string path = layer.GetFileName();
        layer.Close();

        StatsTag stats, phase;
        RealImagMinMaxTag reIm;
        RasterInitStatsRecords(stats, phase, reIm);
        // This range is not the one of the pixels, whose real values end at 96. The previews are
        // still expected to be equal, so they must not depend on it.
        stats.min = 0;
        stats.max = 100;
        auto preview = std::make_unique<PreViewTag>();
        auto complexPreview = std::make_unique<PreViewTagComplex>();
        auto ex = std::make_unique<PreViewExTag>();
        const int p = GetSize(c.type);
        ASSERT_EQ(
            RasterHistAndPreviewCalc(stats, preview.get(), complexPreview.get(), ex.get(), c.type,
                                     img.data(), int64_t(c.w) * p, p, c.w, c.h, 1, nullptr),
            1);
        const int exSize = PreViewExTag::s_iGetSizeByTypeData(c.type);
        auto stored = std::make_unique<PreViewExTag>();
        // The size of this record depends on the pixel type, so it is checked before GetTag copies
        // that many bytes into the buffer.
        ASSERT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagPreviewEx), exSize);
        ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreviewEx, exSize, stored.get()));
        // Double precision complex pixels are previewed in single precision, so the stored type
        // differs from the layer's in this one case.
        EXPECT_EQ(stored->type_data, c.type == RDP_CFLOAT64 ? RDP_CFLOAT32 : c.type);
        EXPECT_EQ(std::memcmp(stored->data, ex->data, size_t(exSize - 12)), 0);
        if (IsComplex(c.type)) {
            // Complex layers keep amplitude and phase planes under the same tag number that holds
            // a single plane for real layers. A reader has to choose the record by the pixel type.
            auto got = std::make_unique<PreViewTagComplex>();
            ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreview, sizeof *got, got.get()));
            EXPECT_EQ(std::memcmp(got->ampl, complexPreview->ampl, sizeof got->ampl), 0);
            EXPECT_EQ(std::memcmp(got->phase, complexPreview->phase, sizeof got->phase), 0);
        } else {
            auto got = std::make_unique<PreViewTag>();
            ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreview, sizeof *got, got.get()));
            EXPECT_EQ(std::memcmp(got->data, preview->data, sizeof got->data), 0);
        }
    }
}

TEST_F(FileLayerStatsTest, CallerPreviewIsStoredInsteadOfComputed) {
    CFileLayer layer;
    Make(layer, 300, 300, RDP_UINT8, Constant(9), FL_CLOSE_PREVIEW);
    // The caller fills the layer's own preview record; the flag set below makes Close write it as
    // it stands. The first and a far element are checked, so that a partly overwritten record
    // would show.
    PreViewTag* own = layer.pGetTagReal();
    std::fill(std::begin(own->data), std::end(own->data), uint8_t{42});
    layer.SetCloseState(FL_STATE_OWN_PREVIEW);
    const std::string path = layer.GetFileName();
    layer.Close();
    auto got = std::make_unique<PreViewTag>();
    ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreview, sizeof *got, got.get()));
    EXPECT_EQ(got->data[0], 42);
    EXPECT_EQ(got->data[39999], 42);
}

TEST_F(FileLayerStatsTest, InterpolatedReads) {
    CFileLayer layer;
    // 3 x 2 doubles: row 0 = 0 10 20, row 1 = 100 110 120.
    Make(layer, 3, 2, RDP_FLOAT64,
         [](int x, int y) { return std::pair(10.0 * x + 100.0 * y, 0.0); });
    // At (0.25, 0.5) row 0 gives 2.5 and row 1 gives 102.5, and halfway between them is 52.5. At
    // (2, 0.5) there is no column to the right, so only 20 and 120 are mixed, giving 70. The last
    // three points lie outside the image and give 0.
    struct Case {
        double x, y, want;
    } cases[] = {
        {1, 1, 110},     {0.5, 0, 5}, {0.25, 0.5, 52.5}, {2, 0.5, 70}, {2.0, 1.0, 120},
        {1.5, 1.0, 115}, {-1, 0, 0},  {3, 0, 0},         {0, 2, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a point outside really has 0 written to the output, and is
        // not just skipped.
        double x = c.x, y = c.y, out = -1;
        layer.ReadInterpValue(&out, x, y);
        EXPECT_DOUBLE_EQ(out, c.want) << c.x << ", " << c.y;
    }
    CFileLayer flat;
    Make(flat, 4, 4, RDP_FLOAT32, Constant(1.5));
    // On a flat image the weights must add up to 1 everywhere, also at 3.0, the last column and
    // row, where the next neighbour does not exist.
    for (double x : {0.0, 0.3, 2.9, 3.0})
        for (double y : {0.0, 1.7, 3.0}) {
            double out = 0, xx = x, yy = y;
            flat.ReadInterpValue(&out, xx, yy);
            EXPECT_DOUBLE_EQ(out, 1.5);
        }
}

TEST_F(FileLayerStatsTest, BinaryAndComplexInterpolation) {
    CFileLayer mask;
    Make(mask, 3, 3, RDP_UINT8,
         [](int x, int y) { return std::pair(x == 2 && y == 2 ? 1.0 : 0.0, 0.0); });
    // Only pixel (2, 2) is set. The result is 1 as soon as one of the four pixels around the point
    // is set, whatever its weight: at (1, 1) ordinary interpolation would give 0, but the cell
    // from (1, 1) to (2, 2) contains the set pixel.
    struct Case {
        double x, y, want;
    } cases[] = {{0, 0, 0}, {0.5, 0.5, 0}, {1, 1, 1}, {1.9, 1.2, 1}, {2, 2, 1}};
    for (const Case& c : cases) {
        double x = c.x, y = c.y, out = -1;
        mask.ReadBinaryInterpValue(&out, x, y);
        EXPECT_EQ(out, c.want) << c.x << ", " << c.y;
    }

    CFileLayer cplx;
    // The real part is -3 + 2x and the imaginary part 4y, so halfway along x and a quarter along y
    // the parts are -2 and 1, each interpolated by itself.
    Make(cplx, 2, 2, RDP_CSINT16,
         [](int x, int y) { return std::pair(double(-3 + 2 * x), double(4 * y)); });
    double x = 0.5, y = 0.25;
    COMPLEX_FLOAT64 v{};
    cplx.ReadInterpValue(&v, x, y);
    EXPECT_DOUBLE_EQ(v.re, -2.0);
    EXPECT_DOUBLE_EQ(v.im, 1.0);
    double amplitude = 0;
    x = 0, y = 1;
    // The type of the output selects the result: a double receives the amplitude, here 5 for -3 +
    // 4i, where a COMPLEX_FLOAT64 receives both parts.
    cplx.ReadInterpValue(&amplitude, x, y);
    EXPECT_DOUBLE_EQ(amplitude, 5.0);

    // Real layers interpolate their values with an imaginary part of 0.
    CFileLayer real;
    Make(real, 2, 1, RDP_UINT16, [](int x, int) { return std::pair(x ? 300.0 : 100.0, 0.0); });
    x = 0.5, y = 0;
    real.ReadInterpValue(&v, x, y);
    EXPECT_DOUBLE_EQ(v.re, 200.0);
    EXPECT_DOUBLE_EQ(v.im, 0.0);
}

TEST_F(FileLayerStatsTest, SetZeroClearsEveryRow) {
    CFileLayer layer;
    // 300 rows reach into a second row of blocks, so rows 255 and 299 check the end of the first
    // one and the partly used last one.
    Make(layer, 9, 300, RDP_SINT32, Constant(-5));
    layer.SetZero();
    std::vector<int32_t> row(9, 1);
    for (int y : {0, 255, 299}) {
        ASSERT_EQ(layer.ReadRow(row.data(), 0, y, 9), 1);
        EXPECT_EQ(row, std::vector<int32_t>(9, 0));
    }
}

// ---- copies ----------------------------------------------------------------------------

namespace {

// T must match the layer's pixel type, since ReadValue stores a pixel in the layer's own type
// without knowing the size of v.
template <class T>
T ValueAt(CFileLayer& layer, int x, int y) {
    T v{};
    layer.ReadValue(&v, x, y);
    return v;
}

}  // namespace

TEST_F(FileLayerStatsTest, ReadDataClipsToBothLayers) {
    CFileLayer source, target;
    Make(source, 10, 10, RDP_UINT16,
         [](int x, int y) { return std::pair(double(x + 100 * y), 0.0); });
    Make(target, 6, 6, RDP_UINT16, Constant(7));
    // A size of -1 asks for as much as fits. From (3, 3) the target has room for 3 x 3 pixels, so
    // its corner (5, 5) receives source pixel (4, 4), which is 404.
    EXPECT_EQ(target.ReadData(&source, CPoint(2, 2), CPoint(3, 3), CSize(-1, -1)), 1);
    EXPECT_EQ(ValueAt<uint16_t>(target, 3, 3), 202);
    EXPECT_EQ(ValueAt<uint16_t>(target, 5, 5), 404);
    EXPECT_EQ(ValueAt<uint16_t>(target, 2, 3), 7);
    // Past the source's right edge: only what the source has.
    EXPECT_EQ(target.ReadData(&source, CPoint(8, 0), CPoint(0, 0), CSize(5, 1)), 1);
    // Five columns are asked for but the source has only 8 and 9, so target columns 0 and 1 change
    // and column 2 keeps its 7.
    EXPECT_EQ(ValueAt<uint16_t>(target, 1, 0), 9);
    EXPECT_EQ(ValueAt<uint16_t>(target, 2, 0), 7);
    // A negative origin shifts the window instead of misplacing it.
    EXPECT_EQ(target.ReadData(&source, CPoint(0, 5), CPoint(-2, 1), CSize(4, 1)), 1);
    // The four columns would land on -2 to 1. The first two are cut off together with their source
    // columns, so target column 0 receives source column 2.
    EXPECT_EQ(ValueAt<uint16_t>(target, 0, 1), 502);
    EXPECT_EQ(ValueAt<uint16_t>(target, 1, 1), 503);
    EXPECT_EQ(ValueAt<uint16_t>(target, 2, 1), 7);
}

TEST_F(FileLayerStatsTest, ReadData2CopiesThePartInsideAndConvertsTypes) {
    TestMeter meter;
    CFileLayer source, target;
    Make(source, 4, 4, RDP_UINT16,
         [](int x, int y) { return std::pair(double(1000 + x + 10 * y), 0.0); });
    Make(target, 6, 6, RDP_FLOAT32, Constant(-1));
    meter.pos = 33;
    target.SetMeterInfo(&meter);
    EXPECT_EQ(target.ReadData2(&source, CRect(0, 0, 4, 4), CPoint(4, 4)), 1);
    // Only 2 x 2 of the 4 x 4 pixels fit at (4, 4); the last one that fits is source (1, 1), value
    // 1011.
    EXPECT_EQ(ValueAt<float>(target, 4, 4), 1000.0f);
    EXPECT_EQ(ValueAt<float>(target, 5, 5), 1011.0f);
    EXPECT_EQ(ValueAt<float>(target, 3, 4), -1.0f);
    // The copy moves the progress while it runs and must hand it back at the position where it
    // found it.
    EXPECT_EQ(meter.pos, 33);
    EXPECT_EQ(meter.hi, 100);
    // An empty rect is the whole source; to (-1, 0) drops the source's first column.
    EXPECT_EQ(target.ReadData2(&source, CRect(), CPoint(-1, 0)), 1);
    EXPECT_EQ(ValueAt<float>(target, 0, 0), 1001.0f);
    EXPECT_EQ(ValueAt<float>(target, 2, 3), 1033.0f);
    EXPECT_EQ(ValueAt<float>(target, 3, 0), -1.0f);

    // Complex into real: the amplitude.
    CFileLayer cplx;
    Make(cplx, 1, 1, RDP_CFLOAT32, Constant(3, 4));
    EXPECT_EQ(target.ReadData2(&cplx, CRect(), CPoint(5, 0)), 1);
    EXPECT_EQ(ValueAt<float>(target, 5, 0), 5.0f);
}

TEST_F(FileLayerStatsTest, CopyCancelAndClosedSources) {
    TestMeter meter;
    CFileLayer source, target;
    Make(source, 4, 8, RDP_UINT8, Constant(1));
    Make(target, 4, 8, RDP_UINT8, Constant(0));
    meter.cancelAt = 3;
    target.SetMeterInfo(&meter);
    EXPECT_EQ(ThrownCode([&] { target.ReadData(&source, CPoint(), CPoint(), CSize(-1, -1)); }),
              kRdpCancel);
    // Without the meter nothing can cancel the next call, so the code it throws can only come from
    // the closed source.
    target.ClearMeterInfo();
    CFileLayer closed;
    EXPECT_EQ(ThrownCode([&] { target.ReadData2(&closed, CRect(), CPoint()); }), kRdpLayerNotOpen);
}

TEST_F(FileLayerStatsTest, ReadRDPLayerDataConvertsByTheRealTypes) {
    HandLayer floats(3, 2, RDP_FLOAT32);
    const float values[] = {70000.7f, -1.5f, 2.0f};
    for (int x = 0; x < 3; ++x) std::memcpy(floats.Pixel(x, 1), &values[x], 4);

    CFileLayer u16;
    Make(u16, 4, 4, RDP_UINT16, Constant(9));
    EXPECT_EQ(u16.ReadRDPLayerData(&floats.layer, CPoint(0, 1), CPoint(1, 2), CSize(-1, -1)), 1);
    // Conversion to an integer type cuts the fraction and then wraps instead of clamping: 70000.7
    // becomes 70000 - 65536 = 4464, and -1.5 becomes -1 and then 65535.
    EXPECT_EQ(ValueAt<uint16_t>(u16, 1, 2), 4464);
    EXPECT_EQ(ValueAt<uint16_t>(u16, 2, 2), 65535);
    EXPECT_EQ(ValueAt<uint16_t>(u16, 3, 2), 2);
    EXPECT_EQ(ValueAt<uint16_t>(u16, 1, 3), 9) << "the source has one row from row 1";

    CFileLayer f32;
    Make(f32, 3, 2, RDP_FLOAT32, Constant(0));
    EXPECT_EQ(f32.ReadRDPLayerData(&floats.layer, CPoint(), CPoint(), CSize(-1, -1)), 1);
    EXPECT_EQ(ValueAt<float>(f32, 0, 1), 70000.7f);

    HandLayer bytes(2, 1, RDP_UINT8);
    *bytes.Pixel(1, 0) = 200;
    CFileLayer ci16;
    // The layer starts with imaginary parts of 5, so the 0 found afterwards proves that a real
    // source overwrites them.
    Make(ci16, 2, 1, RDP_CSINT16, Constant(5, 5));
    EXPECT_EQ(ci16.ReadRDPLayerData(&bytes.layer, CPoint(), CPoint(), CSize(2, 1)), 1);
    const auto c = ValueAt<COMPLEX_SINT16>(ci16, 1, 0);
    EXPECT_EQ(c.re, 200);
    EXPECT_EQ(c.im, 0);

    CRDPLayer closed;
    EXPECT_EQ(ThrownCode([&] { f32.ReadRDPLayerData(&closed, CPoint(), CPoint(), CSize(-1, -1)); }),
              kRdpLayerNotOpen);
}
