// The resampling row kernels against their 16.16 definitions, across the widths where the
// vector forms hand over to their tails and at the extremes of values and weights; the grey
// colouring against its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "PyramidRows.h"

TEST(PyramidRows, BlendMatchesTheSixtyFourBitDefinition) {
    std::mt19937 rng(7);
    const uint32_t top = 255u * 65536u;  // the largest spread value
    for (const uint32_t fy : {0u, 1u, 255u, 32768u, 65534u, 65535u})
        for (int width = 0; width <= 37; ++width) {
            std::vector<uint32_t> h0(width), h1(width);
            for (int i = 0; i < width; ++i) {
                const int kind = i % 4;
                h0[i] = kind == 0 ? top : kind == 1 ? 0 : rng() % (top + 1);
                h1[i] = kind == 0 ? top - (rng() % 65536) : kind == 1 ? top : rng() % (top + 1);
            }
            std::vector<unsigned char> out(width + 1, 0xAB);
            vk::BlendRows(h0.data(), h1.data(), fy, width, out.data());
            for (int i = 0; i < width; ++i) {
                const uint64_t v = uint64_t{h0[i]} * (65536 - fy) + uint64_t{h1[i]} * fy;
                ASSERT_EQ(out[i], static_cast<unsigned char>(v >> 32)) << "fy " << fy << " width " << width << " i " << i;
            }
            EXPECT_EQ(out[width], 0xAB) << "written past the row, width " << width;
        }
}

TEST(PyramidRows, SpreadMatchesItsDefinitionAndReadsOnlyItsPadding) {
    std::mt19937 rng(11);
    // Steps of the columns: runs of 8 within 16 bytes (read by shuffles), runs that are not,
    // repeated columns and columns out of order.
    for (const double step : {1.0, 1.5, 1.99, 2.2, 0.0, -1.0})
        for (int width = 0; width <= 45; ++width) {
            const int span = static_cast<int>(std::abs(step) * width) + 2;
            // The span and its padding end the allocation.
            std::vector<unsigned char> r(static_cast<size_t>(span) + 1 + vk::kSpreadRowPadding);
            for (auto& b : r) b = static_cast<unsigned char>(rng());
            std::vector<int> x(width);
            std::vector<uint32_t> w(width), out(width + 1, 0xDEADBEEF);
            for (int i = 0; i < width; ++i) {
                const double at = step >= 0 ? step * i : span - 1 + step * i;
                x[i] = std::clamp(static_cast<int>(at), 0, span - 1);
                w[i] = i % 3 == 0 ? 65535 : i % 3 == 1 ? 0 : rng() % 65536;
            }
            if (width > 9) x[9] = span - 1;  // a run reaching the span's last pixel
            vk::SpreadPlan plan;
            vk::PlanSpread(x.data(), w.data(), width, plan);
            vk::SpreadRow(r.data(), plan, out.data());
            for (int i = 0; i < width; ++i)
                ASSERT_EQ(out[i], r[x[i]] * (65536 - w[i]) + r[x[i] + 1] * w[i])
                    << "step " << step << " width " << width << " i " << i;
            EXPECT_EQ(out[width], 0xDEADBEEFu);
        }
}

TEST(PyramidRows, GreyRowGivesEachPixelItsTableValueThreeTimes) {
    std::mt19937 rng(5);
    unsigned char table[256];
    for (auto& t : table) t = static_cast<unsigned char>(rng());
    for (int width = 0; width <= 100; ++width) {
        std::vector<unsigned char> src(width);
        for (int i = 0; i < width; ++i) src[i] = static_cast<unsigned char>(i < 8 ? 255 * (i % 2) : rng());
        std::vector<unsigned char> out(static_cast<size_t>(width) * 3 + 1, 0xAB);
        vk::GreyRow(table, src.data(), width, out.data());
        for (int i = 0; i < width; ++i)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(out[3 * i + c], table[src[i]]) << "width " << width << " i " << i;
        EXPECT_EQ(out[static_cast<size_t>(width) * 3], 0xAB) << "written past the row, width " << width;
    }
}
