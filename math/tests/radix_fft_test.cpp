/*
 * Compares the radix-2 transforms, free functions and CFFTClass members alike, with a plain DFT
 * and checks the tables they work from. Variants() hides element type and memory layout behind one
 * signature, and Apply() packs complex input into the layout a variant expects and unpacks the
 * result, so a single test covers all combinations. The tables built by init_ibitr() are shared
 * global state: they must be prepared for the very order that fft_Fast is then called with, and
 * the tests that build them release them with delete_ibitr() at the end.
 */
#include "FFTClass.h"
#include "RadixFFT.h"
#include "radix_tables.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <functional>

using ref::cd;

namespace {

// One layout and precision of a transform family under test.
struct Variant {
    const char* name;
    // Must agree with the pointer type the two functions cast to, because void* carries no type:
    // Apply() allocates float or double buffers by this flag alone.
    bool isFloat;
    // If set, the first buffer holds re, im, re, im and the second pointer is ignored.
    bool interleaved;
    std::function<void(void*, void*, int)> forward;
    std::function<void(void*, void*, int)> inverse;
    // Tells whether the inverse already divides by n; if not, the round trip yields n times the
    // input.
    bool inverseScaled;
};

std::vector<Variant> Variants() {
    // Each adapter captures the function pointer by value, since the returned lambda outlives the
    // adapter's parameter.
    auto d = [](void (*f)(double*, double*, int)) {
        return [f](void* re, void* im, int p) {
            f(static_cast<double*>(re), static_cast<double*>(im), p);
        };
    };
    auto s = [](void (*f)(float*, float*, int)) {
        return [f](void* re, void* im, int p) {
            f(static_cast<float*>(re), static_cast<float*>(im), p);
        };
    };
    auto i = [](void (*f)(float*, int)) {
        return [f](void* data, void*, int p) { f(static_cast<float*>(data), p); };
    };
    auto id = [](void (*f)(double*, int)) {
        return [f](void* data, void*, int p) { f(static_cast<double*>(data), p); };
    };
    using DD = void (*)(double*, double*, int);
    using FF = void (*)(float*, float*, int);
    using F = void (*)(float*, int);
    // The casts to DD, FF and F pick one overload out of each set; without them the name alone
    // would be ambiguous.
    return {
        {"fft double", false, false, d(DD(&fft)), d(DD(&ifft)), true},
        {"fft float split", true, false, s(FF(&fft)), s(FF(&ifft)), true},
        {"fft float interleaved", true, true, i(F(&fft)), i(F(&ifft)), true},
        {"fft_Fast double", false, false, d(DD(&fft_Fast)), d(DD(&ifft_Fast)), true},
        {"fft_Fast float split", true, false, s(FF(&fft_Fast)), s(FF(&ifft_Fast)), true},
        {"fft_Fast float interleaved", true, true, i(F(&fft_Fast)), i(F(&ifft_Fast)), true},
        {"CFFTClass double", false, false, d(DD(&CFFTClass::fft)), d(DD(&CFFTClass::ifft)), false},
        {"CFFTClass float", true, false, s(FF(&CFFTClass::fft)), s(FF(&CFFTClass::ifft)), false},
        {"CFFTClass complex", false, true, id(&CFFTClass::fftComplex), id(&CFFTClass::ifftComplex),
         false},
    };
}

// Runs a transform on x through the variant's layout and returns the result.
std::vector<cd> Apply(const Variant& v, const std::function<void(void*, void*, int)>& f,
                      const std::vector<cd>& x, int p) {
    const std::size_t n = x.size();
    std::vector<cd> y(n);
    // The argument serves only to carry the element type: 0.0f selects float, 0.0 double.
    auto run = [&](auto zero) {
        using T = decltype(zero);
        // Twice n values are enough for either layout. A split transform uses the first half of a,
        // an interleaved one all of it and none of b.
        std::vector<T> a(2 * n), b(n);
        for (std::size_t k = 0; k < n; ++k) {
            if (v.interleaved) {
                a[2 * k] = T(x[k].real());
                a[2 * k + 1] = T(x[k].imag());
            } else {
                a[k] = T(x[k].real());
                b[k] = T(x[k].imag());
            }
        }
        f(a.data(), b.data(), p);
        for (std::size_t k = 0; k < n; ++k)
            y[k] = v.interleaved ? cd(a[2 * k], a[2 * k + 1]) : cd(a[k], b[k]);
    };
    if (v.isFloat)
        run(0.0f);
    else
        run(0.0);
    return y;
}

TEST(RadixFFT, EveryLayoutMatchesDftAndRoundTrips) {
    for (const Variant& v : Variants()) {
        for (int p = 0; p <= 10; ++p) {
            SCOPED_TRACE(std::string(v.name) + " order " + std::to_string(p));
            // The fft_Fast variants need tables of exactly order p, so they are set up anew for
            // each length.
            ASSERT_EQ(init_ibitr(p), 0);
            const std::size_t n = std::size_t(1) << p;
            // Rounded to float before use, so that the double reference and the float variants
            // start from identical numbers.
            const auto x = ref::AsFloat(ref::Random(n, 7 * p + 1));
            // Error grows with the number of stages; for float at p = 10 the limit is 2.2e-5. The
            // + 1 keeps the limit above zero at order 0, where a strict less-than against 0 could
            // not hold.
            const double tol = v.isFloat ? 2e-6 * (p + 1) : 1e-13 * (p + 1);
            EXPECT_LT(ref::RelError(Apply(v, v.forward, x, p), ref::Dft(x, -1)), tol);
            // The reference inverse is unscaled, so it is divided by n only for variants that do
            // so themselves.
            auto inv = ref::Dft(x, +1);
            if (v.inverseScaled)
                for (auto& c : inv) c /= double(n);
            EXPECT_LT(ref::RelError(Apply(v, v.inverse, x, p), inv), tol);
            auto back = Apply(v, v.inverse, Apply(v, v.forward, x, p), p);
            if (!v.inverseScaled)
                for (auto& c : back) c /= double(n);
            EXPECT_LT(ref::RelError(back, x), tol);
        }
    }
    delete_ibitr();
}

TEST(RadixFFT, OrderOneByHand) {
    // The values are 3 and 1 + 2i. Their sum is 4 + 2i and their difference 2 - 2i; the inverse
    // halves sum and difference again and restores the input.
    float re[2] = {3, 1}, im[2] = {0, 2};
    fft(re, im, 1);
    EXPECT_EQ(re[0], 4);
    EXPECT_EQ(re[1], 2);
    EXPECT_EQ(im[0], 2);
    EXPECT_EQ(im[1], -2);
    ifft(re, im, 1);
    EXPECT_EQ(re[0], 3);
    EXPECT_EQ(re[1], 1);
    EXPECT_EQ(im[0], 0);
    EXPECT_EQ(im[1], 2);
}

TEST(RadixFFT, DoubleInverseDividesByN) {
    // Order 1: the inverse gives (X0 + X1) / 2 and (X0 - X1) / 2.
    double re[2] = {4, 2}, im[2] = {2, -2};
    ifft(re, im, 1);
    EXPECT_EQ(re[0], 3);
    EXPECT_EQ(re[1], 1);
    EXPECT_EQ(im[0], 0);
    EXPECT_EQ(im[1], 2);
    // Order 0 divides by 1; the inverse of a flat spectrum is the unit impulse.
    double one = 5, zero = -1;
    ifft(&one, &zero, 0);
    EXPECT_EQ(one, 5);
    EXPECT_EQ(zero, -1);
    // Sixteen equal bins add up to 16 at index 0, and 16 / 16 = 1; elsewhere the terms cancel.
    std::vector<double> fr(16, 1.0), fi(16, 0.0);
    ifft(fr.data(), fi.data(), 4);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(fr[k], k == 0 ? 1.0 : 0.0, 1e-15) << k;
        EXPECT_NEAR(fi[k], 0.0, 1e-15) << k;
    }
}

