// The vector split and root of complex rows against the plain loops, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ComplexRows.h"

namespace {

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

template <class C>
std::vector<unsigned char> Bytes(const std::vector<C>& parts) {
    // One byte of offset: the kernels take rows at any alignment.
    std::vector<unsigned char> b(1 + parts.size() * sizeof(C));
    std::memcpy(b.data() + 1, parts.data(), parts.size() * sizeof(C));
    return b;
}

template <class C>
void ExpectSplit(const std::vector<C>& parts,
                 void (*split)(const unsigned char*, int, double*, double*)) {
    // Every length from the start, so that each tail after the vectors is met.
    const std::vector<unsigned char> bytes = Bytes(parts);
    const int pixels = static_cast<int>(parts.size() / 2);
    for (int n = 0; n <= pixels; ++n) {
        std::vector<double> re(static_cast<size_t>(n) + 1, -7.0), im(re), amp(re);
        split(bytes.data() + 1, n, re.data(), im.data());
        complexrows::Amplitudes(re.data(), im.data(), n, amp.data());
        for (int i = 0; i < n; ++i) {
            const double r = parts[2 * i], m = parts[2 * i + 1];
            ASSERT_TRUE(Same(re[i], r)) << n << " " << i;
            ASSERT_TRUE(Same(im[i], m)) << n << " " << i;
            ASSERT_TRUE(Same(amp[i], std::sqrt(r * r + m * m))) << n << " " << i;
        }
        EXPECT_EQ(re[static_cast<size_t>(n)], -7.0) << "wrote past the row";
        EXPECT_EQ(amp[static_cast<size_t>(n)], -7.0) << "wrote past the row";
    }
}

TEST(ComplexRows, Int16RowsSplitAndRootAsThePlainLoop) {
    std::vector<int16_t> parts = {-32768, 32767, 0, -1, 1, -32768, 32767, 32767, -5, 3,
                                  7,      0,     -1, -1, 12, 13,    0,     0,     -32768, -32768};
    // Long enough for the widest vectors (sixteen pixels) and their tails.
    for (int i = 0; i < 80; ++i) parts.push_back(static_cast<int16_t>((i * 7919) % 65536 - 32768));
    ExpectSplit(parts, complexrows::SplitInt16);
}

// The amplitudes of int16 rows in one pass, the two parts of -32768 included (the sum of
// their squares is 2^31), at every length and alignment.
TEST(ComplexRows, Int16AmplitudesInOnePassAsTheTwoSteps) {
    std::vector<int16_t> parts = {-32768, -32768, 32767, -32768, 0, 0, -1, 1, 32767, 32767,
                                  -32768, 0,      5,     -3,     0, -32768, 181, 181, -7, 0};
    for (int i = 0; i < 200; ++i) parts.push_back(static_cast<int16_t>((i * 7919) % 65536 - 32768));
    const std::vector<unsigned char> bytes = Bytes(parts);
    const int pixels = static_cast<int>(parts.size() / 2);
    for (int n = 0; n <= pixels; ++n) {
        std::vector<double> re(size_t(n) + 1), im(size_t(n) + 1), want(size_t(n) + 1),
            got(size_t(n) + 1, -7.0);
        complexrows::SplitInt16(bytes.data() + 1, n, re.data(), im.data());
        complexrows::Amplitudes(re.data(), im.data(), n, want.data());
        complexrows::AmplitudesInt16(bytes.data() + 1, n, got.data());
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Same(got[i], want[i])) << n << " " << i;
        EXPECT_EQ(got[size_t(n)], -7.0) << "wrote past the row";
    }
}

TEST(ComplexRows, FloatRowsSplitAndRootAsThePlainLoop) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> parts = {-0.0f, 0.0f,    nan,       1.0f,   inf,   -inf,  1e-45f, -1e-45f,
                                3.4e38f, 3.4e38f, -2.5f, 1e30f, 0.1f, -0.2f, 5.0f, -0.0f,
                                1.0f,  2.0f,  3.0f,   4.0f};
    ExpectSplit(parts, complexrows::SplitFloat);
}

}  // namespace

