// Speckle filters of every kind, method and pixel type against a plain per-pixel computation
// written here; argument refusals, border handling, thread counts, progress and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SarFilters.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RecordingMeter.h"
#include "filter_engine.h"
#include "Samples.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

// Describes how one pixel type lies in memory, so that Raster can read and write any of them
// through double. The code is what the filter entry point receives.
struct TypeInfo {
    int code;
    int nc;     // components per pixel
    int bytes;  // bytes per component
    bool isFloat, isSigned;
};

// Entry i holds code i + 1. The refusal test looks types up as code - 1 and other tests use fixed
// indexes, so the order must stay.
const TypeInfo kTypes[] = {
    {1, 1, 1, false, false}, {2, 1, 1, false, true},  {3, 1, 2, false, false}, {4, 1, 2, false, true},
    {5, 1, 4, false, false}, {6, 1, 4, false, true},  {7, 1, 4, true, true},   {8, 1, 8, true, true},
    {9, 2, 4, true, true},   {10, 2, 8, true, true},  {11, 2, 1, false, false}, {12, 2, 1, false, true},
    {13, 2, 2, false, false}, {14, 2, 2, false, true}, {15, 2, 4, false, false}, {16, 2, 4, false, true},
};

// A raster of one pixel type held as bytes, with its row pointers.
struct Raster {
    TypeInfo t;
    int w, h;
    std::vector<uint8_t> bytes;
    std::vector<void*> rows;
    // The row pointers point into this object's own byte buffer. Moving a Raster keeps them valid
    // because the vector's storage moves along, but a copy would still point at the source's
    // pixels.
    Raster(const TypeInfo& type, int width, int height, uint8_t fill = 0)
        : t(type), w(width), h(height), bytes(size_t(width) * height * type.nc * type.bytes, fill), rows(height) {
        for (int r = 0; r < h; ++r) rows[r] = &bytes[size_t(r) * w * t.nc * t.bytes];
    }
    // Components are interleaved and rows are packed. For type 9 with width 8, row 1, column 2,
    // component 1 starts at byte ((8 + 2) * 2 + 1) * 4 = 84.
    uint8_t* At(int r, int c, int k) { return &bytes[((size_t(r) * w + c) * t.nc + k) * t.bytes]; }
    double Get(int r, int c, int k) {
        const uint8_t* p = At(r, c, k);
        if (t.isFloat) {
            // memcpy reads the bytes as another type without breaking the aliasing or alignment
            // rules.
            if (t.bytes == 4) { float f; std::memcpy(&f, p, 4); return f; }
            double d; std::memcpy(&d, p, 8); return d;
        }
        switch (t.bytes) {
            case 1: return t.isSigned ? double(int8_t(*p)) : double(*p);
            case 2: { uint16_t u; std::memcpy(&u, p, 2); return t.isSigned ? double(int16_t(u)) : double(u); }
            // A double holds any 32-bit integer exactly, so medians can be compared without a
            // tolerance.
            default: { uint32_t u; std::memcpy(&u, p, 4); return t.isSigned ? double(int32_t(u)) : double(u); }
        }
    }
    void Set(int r, int c, int k, double v) {
        uint8_t* p = At(r, c, k);
        if (t.isFloat) {
            if (t.bytes == 4) { float f = float(v); std::memcpy(p, &f, 4); }
            else std::memcpy(p, &v, 8);
            return;
        }
        // Going through int64_t keeps negative values defined: -70 becomes the byte 186, which Get
        // reads back as -70 for a signed type. Converting a negative double straight to an
        // unsigned type would be undefined. Any fraction is cut off here.
        const int64_t i = int64_t(v);
        switch (t.bytes) {
            case 1: *p = uint8_t(i); break;
            case 2: { uint16_t u = uint16_t(i); std::memcpy(p, &u, 2); break; }
            default: { uint32_t u = uint32_t(i); std::memcpy(p, &u, 4); break; }
        }
    }
};

// The value a pixel type stores for a computed value: integers truncate toward zero.
double Stored(const TypeInfo& t, double v) {
    // Narrowing to float first gives the expected value the same rounding that a stored 32-bit
    // pixel has.
    if (t.isFloat) return t.bytes == 4 ? double(float(v)) : v;
    return std::trunc(v);
}

