// Resampling passes: exact small cases, every pixel type against an independent reference,
// complex amplitudes and phases, failures and cancellation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "MeterInfo.h"
#include "RecordingMeter.h"
#include "RDPPixelTypes.h"
#include "Resample.h"

namespace {

// Checks the resampler at two levels: row passes called directly with hand-computed results, and
// whole rasters fed through row callbacks. The whole-raster tests wrap source and output bytes in
// one helper, which also records the order in which source rows are requested. Real results are
// compared with a slow weighted sum written separately here. Complex results are checked by
// amplitude and phase, since averaging treats the two apart. The last tests cover refused
// arguments, missing rows, cancellation and the aligned buffer.
constexpr double kPi = std::numbers::pi;

// ---- an independent reference: coverage weights or interpolation per axis ------------------

// Weights of the source samples 0..S-1 for destination index i of D along one axis.
std::vector<double> AxisWeights(int S, int D, int i) {
    std::vector<double> w(S, 0.0);
    const double step = static_cast<double>(S - 1) / D;
    // Equal sizes land here too: 5 samples to 5 gives a step of 0.8. For S above 1 the last
    // position, (D - 0.5) * step, stays below S - 1, so k + 1 is a valid index. With S = 1 both x
    // and f are 0, and the test on f keeps k + 1 from being touched.
    if (step <= 1.0) {
        const double x = (i + 0.5) * step;
        const int k = static_cast<int>(x);
        const double f = x - k;
        w[k] += 1 - f;
        if (f > 0) w[k + 1] += f;
        return w;
    }
    // Windows are step + 1 samples long, so neighbours overlap and the last one ends at S. For 8
    // samples to 4, index 1 covers [1.75, 4.5): samples 1 to 4 count 0.25, 1, 1 and 0.5. They add
    // up to 2.75, and dividing by that makes the weights sum to 1.
    const double lo = i * step, hi = (i + 1) * step + 1;
    for (int k = 0; k < S; ++k)
        w[k] = std::max(0.0, std::min<double>(hi, k + 1) - std::max<double>(lo, k)) / (step + 1);
    return w;
}

// Separable resampling of a real raster of doubles.
std::vector<double> Reference(const std::vector<double>& src, int W, int H, int n, int m) {
    // Stays in double and rounds nothing, so the caller's tolerance has to absorb what the pixel
    // type loses. The work grows with W * H * n * m, which suits small rasters.
    std::vector<double> out(static_cast<size_t>(n) * m, 0.0);
    for (int j = 0; j < m; ++j) {
        const auto wy = AxisWeights(H, m, j);
        for (int i = 0; i < n; ++i) {
            const auto wx = AxisWeights(W, n, i);
            double v = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    v += wy[y] * wx[x] * src[static_cast<size_t>(y) * W + x];
            out[static_cast<size_t>(j) * n + i] = v;
        }
    }
    return out;
}

// Resamples a raster held as packed rows of bytes; records the rows asked for.
struct Resampled {
    int type, W, H, n, m;
    std::vector<uint8_t> src, dst;
    // Go appends to this and does not clear it, so the row order can be checked after a single run
    // only.
    std::vector<int> asked;
    // Neither of the values the tests expect, 1 and 0, so a run that has not happened cannot pass
    // for either.
    int result = -1;

