// The statistics passes on several threads: the records equal those of one scan of every
// pixel in file order (extremes, their counts and histograms exactly, mean and deviation to
// 1e-12), alike for any number of threads; a cancel stops every thread and stores nothing.
#include <gtest/gtest.h>
#include <omp.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "ThreadCount.h"
#include "BlockStatistics.h"
#include "ComplexStatistics.h"
#include "DisplayConvert.h"
#include "FileStatistics.h"
#include "LineStatistics.h"
#include "RDPLayer.h"
#include "raster_stats_support.h"

using namespace stats_fixture;

namespace {

// Varied values that fit every pixel type; floating types get fractions.
double Noise(int type, int x, int y, int c) {
    const int comp = GetRDPTypeComponent(type);
    // A repeatable scatter in 0..996 for the non-negative coordinates used here. The product x * y
    // keeps rows from being mere shifts of one another, and c gives the two parts of a complex
    // pixel different values.
    const int k = (x * 7919 + y * 104729 + c * 31 + x * y) % 997;
    switch (comp) {
        case 1:
            // Gives 0..250, inside an unsigned byte; the signed case below shifts this to
            // -125..125.
            return k % 251;
        case 2:
            return k % 251 - 125;
        case 3:
            // The largest value is 996 * 61 = 60756, above the signed 16-bit range but inside the
            // unsigned one.
            return k * 61;
        case 5:
            // The largest value is 996 * 4000037 = 3984036852, which fits 32 unsigned bits but not
            // 32 signed ones.
            return k * 4000037.0;
        case 7:
            return (k - 498) * 0.37;
        case 8:
            // The small term in x gives neighbouring columns differences far below the main step,
            // so pixels with equal k still differ.
            return (k - 498) * 1.0e-3 + x * 1e-7;
        default:
            return k - 498;
    }
}

// Reads one stored part of a pixel back as a double, c = 0 being the real and c = 1 the imaginary
// one. All these component types convert to double without loss, so the scan works on exactly what
// was stored rather than on the generator's values.
double ComponentAt(const Image& img, int x, int y, int c) {
    // The pixel size covers both parts of a complex pixel, so a complex float of 8 bytes has
    // components of 4.
    const int width = img.bpp / (IsComplex(img.type) ? 2 : 1);
    const unsigned char* p = img.bytes.data() + (size_t(y) * img.w + x) * img.bpp + c * width;
    switch (GetRDPTypeComponent(img.type)) {
        case 1:
            return *p;
        case 2:
            // Without this cast the byte 0xFF would read as 255 instead of -1.
            return static_cast<signed char>(*p);
        case 3: {
            uint16_t v;
            // Copying through memcpy avoids reading a byte buffer through a pointer of another
            // type, which would also need suitable alignment.
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 5: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case 6: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case 7: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            double v;
            std::memcpy(&v, p, 8);
            return v;
        }
    }
}

// The phase as the kernels of the component type give it.
double PhaseOf(int type, double re, double im) {
    // The cast back to the component type picks the overload of Arg. It loses nothing, as the
    // doubles came from values of that type. The choice matters because phase extremes are
    // compared exactly, and another overload may round the last bit differently.
    switch (GetRDPTypeComponent(type)) {
        case 1:
            return Arg(static_cast<unsigned char>(re), static_cast<unsigned char>(im));
        case 2:
            return Arg(static_cast<signed char>(re), static_cast<signed char>(im));
        case 3:
            return Arg(static_cast<unsigned short>(re), static_cast<unsigned short>(im));
        case 4:
            return Arg(static_cast<short>(re), static_cast<short>(im));
        case 5:
            return Arg(static_cast<unsigned int>(re), static_cast<unsigned int>(im));
        case 6:
            return Arg(static_cast<int>(re), static_cast<int>(im));
        case 7:
            return Arg(static_cast<float>(re), static_cast<float>(im));
        default:
            return Arg(re, im);
    }
}

// One scan of every pixel in order through sar::Stats, and the histograms row by row through
// the display conversion.
struct Scan {
    sar::Stats value, real, imag, phase;  // value: the amplitude of complex types
    uint32_t hist[256] = {}, phaseHist[256] = {}, realHist[256] = {};
    explicit Scan(Image& img) {
        const bool cplx = IsComplex(img.type) != 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const double re = ComponentAt(img, x, y, 0);
                if (!cplx) {
                    // For real types the value itself is gathered, and the real, imag and phase
                    // statistics stay empty.
                    value(re);
                    continue;
                }
                const double im = ComponentAt(img, x, y, 1);
                real(re);
                imag(im);
                // The square root of the summed squares is used rather than std::hypot, which may
                // round differently; the amplitude extremes are compared with EXPECT_EQ.
                value(std::sqrt(re * re + im * im));
                phase(PhaseOf(img.type, re, im));
            }
        // Binning has to wait until the loop above is done, because the offset and scale come from
        // the final extremes.
        Bins(img, RDP_COMP_AMPLITUDE, value, hist);
        if (cplx) {
            Bins(img, RDP_COMP_REAL, real, realHist);
            // Phase bins do not depend on the extremes: they start at 0 with the scale 255 / (2
            // pi), so a phase of pi gives 127.5 and falls into bin 127.
            double offset = 0, scale = 40.58451048843331;
            std::vector<unsigned char> bytes(size_t(img.w));
            for (int y = 0; y < img.h; ++y) {
                ReadLineToByte(bytes.data(), 1, img.Row(y), img.bpp, img.type, RDP_COMP_PHASE, 0,
                               img.w, &offset, &scale);
                // The counts add up over the rows, which is why the arrays start at zero and are
                // not cleared in between.
                calchist(phaseHist, bytes.data(), img.w, 0);
            }
        }
    }
    // Bins one quantity over its own range, so the minimum goes to byte 0 and the maximum to 255.
    // With extremes -125 and 125 the scale is 255 / 250 = 1.02.
    static void Bins(Image& img, int comp, const sar::Stats& s, uint32_t* bins) {
        double offset = s.Data().minimum;
        // Equal extremes would divide by zero, so a constant raster gets the scale 0.
        double scale = s.Data().maximum == offset ? 0.0 : 255.0 / (s.Data().maximum - offset);
        std::vector<unsigned char> bytes(size_t(img.w));
        for (int y = 0; y < img.h; ++y) {
            ReadLineToByte(bytes.data(), 1, img.Row(y), img.bpp, img.type, comp, 0, img.w, &offset,
                           &scale);
            calchist(bins, bytes.data(), img.w, 0);
        }
    }
};

