/*
 * Tests the two-dimensional FFT over images given as arrays of row pointers, with real and complex
 * pixel types. The forward transform pads to powers of two with zeros and divides by the number of
 * output points, and the inverse does not scale, so the two in turn restore the input. Results are
 * held against Reference2D or known values, while CountingMeter shows the progress a transform
 * reports, or that a refused one sets no range. The plane class comes last, with its memory
 * allocated before the transforms and freed after them.
 */
#include "NullMeter.h"
#include "FFTClass.h"
#include "MeterInfo.h"
#include "fft2d.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <utility>

using ref::cd;

namespace {

// Records what a transform reports.
class CountingMeter : public NullMeter {
public:
    // -1 stands for a range that was never set, which the refusal test relies on.
    int lower = -1, upper = -1, step = 0, steps = 0;
    std::string text;
    void SetText(const char* t) override { text = t; }
    // Passes on to the int overload, so either form is recorded in the same fields.
    void SetRange(uint64_t l, uint64_t u) override { SetRange(int(l), int(u)); }
    void SetRange(int l, int u) override {
        lower = l;
        upper = u;
    }
    void GetRange(int* l, int* u) override {
        *l = lower;
        *u = upper;
    }
    void GetPos(int* p) override { *p = steps; }
    int SetStep(int s) override { return std::exchange(step, s); }
    void StepIt() override { ++steps; }
    int Max() override { return upper; }
};

// Image of h rows of w pixels of T (components per pixel c), plus row pointers.
template <class T>
struct Image {
    std::vector<std::vector<T>> rows;
    std::vector<void*> ptrs;
    // rowElems counts elements of T, so complex rows need 2 * w. ptrs points into the vectors of
    // this object: after resizing a row or copying the Image, the pointers would still refer to
    // the old storage.
    Image(int h, std::size_t rowElems) : rows(h, std::vector<T>(rowElems)), ptrs(h) {
        for (int r = 0; r < h; ++r) ptrs[r] = rows[r].data();
    }
    void** data() { return ptrs.data(); }
};

// Reference 2-D DFT of an h x w complex image padded to nh x nw, scaled by 1/(nw nh).
std::vector<std::vector<cd>> Reference2D(const std::vector<std::vector<cd>>& x, int nw, int nh) {
    std::vector<std::vector<cd>> rows(nh, std::vector<cd>(nw, 0.0));
    for (std::size_t r = 0; r < x.size(); ++r)
        for (std::size_t k = 0; k < x[r].size(); ++k) rows[r][k] = x[r][k];
    for (auto& row : rows) row = ref::Dft(row, -1);
    for (int k = 0; k < nw; ++k) {
        std::vector<cd> col(nh);
        for (int r = 0; r < nh; ++r) col[r] = rows[r][k];
        col = ref::Dft(col, -1);
        for (int r = 0; r < nh; ++r) rows[r][k] = col[r] / double(nw * nh);
    }
    return rows;
}

TEST(FFT2D, PaddedRealImageMatchesDftWithProgress) {
    const int w = 3, h = 5;
    Image<std::int16_t> src(h, w);
    std::vector<std::vector<cd>> x(h, std::vector<cd>(w));
    for (int r = 0; r < h; ++r)
        for (int k = 0; k < w; ++k) {
            src.rows[r][k] = std::int16_t(r * 7 - k * 11 + 3);
            x[r][k] = src.rows[r][k];
        }
    Image<float> dst(8, 2 * 4);
    CountingMeter meter;
    ASSERT_EQ(calcwerk::Forward2D(src.data(), dst.data(), w, h, 4, -1, &meter), 1);
    // The 3 x 5 image pads to 4 x 8, and the step count is the sum of those sides, 4 + 8 = 12.
    EXPECT_EQ(meter.steps, 12);
    EXPECT_EQ(meter.lower, 0);
    EXPECT_EQ(meter.upper, 12);
    EXPECT_EQ(meter.step, 1);
    EXPECT_EQ(meter.text, "...");
    const auto want = Reference2D(x, 4, 8);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(std::abs(cd(dst.rows[r][2 * k], dst.rows[r][2 * k + 1]) - want[r][k]), 0.0,
                        1e-5)
                << r << " " << k;
}

TEST(FFT2D, ComplexRoundTripInBothPrecisions) {
    const int w = 8, h = 4;
    const auto x = ref::AsFloat(ref::Random(w * h, 12));
    // zero serves just to give the element type; type is the matching pixel code, 9 for complex
    // float and 10 for complex double.
    auto check = [&](auto zero, int type) {
        using T = decltype(zero);
        Image<T> src(h, 2 * w), spectrum(h, 2 * w), back(h, 2 * w);
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < w; ++k) {
                src.rows[r][2 * k] = T(x[r * w + k].real());
                src.rows[r][2 * k + 1] = T(x[r * w + k].imag());
            }
        ASSERT_EQ(CFFTClass::FFT_2D(src.data(), spectrum.data(), w, h, type, nullptr), 1);
        ASSERT_EQ(CFFTClass::IFFT_2D(spectrum.data(), back.data(), w, h, type, nullptr), 1);
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < 2 * w; ++k)
                ASSERT_NEAR(back.rows[r][k], src.rows[r][k], 1e-5) << type;
    };
    check(0.0f, 9);
    check(0.0, 10);
}