TEST(RadixFFT, SharedTablesOfOrderThree) {
    ASSERT_EQ(init_ibitr(3), 0);
    // Three-bit reversal: 1 = 001 becomes 100 = 4, and 3 = 011 becomes 110 = 6. The table runs one
    // entry past the eight indices, and that last entry is 0.
    EXPECT_EQ(std::vector<int>(calcwerk::radix2::BitReversalTable(),
                               calcwerk::radix2::BitReversalTable() + 9),
              (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7, 0}));
    // Only exchanges that move something are listed, once each: 1 with 4 and 3 with 6. Indices 0,
    // 2, 5 and 7 are their own reversal.
    EXPECT_EQ(calcwerk::radix2::PairCount(), 2);
    EXPECT_EQ(std::vector<int>(calcwerk::radix2::PairTable(), calcwerk::radix2::PairTable() + 4),
              (std::vector<int>{1, 4, 3, 6}));
    const double pi = std::acos(-1.0);
    // Entry k is cos(2 * pi * k / 8); half a turn, k = 0 to 3, is checked.
    EXPECT_DOUBLE_EQ(calcwerk::radix2::CosineTable()[0], 1.0);
    EXPECT_DOUBLE_EQ(calcwerk::radix2::CosineTable()[1], std::cos(pi / 4));
    EXPECT_DOUBLE_EQ(calcwerk::radix2::CosineTable()[2], std::cos(pi / 2));
    EXPECT_DOUBLE_EQ(calcwerk::radix2::CosineTable()[3], std::cos(3 * pi / 4));
    delete_ibitr();
    // After release the pointer is null and the order -1, so a caller can tell that no tables
    // exist.
    EXPECT_EQ(calcwerk::radix2::BitReversalTable(), nullptr);
    EXPECT_EQ(calcwerk::radix2::AllocatedOrder(), -1);
}