// The part and power extremes of int16 rows against one scan, at every length and with held
// values on either side of the row's, on every instruction set.
TEST(ComplexRows, Int16ExtremesAsOneScan) {
    std::vector<int16_t> parts = {-32768, -32768, 3, 4, 0, 0, 32767, -1, -7, 32767, 1, -32768};
    for (int i = 0; i < 120; ++i) parts.push_back(static_cast<int16_t>((i * 4099) % 2001 - 1000));
    const std::vector<unsigned char> bytes = Bytes(parts);
    const int pixels = static_cast<int>(parts.size() / 2);
    for (int isa : {0, 1, 2}) {
        for (int from = 0; from < 4; ++from)
            for (int n = 1; from + n <= pixels; ++n) {
                int reLo = 500, reHi = -500, imLo = 20, imHi = 30;
                uint32_t pLo = 1000, pHi = 2000;
                int wReLo = reLo, wReHi = reHi, wImLo = imLo, wImHi = imHi;
                uint32_t wPLo = pLo, wPHi = pHi;
                for (int i = from; i < from + n; ++i) {
                    const int r = parts[2 * i], m = parts[2 * i + 1];
                    const uint32_t p = static_cast<uint32_t>(r * r) + static_cast<uint32_t>(m * m);
                    wReLo = std::min(wReLo, r), wReHi = std::max(wReHi, r);
                    wImLo = std::min(wImLo, m), wImHi = std::max(wImHi, m);
                    wPLo = std::min(wPLo, p), wPHi = std::max(wPHi, p);
                }
                // The parts alone (no powers asked) take the same extremes.
                int aReLo = reLo, aReHi = reHi, aImLo = imLo, aImHi = imHi;
                if (!complexrows::Int16ExtremesWith(isa, bytes.data() + 1 + 4 * from, n, aReLo, aReHi,
                                                    aImLo, aImHi))
                    continue;
                SCOPED_TRACE(isa);
                ASSERT_EQ(aReLo, wReLo) << from << " " << n;
                ASSERT_EQ(aReHi, wReHi) << from << " " << n;
                ASSERT_EQ(aImLo, wImLo) << from << " " << n;
                ASSERT_EQ(aImHi, wImHi) << from << " " << n;
                complexrows::Int16ExtremesWith(isa, bytes.data() + 1 + 4 * from, n, reLo, reHi, imLo,
                                               imHi, &pLo, &pHi);
                ASSERT_EQ(reLo, wReLo) << from << " " << n;
                ASSERT_EQ(reHi, wReHi) << from << " " << n;
                ASSERT_EQ(imLo, wImLo) << from << " " << n;
                ASSERT_EQ(imHi, wImHi) << from << " " << n;
                ASSERT_EQ(pLo, wPLo) << from << " " << n;
                ASSERT_EQ(pHi, wPHi) << from << " " << n;
            }
    }
}

namespace {

// The float extremes move held ones as a scan of the widened parts does: NaN skipped, the
// first of equal zeros kept (a held zero stays), infinities beyond every held value, at every
// offset and length around the vector widths.
TEST(ComplexRows, FloatExtremesAsOneScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> parts = {nan, 0.0f, -0.0f, nan, 0.0f, -0.0f, -0.0f, 0.0f, 3.5f, -inf};
    for (int i = 0; i < 70; ++i)
        parts.push_back(i % 17 == 5   ? nan
                        : i % 23 == 9 ? inf
                                      : static_cast<float>((i * 37) % 41) - 20.5f);
    parts.insert(parts.end(), {-0.0f, 0.0f, 0.0f, -0.0f});
    const std::vector<unsigned char> bytes = Bytes(parts);
    const int pixels = static_cast<int>(parts.size() / 2);
    const double kMax = 1.7976931348623157e308;
    const double held[][4] = {
        {kMax, -kMax, kMax, -kMax}, {0.0, 0.0, -0.0, -0.0}, {-1.0, 2.0, 1e300, -1e300}};
    for (const auto& h : held)
        for (int from = 0; from < 4; ++from)
            for (int n = 0; from + n <= pixels; ++n) {
                double reLo = h[0], reHi = h[1], imLo = h[2], imHi = h[3];
                double w[4] = {h[0], h[1], h[2], h[3]};
                for (int i = from; i < from + n; ++i) {
                    const double r = parts[2 * i], m = parts[2 * i + 1];
                    if (r < w[0]) w[0] = r;
                    if (r > w[1]) w[1] = r;
                    if (m < w[2]) w[2] = m;
                    if (m > w[3]) w[3] = m;
                }
                complexrows::FloatExtremes(bytes.data() + 1 + 8 * from, n, reLo, reHi, imLo, imHi);
                ASSERT_TRUE(Same(reLo, w[0])) << from << " " << n << " " << reLo;
                ASSERT_TRUE(Same(reHi, w[1])) << from << " " << n << " " << reHi;
                ASSERT_TRUE(Same(imLo, w[2])) << from << " " << n << " " << imLo;
                ASSERT_TRUE(Same(imHi, w[3])) << from << " " << n << " " << imHi;
            }
}

}  // namespace
