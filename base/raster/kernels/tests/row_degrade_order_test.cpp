// The row reduction of every pixel type against a plain one-output-at-a-time scan: the
// outputs and the histogram must agree to the bit, so every sum must be added in the order of
// the scan (pixel g by its uncovered part, g + 1 .. e, then e + 1 by its covered part).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "MemoryMapRDP.h"
#include "kernel_test_support.h"

namespace {

// The value of pixel k of a row of the type: itself, or the amplitude of a complex pixel.
double ReferenceValue(int type, const unsigned char* row, int64_t k) {
    const int bpp = GetRDPTypeSize(type);
    const unsigned char* p = row + k * bpp;
    if (type < 9) return kt::GetComponentOfType(type, p);
    const double re = kt::GetComponentOfType(type, p), im = kt::GetComponentOfType(type, p + bpp / 2);
    return std::sqrt(re * re + im * im);
}

// One output after the other, each sum one term after the other.
void ReferenceDegrade(int type, double* out, const unsigned char* row, int64_t outCount,
                      int64_t inCount, double factor, int64_t* hist, int64_t binCount,
                      double histMin, double histScale) {
    if (inCount <= 0) return;
    const bool cplx = type >= 9;
    const int64_t last = inCount - 1;
    double pos = 0;
    for (int64_t j = 0; j < outCount; ++j) {
        const double next = pos + factor;
        const int64_t g = std::min(static_cast<int64_t>(pos), last);
        const int64_t e = std::min(static_cast<int64_t>(next), last);
        double sum = ReferenceValue(type, row, g) * (1.0 - (pos - std::floor(pos)));
        for (int64_t k = g + 1; k <= e; ++k) sum += ReferenceValue(type, row, k);
        if (e + 1 < inCount) sum += ReferenceValue(type, row, e + 1) * (next - std::floor(next));
        out[cplx ? 2 * j : j] = sum / (factor + 1.0);
        pos = next;
    }
    if (!hist || binCount <= 0) return;
    const double top = static_cast<double>(binCount - 1);
    for (int64_t k = 0; k < inCount; ++k) {
        const double b = (ReferenceValue(type, row, k) - histMin) * histScale;
        int64_t bin = 0;
        if (b >= top)
            bin = binCount - 1;
        else if (b > 0)
            bin = static_cast<int64_t>(b);
        ++hist[bin];
    }
}

// A row whose sums round differently in any other order: magnitudes far apart, and for the
// floating types some infinities, NaN and negative zeros when special is set.
std::vector<unsigned char> MakeRow(int type, int64_t n, bool special, unsigned seed) {
    const int bpp = GetRDPTypeSize(type);
    const int comp = GetRDPTypeComponent(type);
    const bool floating = comp == 7 || comp == 8;
    std::vector<unsigned char> row(static_cast<size_t>(n * bpp));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto value = [&](int64_t k) {
        if (!floating) {
            // Within every integer type's range.
            const double lo = comp == 2 || comp == 4 || comp == 6 ? -100 : 0;
            return std::floor(lo + unit(rng) * 220);
        }
        if (special && k % 37 == 5) {
            const double odd[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY,
                                  -0.0};
            return odd[(k / 37) % 4];
        }
        const double scale[] = {1e-7, 1.0, 3e5, 1e9};
        return (unit(rng) - 0.3) * scale[rng() % 4];
    };
    for (int64_t k = 0; k < n; ++k) {
        unsigned char* p = row.data() + k * bpp;
        kt::PutComponentOfType(type, p, value(k));
        if (type >= 9) kt::PutComponentOfType(type, p + bpp / 2, value(k));
    }
    return row;
}

// Equal to the bit; any NaN matches any NaN, since which of two NaN operands an addition keeps
// follows the operand order the compiler picks, not the order of the terms.
bool SameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Shape {
    int64_t inCount, outCount;
    double factor;  // below 0: (inCount - 1) / outCount, as the previews take it
};

// Around the eight outputs run side by side, rows shorter than the outputs' span, factors
// below, at and above one pixel, and the previews' 200 outputs.
const Shape kShapes[] = {
    {1, 1, -1},     {2, 1, -1},     {5, 2, 2.0},    {9, 7, -1},     {17, 8, -1},
    {18, 9, -1},    {100, 15, -1},  {100, 16, -1},  {100, 17, -1},  {33, 8, 0.5},
    {64, 24, 1.0},  {50, 40, 2.7},  {201, 200, -1}, {333, 200, -1}, {2000, 200, -1},
    {8192, 200, -1}, {3000, 9, 400.25},
};

class RowDegradeOrder : public ::testing::TestWithParam<int> {};

TEST_P(RowDegradeOrder, OutputsAndBinsMatchTheScanToTheBit) {
    const int type = GetParam();
    const auto degrade = CMemoryMapRDP::g_afunHistAndRowDegrade[type - 1];
    ASSERT_NE(degrade, nullptr);
    const bool cplx = type >= 9;
    unsigned seed = 1;
    for (const Shape& s : kShapes)
        for (bool special : {false, true}) {
            std::vector<unsigned char> row = MakeRow(type, s.inCount, special, seed++);
            const double factor =
                s.factor < 0 ? static_cast<double>(s.inCount - 1) / s.outCount : s.factor;
            const size_t n = static_cast<size_t>(cplx ? 2 * s.outCount : s.outCount);
            std::vector<double> want(n, -7.0), got(n, -7.0);
            std::vector<int64_t> wantHist(16, 0), gotHist(16, 0);
            ReferenceDegrade(type, want.data(), row.data(), s.outCount, s.inCount, factor,
                             wantHist.data(), 16, -50.0, 0.07);
            degrade(got.data(), row.data(), s.outCount, s.inCount, factor, gotHist.data(), 16,
                    -50.0, 0.07);
            for (size_t i = 0; i < n; ++i) {
                ASSERT_TRUE(SameBits(want[i], got[i]))
                    << "type " << type << " in " << s.inCount << " out " << s.outCount
                    << " factor " << factor << " special " << special << " output " << i << ": "
                    << want[i] << " vs " << got[i];
            }
            EXPECT_EQ(wantHist, gotHist) << "type " << type << " in " << s.inCount;
        }
}

TEST_P(RowDegradeOrder, WithoutHistogramWritesOnlyTheOutputs) {
    const int type = GetParam();
    const bool cplx = type >= 9;
    std::vector<unsigned char> row = MakeRow(type, 41, false, 99);
    std::vector<double> got(cplx ? 2 * 9 + 3 : 9 + 3, -7.0);
    CMemoryMapRDP::g_afunHistAndRowDegrade[type - 1](got.data(), row.data(), 9, 41, 40.0 / 9,
                                                     nullptr, 0, 0, 0);
    // Complex outputs fill every other double; nothing past the last output is touched.
    for (size_t i = 0; i < got.size(); ++i) {
        const bool output = cplx ? (i % 2 == 0 && i < 18) : i < 9;
        if (!output) {
            EXPECT_EQ(got[i], -7.0) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, RowDegradeOrder, ::testing::Range(1, 17));

}  // namespace
