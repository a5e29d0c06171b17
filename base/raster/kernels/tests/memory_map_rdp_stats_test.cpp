/*
 * Checks the statistics and histogram members of CMemoryMapRDP on small ramps whose extremes, mean
 * and bins can be worked out by hand. SetStatsCalc stores its results as tags, under set 0 for the
 * whole image and under set 1 for the window that CreateSubData must have defined before; the
 * tests read them back with GetTag or GetTagData. CalcHist instead bins straight into a record or
 * an array that the caller owns.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "MemoryMapRDP.h"
#include "kernel_test_support.h"

namespace {

// width x height raster of `type` with pixel (x, y) = x + 10 y (complex: imaginary part 0).
void Fill(CMemoryMapRDP& m, int type, int64_t w, int64_t h) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, type, 4), 1);
    const int bpp = GetSize(type);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            auto* p = static_cast<unsigned char*>(m.pGetRow(y)) + x * bpp;
            kt::PutComponentOfType(type, p, static_cast<double>(x + 10 * y));
            // The imaginary part starts half a pixel in. Keeping it 0 makes the amplitude equal
            // the real value, so real and complex types share the same expected numbers.
            if (type >= 9) kt::PutComponentOfType(type, p + bpp / 2, 0);
        }
}

TEST(SetStatsCalc, WholeImageAndSubsetWindowGoToTheirOwnSets) {
    for (int type : {1, 6, 9, 14}) {
        CMemoryMapRDP m;
        Fill(m, type, 6, 5);
        m.CreateSubData(2, 3, 1, 2);  // columns 2..4, rows 1..2
        m.SetStatsCalc(0, 3, 1, nullptr);
        m.SetStatsCalc(1, 1, 0, nullptr);
        StatsTag whole, sub;
        ASSERT_EQ(m.GetTag(0, kRDPTagStats, sizeof whole, &whole), 1) << type;
        ASSERT_EQ(m.GetTag(1, kRDPTagStats, sizeof sub, &sub), 1) << type;
        EXPECT_EQ(whole.min, 0);
        EXPECT_EQ(whole.max, 45);
        EXPECT_EQ(whole.stats_ready, 1);
        EXPECT_EQ(std::accumulate(std::begin(whole.histogram), std::end(whole.histogram), 0u), 30u);
        // The window's first pixel is (2, 1) = 12 and its last (4, 2) = 24.
        EXPECT_EQ(sub.min, 12);
        EXPECT_EQ(sub.max, 24);
        EXPECT_DOUBLE_EQ(sub.mean, 18);
        // Set 1 was computed with 0 as its third argument, so no pixel was binned; set 0 passed 1
        // and counted 6 x 5 = 30.
        EXPECT_EQ(std::accumulate(std::begin(sub.histogram), std::end(sub.histogram), 0u), 0u);
        const bool cplx = type >= 9;
        // The phase and real/imaginary tags exist for complex types alone, and absence shows as a
        // null pointer.
        EXPECT_EQ(m.GetTagData(0, kRDPTagPhaseStats, 1064) != nullptr, cplx) << type;
        EXPECT_EQ(m.GetTagData(1, kRDPTagRealImagMinMax, 40) != nullptr, cplx) << type;
    }
}

TEST(SetStatsCalc, OtherSetsAndEmptyImagesStoreNothing) {
    CMemoryMapRDP m;
    Fill(m, 3, 4, 4);
    m.SetStatsCalc(2, 1, 1, nullptr);
    m.SetStatsCalc(-1, 1, 1, nullptr);
    EXPECT_EQ(m.GetTagData(0, kRDPTagStats, 1064), nullptr);
    EXPECT_EQ(m.GetTagData(1, kRDPTagStats, 1064), nullptr);
    m.CreateSubData(1, 0, 1, 2);  // an empty window
    m.SetStatsCalc(1, 2, 1, nullptr);
    EXPECT_EQ(m.GetTagData(1, kRDPTagStats, 1064), nullptr);
}

TEST(CalcHistMember, UsesTheRecordLimitsAndInclusiveCorners) {
    CMemoryMapRDP m;
    Fill(m, 8, 4, 3);
    StatsTag s;
    s.min = 0;
    s.max = 23;
    m.CalcHist(s, 1, 1, 2, 2, 2);  // values 11, 12, 21, 22
    // The record form scales by 255 over the range: 11 * 255 / 23 = 121.96 falls in bin 121.
    EXPECT_EQ(s.histogram[static_cast<int>(11 * 255.0 / 23)], 1u);
    EXPECT_EQ(s.histogram[static_cast<int>(22 * 255.0 / 23)], 1u);
    EXPECT_EQ(std::accumulate(std::begin(s.histogram), std::end(s.histogram), 0u), 4u);
    std::vector<int64_t> h(4);
    // Four bins over 0..23: 20 * 4 / 23 = 3.48 is bin 3, while 23 gives 4 and is pulled back to 3.
    m.CalcHist(h.data(), 4, 0, 23, 0, 0, 3, 2, 1);
    EXPECT_EQ(h[3], 4) << "20..23, the maximum through the clamp";
}

}  // namespace