// Extremes and bins must match exactly, while mean and deviation may differ by a relative 1e-12,
// since sums added in another order round differently. The tolerance shrinks with the expected
// value: for an expected 0 it is 0 and demands equality. Null bins skip the histogram check.
void ExpectRecord(const StatsTag& got, const sar::Stats& want, const uint32_t* bins) {
    EXPECT_EQ(got.min, want.Data().minimum);
    EXPECT_EQ(got.max, want.Data().maximum);
    EXPECT_NEAR(got.mean, want.Mean(), 1e-12 * std::fabs(want.Mean()));
    EXPECT_NEAR(got.dev, want.Deviation(), 1e-12 * std::fabs(want.Deviation()));
    if (bins) {
        for (int b = 0; b < 256; ++b) EXPECT_EQ(got.histogram[b], bins[b]) << "bin " << b;
    }
}

// Equality is bitwise over the whole records, so a difference in the last bit of a mean counts as
// a difference. The counts start at -1 to show when a call has not set them.
struct Records {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    int64_t minCount = -1, maxCount = -1;
    bool operator==(const Records& o) const {
        return std::memcmp(&stats, &o.stats, sizeof stats) == 0 &&
               std::memcmp(&phase, &o.phase, sizeof phase) == 0 &&
               std::memcmp(&reIm, &o.reIm, sizeof reIm) == 0 && minCount == o.minCount &&
               maxCount == o.maxCount;
    }
};