// Reflects about the edge pixel without repeating it: for n = 5, -1 gives 1 and 5 gives 3. It
// reflects once, so an index may lie at most n - 1 beyond either edge, which means half a window
// must be smaller than the raster.
int Mirror(int i, int n) { return i < 0 ? -i : i >= n ? 2 * n - i - 2 : i; }

// The plain computation of one output component: the window read with mirrored indexes.
double Expected(Raster& in, int kind, int window, double c, int r, int col, int k) {
    const int half = window / 2, area = window * window;
    auto val = [&](int y, int x, int kk) { return in.Get(Mirror(y, in.h), Mirror(x, in.w), kk); };
    // The adaptive filters take their statistics from this value. For complex pixels it is the
    // intensity re * re + im * im, so both components of a pixel share the same weights.
    auto weight = [&](int y, int x) {
        if (in.t.nc == 1) return val(y, x, 0);
        const double re = val(y, x, 0), im = val(y, x, 1);
        return re * re + im * im;
    };
    std::vector<double> vs;
    double sum = 0, sw = 0;
    for (int y = r - half; y <= r + half; ++y)
        for (int x = col - half; x <= col + half; ++x) {
            vs.push_back(val(y, x, k));
            sum += val(y, x, k);
            sw += weight(y, x);
        }
    // mk is the mean of the component being filtered and mw the mean of the weight. They are the
    // same number for real pixels and differ for complex ones.
    const double mk = sum / area, mw = sw / area, xc = in.Get(r, col, k);
    // The squared deviations need mw, hence a second pass over the window. The divisor area - 1
    // makes this the sample variance.
    double ss = 0;
    for (int y = r - half; y <= r + half; ++y)
        for (int x = col - half; x <= col + half; ++x) ss += (weight(y, x) - mw) * (weight(y, x) - mw);
    const double var = ss / (area - 1);
    switch (kind) {
        case 0: return mk;
        case 1: std::sort(vs.begin(), vs.end()); return vs[area / 2];
        case 2: {
            // A zero mean would be divided by below. Besides an all-zero window, signed real
            // values that cancel out also end here.
            if (mw == 0) return 0;
            // The signal variance is clamped at zero. With mw = 100, var = 0 and c = 0.5 the raw
            // value is 10000 / 1.25 - 10000 = -2000, so K becomes 0 and the result is the plain
            // mean.
            const double varX = std::max(0.0, (mw * mw + var) / (1 + c * c) - mw * mw);
            const double K = varX / (mw * mw * c * c + varX);
            return mk + K * (xc - mk);
        }
        case 3: {
            if (mw == 0) return 0;
            // The decay grows with the relative variance. In a flat window D is 0, all weights are
            // 1 and the result is the mean.
            const double D = 4.0 / (window * c) * var / (mw * mw);
            double s = 0, ws = 0;
            for (int y = -half; y <= half; ++y)
                for (int x = -half; x <= half; ++x) {
                    // The centre pixel has distance 0 and so weight 1, which keeps the divisor ws
                    // at 1 or more.
                    const double wgt = std::exp(-D * std::sqrt(double(y * y + x * x)));
                    s += wgt * val(r + y, col + x, k);
                    ws += wgt;
                }
            return s / ws;
        }
        case 4: {
            if (mw == 0) return 0;
            // Variation below the coefficient is taken as noise and smoothed to the mean. Past
            // this test var / (mw * mw) is at least c * c, so W cannot be negative. A negative
            // mean also returns here, since the ratio is then below zero.
            if (std::sqrt(var) / mw < c) return mk;
            const double W = (1 - c * c / (var / (mw * mw))) / (1 + c * c);
            return W * xc + (1 - W) * mk;
        }
        case 5: {
            double lo = xc * (1 - 2 * c), hi = xc * (1 + 2 * c);
            // A negative centre turns the bounds round: -50 with c = 0.1 gives lo = -40 and hi =
            // -60. Without the swap no value would match.
            if (lo > hi) std::swap(lo, hi);
            double s = 0;
            int n = 0;
            for (double v : vs)
                if (lo <= v && v <= hi) { s += v; ++n; }
            // The centre value lies inside its own range for a positive c, so n is at least 1.
            return s / n;
        }
        default: return xc;
    }
}

