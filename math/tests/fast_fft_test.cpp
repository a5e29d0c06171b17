/*
 * Tests the in-place single-precision FFT engine for orders 3 to 21 against double-precision
 * references, along with the twiddle and swap tables prepared for an order. An engine is given its
 * order p and then transforms a buffer of 2^p interleaved complex values; the forward direction is
 * unscaled and the inverse divides by the length. The table tests call PrepareOrder before they
 * read a table. The rest covers the choice of order, first use from several threads, the products
 * with an operator in two layouts, and the search for the smallest covering order.
 */
#include "FastFT.h"
#include "FFTClass.h"
#include "fast_tables.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <thread>

using ref::cd;

namespace {

// Double-precision reference for large orders: CFFTClass double split transform.
std::vector<cd> Reference(const std::vector<cd>& x, int sign) {
    // Up to 1024 points ref::Dft does the work. Longer input goes through the split double
    // transform, which takes the order, so the length must be a power of two. Neither branch
    // divides by the length.
    if (x.size() <= 1024) return ref::Dft(x, sign);
    std::vector<double> re(x.size()), im(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        re[k] = x[k].real();
        im[k] = x[k].imag();
    }
    const int p = int(std::log2(double(x.size())));
    if (sign < 0) {
        CFFTClass::fft(re.data(), im.data(), p);
    } else {
        CFFTClass::ifft(re.data(), im.data(), p);
    }
    std::vector<cd> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) y[k] = cd(re[k], im[k]);
    return y;
}

class FastOrder : public ::testing::TestWithParam<int> {};

TEST_P(FastOrder, MatchesReferenceBothWaysAndRoundTrips) {
    const int p = GetParam();
    const std::size_t n = std::size_t(1) << p;
    BFastFT_RI4_RI4 engine;
    ASSERT_EQ(engine.SetFourieOrder(p), 1);
    const auto x = ref::AsFloat(ref::Random(n, 100 + p));
    ref::FloatBuffer buf(2 * n);

    buf.Set(x);
    ASSERT_EQ(engine.FFT(buf.data()), 1);
    const auto fwd = buf.Get(n);
    // The bound grows with the order: 6e-6 at order 3, 4.2e-5 at order 21.
    EXPECT_LT(ref::RelError(fwd, Reference(x, -1)), 2e-6 * p);

    // The transform overwrites its buffer, so the input is set again before the inverse is tried
    // on its own.
    buf.Set(x);
    ASSERT_EQ(engine.IFFT(buf.data()), 1);
    auto inv = Reference(x, +1);
    // The reference for sign +1 is unscaled, while IFFT divides by n.
    for (auto& v : inv) v /= double(n);
    EXPECT_LT(ref::RelError(buf.Get(n), inv), 2e-6 * p);

    buf.Set(x);
    engine.FFT(buf.data());
    engine.IFFT(buf.data());
    EXPECT_LT(ref::RelError(buf.Get(n), x), 2e-6 * p);
}

INSTANTIATE_TEST_SUITE_P(AllOrders, FastOrder, ::testing::Range(3, 22));

TEST(FastFT, NewObjectTransformsOrderThree) {
    BFastFT_RI4_RI4 engine;
    EXPECT_EQ(engine.GetFourieOrder(), 3);
    ref::FloatBuffer buf(16);
    std::vector<cd> x(8, 0.0);
    x[1] = 1.0;  // impulse at 1 -> e^(-2 pi i k / 8)
    buf.Set(x);
    ASSERT_EQ(engine.FFT(buf.data()), 1);
    const auto y = buf.Get(8);
    for (int k = 0; k < 8; ++k) {
        const double a = -2.0 * std::acos(-1.0) * k / 8;
        EXPECT_NEAR(y[k].real(), std::cos(a), 1e-6);
        EXPECT_NEAR(y[k].imag(), std::sin(a), 1e-6);
    }
}

TEST(FastFT, ConstantAndImpulse) {
    BFastFT_RI4_RI4 engine;
    ASSERT_EQ(engine.SetFourieOrder(10), 1);
    const std::size_t n = 1024;
    ref::FloatBuffer buf(2 * n);
    buf.Set(std::vector<cd>(n, 1.0));
    engine.IFFT(buf.data());
    auto y = buf.Get(n);
    EXPECT_FLOAT_EQ(float(y[0].real()), 1.0f);
    // The inverse scales by 1 / 1024 and the forward does not, hence the bound here is a thousand
    // times tighter than the one below.
    for (std::size_t k = 1; k < n; ++k) ASSERT_NEAR(std::abs(y[k]), 0.0, 1e-6) << k;
    buf.Set(std::vector<cd>(n, 1.0));
    engine.FFT(buf.data());
    y = buf.Get(n);
    EXPECT_FLOAT_EQ(float(y[0].real()), float(n));
    for (std::size_t k = 1; k < n; ++k) ASSERT_NEAR(std::abs(y[k]), 0.0, 1e-3) << k;
}