// Odd sizes with many chunks of rows; step 3 samples every third pixel and row of the file.
struct Geometry {
    int w, h, step;
};
// With step 3 the raster of 301 x 97 is sampled as 100 x 32. The last geometry has a single
// column, so its rows hold one pixel.
constexpr Geometry kGeometries[] = {{157, 131, 1}, {301, 97, 3}, {1, 203, 1}};

TEST(ParallelStatistics, FileEntryPointEqualsOneScanOnAnyThreadCount) {
    TempDir dir;
    for (const Geometry& g : kGeometries) {
        for (int type = 1; type <= 16; ++type) {
            SCOPED_TRACE(testing::Message()
                         << "type " << type << " " << g.w << " x " << g.h << " step " << g.step);
            // The whole raster goes to the file, including the pixels that sampling must skip.
            Image file(type, g.w, g.h, [&](int x, int y, int c) { return Noise(type, x, y, c); });
            const std::string path = dir.Write("p.raw", file.bytes, 16);
            const int n = g.step;
            // Holds just the pixels that sampling should pick, packed tightly: grid pixel (x, y)
            // is file pixel (x * n, y * n). Its scan is the expected result.
            Image grid(type, g.w / n, g.h / n,
                       [&](int x, int y, int c) { return Noise(type, x * n, y * n, c); });
            const Scan scan(grid);
            Records first;
            // One thread has to come first, because that pass fills the record the later thread
            // counts are compared with.
            for (int threads : {1, 3, 8}) {
                ThreadCount count(threads);
                Records r;
                // As the strides are multiplied by n, the call itself sees a plain raster of the
                // grid's size with wide gaps.
                ASSERT_EQ(CalcStatistics(path.c_str(), file.Stride() * n, file.bpp * n, 16, type,
                                         grid.w, grid.h, 0, 1, 1, 1, &r.stats, &r.phase, &r.reIm,
                                         nullptr, nullptr, nullptr, 0, &r.minCount, &r.maxCount),
                          1);
                if (threads == 1) {
                    // The single-threaded record is checked against the scan. The other thread
                    // counts need only match it bit for bit, which carries that check over to
                    // them.
                    first = r;
                    ExpectRecord(r.stats, scan.value, scan.hist);
                    EXPECT_EQ(r.minCount, scan.value.Data().minCount);
                    EXPECT_EQ(r.maxCount, scan.value.Data().maxCount);
                    if (type >= 9) {
                        ExpectRecord(r.phase, scan.phase, scan.phaseHist);
                        EXPECT_EQ(r.reIm.real_min, scan.real.Data().minimum);
                        EXPECT_EQ(r.reIm.imag_max, scan.imag.Data().maximum);
                    }
                } else {
                    // The chunks' sums are added in chunk order: bit for bit the same.
                    EXPECT_TRUE(r == first) << threads << " threads";
                }
            }
        }
    }
}