enum class Scene { Constant, StepEdge, Speckle };

// The engine is seeded, so the scene is repeatable with one standard library. The distributions'
// algorithms are left to the library, so pixels may differ between platforms; expected values are
// therefore computed from the raster and not stored.
Raster MakeScene(const TypeInfo& t, Scene scene, int w, int h, unsigned seed) {
    Raster img(t, w, h);
    std::mt19937 rng(seed);
    std::gamma_distribution<double> gamma(4.0, 25.0);  // mean 100, four looks
    std::normal_distribution<double> iq(0.0, 40.0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            for (int k = 0; k < t.nc; ++k) {
                double v = 0;
                switch (scene) {
                    case Scene::Constant: v = 60; break;
                    // 20, 90 and -70 fit the narrowest types, signed and unsigned.
                    case Scene::StepEdge: v = c < w / 2 ? 20 : (t.isSigned ? -70 : 90); break;
                    // The cap keeps intensities within an unsigned byte. Larger draws wrap in a
                    // signed byte, 200 being read back as -56, but the filter and the plain
                    // computation then see the same wrapped pixel.
                    case Scene::Speckle: v = t.nc == 2 && t.isSigned ? iq(rng) : std::min(250.0, gamma(rng)); break;
                }
                // Set truncates, so rounding first gives integer types the nearest value.
                if (!t.isFloat) v = std::round(v);
                img.Set(r, c, k, v);
            }
    return img;
}

double Tolerance(const TypeInfo& t, double want) {
    // If the exact mean is 3, one summing order may yield 2.9999999 and store 2 while another
    // stores 3, so integers may differ by one.
    if (!t.isFloat) return 1.0;  // a sum rounded in the accumulator may cross an integer
    return 1e-4 * std::max(1.0, std::fabs(want));
}

struct Combo {
    int kind, method;
};

// Gives 22 pairs: five kinds with methods -1 and 0, and the median with methods -2 to 9. The copy,
// kind 6, is left to its own test.
std::vector<Combo> Combos() {
    std::vector<Combo> out;
    for (int kind : {0, 2, 3, 4, 5})
        for (int method : {-1, 0}) out.push_back({kind, method});
    for (int method = -2; method <= 9; ++method) out.push_back({1, method});
    return out;
}

// Size and type come from the input alone, so the output raster must have been made with the same
// ones.
void Filter(Raster& in, Raster& out, int kind, int method, int window, float coef, int threads,
            CMeterInfoBase* meter = nullptr, bool borders = false) {
    CMemoryMapRDP::s_DespeckleFilter(in.t.code, kind, method, window, coef, in.w, in.h, in.rows.data(),
                                     out.rows.data(), threads, meter, borders);
}

}  // namespace

