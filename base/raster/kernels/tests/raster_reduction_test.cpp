/*
 * Checks the reduction of a raster to a smaller or larger pixel grid, and the preview calculation
 * that fills histogram, typed pixels and 8-bit planes. The sources are constant, or constant along
 * their rows, or have one fixed amplitude, so expected outputs follow from the vertical weights or
 * the phase rule alone. Reduce wraps the plain call and demands success; refusals and cancellation
 * call the kernel directly. For previews the caller must set the minimum and maximum in the
 * statistics record first, because the histogram is scaled by them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numeric>

#include "RasterReduction.h"
#include "RasterStats.h"
#include "raster/kernels/tests/kernel_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reduces r to outW x outH pixels of its own type.
kt::Raster Reduce(kt::Raster& r, int outW, int outH, int threads = 2,
                  CMeterInfoBase* meter = nullptr, int64_t* hist = nullptr) {
    kt::Raster out(r.type, outW, outH);
    // EXPECT is used because gtest's ASSERT needs a function returning void. The histogram
    // settings are 16 bins from 0 with scale 1, so a value v in 0..15 is counted in bin v; hist
    // must have 16 zeroed bins for each thread.
    EXPECT_EQ(RasterHistAndDegradeToMemory(out.rows[0], static_cast<int>(out.stride), r.type,
                                           r.rows[0], r.stride, r.bpp, r.width, r.height, outW,
                                           outH, threads, hist, 16, 0.0, 1.0, meter),
              1);
    return out;
}

// Real rows of constant value per row.
kt::Raster RowsOf(int type, int64_t w, int64_t h, double (*value)(int64_t)) {
    // With no change along x, the horizontal averaging gives back the row's value and the result
    // shows the vertical weights alone.
    kt::Raster r(type, w, h);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) r.Set(x, y, value(y));
    return r;
}

TEST(Reduction, ThreeRowsToOneAreAveraged) {
    for (int type = 1; type <= 8; ++type) {
        kt::Raster r = RowsOf(type, 5, 3, [](int64_t y) { return 3.0 * (y + 1); });
        kt::Raster out = Reduce(r, 2, 1);
        // The rows hold 3, 6 and 9, and the single output row spans all three with equal weight:
        // 18 / 3 = 6. The result is whole, so integer types must match exactly too.
        EXPECT_EQ(out.Re(0, 0), 6) << type;
        EXPECT_EQ(out.Re(1, 0), 6) << type;
    }
}

TEST(Reduction, ThousandRowsToHundredWeighTheCellEdges) {
    kt::Raster r = RowsOf(8, 2, 1000, [](int64_t y) { return static_cast<double>(y); });
    kt::Raster out = Reduce(r, 1, 100, 3);
    // The cell height is (1000 - 1) / 100 = 9.99. Output row 0 takes rows 0..9 whole, which sum to
    // 45, and row 10 by the fraction 0.99; the weights add up to 10.99.
    EXPECT_NEAR(out.Re(0, 0), (45 + 0.99 * 10) / 10.99, 1e-9);
}

TEST(Reduction, EnlargingInterpolatesAndStepsOncePerOutputRow) {
    kt::Raster r = RowsOf(8, 3, 3, [](int64_t y) { return 10.0 * y; });
    kt::RecordingMeter meter;
    kt::Raster out = Reduce(r, 2, 5, 1, &meter);
    // B = 0.4: y = 0.2, 0.6, 1.0, 1.4, 1.8
    const double want[5] = {2, 6, 10, 14, 18};
    // Output row j samples at (j + 0.5) * 0.4, where 0.4 = (3 - 1) / 5. For j = 1 that is 0.6 of
    // the way from row value 0 to 10, so 6.
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(out.Re(1, j), want[j], 1e-9) << j;
    EXPECT_EQ(meter.steps, 5);
}

TEST(Reduction, ComplexKeepsMeanAmplitudeAndTheCentrePhase) {
    // These types must hold the negative components set below.
    for (int type : {9, 10, 12, 14, 16}) {
        kt::Raster r(type, 4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // amplitude 5 everywhere, phase differs by pixel
                const int k = (x + y) % 4;
                // The four pixels (5, 0), (3, 4), (0, -5) and (-4, -3) share amplitude 5 but point
                // in different directions, so averaging the components instead of the amplitudes
                // would shrink the result.
                const double re[4] = {5, 3, 0, -4}, im[4] = {0, 4, -5, -3};
                r.Set(x, y, re[k], im[k]);
            }
        kt::Raster out = Reduce(r, 2, 2);
        // centres: columns and rows 1 and 3
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int sx = 2 * i + 1, sy = 2 * j + 1;
                const std::complex<double> got(out.Re(i, j), out.Im(i, j));
                // The mean amplitude equals the centre pixel's own amplitude, so combined with the
                // centre's phase it must give back that very pixel.
                const std::complex<double> src(r.Re(sx, sy), r.Im(sx, sy));
                EXPECT_NEAR(std::abs(got), 5, 1.0) << type;  // integer types truncate
                EXPECT_NEAR(got.real(), src.real(), 1.0) << type;
                EXPECT_NEAR(got.imag(), src.imag(), 1.0) << type;
            }
    }
}

TEST(Reduction, RefusesDegenerateSourcesWithoutWriting) {
    kt::Raster r(1, 1, 5), out(1, 2, 2);
    const auto before = out.bytes;
    // One side of a single pixel is enough for refusal: first width 1 with height 5, then width 5
    // with height 1.
    EXPECT_EQ(RasterHistAndDegradeToMemory(out.rows[0], 10, 1, r.rows[0], r.stride, 1, 1, 5, 2, 2,
                                           1, nullptr, 0, 0, 1, nullptr),
              0);
    EXPECT_EQ(RasterHistAndDegradeToMemory(out.rows[0], 10, 1, r.rows[0], r.stride, 1, 5, 1, 2, 2,
                                           1, nullptr, 0, 0, 1, nullptr),
              0);
    // Type 17 lies past the last type. The call declares 5 x 5 pixels although r holds 1 x 5, so
    // the type must be refused before any pixel is read.
    EXPECT_EQ(RasterHistAndDegradeToMemory(out.rows[0], 10, 17, r.rows[0], r.stride, 1, 5, 5, 2, 2,
                                           1, nullptr, 0, 0, 1, nullptr),
              0);
    EXPECT_EQ(out.bytes, before);
}

TEST(Reduction, HistogramSlicesOfAllThreadsCountEverySourcePixel) {
    kt::Raster r = RowsOf(3, 37, 53, [](int64_t y) { return static_cast<double>(y % 16); });
    // One slice of 16 bins per thread, laid end to end. They must start at zero, since the test
    // adds them up afterwards.
    std::vector<int64_t> slices(4 * 16, 0);
    Reduce(r, 7, 5, 4, nullptr, slices.data());
    // Neighbouring output cells share source rows at their edges, yet a source pixel may be
    // counted just once, by one thread: 37 * 53 = 1961.
    EXPECT_EQ(std::accumulate(slices.begin(), slices.end(), int64_t{0}), 37 * 53);
    int64_t bin3 = 0;
    for (int t = 0; t < 4; ++t) bin3 += slices[t * 16 + 3];
    EXPECT_EQ(bin3, 37 * 4) << "rows 3, 19, 35, 51";
}

TEST(Reduction, CancellationLeavesAsCodeEleven) {
    kt::Raster r = RowsOf(1, 4, 3, [](int64_t) { return 1.0; });
    kt::RecordingMeter meter;
    meter.cancelAt = 2;
    kt::Raster out(1, 2, 6);
    try {
        RasterHistAndDegradeToMemory(out.rows[0], static_cast<int>(out.stride), 1, r.rows[0],
                                     r.stride, 1, 4, 3, 2, 6, 1, nullptr, 0, 0, 1, &meter);
        FAIL() << "no cancellation";
    } catch (CRDPExcept* e) {
        // The exception is thrown as a pointer, so whoever catches it must also release it with
        // Delete.
        EXPECT_EQ(e->Code(), kRdpCancel);
        e->Delete();
    }
}

// Owns the records one preview call writes to. The calls receive raw pointers from get(), or
// nullptr for a plane that is not wanted, so a Previews object must outlive its call.
struct Previews {
    StatsTag stats;
    std::unique_ptr<PreViewTag> real = std::make_unique<PreViewTag>();
    std::unique_ptr<PreViewTagComplex> cplx = std::make_unique<PreViewTagComplex>();
    std::unique_ptr<PreViewExTag> ex = std::make_unique<PreViewExTag>();
};

TEST(Preview, RealRasterGivesHistogramTypedPartAndFlippedPreview) {
    kt::Raster r(3, 400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) r.Set(x, y, y);
    Previews p;
    // These limits are input to the call. With 0..299 the last row lands in bin 299 * 255 / 299 =
    // 255.
    p.stats.min = 0;
    p.stats.max = 299;
    kt::RecordingMeter meter;
    ASSERT_EQ(RasterHistAndPreviewCalc(p.stats, p.real.get(), nullptr, p.ex.get(), 3, r.rows[0],
                                       r.stride, 2, 400, 300, 3, &meter),
              1);
    EXPECT_EQ(p.ex->type_data, 3);
    // Besides 12 further bytes, the length covers 200 x 200 one-byte pixels and 200 x 200 pixels
    // of 2 bytes, the size of type 3.
    EXPECT_EQ(p.ex->length, 12u + 40000u + 80000u);
    EXPECT_EQ(std::accumulate(std::begin(p.stats.histogram), std::end(p.stats.histogram), 0u),
              400u * 300u);
    EXPECT_EQ(p.stats.histogram[255], 400u) << "the maximum row";
    // The caption shown during the calculation must be replaced by the one the meter had before
    // the call.
    EXPECT_EQ(meter.m_text, "before");
    EXPECT_NE(std::find(meter.texts.begin(), meter.texts.end(), "Calculation preview"),
              meter.texts.end());
    // typed part: rows grow downwards; the 8-bit rows are stretched and flipped into tag 4
    uint16_t first, last;
    std::memcpy(&first, p.ex->GetSourceData(), 2);
    // Row 199 is the last of 200, and a row takes 200 * 2 = 400 bytes. memcpy reads the value
    // without relying on alignment.
    std::memcpy(&last, p.ex->GetSourceData() + 199 * 400, 2);
    EXPECT_LT(first, 3);
    EXPECT_GT(last, 295);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(
            0, std::memcmp(p.ex->GetByteDataAmpl() + i * 200, p.real->data + (199 - i) * 200, 200))
            << i;
    EXPECT_EQ(p.ex->GetByteDataAmpl()[0], 0);
    EXPECT_GT(p.ex->GetByteDataAmpl()[199 * 200], 200);
}

TEST(Preview, EveryTypeRecordsItsTypeAndAConstantPreview) {
    for (int type = 1; type <= 16; ++type) {
        kt::Raster r(type, 50, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x) r.Set(x, y, 6, 8);
        Previews p;
        p.stats.min = 0;
        p.stats.max = 20;
        ASSERT_EQ(RasterHistAndPreviewCalc(p.stats, p.real.get(), p.cplx.get(), p.ex.get(), type,
                                           r.rows[0], r.stride, r.bpp, 50, 40, 2, nullptr),
                  1);
        // Complex double is stored as complex float, so type 10 comes back as type 9 and its
        // pixels must be read with that type's size.
        const int recorded = type == 10 ? 9 : type;
        EXPECT_EQ(p.ex->type_data, recorded);
        EXPECT_EQ(p.ex->length, static_cast<uint32_t>(PreViewExTag::s_iGetSizeByTypeData(type)));
        const double re = kt::GetComponentOfType(recorded, p.ex->GetSourceData());
        if (type >= 9) {
            const double im =
                kt::GetComponentOfType(recorded, p.ex->GetSourceData() + GetSize(recorded) / 2);
            EXPECT_NEAR(std::hypot(re, im), 10, 1.0) << type;
            EXPECT_NEAR(std::atan2(im, re), std::atan2(8, 6), 0.15) << type;
            // Amplitude 10 comes from hypot(6, 8), and 10 * 255 / 20 = 127.5 is cut to bin 127;
            // the count is 50 * 40.
            EXPECT_EQ(p.stats.histogram[127], 2000u) << "amplitude 10 of 0..20";
            // the phase plane renders the typed pixel's own phase
            EXPECT_EQ(p.cplx->phase[0], static_cast<int>(std::atan2(im, re) * 255 / (2 * kPi)))
                << type;
        } else {
            EXPECT_NEAR(re, 6, 1.0) << type;  // integer types truncate the weighted mean
            EXPECT_EQ(p.stats.histogram[76], 2000u) << "6 of 0..20";
        }
    }
}

TEST(Preview, ComplexDoubleIsReducedFromItsOwnPixels) {
    kt::Raster r(10, 30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) r.Set(x, y, 1.5e10, -2.0e10);
    // The components exceed the 32-bit integer range, so a detour through such integers would
    // show.
    Previews p;
    p.stats.min = 0;
    p.stats.max = 5e10;
    ASSERT_EQ(RasterHistAndPreviewCalc(p.stats, nullptr, p.cplx.get(), p.ex.get(), 10, r.rows[0],
                                       r.stride, 16, 30, 30, 1, nullptr),
              1);
    float px[2];
    // Pixel (91, 57) of the 200-wide typed part, at 8 bytes for two floats. Near 2e10 neighbouring
    // floats are 2048 apart, hence the wide tolerance.
    std::memcpy(px, p.ex->GetSourceData() + (57 * 200 + 91) * 8, 8);
    EXPECT_NEAR(px[0], 1.5e10, 1e4);
    EXPECT_NEAR(px[1], -2.0e10, 1e4);
}

TEST(Preview, RefusesSmallImagesAndBadTypes) {
    kt::Raster r(1, 1, 1);
    Previews p;
    EXPECT_EQ(RasterHistAndPreviewCalc(p.stats, p.real.get(), nullptr, p.ex.get(), 1, r.rows[0],
                                       r.stride, 1, 1, 1, 1, nullptr),
              0);
    // The size is declared as 5 x 5 so that the type alone causes the refusal; r has one pixel, so
    // nothing may be read first.
    EXPECT_EQ(RasterHistAndPreviewCalc(p.stats, p.real.get(), nullptr, p.ex.get(), 17, r.rows[0],
                                       r.stride, 1, 5, 5, 1, nullptr),
              0);
}

}  // namespace