TEST(RadixFFT, TablesGrowForALargerOrder) {
    ASSERT_EQ(init_ibitr(10), 0);
    delete_ibitr();
    ASSERT_EQ(init_ibitr(5), 0);
    // Goes from order 5 to 8 without a release in between, so the 32-point tables have to be
    // replaced by larger ones.
    ASSERT_EQ(init_ibitr(8), 0);
    EXPECT_EQ(calcwerk::radix2::AllocatedOrder(), 8);
    std::vector<double> re(256), im(256, 0.0);
    // With an impulse at index 0 the only nonzero term has factor 1, so all 256 outputs are 1.
    re[0] = 1;
    fft_Fast(re.data(), im.data(), 8);
    for (double v : re) ASSERT_DOUBLE_EQ(v, 1.0);
    delete_ibitr();
}

TEST(RadixFFT, TableDrivenFormsRefuseAnotherOrder) {
    // Tables prepared for order 6 would exchange indices beyond a 16-value array.
    ASSERT_EQ(init_ibitr(6), 0);
    std::vector<double> re(16, 1.0), im(16, 0.0);
    // The order differs from that of the tables, so the data stay as they are. A transform that
    // ran would turn sixteen ones into 16 at index 0.
    fft_Fast(re.data(), im.data(), 4);
    for (double v : re) EXPECT_EQ(v, 1.0);
    delete_ibitr();
    fft_Fast(re.data(), im.data(), 4);  // no tables at all
    EXPECT_EQ(re[0], 1.0);
}

TEST(RadixFFT, BitReversal) {
    EXPECT_EQ(ibitr(1, 3), 4);
    EXPECT_EQ(ibitr(6, 3), 3);
    // With no bits to reverse, or a negative count, the result is 0 whatever the index.
    EXPECT_EQ(ibitr(5, 0), 0);
    EXPECT_EQ(ibitr(5, -2), 0);
}

TEST(CFFTClass, PerStageTableOfOrderThree) {
    // Each stage has its own run of cosine and sine pairs: 1 + 2 + 4 = 7 pairs, 14 values.
    double t[14];
    CFFTClass::s_InitFFT(3, t);
    const double pi = 3.141592653589793;
    // Within a stage the angles stand in bit-reversed order: the last four pairs are for 0, pi/2,
    // pi/4 and 3*pi/4. The cosine of pi/2 is written as a call because in doubles it is about
    // 6e-17, and EXPECT_DOUBLE_EQ would not accept 0 for it.
    const double want[14] = {1,
                             0,
                             1,
                             0,
                             std::cos(pi / 2),
                             1,
                             1,
                             0,
                             std::cos(pi / 2),
                             1,
                             std::cos(pi / 4),
                             std::sin(pi / 4),
                             std::cos(3 * pi / 4),
                             std::sin(3 * pi / 4)};
    for (int k = 0; k < 14; ++k) EXPECT_DOUBLE_EQ(t[k], want[k]) << k;
}