// Every kind and method on every pixel type, three scenes, windows 3 and 5: the interior
// matches the plain computation (the median exactly) and the border band is the input's.
TEST(Despeckle, EveryKindMethodAndTypeMatchesThePlainComputation) {
    const float coef = 0.3f;
    for (const TypeInfo& t : kTypes)
        for (Scene scene : {Scene::Constant, Scene::StepEdge, Scene::Speckle})
            for (int window : {3, 5}) {
                // The seed depends on the type alone, so all the filters run on a type see the
                // same pixels.
                Raster in = MakeScene(t, scene, 13, 11, 100u + unsigned(t.code));
                for (const Combo& cb : Combos()) {
                    // Starts from a fill pattern instead of zeros, so that a pixel the filter
                    // fails to write is likely to differ from the expected value.
                    Raster out(t, in.w, in.h, 0xA5);
                    Filter(in, out, cb.kind, cb.method, window, coef, 3);
                    const int half = window / 2;
                    for (int r = 0; r < in.h; ++r)
                        for (int c = 0; c < in.w; ++c)
                            for (int k = 0; k < t.nc; ++k) {
                                const bool interior = r >= half && r < in.h - half && c >= half && c < in.w - half;
                                const double got = out.Get(r, c, k);
                                const std::string where = "type " + std::to_string(t.code) + " scene " +
                                                          std::to_string(int(scene)) + " kind " + std::to_string(cb.kind) +
                                                          " method " + std::to_string(cb.method) + " window " +
                                                          std::to_string(window) + " at " + std::to_string(r) + "," +
                                                          std::to_string(c) + "," + std::to_string(k);
                                if (!interior) {
                                    ASSERT_EQ(got, in.Get(r, c, k)) << "border not copied: " << where;
                                    continue;
                                }
                                // coef is a float widened to double, so the plain computation
                                // works with exactly the value the filter got. A literal 0.3 would
                                // differ slightly.
                                const double want = Stored(t, Expected(in, cb.kind, window, coef, r, c, k));
                                // A median is one of the input values and involves no arithmetic,
                                // so it must match exactly; the other kinds accumulate rounding.
                                if (cb.kind == 1)
                                    ASSERT_EQ(got, want) << where;
                                else
                                    ASSERT_NEAR(got, want, Tolerance(t, want)) << where;
                                if (scene == Scene::Constant) {
                                    // All formulas reduce to the mean in a flat window, so 60 is
                                    // demanded without tolerance, even for integer types that
                                    // truncate.
                                    ASSERT_EQ(got, 60) << where;
                                }
                            }
                }
            }
}

TEST(Despeckle, CopyWritesEveryPixelWhateverTheWindow) {
    Raster in = MakeScene(kTypes[8], Scene::Speckle, 9, 7, 5);
    // An even window, a window of 1 and one larger than the raster: values that the refusal test
    // rejects for other kinds are accepted here.
    for (int window : {4, 1, 99}) {
        Raster out(in.t, in.w, in.h, 0x11);
        Filter(in, out, 6, 3, window, 0, 2, nullptr, true);
        EXPECT_EQ(out.bytes, in.bytes) << window;
    }
}

// With filterBorders the banded mean and the sorted-column and partial-selection medians
// write the border band too, from mirrored windows.
TEST(Despeckle, FilterBordersFillsTheBandFromMirroredWindows) {
    for (const TypeInfo& t : {kTypes[0], kTypes[3], kTypes[6], kTypes[7]})
        for (Combo cb : {Combo{0, 0}, Combo{0, 5}, Combo{1, 0}, Combo{1, 6}, Combo{1, 9}})
            for (int window : {3, 7}) {
                Raster in = MakeScene(t, Scene::Speckle, 15, 12, 9);
                Raster out(t, in.w, in.h, 0x5A);
                Filter(in, out, cb.kind, cb.method, window, 0.3f, 4, nullptr, true);
                for (int r = 0; r < in.h; ++r)
                    for (int c = 0; c < in.w; ++c) {
                        // The mean and the median do not read the coefficient, so 0.3 here against
                        // 0.3f above makes no difference. At row 0 a window of 7 reads rows 3, 2,
                        // 1, 0, 1, 2, 3.
                        const double want = Stored(t, Expected(in, cb.kind, window, 0.3, r, c, 0));
                        if (cb.kind == 1)
                            ASSERT_EQ(out.Get(r, c, 0), want) << t.code << " method " << cb.method << " " << r << "," << c;
                        else
                            ASSERT_NEAR(out.Get(r, c, 0), want, Tolerance(t, want)) << t.code << " " << r << "," << c;
                    }
            }
}

// Row -1 reads row 1: a first row of 90 over rows of 0 gives row 0 a window mean of 30.
TEST(Despeckle, MeanWithBordersMirrorsTheSecondRowIntoTheFirst) {
    Raster in(kTypes[6], 6, 5);
    for (int c = 0; c < 6; ++c) in.Set(0, c, 0, 90);
    Raster out(in.t, 6, 5);
    Filter(in, out, 0, 0, 3, 0, 1, nullptr, true);
    for (int c = 0; c < 6; ++c) {
        EXPECT_FLOAT_EQ(out.Get(0, c, 0), 30.0f);  // rows 1, 0, 1 of the window: 0, 90, 0
        EXPECT_FLOAT_EQ(out.Get(1, c, 0), 30.0f);
        // Row 2 has rows 1 to 3 in its window, which are all zero.
        EXPECT_FLOAT_EQ(out.Get(2, c, 0), 0.0f);
    }
    EXPECT_EQ(speckle::Mirror(-1, 5), 1);
    // The engine's own helper must follow the same reflection as the one in this test: 2 * 5 - 5 -
    // 2 = 3.
    EXPECT_EQ(speckle::Mirror(5, 5), 3);
    EXPECT_EQ(speckle::Mirror(6, 5), 2);
}