    Resampled(int type_, int W_, int H_, int n_, int m_) : type(type_), W(W_), H(H_), n(n_), m(m_) {
        src.resize(static_cast<size_t>(W) * H * GetSize(type));
        dst.resize(static_cast<size_t>(n) * m * GetSize(type));
    }
    template <class T>
    T* Src() {
        // T has to be the component type that the type code stands for; a complex pixel takes two
        // consecutive elements.
        return reinterpret_cast<T*>(src.data());
    }
    template <class T>
    T* Dst() {
        return reinterpret_cast<T*>(dst.data());
    }
    int Go(ResampleVariant variant = ResampleVariant::Stream, CMeterInfoBase* meter = nullptr) {
        const size_t inRow = static_cast<size_t>(W) * GetSize(type),
                     outRow = static_cast<size_t>(n) * GetSize(type);
        // The callbacks refer to locals of this call, which is enough because they are needed only
        // until iResampleRaster returns.
        result = iResampleRaster(
            type, W, H, n, m,
            [&](int k) -> const void* {
                asked.push_back(k);
                // A request outside the raster gets null, which makes the run fail instead of
                // reading beyond the source bytes.
                return k >= 0 && k < H ? src.data() + k * inRow : nullptr;
            },
            [&](int j) -> void* { return dst.data() + j * outRow; }, meter, variant);
        return result;
    }
};

// T and the type code must agree: the code sizes the buffers, while T decides how they are filled
// and read.
template <class T>
void FillAndCheck(int type, int W, int H, int n, int m, double tolerance) {
    Resampled run(type, W, H, n, m);
    std::vector<double> values(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Values with fractions well away from whole numbers after averaging are rare;
            // integer types are compared within one unit.
            const double v = std::is_floating_point_v<T>
                                 ? (x * 1.37 - y * 2.11 + 0.3 * x * y)
                                 : static_cast<double>((x * 37 + y * 91 + x * y * 5) % 113);
            run.Src<T>()[static_cast<size_t>(y) * W + x] = static_cast<T>(v);
            // The reference gets the value after the cast to T, so loss in the source is not
            // counted as a resampling error. Integer samples stay below 113 and therefore fit
            // int8_t as well.
            values[static_cast<size_t>(y) * W + x] = static_cast<double>(static_cast<T>(v));
        }
    ASSERT_EQ(run.Go(), 1);
    const auto expected = Reference(values, W, H, n, m);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(static_cast<double>(run.Dst<T>()[i]), expected[i], tolerance) << "pixel " << i;
    // Every source row once, in increasing order.
    for (size_t i = 0; i < run.asked.size(); ++i) ASSERT_EQ(run.asked[i], static_cast<int>(i));
}

struct Size {
    int W, H, n, m;
};
// The sizes mix the passes. 8x10 to 4x2 averages both axes, 3x4 to 7x9 interpolates both, 6x11 to
// 9x3 interpolates columns and averages rows, and 12x3 to 4x7 does the reverse. Sources with a
// single row or pixel give a step of 0.
const Size kSizes[] = {
    {8, 10, 4, 2}, {5, 5, 5, 5},  {3, 4, 7, 9},  {10, 1, 3, 1},  {1, 1, 2, 3},
    {9, 9, 1, 1},  {6, 11, 9, 3}, {12, 3, 4, 7}, {17, 23, 5, 6}, {2, 30, 6, 4},
};

TEST(Resample, EveryRealTypeAndSizeAgreesWithTheReference) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << s.W << "x" << s.H << " -> " << s.n << "x" << s.m);
        // Integer results lose the fraction of the mean, so a whole unit is allowed; the floating
        // types need far tighter limits.
        FillAndCheck<uint8_t>(1, s.W, s.H, s.n, s.m, 1.0);
        FillAndCheck<int8_t>(2, s.W, s.H, s.n, s.m, 1.0);
        FillAndCheck<uint16_t>(3, s.W, s.H, s.n, s.m, 1.0);
        FillAndCheck<int16_t>(4, s.W, s.H, s.n, s.m, 1.0);
        FillAndCheck<uint32_t>(5, s.W, s.H, s.n, s.m, 1.0);
        FillAndCheck<int32_t>(6, s.W, s.H, s.n, s.m, 1.0);
        FillAndCheck<float>(7, s.W, s.H, s.n, s.m, 1e-4);
        FillAndCheck<double>(8, s.W, s.H, s.n, s.m, 1e-9);
    }
}

// ---- exact cases computed by hand --------------------------------------------------------