TEST(CFFTClass, TableFormsMatchComputedForms) {
    for (int p = 0; p <= 9; ++p) {
        const std::size_t n = std::size_t(1) << p;
        // The table comes from the class, so it goes back through s_FreeFFT instead of delete; as
        // the deleter, it also runs when an ASSERT leaves the test early.
        std::unique_ptr<double[], void (*)(double*)> table(CFFTClass::s_pdInitFFT(p),
                                                           &CFFTClass::s_FreeFFT);
        ASSERT_NE(table, nullptr);
        const auto x = ref::AsFloat(ref::Random(n, p));
        std::vector<float> re(n), im(n), re2(n), im2(n), il(2 * n);
        for (std::size_t k = 0; k < n; ++k) {
            re[k] = re2[k] = il[2 * k] = float(x[k].real());
            im[k] = im2[k] = il[2 * k + 1] = float(x[k].imag());
        }
        CFFTClass::fft(re.data(), im.data(), p, table.get());
        CFFTClass::fft(il.data(), p, table.get());
        CFFTClass::fft(re2.data(), im2.data(), p);
        // Exact equality is meant: a supplied table, a table computed on the way and the
        // interleaved layout must all lead to the same bits.
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_EQ(re[k], re2[k]);
            ASSERT_EQ(im[k], im2[k]);
            ASSERT_EQ(il[2 * k], re2[k]);
            ASSERT_EQ(il[2 * k + 1], im2[k]);
        }
        CFFTClass::ifft(re.data(), im.data(), p, table.get());
        CFFTClass::ifft(re2.data(), im2.data(), p);
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_EQ(re[k], re2[k]);
            // The class inverse does not divide, so the result is n times the input, and the
            // tolerance grows with n too.
            ASSERT_NEAR(re[k], float(n) * x[k].real(), 1e-4 * n);
        }
    }
    CFFTClass::s_FreeFFT(nullptr);
}

TEST(CFFTClass, CentredSpectrum) {
    for (int shift : {0, 1}) {
        std::vector<double> re(16, 2.5), im(16, 0.0);
        CFFTClass::fft_new(re.data(), im.data(), 4, shift);
        // A constant has energy at zero frequency only, 16 * 2.5 = 40. With shift 1 that bin lies
        // in the middle, at 16 / 2 = 8, instead of at index 0.
        const std::size_t peak = shift == 1 ? 8 : 0;
        for (std::size_t k = 0; k < 16; ++k)
            EXPECT_NEAR(re[k], k == peak ? 40.0 : 0.0, 1e-12) << shift << " " << k;
    }
}

TEST(CFFTClass, SyntAlmaz) {
    const int p = 4;
    const std::size_t n = 16;
    const auto z = ref::AsFloat(ref::Random(n, 9));
    std::vector<float> one(n, 1.0f), zero(n, 0.0f), re(n), im(n);
    // The call replaces re and im with its result, so the input must be loaded again before the
    // second run.
    auto load = [&] {
        for (std::size_t k = 0; k < n; ++k) {
            re[k] = float(z[k].real());
            im[k] = float(z[k].imag());
        }
    };
    load();
    CFFTClass::SyntAlmaz(one.data(), zero.data(), re.data(), im.data(), 0, p);
    // Multiplying by a reference of ones changes nothing, so z returns multiplied by n, as no step
    // divides.
    for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(re[k], n * z[k].real(), 1e-4);
    load();
    CFFTClass::SyntAlmaz(one.data(), zero.data(), re.data(), im.data(), int(n), p);
    for (std::size_t k = 0; k < n; ++k) {
        // Equals the unscaled inverse of the conjugated spectrum: conjugated and mirrored in time.
        // The remainder keeps k = 0 in place, since (16 - 0) % 16 = 0, while k = 1 reads z[15].
        const cd want = double(n) * std::conj(z[(n - k) % n]);
        EXPECT_NEAR(re[k], want.real(), 1e-4) << k;
        EXPECT_NEAR(im[k], want.imag(), 1e-4) << k;
    }
}

}  // namespace