// Complex rasters never filter their border band.
TEST(Despeckle, ComplexRastersIgnoreFilterBorders) {
    Raster in = MakeScene(kTypes[8], Scene::Speckle, 8, 8, 2);
    Raster out(in.t, 8, 8);
    Filter(in, out, 0, 0, 3, 0, 2, nullptr, true);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(out.Get(0, c, 1), in.Get(0, c, 1));
}

// A smooth window (variance far below m^2 c^2) is smoothed to its mean.
TEST(Despeckle, LeeSmoothsAFlatWindowToItsMean) {
    Raster in(kTypes[6], 5, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) in.Set(r, c, 0, 100);
    // The mean becomes 2501 / 25 = 100.04 and the variance 0.96 / 24 = 0.04. With c = 0.5 the
    // signal variance is clamped to 0, so the centre's 101 gets no weight of its own.
    in.Set(2, 2, 0, 101);
    for (int method : {-1, 0}) {
        Raster out(in.t, 5, 5);
        Filter(in, out, 2, method, 5, 0.5f, 1);
        EXPECT_NEAR(out.Get(2, 2, 0), 100.04, 1e-4) << method;  // the mean; the centre is not kept
    }
}

// Values within 10 % of the centre value 100: 100, 110, 90, 100, 100, 119 -> 103.1667.
TEST(Despeckle, SigmaAveragesTheValuesInTheCoefficientsRange) {
    // The accepted range is two coefficients wide on either side: 100 * (1 - 0.2) to 100 * (1 +
    // 0.2), or 80 to 120. So 119 counts while 121, 130 and 70 do not, and the six remaining values
    // sum to 619.
    const double v[3][3] = {{100, 110, 130}, {90, 100, 70}, {100, 119, 121}};
    Raster in(kTypes[6], 3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) in.Set(r, c, 0, v[r][c]);
    for (int method : {-1, 0}) {
        Raster out(in.t, 3, 3);
        Filter(in, out, 5, method, 3, 0.1f, 1);
        EXPECT_NEAR(out.Get(1, 1, 0), 619.0 / 6, 1e-4) << method;
    }
}

// Zero-mean I/Q: Lee, Frost and Kuan still filter (their weights come from the intensity).
TEST(Despeckle, ComplexLeeFrostKuanFilterZeroMeanComponents) {
    Raster in(kTypes[9], 3, 3);
    // Five values of 10 and four of -10 sum to 10. Statistics taken from this component would show
    // a strong variation around a small mean, and the all-zero second component would have a zero
    // mean.
    const double re[9] = {10, -10, 10, -10, 10, -10, 10, -10, 10};
    for (int i = 0; i < 9; ++i) {
        in.Set(i / 3, i % 3, 0, re[i]);
        in.Set(i / 3, i % 3, 1, 0);
    }
    for (int kind : {2, 3, 4}) {
        Raster out(in.t, 3, 3);
        Filter(in, out, kind, -1, 3, 0.5f, 1);
        // The intensity is flat (100 everywhere): every estimate is the window mean 10 / 9.
        EXPECT_NEAR(out.Get(1, 1, 0), 10.0 / 9, 1e-9) << kind;
        EXPECT_EQ(out.Get(1, 1, 1), 0.0) << kind;
    }
}

TEST(Despeckle, SignedResultsTruncateTowardZero) {
    Raster in(kTypes[1], 3, 3);
    // Rounding down would give -4, so the expected -3 tells truncation from flooring.
    for (int i = 0; i < 9; ++i) in.Set(i / 3, i % 3, 0, i == 4 ? 2 : -4);  // mean -30 / 9 = -3.33
    Raster out(in.t, 3, 3);
    Filter(in, out, 0, -1, 3, 0, 1);
    EXPECT_EQ(out.Get(1, 1, 0), -3);
}

