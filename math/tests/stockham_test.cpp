// The self-sorting AVX kernels against the DFT and against the SSE kernels, for every
// order they serve, one-dimensional and four-step, alone and on several threads at once.
#include "FFTClass.h"
#include "FastFT.h"
#include "RowColFFT.h"
#include "fast_tables.h"
#include "reference.h"
#include "stockham.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using ref::cd;
namespace sh = calcwerk::stockham;

namespace {

// Plain DFT up to 1024 values, the double-precision split transform above.
std::vector<cd> Reference(const std::vector<cd>& x, int sign) {
    if (x.size() <= 1024) return ref::Dft(x, sign);
    std::vector<double> re(x.size()), im(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        re[k] = x[k].real();
        im[k] = x[k].imag();
    }
    const int p = int(std::log2(double(x.size())));
    if (sign < 0)
        CFFTClass::fft(re.data(), im.data(), p);
    else
        CFFTClass::ifft(re.data(), im.data(), p);
    std::vector<cd> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) y[k] = cd(re[k], im[k]);
    return y;
}

bool HasAvx() {
    return calcwerk::fast::CpuHasAvx();
}

class SelfSortingOrder : public ::testing::TestWithParam<int> {};

// Both directions equal the DFT and the SSE kernels to single-precision rounding.
TEST_P(SelfSortingOrder, MatchesDftAndSseKernels) {
    if (!HasAvx()) GTEST_SKIP() << "this processor has no AVX";
    const int p = GetParam();
    const std::size_t n = std::size_t(1) << p;
    ASSERT_EQ(calcwerk::fast::PrepareOrder(p), 0);
    const auto x = ref::AsFloat(ref::Random(n, 500 + p));
    for (bool inverse : {false, true}) {
        auto want = Reference(x, inverse ? +1 : -1);
        if (inverse)
            for (auto& v : want) v /= double(n);
        ref::FloatBuffer a(2 * n), b(2 * n);
        a.Set(x);
        b.Set(x);
        ASSERT_TRUE(sh::Transform(a.data(), p, inverse));
        calcwerk::fast::SseKernels(inverse)[p - 3](b.data());
        const auto got = a.Get(n), sse = b.Get(n);
        EXPECT_LT(ref::RelError(got, want), 2e-6 * p) << inverse;
        EXPECT_LT(ref::RelError(got, sse), 4e-6 * p) << inverse;
        // The kernel table entry of the order runs the same transform.
        b.Set(x);
        sh::Kernels(inverse)[p - 3](b.data());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), 2 * n * sizeof(float)), 0) << inverse;
    }
}

INSTANTIATE_TEST_SUITE_P(AllOrders, SelfSortingOrder,
                         ::testing::Range(sh::kMinOrder, sh::kMaxOrder + 1));

TEST(SelfSorting, RefusesOrdersOutsideItsRange) {
    EXPECT_EQ(sh::Prepare(sh::kMinOrder - 1), nullptr);
    EXPECT_EQ(sh::Prepare(sh::kMaxOrder + 1), nullptr);
    float v[64] = {};
    EXPECT_FALSE(sh::Transform(v, 3, false));
    EXPECT_FALSE(sh::Transform(v, 22, true));
    EXPECT_FALSE(sh::Transform(nullptr, 8, false));
}

TEST(SelfSorting, ImpulseAtOneGivesTheRootsOfUnity) {
    if (!HasAvx()) GTEST_SKIP() << "this processor has no AVX";
    for (int p : {4, 5, sh::kSplitOrder, sh::kSplitOrder + 1}) {
        const std::size_t n = std::size_t(1) << p;
        ref::FloatBuffer buf(2 * n);
        std::memset(buf.data(), 0, 2 * n * sizeof(float));
        buf[2] = 1.0f;
        ASSERT_TRUE(sh::Transform(buf.data(), p, false));
        const double twoPi = 2.0 * std::acos(-1.0);
        for (std::size_t k = 0; k < n; k += n / 16 + 1) {
            EXPECT_NEAR(buf[2 * k], std::cos(twoPi * double(k) / double(n)), 1e-6) << p << " " << k;
            EXPECT_NEAR(buf[2 * k + 1], -std::sin(twoPi * double(k) / double(n)), 1e-6)
                << p << " " << k;
        }
    }
}

// Threads with buffers of their own (and scratch of their own) get what one thread gets,
// whether they call the transform or the kernel table entry.
TEST(SelfSorting, SeparateBuffersOnSeveralThreads) {
    if (!HasAvx()) GTEST_SKIP() << "this processor has no AVX";
    const int orders[] = {6, 11, 12, sh::kSplitOrder - 1, sh::kSplitOrder, sh::kMaxOrder};
    constexpr int kThreads = 8;
    for (int p : orders) {
        const std::size_t n = std::size_t(1) << p;
        ASSERT_EQ(calcwerk::fast::PrepareOrder(p), 0);
        const auto x = ref::Random(n, 7 * p);
        ref::FloatBuffer want(2 * n);
        want.Set(x);
        ASSERT_TRUE(sh::Transform(want.data(), p, false));
        std::vector<std::unique_ptr<ref::FloatBuffer>> bufs;
        for (int t = 0; t < kThreads; ++t)
            bufs.push_back(std::make_unique<ref::FloatBuffer>(2 * n));
        std::vector<std::thread> team;
        for (int t = 0; t < kThreads; ++t)
            team.emplace_back([&, t] {
                ref::FloatBuffer& b = *bufs[std::size_t(t)];
                for (int round = 0; round < 3; ++round) {
                    b.Set(x);
                    if (t % 2)
                        sh::Kernels(false)[p - 3](b.data());
                    else
                        sh::Transform(b.data(), p, false);
                }
            });
        for (auto& th : team) th.join();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(std::memcmp(bufs[std::size_t(t)]->data(), want.data(), 2 * n * sizeof(float)),
                      0)
                << p << " " << t;
    }
}

class RowLargeOrder : public ::testing::TestWithParam<int> {};

// The row transform of the orders above those the row tests cover.
TEST_P(RowLargeOrder, MatchesDftBothWays) {
    const int p = GetParam();
    const std::size_t n = std::size_t(1) << p;
    BFFT_RI4_RI4 engine;
    ASSERT_EQ(engine.iSetFourieOrderRows(p), p);
    const auto x = ref::AsFloat(ref::Random(n, 900 + p));
    ref::FloatBuffer buf(2 * n);
    buf.Set(x);
    engine.FFT(buf.data());
    EXPECT_LT(ref::RelError(buf.Get(n), Reference(x, -1)), 2e-6 * p);
    buf.Set(x);
    engine.IFFT(buf.data());
    auto inv = Reference(x, +1);
    for (auto& v : inv) v /= double(n);
    EXPECT_LT(ref::RelError(buf.Get(n), inv), 2e-6 * p);
}

INSTANTIATE_TEST_SUITE_P(Orders, RowLargeOrder, ::testing::Range(12, 22));

}  // namespace