TEST(FFT2D, ConstantImageAndCentring) {
    Image<float> src(4, 4);
    for (auto& row : src.rows) std::fill(row.begin(), row.end(), 2.5f);
    for (int shift : {0, 1}) {
        Image<float> dst(4, 8);
        ASSERT_EQ(CFFTClass::FFT_2D_NEW(src.data(), dst.data(), 4, 4, 7, shift, nullptr), 1);
        // The sum 16 * 2.5 divided by 16 points puts 2.5 into the zero frequency, which centring
        // moves from index 0 to 4 / 2 = 2 in both directions.
        const int at = shift == 1 ? 2 : 0;
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(dst.rows[r][2 * k], r == at && k == at ? 2.5 : 0.0, 1e-6) << shift;
    }
}

TEST(FFT2D, SinglePixel) {
    Image<std::uint32_t> src(1, 1);
    src.rows[0][0] = 4294967295u;
    Image<float> dst(1, 2);
    CountingMeter meter;
    ASSERT_EQ(calcwerk::Forward2D(src.data(), dst.data(), 1, 1, 5, -1, &meter), 1);
    // 2^32 - 1 needs 32 bits and a float carries 24, so it rounds up to 2^32. A signed reading
    // would give -1 instead.
    EXPECT_EQ(dst.rows[0][0], 4294967296.0f);
    EXPECT_EQ(dst.rows[0][1], 0.0f);
    EXPECT_EQ(meter.steps, 2);
}

TEST(FFT2D, UnsupportedTypesAndSizesDoNothing) {
    Image<std::uint8_t> src(4, 8);
    Image<float> dst(4, 8);
    for (auto& row : dst.rows) std::fill(row.begin(), row.end(), 42.0f);
    for (int type : {11, 13, 15, 0, 17}) {
        CountingMeter meter;
        EXPECT_EQ(calcwerk::Forward2D(src.data(), dst.data(), 4, 4, type, -1, &meter), 0) << type;
        EXPECT_EQ(meter.upper, -1);
    }
    CountingMeter meter;
    // 6 is no power of two, and the inverse refuses such a size where the forward transform would
    // pad.
    EXPECT_EQ(calcwerk::Inverse2D(dst.data(), dst.data(), 6, 4, 9, &meter), 0);
    // Type 7 is real, and the inverse takes complex input.
    EXPECT_EQ(calcwerk::Inverse2D(dst.data(), dst.data(), 4, 4, 7, &meter), 0);
    EXPECT_EQ(meter.upper, -1);
    for (auto& row : dst.rows)
        for (float v : row) ASSERT_EQ(v, 42.0f);
}

TEST(VeryFastFT, PlaneRoundTrip) {
    const int order = 3, n = 8;
    CVeryFastFT plane(order);
    EXPECT_EQ(plane.AllocateDataMemory(), 1);
    const auto x = ref::AsFloat(ref::Random(n * n, 4));
    ref::FloatBuffer a(2 * n * n), b(2 * n * n);
    a.Set(x);
    ASSERT_EQ(plane.FFT_2D_Rect(a.data(), b.data()), 1);
    // The forward transform divides by n * n = 64, so the first output is the mean of the input.
    EXPECT_NEAR(b[0], (std::accumulate(x.begin(), x.end(), cd(0)) / double(n * n)).real(), 1e-6);
    ASSERT_EQ(plane.IFFT_2D_Rect(b.data(), b.data()), 1);
    EXPECT_LT(ref::RelError(b.Get(n * n), x), 1e-6);
    plane.FreeDataMemory();
}

}  // namespace