// Arguments that the filters refuse write nothing, in either entry point.
TEST(Despeckle, RefusedArgumentsLeaveTheOutputUntouched) {
    struct Case {
        const char* what;
        int type, kind, method, window;
        float coef;
    } cases[] = {
        {"RGB", 17, 0, 0, 3, 0.3f},         {"type 0", 0, 0, 0, 3, 0.3f},
        {"type 18", 18, 0, 0, 3, 0.3f},     {"type -1", -1, 0, 0, 3, 0.3f},
        {"kind 7", 1, 7, 0, 3, 0.3f},       {"kind -1", 1, -1, 0, 3, 0.3f},
        {"even window", 1, 0, 0, 4, 0.3f},  {"window 1", 1, 1, -1, 1, 0.3f},
        {"window 0", 1, 0, -1, 0, 0.3f},    {"window above raster", 1, 0, -1, 23, 0.3f},
        {"sorted columns above 17", 1, 1, 0, 19, 0.3f}, {"two-pass above 17", 1, 1, 8, 19, 0.3f},
        {"out-of-range method above 17", 1, 1, 12, 19, 0.3f},
        {"Lee coefficient 0", 1, 2, 0, 3, 0.0f}, {"Frost coefficient -1", 7, 3, -1, 3, -1.0f},
        {"Kuan coefficient NaN", 8, 4, 0, 3, std::nanf("")}, {"sigma coefficient 0", 1, 5, 0, 3, 0.0f},
    };
    for (const Case& c : cases) {
        // Codes outside 1 to 16 have no entry in the table. The first type is borrowed to allocate
        // the rasters, while the filter still receives the code under test.
        const TypeInfo t = c.type >= 1 && c.type <= 16 ? kTypes[c.type - 1] : kTypes[0];
        // At 21 x 21 a window of 19 fits, so the cases with 19 depend on the method's limit of 17;
        // the window of 23 does exceed the raster.
        Raster in = MakeScene(t, Scene::Speckle, 21, 21, 4);
        Raster out(t, 21, 21, 0x77);
        CMemoryMapRDP::s_DespeckleFilter(c.type, c.kind, c.method, c.window, c.coef, 21, 21, in.rows.data(),
                                         out.rows.data(), 2, nullptr, false);
        // Any written byte other than 0x77 shows up, border pixels included, since the whole
        // buffer is scanned.
        EXPECT_TRUE(std::all_of(out.bytes.begin(), out.bytes.end(), [](uint8_t b) { return b == 0x77; })) << c.what;
    }
    // A sorted-column median of 19 is accepted on a complex raster (it runs the tree).
    DespeckleParams p{1, 0, 19, 0};
    EXPECT_TRUE(DespeckleArgumentsValid(9, p, 40, 40));
    EXPECT_FALSE(DespeckleArgumentsValid(1, p, 40, 40));
    // With the window still at 19, another method is accepted on the real type, so the limit
    // belongs to the method and not to the median as such.
    p.method = 3;
    EXPECT_TRUE(DespeckleArgumentsValid(1, p, 40, 40));
}