TEST(Resample, RowPassesExactSmallCases) {
    double out[8];
    const double ramp[4] = {0, 10, 20, 30};
    // Same size is no identity: pixel i at (i + 0.5) * 3/4.
    DegradeLineInterp(out, ramp, 8, 4, 0.75, 4);
    EXPECT_DOUBLE_EQ(out[0], 3.75);
    // Pixel 3 lies at 3.5 * 0.75 = 2.625, a value of 26.25, so the last source sample is not
    // reached exactly.
    EXPECT_DOUBLE_EQ(out[3], 26.25);

    // 8 -> 4: a = 1.75, windows of 2.75.
    const int16_t s[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    DegradeLinePolar(out, s, 4, 4, 1.75, 8);
    EXPECT_DOUBLE_EQ(out[0], (1 + 2 + 4 * 0.75) / 2.75);
    EXPECT_DOUBLE_EQ(out[1], (2 * 0.25 + 4 + 8 + 16 * 0.5) / 2.75);
    // Window 3 is [5.25, 8): sample 5 counts 0.75 and the window stops exactly at the end of the
    // row.
    EXPECT_DOUBLE_EQ(out[3], (32 * 0.75 + 64 + 128) / 2.75);

    // One pixel of the whole row: the plain mean.
    DegradeLineAmplitude(out, s, 4, 1, 7.0, 8);
    EXPECT_DOUBLE_EQ(out[0], 255.0 / 8);

    // Unsigned samples falling to the right interpolate between the two.
    const uint32_t u[2] = {4000000000u, 1000000000u};
    // The difference of these samples is negative. Taken in 32-bit unsigned arithmetic it would
    // wrap, so it has to be formed in a wider type: 4e9 - 0.25 * 3e9 = 3.25e9.
    DegradeLineInterp(out, u, 5, 2, 0.5, 2);
    EXPECT_DOUBLE_EQ(out[0], 3250000000.0);
    EXPECT_DOUBLE_EQ(out[1], 1750000000.0);

    // A one-pixel row is read at its single pixel only.
    const float one = 2.5f;
    DegradeLineCartesian(out, &one, 7, 3, 0.0, 1);
    EXPECT_EQ(out[2], 2.5);
}

TEST(Resample, TenRowsToTwoAndOneByOne) {
    Resampled run(8, 1, 10, 1, 2);
    // Powers of two make each row's weight visible in the sum. The step is 4.5, so the windows are
    // [0, 5.5) and [4.5, 10), and rows 4 and 5 are shared between them.
    for (int y = 0; y < 10; ++y) run.Src<double>()[y] = 1 << y;
    ASSERT_EQ(run.Go(), 1);
    EXPECT_DOUBLE_EQ(run.Dst<double>()[0], (1 + 2 + 4 + 8 + 16 + 0.5 * 32) / 5.5);
    EXPECT_DOUBLE_EQ(run.Dst<double>()[1], (0.5 * 16 + 32 + 64 + 128 + 256 + 512) / 5.5);

    Resampled all(6, 4, 5, 1, 1);
    int64_t sum = 0;
    // The assignment stores the sample and adds it to the sum. The total is 2470000, so the mean
    // of the 20 pixels is exactly 123500 and no rounding enters the comparison.
    for (int i = 0; i < 20; ++i) sum += all.Src<int32_t>()[i] = i * i * 1000;
    ASSERT_EQ(all.Go(), 1);
    EXPECT_EQ(all.Dst<int32_t>()[0], static_cast<int32_t>(sum / 20));
}

// ---- complex pixels ----------------------------------------------------------------------

TEST(Resample, ComplexAmplitudesAndPhasesOfSinglePixels) {
    double out[2];
    // Each square is 1.6e9 and their sum 3.2e9, beyond a signed 32-bit integer, so the amplitude
    // has to be computed in a wider type. The expected value is 40000 times the square root of 2.
    const uint16_t big[6] = {40000, 40000, 40000, 40000, 40000, 40000};
    DegradeLineAmplitude(out, big, 13, 1, 2.0, 3);
    EXPECT_NEAR(out[0], 56568.542494923802, 1e-9);
    EXPECT_EQ(out[1], 0.0);

    const int16_t west[6] = {-1, 0, -1, 0, -1, 0};
    DegradeLinePolar(out, west, 14, 1, 2.0, 3);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_NEAR(out[1], kPi, 1e-12);

    // Phases on both sides of 0 average near 0 (or 2pi), not near pi.
    const double wrap[6] = {std::cos(0.1), std::sin(0.1), std::cos(-0.1), std::sin(-0.1), 1.0, 0.0};
    DegradeLinePolar(out, wrap, 10, 1, 2.0, 3);
    EXPECT_NEAR(out[0], 1.0, 1e-12);
    // The remainder maps angles to [-pi, pi], so a phase just above 0 and one just below 2pi both
    // count as near zero.
    EXPECT_NEAR(std::remainder(out[1], 2 * kPi), 0.0, 1e-12);
    // Amplitude and phase are averaged apart and then turned back into coordinates. A plain mean
    // of the real parts would give about 0.9967 and miss this tolerance.
    DegradeLineCartesian(out, wrap, 10, 1, 2.0, 3);
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    EXPECT_NEAR(out[1], 0.0, 1e-6);

    // Interpolated pairs in polar form for the averaging column pass.
    const float pair[4] = {3, 4, 3, 4};
    DegradeLinePolar(out, pair, 9, 1, 1.0, 2);
    EXPECT_NEAR(out[0], 5.0, 1e-6);
    EXPECT_NEAR(out[1], std::atan2(4.0, 3.0), 1e-6);
}

// Complex raster with amplitude x + y + 1 and a phase that differs per pixel.
template <class T>
void FillComplex(Resampled& run) {
    for (int y = 0; y < run.H; ++y)
        for (int x = 0; x < run.W; ++x) {
            // The amplitude is at least 1, so each pixel has a defined phase.
            const std::complex<double> z =
                std::polar(static_cast<double>(x + y + 1), 0.3 * x + 0.7 * y + 0.05);
            T* p = run.Src<T>() + 2 * (static_cast<size_t>(y) * run.W + x);
            p[0] = static_cast<T>(z.real());
            p[1] = static_cast<T>(z.imag());
        }
}

TEST(Resample, ComplexAveragingTakesMeanAmplitudeAndTheChosenPixelsPhase) {
    for (const ResampleVariant variant : {ResampleVariant::Stream, ResampleVariant::InMemory}) {
        SCOPED_TRACE(variant == ResampleVariant::Stream ? "stream" : "in memory");
        // The steps are 5/3 and 4, so both axes average and the phase is picked from one pixel
        // instead of being interpolated.
        Resampled run(10, 6, 9, 3, 2);
        FillComplex<double>(run);
        ASSERT_EQ(run.Go(variant), 1);
        std::vector<double> amp(6 * 9);
        for (int i = 0; i < 54; ++i)
            amp[i] = std::abs(
                std::complex<double>(run.Src<double>()[2 * i], run.Src<double>()[2 * i + 1]));
        // The expected amplitude is the coverage-weighted mean of the source amplitudes, whatever
        // their phases.
        const auto expected = Reference(amp, 6, 9, 3, 2);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                const std::complex<double> z(run.Dst<double>()[2 * (j * 3 + i)],
                                             run.Dst<double>()[2 * (j * 3 + i) + 1]);
                EXPECT_NEAR(std::abs(z), expected[j * 3 + i], 1e-9) << i << "," << j;
                // The chosen pixel of each output pixel supplies its phase.
                const int col = iRound((2 * i + 1) * (6.0 / 6) - 0.5);
                const int row = iRound((2 * j + 1) * (9.0 / 4) - 0.5);
                // The source phases pass 2pi while arg returns values in [-pi, pi], so the
                // difference is compared modulo a full turn.
                EXPECT_NEAR(std::remainder(std::arg(z) - (0.3 * col + 0.7 * row + 0.05), 2 * kPi),
                            0.0, 1e-9)
                    << i << "," << j;
            }
        // Increasing row order is required of the stream variant alone; the in-memory variant may
        // reach its rows in another order.
        if (variant == ResampleVariant::Stream) {
            for (size_t i = 0; i < run.asked.size(); ++i)
                ASSERT_EQ(run.asked[i], static_cast<int>(i));
        }
    }
}