TEST(FastFT, OrderSelection) {
    BFastFT_RI4_RI4 engine;
    ASSERT_EQ(engine.SetFourieOrder(7), 1);
    // 2 and 22 lie just outside the accepted range; a refused order returns 0 and leaves the old
    // one in force.
    for (int bad : {2, 22, -1, 0}) EXPECT_EQ(engine.SetFourieOrder(bad), 0) << bad;
    EXPECT_EQ(engine.GetFourieOrder(), 7);
    // A 64-bit order is not cut to its low 32 bits: 2^32 + 5 is no order.
    EXPECT_EQ(engine.SetFourieOrder(std::int64_t(1) << 32 | 5), 0);
    EXPECT_EQ(engine.GetFourieOrder(), 7);
    EXPECT_EQ(engine.SetFourieOrder(std::int64_t(5)), 1);
    EXPECT_EQ(engine.GetFourieOrder(), 5);
}

TEST(FastFT, NullData) {
    BFastFT_RI4_RI4 engine;
    EXPECT_EQ(engine.FFT(nullptr), 0);
    EXPECT_EQ(engine.IFFT(nullptr), 0);
}

TEST(FastFT, CopyAndMoveAssignmentCarryTheOrder) {
    BFastFT_RI4_RI4 a, b, c;
    a.SetFourieOrder(9);
    b = a;
    EXPECT_EQ(b.GetFourieOrder(), 9);
    c = std::move(b);
    EXPECT_EQ(c.GetFourieOrder(), 9);
    // The source keeps its order after the move, so moving acts as a copy here.
    EXPECT_EQ(b.GetFourieOrder(), 9);
    ref::FloatBuffer buf(2 * 512);
    const auto x = ref::AsFloat(ref::Random(512, 3));
    buf.Set(x);
    c.FFT(buf.data());
    EXPECT_LT(ref::RelError(buf.Get(512), ref::Dft(x, -1)), 1e-5);
}

TEST(FastFT, TablesOfOrderThreeAndFour) {
    ASSERT_EQ(calcwerk::fast::PrepareOrder(3), 0);
    const float* t = calcwerk::fast::Twiddles(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t) % 32, 0u);
    // The table holds cosine and sine pairs for the angles 0, pi/2, pi/4 and 3pi/4, that is, steps
    // of pi/4 in the bit-reversed order 0, 2, 1, 3. After these 2^p floats comes the length
    // itself, 8.
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1], 0.0f);
    EXPECT_EQ(t[2], float(std::cos(std::acos(-1.0) / 2)));  // about 6.1e-17, not 0
    EXPECT_GT(t[2], 0.0f);
    EXPECT_EQ(t[3], 1.0f);
    EXPECT_FLOAT_EQ(t[4], 0.70710677f);
    EXPECT_FLOAT_EQ(t[5], 0.70710677f);
    EXPECT_FLOAT_EQ(t[6], -0.70710677f);
    EXPECT_FLOAT_EQ(t[7], 0.70710677f);
    EXPECT_EQ(t[8], 8.0f);
    ASSERT_EQ(calcwerk::fast::SwapCount(3), 2u);
    const std::uint64_t* s3 = calcwerk::fast::Swaps(3);
    // Index pairs whose bits mirror each other: 001 with 100, and 011 with 110. 0, 2, 5 and 7
    // mirror to themselves and are left out.
    EXPECT_EQ(std::vector<std::uint64_t>(s3, s3 + 4), (std::vector<std::uint64_t>{1, 4, 3, 6}));

    ASSERT_EQ(calcwerk::fast::PrepareOrder(4), 0);
    const std::uint64_t* s4 = calcwerk::fast::Swaps(4);
    ASSERT_EQ(calcwerk::fast::SwapCount(4), 6u);
    EXPECT_EQ(std::vector<std::uint64_t>(s4, s4 + 12),
              (std::vector<std::uint64_t>{1, 8, 2, 4, 3, 12, 5, 10, 7, 14, 11, 13}));
    // A second preparation changes nothing.
    EXPECT_EQ(calcwerk::fast::PrepareOrder(3), 0);
    // Compares addresses, not contents: a pointer taken before the second call must still be the
    // current table.
    EXPECT_EQ(calcwerk::fast::Twiddles(3), t);
}

TEST(FastFT, SwapTablesAreEvenAndHoldNoFixedPoint) {
    for (int p = 3; p <= 21; ++p) {
        ASSERT_EQ(calcwerk::fast::PrepareOrder(p), 0);
        const std::size_t n = std::size_t(1) << p;
        const std::size_t pairs = calcwerk::fast::SwapCount(p);
        // An index of p bits that reads the same both ways is fixed by its first (p + 1) / 2 bits.
        // For p = 21 that makes 2^11 = 2048 fixed points, and (2097152 - 2048) / 2 = 1047552
        // pairs.
        EXPECT_EQ(pairs, (n - (std::size_t(1) << ((p + 1) / 2))) / 2) << p;
        EXPECT_EQ(pairs % 2, 0u) << p;
        const std::uint64_t* s = calcwerk::fast::Swaps(p);
        for (std::size_t k = 0; k < pairs; ++k) ASSERT_LT(s[2 * k], s[2 * k + 1]) << p;
    }
    EXPECT_EQ(calcwerk::fast::SwapCount(21), 1047552u);
    EXPECT_EQ(calcwerk::fast::Twiddles(21)[std::size_t(1) << 21], 2097152.0f);
}