TEST(Despeckle, MemberFormCreatesTheOutputAndRefusesWithoutTouchingIt) {
    CMemoryMapRDP in;
    ASSERT_EQ(in.bCreateDataOfType(9, 7, 3, 5), 1);
    // Fills a tilted plane, r * 10 + c, whose value at row 3, column 4 is 34. The later checks
    // rely on that number.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) static_cast<uint16_t*>(in.pGetRow(r))[c] = uint16_t(r * 10 + c);
    CMemoryMapRDP out;
    in.DespeckleFilter(out, 7, 0, 3, 0, 1, nullptr, false);  // kind outside 0..6
    // A refused call must return before it creates the output, so the object still has no rows.
    EXPECT_EQ(out.ppGetData(), nullptr);
    in.DespeckleFilter(out, 0, 0, 4, 0, 1, nullptr, false);  // even window
    EXPECT_EQ(out.ppGetData(), nullptr);
    // Filtering into the input itself has to leave it as it was, so the pixel keeps its 34.
    in.DespeckleFilter(in, 0, 0, 3, 0, 1, nullptr, false);  // the input itself
    EXPECT_EQ(static_cast<uint16_t*>(in.pGetRow(3))[4], 34);

    in.DespeckleFilter(out, 0, -1, 3, 0, 2, nullptr, false);
    ASSERT_NE(out.ppGetData(), nullptr);
    EXPECT_EQ(out.iGetType(), 3);
    EXPECT_EQ(out.i64GetW(), 9);
    EXPECT_EQ(out.i64GetH(), 7);
    // Nine 16-bit pixels take 18 bytes, so with tightly packed rows an aligned row 0 would leave
    // row 1 off the 32-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out.pGetRow(1)) % 32, 0u);
    // On a plane the neighbours on opposite sides cancel out, so the 3 x 3 mean equals the centre
    // value.
    EXPECT_EQ(static_cast<uint16_t*>(out.pGetRow(3))[4], 34);  // the mean of a plane
    EXPECT_EQ(static_cast<uint16_t*>(out.pGetRow(0))[0], 0);    // border copied
}

// Band splits differ with the team size; the results agree within the accumulator's rounding.
TEST(Despeckle, ThreadCountsOneThreeAndEightAgree) {
    for (const TypeInfo& t : {kTypes[0], kTypes[6], kTypes[8], kTypes[12]}) {
        Raster in = MakeScene(t, Scene::Speckle, 40, 61, 8);
        for (const Combo& cb : Combos()) {
            Raster one(t, in.w, in.h);
            Filter(in, one, cb.kind, cb.method, 5, 0.4f, 1);
            // Zero, negative and very large thread counts must also run and give the single-thread
            // result.
            for (int threads : {3, 8, 0, -4, 1000}) {
                Raster many(t, in.w, in.h);
                Filter(in, many, cb.kind, cb.method, 5, 0.4f, threads);
                for (int r = 0; r < in.h; ++r)
                    for (int c = 0; c < in.w; ++c)
                        for (int k = 0; k < t.nc; ++k) {
                            const double a = one.Get(r, c, k), b = many.Get(r, c, k);
                            // For 32-bit floats near 100 the gap between neighbouring values is
                            // about 7.6e-6 and the tolerance 1e-7, so there the stored floats must
                            // be identical. Integers may differ by one, where a sum falls just
                            // beside a whole number.
                            ASSERT_NEAR(a, b, t.isFloat ? 1e-9 * std::max(1.0, std::fabs(a)) : 1.0)
                                << t.code << " kind " << cb.kind << " method " << cb.method << " threads " << threads;
                        }
            }
        }
    }
}

// A height of 10 with window 5 makes one band of 10 rows whatever the team: the meter's range
// is (10 - 2) / 1 + 1.
TEST(Despeckle, LowRastersMakeOneBand) {
    Raster in = MakeScene(kTypes[0], Scene::Speckle, 30, 10, 1);
    Raster out(in.t, 30, 10);
    RecordingMeter meter;
    Filter(in, out, 0, 0, 5, 0, 8, &meter);
    EXPECT_EQ(meter.upper, 9);
    // The position must end exactly on the upper limit, so the progress shown is complete when the
    // call returns.
    EXPECT_EQ(meter.pos, 9);
}

TEST(Despeckle, ProgressEndsAtTheRangeOfEachScheme) {
    Raster in = MakeScene(kTypes[0], Scene::Speckle, 30, 40, 1);
    // The raster is 40 rows high and the window is 3, which leaves 38 interior rows.
    struct Case { int kind, method, upper; } cases[] = {
        {1, -1, 39},  // serial: the preamble's range half .. height - half
        {1, 1, 39},   // rows 38, one thread, step 1: 38 / 1 + 1
        {6, 0, 39},
    };
    for (const Case& c : cases) {
        Raster out(in.t, 30, 40);
        RecordingMeter meter;
        Filter(in, out, c.kind, c.method, 3, 0, 1, &meter);
        EXPECT_EQ(meter.upper, c.upper) << c.kind << " " << c.method;
    }
}