TEST(ParallelStatistics, ComplexImageAndFastEntryPointsEqualOneScan) {
    TempDir dir;
    for (int type : {3, 7, 9, 10, 13, 14, 16}) {
        SCOPED_TRACE(type);
        Image img(type, 211, 139, [&](int x, int y, int c) { return Noise(type, x, y, c); });
        const std::string path = dir.Write("c.raw", img.bytes, 0);
        const Scan scan(img);
        for (int threads : {1, 5}) {
            ThreadCount count(threads);
            StatsTag ampl, phase, real, imag;
            RealImagMinMaxTag reIm;
            // The counts come in pairs of minimum and maximum: amplitude in 0 and 1, phase in 2
            // and 3, real part in 4 and 5, imaginary part in 6 and 7.
            int64_t c[8] = {};
            ASSERT_EQ(CalcStatisticsOfComplexImage(
                          path.c_str(), img.Stride(), img.bpp, 0, type, img.w, img.h, 0, 1, 1, 1, 1,
                          0, &ampl, &phase, &real, &imag, &reIm, nullptr, nullptr, nullptr, nullptr,
                          0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]),
                      1);
            ExpectRecord(ampl, scan.value, scan.hist);
            EXPECT_EQ(c[0], scan.value.Data().minCount);
            EXPECT_EQ(c[1], scan.value.Data().maxCount);
            // Real types are checked through the first record alone, as the scan has nothing to
            // compare the other three with.
            if (type >= 9) {
                ExpectRecord(phase, scan.phase, scan.phaseHist);
                ExpectRecord(real, scan.real, scan.realHist);
                // The scan builds no histogram of the imaginary part, so just the extremes, mean
                // and deviation are compared.
                ExpectRecord(imag, scan.imag, nullptr);
                EXPECT_EQ(c[2], scan.phase.Data().minCount);
                EXPECT_EQ(c[5], scan.real.Data().maxCount);
                EXPECT_EQ(c[6], scan.imag.Data().minCount);
            }

            StatsTag fast, fastPhase;
            // Where the other calls pass the pixel size this one passes 0, and the result must
            // still equal the scan of tightly packed pixels.
            ASSERT_EQ(CalcStatisticsFast(path.c_str(), img.Stride(), 0, 0, type, img.w, img.h, 0, 1,
                                         1, 1, &fast, &fastPhase, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 0, nullptr, nullptr),
                      1);
            ExpectRecord(fast, scan.value, scan.hist);
            if (type >= 9) ExpectRecord(fastPhase, scan.phase, scan.phaseHist);
        }
    }
}

// Pixels whose phase lies on the edges the fast phase must not blur: the axes and zeros,
// phases just above 0, at pi and just below 2 pi, and every bin edge of the phase histogram,
// at the largest radius the component type holds; the rest of the raster repeats them.
std::vector<std::pair<double, double>> HostilePixels(int type) {
    const int comp = GetRDPTypeComponent(type);
    // The signed integer radii are the largest positive values of their types. Their negatives fit
    // as well, so all the sign combinations below can be stored.
    const double radius = comp == 2   ? 127.0
                          : comp == 4 ? 32767.0
                          : comp == 6 ? 2147483647.0
                          : comp == 7 ? 1e4
                                      : 1e9;
    const bool integral = comp != 7 && comp != 8;
    // The pairs with a 1 lie as close to an axis as integers allow. For a radius of 127, (127, 1)
    // has a phase of about 0.0079, (127, -1) lies the same distance below 2 pi, and (-127, 1) and
    // (-127, -1) lie on either side of pi.
    std::vector<std::pair<double, double>> px = {
        {0, 0},       {radius, 0},  {-radius, 0},  {0, radius},  {0, -radius},  {radius, 1},
        {radius, -1}, {-radius, 1}, {-radius, -1}, {1, -radius}, {-1, -radius}, {3, 4}};
    for (int k = 0; k <= 255; ++k) {
        // Inverts the bin formula, phase * 255 / (2 pi) = k, so the point sits on the lower edge
        // of bin k up to rounding. At k = 255 the angle is a full turn, back at the positive real
        // axis.
        const double a = k / 40.58451048843331;
        double re = radius * std::cos(a), im = radius * std::sin(a);
        // Integer types cannot hold the exact edge point, so the nearest grid point is taken,
        // which may lie on either side of the edge. Rounding cannot exceed the radius, as the
        // radius is itself whole.
        if (integral) re = std::round(re), im = std::round(im);
        px.push_back({re, im});
    }
    // Negative zero exists only in floating types; converting it to an integer would give a plain
    // zero.
    if (!integral) px.push_back({-0.0, -0.0}), px.push_back({5.0, -0.0});
    return px;
}