TEST(Resample, ComplexIntegerTypesKeepTheirAmplitude) {
    // Rows reduced, columns kept or enlarged, and both reduced, on a constant 3 + 4i raster.
    const Size sizes[] = {{2, 9, 4, 2}, {4, 12, 4, 3}, {9, 9, 2, 2}, {3, 2, 6, 5}};
    for (const int type : {11, 12, 13, 14, 15, 16, 9}) {
        for (const Size& s : sizes) {
            SCOPED_TRACE(testing::Message() << "type " << type << " " << s.W << "x" << s.H << " -> "
                                            << s.n << "x" << s.m);
            Resampled run(type, s.W, s.H, s.n, s.m);
            // Bytes per component, which is also the offset of the imaginary part within a pixel.
            const int comp = GetSize(GetRDPTypeComponent(type));
            for (int i = 0; i < s.W * s.H; ++i) {
                uint8_t* p = run.src.data() + static_cast<size_t>(i) * 2 * comp;
                if (type == 9) {
                    const float re = 30, im = 40;
                    std::memcpy(p, &re, 4);
                    std::memcpy(p + 4, &im, 4);
                } else {
                    p[0] = 30;  // little-endian low bytes; the rest stays zero
                    p[comp] = 40;
                }
            }
            ASSERT_EQ(run.Go(), 1);
            for (int i = 0; i < s.n * s.m; ++i) {
                const uint8_t* p = run.dst.data() + static_cast<size_t>(i) * 2 * comp;
                double re, im;
                if (type == 9) {
                    float f[2];
                    std::memcpy(f, p, 8);
                    re = f[0];
                    im = f[1];
                } else {
                    re = p[0];
                    im = p[comp];
                }
                // The samples are 30 + 40i, amplitude 50. If both components lose a unit when
                // stored, 29 and 39 still give 48.6, inside the tolerance.
                EXPECT_NEAR(std::hypot(re, im), 50.0, 1.5) << i;
                EXPECT_NEAR(std::atan2(im, re), std::atan2(4.0, 3.0), 0.05) << i;
            }
        }
    }
}