// A cancellation inside the team leaves the call on the calling thread as the meter's
// exception, for every scheme.
TEST(Despeckle, CancellationInsideTheTeamIsRaisedOnTheCaller) {
    Raster in = MakeScene(kTypes[6], Scene::Speckle, 64, 400, 3);
    for (const Combo& cb : {Combo{0, -1}, Combo{0, 0}, Combo{1, 0}, Combo{1, 7}, Combo{2, 0}, Combo{3, -1},
                            Combo{6, 0}}) {
        Raster out(in.t, in.w, in.h);
        RecordingMeter meter;
        meter.cancelAfter = 3;
        bool cancelled = false;
        // A handler catches only what is thrown on its own thread, so this works only if the
        // team's exception is carried over to the caller. If nothing arrives, cancelled stays
        // false and the check below fails.
        try {
            Filter(in, out, cb.kind, cb.method, 3, 0.3f, 4, &meter);
        } catch (CRDPExcept* e) {
            cancelled = e->IsCancel();
            // The exception is thrown as a pointer, so the catcher has to release it, and must ask
            // IsCancel first.
            e->Delete();
        }
        EXPECT_TRUE(cancelled) << cb.kind << " " << cb.method;
    }
}

// On a real raster the 3 x 3 Frost form of the banded kernel agrees with the reference.
TEST(Despeckle, FrostThreeByThreeFormAgreesWithTheReference) {
    Raster in = MakeScene(kTypes[7], Scene::Speckle, 20, 20, 12);
    Raster a(in.t, 20, 20), b(in.t, 20, 20);
    Filter(in, a, 3, -1, 3, 0.25f, 1);
    Filter(in, b, 3, 0, 3, 0.25f, 3);
    // The pixels are positive, so their weighted mean is too, and a tolerance proportional to it
    // stays above zero.
    for (int r = 1; r < 19; ++r)
        for (int c = 1; c < 19; ++c) ASSERT_NEAR(a.Get(r, c, 0), b.Get(r, c, 0), 1e-9 * a.Get(r, c, 0));
}

#ifdef DARUR_HAVE_GDAL
// Real complex pixels (the I and Q bands of a SICD product read by GDAL) through every kind
// and method, against the plain computation.
TEST(Despeckle, RealComplexPixelsMatchThePlainComputation) {
    const std::string path = SamplePath("sicd/sicd_50x50.nitf");
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    // A missing sample skips the test instead of failing it.
    if (!ds) GTEST_SKIP() << "no SICD sample at " << path;
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    ASSERT_EQ(GDALGetRasterCount(ds), 2);
    std::vector<float> iq(size_t(w) * h * 2);
    for (int b = 0; b < 2; ++b)
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Read, 0, 0, w, h, iq.data() + b, w, h, GDT_Float32, 8,
                               8 * w),
                  CE_None);
    GDALClose(ds);
    Raster in(kTypes[8], w, h);
    // Both buffers hold w * h * 2 floats in the same packed order, so a single copy fills the
    // raster and its row pointers stay valid.
    std::memcpy(in.bytes.data(), iq.data(), in.bytes.size());
    for (const Combo& cb : Combos()) {
        Raster out(in.t, w, h);
        Filter(in, out, cb.kind, cb.method, 5, 0.5f, 3);
        for (int r = 2; r < h - 2; ++r)
            for (int c = 2; c < w - 2; ++c)
                for (int k = 0; k < 2; ++k) {
                    // 0.5 is exact in float and in double, so filter and plain computation use the
                    // same coefficient. The loops stay two pixels inside the edges, half the
                    // window of 5, because the border band is not filtered here.
                    const double want = Stored(in.t, Expected(in, cb.kind, 5, 0.5, r, c, k));
                    if (cb.kind == 1)
                        ASSERT_EQ(out.Get(r, c, k), want) << cb.method;
                    else
                        ASSERT_NEAR(out.Get(r, c, k), want, 1e-4 * std::max(1.0, std::fabs(want)))
                            << cb.kind << " " << cb.method << " at " << r << "," << c << "," << k;
                }
    }
}
#endif