TEST(ParallelStatistics, PhasesOnBinEdgesAndAxesEqualOneScan) {
    TempDir dir;
    for (int type : {9, 10, 12, 14, 16}) {
        SCOPED_TRACE(type);
        const auto px = HostilePixels(type);
        const int w = 67, h = 53;
        // Being a function of the coordinates alone, this gives the same pixel whenever it is
        // asked, with the real part for c = 0 and the imaginary part otherwise.
        const auto at = [&](int x, int y, int c) {
            const auto& p = px[size_t((y * w + x) * 5) % px.size()];
            return c ? p.second : p.first;
        };
        Image img(type, w, h, at);
        const std::string path = dir.Write("h.raw", img.bytes, 0);
        const Scan scan(img);
        for (int threads : {1, 4}) {
            ThreadCount count(threads);
            Records r;
            ASSERT_EQ(CalcStatistics(path.c_str(), img.Stride(), img.bpp, 0, type, w, h, 0, 1, 1, 1,
                                     &r.stats, &r.phase, &r.reIm, nullptr, nullptr, nullptr, 0,
                                     &r.minCount, &r.maxCount),
                      1);
            ExpectRecord(r.stats, scan.value, scan.hist);
            ExpectRecord(r.phase, scan.phase, scan.phaseHist);
            // The comparison of the minimum treats 0 and -0 as equal, so the sign is checked on
            // its own.
            EXPECT_EQ(std::signbit(r.phase.min), std::signbit(scan.phase.Data().minimum));
            EXPECT_EQ(r.minCount, scan.value.Data().minCount);
            EXPECT_EQ(r.maxCount, scan.value.Data().maxCount);

            StatsTag ampl, phase, real, imag;
            RealImagMinMaxTag reIm;
            int64_t c[8] = {};
            ASSERT_EQ(CalcStatisticsOfComplexImage(
                          path.c_str(), img.Stride(), img.bpp, 0, type, w, h, 0, 1, 1, 1, 1, 0,
                          &ampl, &phase, &real, &imag, &reIm, nullptr, nullptr, nullptr, nullptr, 0,
                          &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]),
                      1);
            // The second entry point has to meet the same exact phase bins, and its extra counts
            // are checked against the same scan.
            ExpectRecord(phase, scan.phase, scan.phaseHist);
            ExpectRecord(real, scan.real, scan.realHist);
            EXPECT_EQ(c[2], scan.phase.Data().minCount);
            EXPECT_EQ(c[3], scan.phase.Data().maxCount);
            EXPECT_EQ(c[4], scan.real.Data().minCount);
            EXPECT_EQ(c[7], scan.imag.Data().maxCount);
        }
    }
}

TEST(ParallelStatistics, EveryRowStepsTheMeterOnceAndACancelStoresNothing) {
    TempDir dir;
    Image img(9, 173, 149, [](int x, int y, int c) { return Noise(9, x, y, c); });
    const std::string path = dir.Write("m.raw", img.bytes, 0);
    ThreadCount count(6);
    CountingMeter meter;
    StatsTag stats, phase;
    ASSERT_EQ(
        CalcStatistics(path.c_str(), img.Stride(), img.bpp, 0, 9, img.w, img.h, 0, 1, 1, 1, &stats,
                       &phase, nullptr, nullptr, nullptr, &meter, 0, nullptr, nullptr),
        1);
    // The raster is passed over twice, once for the statistics and once for the histograms, with
    // one step per row: 2 * 149 = 298.
    EXPECT_EQ(meter.steps, 2 * img.h);

    // A cancel in the statistics pass stores nothing; one in the histogram pass leaves the
    // statistics and no histogram.
    for (int at : {img.h / 2, img.h + img.h / 2}) {
        SCOPED_TRACE(at);
        CountingMeter cancel;
        cancel.cancelAt = at;
        StatsTag s, p;
        try {
            CalcStatistics(path.c_str(), img.Stride(), img.bpp, 0, 9, img.w, img.h, 0, 1, 1, 1, &s,
                           &p, nullptr, nullptr, nullptr, &cancel, 0, nullptr, nullptr);
            // Reached when the call returns normally; without it a meter that was ignored would
            // pass unnoticed.
            FAIL() << "no cancellation";
        } catch (CRDPExcept* e) {
            // The exception is thrown as a pointer, so the code is read before Delete disposes of
            // it.
            EXPECT_EQ(e->Code(), kRdpCancel);
            e->Delete();
        }
        EXPECT_EQ(cancel.steps, at);  // no step after the cancel
        // DBL_MAX is what a fresh record holds as its minimum. After a cancel in the second pass
        // the minimum must be that of the uncancelled run above, as the first pass had finished.
        EXPECT_EQ(s.min, at < img.h ? DBL_MAX : stats.min);
        EXPECT_EQ(p.stats_ready, at < img.h ? 0 : 1);
        // Both cancels leave all bins at zero, so counts from the rows already binned must not
        // reach the records.
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(s.histogram[b], 0u);
            EXPECT_EQ(p.histogram[b], 0u);
        }
    }
}