TEST(Resample, InterpolationColumnPassAveragesPhaseOnTheCircle) {
    // Columns reduced (a = 2), rows interpolated: the Cartesian row pass must not flip the sign.
    Resampled run(10, 3, 2, 1, 2);
    // The phases add up to 2pi, so their arithmetic mean is 2pi/3 and would give a real part of
    // -1. On the circle they average to 0, which gives 2 + 0i.
    const double ph[3] = {0.1, 2 * kPi - 0.1, 0.0};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            run.Src<double>()[2 * (y * 3 + x)] = 2 * std::cos(ph[x]);
            run.Src<double>()[2 * (y * 3 + x) + 1] = 2 * std::sin(ph[x]);
        }
    ASSERT_EQ(run.Go(), 1);
    for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(run.Dst<double>()[2 * j], 2.0, 1e-6);
        EXPECT_NEAR(run.Dst<double>()[2 * j + 1], 0.0, 1e-6);
    }
}

// ---- failures and cancellation -----------------------------------------------------------

TEST(Resample, BadArgumentsAndMissingRowsFail) {
    Resampled run(1, 4, 4, 2, 2);
    // The callbacks work for the 4 x 4 to 2 x 2 case, so the refusals below are caused by the type
    // code or the size alone.
    auto src = [&](int k) -> const void* { return run.src.data() + k * 4; };
    auto sink = [&](int j) -> void* { return run.dst.data() + j * 2; };
    EXPECT_EQ(iResampleRaster(17, 4, 4, 2, 2, src, sink, nullptr), 0);
    EXPECT_EQ(iResampleRaster(0, 4, 4, 2, 2, src, sink, nullptr), 0);
    EXPECT_EQ(iResampleRaster(1, 4, 4, 0, 2, src, sink, nullptr), 0);
    EXPECT_EQ(iResampleRaster(1, 0, 4, 2, 2, src, sink, nullptr), 0);
    for (const int m : {2, 8}) {  // averaging and interpolation column passes
        // A null row has to stop the run, first from the source and then from the destination, in
        // both column passes.
        EXPECT_EQ(iResampleRaster(
                      1, 4, 4, 2, m, [](int) -> const void* { return nullptr; }, sink, nullptr),
                  0);
        EXPECT_EQ(iResampleRaster(
                      1, 4, 4, 2, m, src, [](int) -> void* { return nullptr; }, nullptr),
                  0);
    }
}

// Cancels at the step after the first `steps` ones.
struct CancelAfter : RecordingMeter {
    explicit CancelAfter(int steps) { cancelAfter = steps; }
};

TEST(Resample, StepsOncePerRowAndLetsCancellationThrough) {
    // The first size averages rows with a step of 39/7 and the second interpolates them with 4/9,
    // so both column passes meet a cancellation.
    for (const Size& s : {Size{1200, 40, 1100, 7}, Size{1200, 5, 1100, 9}}) {  // heap buffers
        Resampled run(9, s.W, s.H, s.n, s.m);
        // The limit of 100 lies above both output heights, so this meter counts the steps without
        // cancelling.
        CancelAfter meter(100);
        ASSERT_EQ(run.Go(ResampleVariant::Stream, &meter), 1);
        EXPECT_EQ(meter.steps, s.m);

        CancelAfter cancel(2);
        bool caught = false;
        try {
            // The exception has to pass through the resampler; a return of 0 would leave caught
            // false.
            run.Go(ResampleVariant::Stream, &cancel);
        } catch (CRDPExcept* e) {
            caught = e->IsCancel();
            e->Delete();
        }
        EXPECT_TRUE(caught);
        // Two steps pass and the third throws, and the throwing step is counted too.
        EXPECT_EQ(cancel.steps, 3);
    }
}

TEST(Resample, AlignedArrayAlignsAndReleases) {
    AlignedArray<double> a;
    for (const int power : {2, 5, 10}) {
        // The second argument is a power of two: 2, 5 and 10 ask for 4, 32 and 1024 bytes. The
        // same object is allocated again without a Release in between.
        ASSERT_TRUE(a.Allocate(7, power));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.Get()) % (uintptr_t{1} << power), 0u);
        for (int i = 0; i < 7; ++i) a[i] = i;  // the whole count is usable
    }
    ASSERT_TRUE(a.Allocate(3, 11));  // no alignment, still a block
    EXPECT_NE(a.Get(), nullptr);
    // A count of zero succeeds but leaves a null pointer, so a null Get does not by itself mean
    // that Allocate failed.
    ASSERT_TRUE(a.Allocate(0, 5));
    EXPECT_EQ(a.Get(), nullptr);
    AlignedArray<int> b;
    ASSERT_TRUE(b.Allocate(4, 5));
    b.Release();
    EXPECT_EQ(b.Get(), nullptr);
}

}  // namespace