TEST(FastFT, ConcurrentFirstUseOfAnOrder) {
    // Each test runs in a process of its own: the threads race to prepare order 18.
    constexpr int kThreads = 8;
    const int p = 18;
    const std::size_t n = std::size_t(1) << p;
    const auto x = ref::AsFloat(ref::Random(n, 77));
    const auto expected = Reference(x, -1);
    // Starts at 1.0, far above the bound, so a thread that returns early on a refused order counts
    // as a failure. Each thread writes its own element and the values are read after the joins, so
    // no lock is needed.
    std::vector<double> errors(kThreads, 1.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            BFastFT_RI4_RI4 engine;
            if (engine.SetFourieOrder(p) != 1) return;
            ref::FloatBuffer buf(2 * n);
            buf.Set(x);
            engine.FFT(buf.data());
            errors[t] = ref::RelError(buf.Get(n), expected);
        });
    for (auto& t : threads) t.join();
    for (double e : errors) EXPECT_LT(e, 5e-5);
}

TEST(FastFT, ArrangeAndProducts) {
    ref::FloatBuffer a(8);
    for (int i = 0; i < 8; ++i) a[i] = float(i + 1);
    BFastFT_RI4_RI4::Arrange_RI4_R4I4(a.data(), 4);
    // Four complex values, held as re, im pairs, become four real parts followed by four imaginary
    // parts.
    EXPECT_EQ(std::vector<float>(a.data(), a.data() + 8),
              (std::vector<float>{1, 3, 5, 7, 2, 4, 6, 8}));

    // Six values: only the first four are multiplied.
    const auto d = ref::AsFloat(ref::Random(8, 5));
    const auto o = ref::AsFloat(ref::Random(8, 6));
    ref::FloatBuffer data(16), op(16), opArranged(16);
    data.Set(d);
    op.Set(o);
    opArranged.Set(o);
    BFastFT_RI4_RI4::Arrange_RI4_R4I4(opArranged.data(), 8);
    BFastFT_RI4_RI4::ComplexMultiplication_OpRI4(op.data(), data.data(), 6);
    auto r = data.Get(8);
    for (int k = 0; k < 8; ++k) {
        const cd want = k < 4 ? d[k] * o[k] : d[k];
        EXPECT_NEAR(std::abs(r[k] - want), 0.0, 1e-6) << k;
    }
    data.Set(d);
    BFastFT_RI4_RI4::ComplexMultiplication_OpR4I4(opArranged.data(), data.data(), 8);
    r = data.Get(8);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::abs(r[k] - d[k] * o[k]), 0.0, 1e-6) << k;

    // Null operator, and negative or small counts, leave the data alone.
    data.Set(d);
    BFastFT_RI4_RI4::ComplexMultiplication_OpR4I4(nullptr, data.data(), 8);
    BFastFT_RI4_RI4::ComplexMultiplication_OpRI4(op.data(), data.data(), -4);
    BFastFT_RI4_RI4::ComplexMultiplication_OpRI4(op.data(), data.data(), 3);
    BFastFT_RI4_RI4::Arrange_RI4_R4I4(data.data(), -8);
    r = data.Get(8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(r[k], d[k]);
}

TEST(CeilPowerOfTwo, SmallestCoveringOrder) {
    const std::pair<int, int> cases[] = {{1, 0},     {2, 1},     {3, 2},          {1000, 10},
                                         {1024, 10}, {1025, 11}, {536870912, 29}, {536870913, 30},
                                         {0, 0},     {-5, 0}};
    for (auto [x, p] : cases) {
        EXPECT_EQ(CFFTClass::CeilPowerOfTwo(x), p) << x;
        EXPECT_EQ(BFastFT_RI4_RI4::s_iCeilPowerOfTwo(x), p) << x;
        EXPECT_EQ(CFFTClass::CeilPowerOfTwo(std::int64_t(x)), p) << x;
    }
    for (int e = 0; e < 63; ++e) {
        const std::int64_t x = std::int64_t(1) << e;
        ASSERT_EQ(BFastFT_RI4_RI4::s_i64CeilPowerOfTwo(x), e) << e;
        if (e > 1) {
            // At e = 62, x + 1 has no exact double, so a result worked out through a double
            // logarithm would come to 62 and not 63.
            ASSERT_EQ(BFastFT_RI4_RI4::s_i64CeilPowerOfTwo(x + 1), e + 1) << e;
        }
    }
}

}  // namespace