// The bytes are stored in the other order and read with the swap flag set, from a file and from
// memory. The expected values come from a scan of the unswapped image, so two equally wrong
// results would not pass.
TEST(ParallelStatistics, SwappedAndStridedMemoryRowsEqualTheFile) {
    TempDir dir;
    for (int type : {4, 8, 10, 14}) {
        SCOPED_TRACE(type);
        Image img(type, 123, 77, [&](int x, int y, int c) { return Noise(type, x, y, c); });
        const std::string path = dir.Write("s.raw", img.Swapped(), 0);
        ThreadCount count(4);
        Records file, memory;
        ASSERT_EQ(CalcStatistics(path.c_str(), img.Stride(), img.bpp, 0, type, img.w, img.h, 1, 1,
                                 1, 1, &file.stats, &file.phase, &file.reIm, nullptr, nullptr,
                                 nullptr, 0, &file.minCount, &file.maxCount),
                  1);
        std::vector<unsigned char> swapped = img.Swapped();
        CalcStatisticsRDPLayer(img.Stride(), img.bpp, swapped.data(), type, img.w, img.h, 1, 1, 1,
                               1, &memory.stats, &memory.phase, &memory.reIm, nullptr, nullptr,
                               nullptr, nullptr, 0, &memory.minCount, &memory.maxCount);
        EXPECT_TRUE(file == memory);
        // Swapping must not happen in place: the caller's block has to keep its stored byte order.
        EXPECT_EQ(swapped, img.Swapped());  // the block is only read
        const Scan scan(img);
        ExpectRecord(file.stats, scan.value, scan.hist);
    }
}

TEST(ParallelStatistics, EqualZeroExtremesKeepTheFirstSeen) {
    TempDir dir;
    // 0 and -0 are equal: both count at the minimum, and the first one seen is stored.
    for (const int secondRow : {20, 41})
        for (const bool negativeFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << negativeFirst << " " << secondRow);
            // Negating a zero flips its sign, so a and b are the two zeros in either order.
            const double a = negativeFirst ? -0.0 : 0.0, b = -a;
            Image img(7, 9, 70, [&](int x, int y, int) {
                // The zero at (4, 20) comes first in file order. The other one follows either in
                // the same row or in row 41, so the rule is tested within a row and across rows.
                // The remaining pixels are at least 1, which makes the zeros the minimum.
                return x == 4 && y == 20 ? a : x == 7 && y == secondRow ? b : 1.0 + x;
            });
            const std::string path = dir.Write("z.raw", img.bytes, 0);
            ThreadCount count(4);
            StatsTag stats;
            int64_t minCount = 0;
            // Histograms are switched off and most outputs are null, as just the minimum and its
            // count matter here.
            ASSERT_EQ(CalcStatistics(path.c_str(), img.Stride(), img.bpp, 0, 7, img.w, img.h, 0, 1,
                                     0, 0, &stats, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                     &minCount, nullptr),
                      1);
            EXPECT_EQ(stats.min, 0.0);
            // The check above passes for both zeros, so the sign bit tells which one was kept. A
            // merge that let a later equal value replace an earlier one would fail here.
            EXPECT_EQ(std::signbit(stats.min), negativeFirst);
            EXPECT_EQ(minCount, 2);
        }
}

}  // namespace
