// Rows of complex int16 pixels taken side by side against one row at a time by the plain
// steps (the row's amplitudes, its phase estimates, the sums pixel after pixel, the extremes
// and the bins of the exact phases), bit for bit, on every set the processor runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ComplexRows.h"
#include "Int16RowMoments.h"
#include "PhaseKernels.h"

namespace {

using rowmoments::Int16Row;

bool Same(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

// One row the plain way, from the sums and shifts held in row.
void OneRow(const std::vector<int16_t>& parts, Int16Row& row, uint32_t* bins) {
    const int n = static_cast<int>(parts.size() / 2);
    const size_t pixels = static_cast<size_t>(n);
    std::vector<double> re(pixels), im(pixels), amplitude(pixels), phase(pixels);
    complexrows::SplitInt16(reinterpret_cast<const unsigned char*>(parts.data()), n, re.data(),
                            im.data());
    complexrows::Amplitudes(re.data(), im.data(), n, amplitude.data());
    phase::IntegerEstimates(re.data(), im.data(), n, phase.data());
    for (int i = 0; i < n; ++i) {
        const double d = amplitude[size_t(i)] - row.shift, e = phase[size_t(i)] - row.pshift;
        row.sum += d;
        row.sq += d * d;
        row.ps += e;
        row.psq += e * e;
        row.reLo = std::min<int>(row.reLo, parts[size_t(2 * i)]);
        row.reHi = std::max<int>(row.reHi, parts[size_t(2 * i)]);
        row.imLo = std::min<int>(row.imLo, parts[size_t(2 * i + 1)]);
        row.imHi = std::max<int>(row.imHi, parts[size_t(2 * i + 1)]);
        const uint32_t p = uint32_t(re[size_t(i)] * re[size_t(i)] + im[size_t(i)] * im[size_t(i)]);
        row.powLo = std::min(row.powLo, p);
        row.powHi = std::max(row.powHi, p);
        ++bins[phase::Bin(phase::Double(re[size_t(i)], im[size_t(i)]), 0.0, phase::kByteScale)];
    }
}

// Pixels whose phase lies next to a bin edge (the exact phase decides their bin), the axes,
// the origin and the parts of -32768 (re^2 + im^2 = 2^31), among speckle.
std::vector<int16_t> Row(std::mt19937& rng, int n) {
    std::normal_distribution<double> g(0.0, 130.0);
    std::vector<int16_t> parts;
    const int16_t odd[][2] = {{-32768, -32768}, {0, 0},      {0, 5},     {0, -7},
                              {9, 0},           {-9, 0},     {32767, 1}, {-1, -32768},
                              {23170, 23170},   {181, -181}};
    for (int i = 0; i < n; ++i) {
        const unsigned pick = rng() % 16;
        if (pick < 10) {
            parts.push_back(odd[pick][0]);
            parts.push_back(odd[pick][1]);
        } else if (pick == 10) {
            // Near the edge of bin b: the angle b / kByteScale at a radius of some thousands.
            const double edge = double(rng() % 255 + 1) / phase::kByteScale, radius = 20000.0 + rng() % 9000;
            parts.push_back(static_cast<int16_t>(std::lround(radius * std::cos(edge))));
            parts.push_back(static_cast<int16_t>(std::lround(radius * std::sin(edge))));
        } else {
            parts.push_back(static_cast<int16_t>(std::clamp(std::lround(g(rng)), -32768L, 32767L)));
            parts.push_back(static_cast<int16_t>(std::clamp(std::lround(g(rng)), -32768L, 32767L)));
        }
    }
    return parts;
}

TEST(Int16RowMoments, RowsSideBySideAddAsOneRowAtATime) {
    std::mt19937 rng(17);
    // Every tail after the columns of four, short rows (no column at all) and long ones.
    const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 37, 1000, 4099};
    for (int isa : {rowmoments::kIsaBase, rowmoments::kIsaAvx2}) {
        for (int count = 1; count <= rowmoments::kRows; ++count) {
            for (int n : widths) {
                SCOPED_TRACE(testing::Message() << "set " << isa << ", " << count << " rows of " << n);
                std::vector<std::vector<int16_t>> rows;
                const size_t rowCount = static_cast<size_t>(count);
                std::vector<Int16Row> got(rowCount), want(rowCount), start(rowCount);
                for (int k = 0; k < count; ++k) {
                    rows.push_back(Row(rng, n));
                    // Sums and extremes held from earlier rows, shifts about a first pixel.
                    Int16Row held;
                    held.sum = 1234.5 * k, held.sq = 98765.25, held.ps = -3.5 * k, held.psq = 77.0;
                    held.shift = 100.0 + k, held.pshift = 2.5 - k;
                    if (k % 2) held.reLo = -3, held.reHi = 4, held.imLo = -5, held.imHi = 6;
                    got[size_t(k)] = want[size_t(k)] = start[size_t(k)] = held;
                }
                std::vector<uint32_t> bins(4 * 256, 0), wantBins(4 * 256, 0);
                std::vector<const unsigned char*> at;
                for (const auto& r : rows) at.push_back(reinterpret_cast<const unsigned char*>(r.data()));
                if (!rowmoments::AddInt16RowsWith(isa, at.data(), count, n, got.data(), bins.data())) {
                    GTEST_SKIP() << "the processor lacks set " << isa;
                }
                for (int k = 0; k < count; ++k) {
                    OneRow(rows[size_t(k)], want[size_t(k)], wantBins.data() + 256 * k);
                    const Int16Row &g = got[size_t(k)], &w = want[size_t(k)];
                    EXPECT_TRUE(Same(g.sum, w.sum)) << k << ": " << g.sum << " " << w.sum;
                    EXPECT_TRUE(Same(g.sq, w.sq)) << k;
                    EXPECT_TRUE(Same(g.ps, w.ps)) << k << ": " << g.ps << " " << w.ps;
                    EXPECT_TRUE(Same(g.psq, w.psq)) << k;
                    EXPECT_EQ(g.reLo, w.reLo) << k;
                    EXPECT_EQ(g.reHi, w.reHi) << k;
                    EXPECT_EQ(g.imLo, w.imLo) << k;
                    EXPECT_EQ(g.imHi, w.imHi) << k;
                    EXPECT_EQ(g.powLo, w.powLo) << k;
                    EXPECT_EQ(g.powHi, w.powHi) << k;
                }
                EXPECT_EQ(bins, wantBins);
                // Without bins the sums are the same.
                ASSERT_TRUE(rowmoments::AddInt16RowsWith(isa, at.data(), count, n, start.data(), nullptr));
                for (int k = 0; k < count; ++k) {
                    EXPECT_TRUE(Same(start[size_t(k)].sum, want[size_t(k)].sum)) << k;
                    EXPECT_TRUE(Same(start[size_t(k)].psq, want[size_t(k)].psq)) << k;
                    EXPECT_EQ(start[size_t(k)].powHi, want[size_t(k)].powHi) << k;
                }
            }
        }
    }
}

// A set the kernel has no build for, and counts outside 1 .. kRows, change nothing.
TEST(Int16RowMoments, OtherSetsAndCountsAreRefused) {
    const int16_t parts[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char* rows[5];
    for (auto& r : rows) r = reinterpret_cast<const unsigned char*>(parts);
    Int16Row sums[5];
    EXPECT_FALSE(rowmoments::AddInt16RowsWith(2, rows, 1, 4, sums, nullptr));
    EXPECT_FALSE(rowmoments::AddInt16RowsWith(-1, rows, 1, 4, sums, nullptr));
    EXPECT_TRUE(rowmoments::AddInt16RowsWith(rowmoments::kIsaBase, rows, 0, 4, sums, nullptr));
    EXPECT_TRUE(rowmoments::AddInt16RowsWith(rowmoments::kIsaBase, rows, 5, 4, sums, nullptr));
    for (const Int16Row& s : sums) {
        EXPECT_EQ(s.sum, 0.0);
        EXPECT_EQ(s.reLo, INT16_MAX);
    }
}

}  // namespace
