// Canny edges of small synthetic float rasters in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "CannyEdges.h"
#include "MemoryMapRDP.h"

namespace {

template <typename F>
void Fill(CMemoryMapRDP& m, int w, int h, F f) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, 7, 6), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<float*>(m.pGetRow(y))[x] = f(x, y);
}

uint8_t At(const CMemoryMapRDP& m, int x, int y) {
    return static_cast<const uint8_t*>(m.pGetRow(y))[x];
}

// A bright square over columns and rows 12..27 of a 40 x 40 image.
float Square(int x, int y) {
    return (x >= 12 && x < 28 && y >= 12 && y < 28) ? 100.0f : 0.0f;
}

TEST(CannyTest, EdgesOfASquareLieOnItsBorder) {
    std::vector<uint8_t> first;
    for (int threads : {1, 4}) {
        CMemoryMapRDP source, edges;
        Fill(source, 40, 40, Square);
        CannyEdgeDetection canny;
        ASSERT_EQ(canny.iExecute(source, edges, 1.0, 5, 0.1f, 0.3f, threads), 0);
        ASSERT_EQ(edges.iGetType(), 1);
        ASSERT_EQ(edges.iGetW(), 40);
        ASSERT_EQ(edges.iGetH(), 40);
        std::vector<uint8_t> all;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t v = At(edges, x, y);
                all.push_back(v);
                ASSERT_TRUE(v == 0 || v == 255);
                if (!v) continue;
                // Within two pixels of the square's outline.
                const int dx = std::min(std::abs(x - 12), std::abs(x - 27));
                const int dy = std::min(std::abs(y - 12), std::abs(y - 27));
                const bool nearVertical = dx <= 2 && y >= 10 && y <= 29;
                const bool nearHorizontal = dy <= 2 && x >= 10 && x <= 29;
                EXPECT_TRUE(nearVertical || nearHorizontal) << x << "," << y;
            }
        // Every side of the square is found along its middle.
        const auto anyEdge = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (At(edges, x, y)) return true;
            return false;
        };
        EXPECT_TRUE(anyEdge(10, 14, 20, 20));
        EXPECT_TRUE(anyEdge(25, 29, 20, 20));
        EXPECT_TRUE(anyEdge(20, 20, 10, 14));
        EXPECT_TRUE(anyEdge(20, 20, 25, 29));
        EXPECT_FALSE(anyEdge(16, 23, 16, 23));
        if (first.empty())
            first = all;
        else
            EXPECT_EQ(all, first);
    }
}

// A flat image has no gradient and therefore no edges.
TEST(CannyTest, ConstantImageHasNoEdges) {
    CMemoryMapRDP source, edges;
    Fill(source, 20, 12, [](int, int) { return 7.5f; });
    CannyEdgeDetection canny;
    ASSERT_EQ(canny.iExecute(source, edges, 1.4, 3, 0.2f, 0.5f, 2), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(At(edges, x, y), 0) << x << "," << y;
}

TEST(CannyTest, RefusedArguments) {
    CannyEdgeDetection canny;
    CMemoryMapRDP source, edges, bytes, empty;
    Fill(source, 10, 10, Square);
    ASSERT_EQ(bytes.bCreateDataOfType(10, 10, 1, 6), 1);
    struct Case {
        CMemoryMapRDP* src;
        int kernel;
        int result;
    };
    const Case cases[] = {
        {&source, 4, 2}, {&source, 1, 2}, {&source, -3, 2}, {&bytes, 3, 1}, {&empty, 3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(canny.iExecute(*c.src, edges, 1.0, c.kernel, 0.1f, 0.3f, 1), c.result)
            << c.kernel;
        EXPECT_EQ(edges.iGetType(), 0);  // the output is left alone
    }
    CMemoryMapRDP narrow;
    Fill(narrow, 4, 20, [](int x, int) { return float(x); });
    EXPECT_EQ(canny.iExecute(narrow, edges, 1.0, 5, 0.1f, 0.3f, 1), 4);

    CMemoryMapRDP tiny, thin;
    Fill(tiny, 2, 5, [](int, int) { return 1.0f; });
    EXPECT_EQ(canny.iFindingIntensityGradient_and_NonMaximumSuppression(tiny, thin, 1, nullptr,
                                                                        nullptr, 0),
              3);
    CMemoryMapRDP kernel;
    EXPECT_EQ(CannyEdgeDetection::s_iCreateGaussianBlur(kernel, 0, 1.0), 1);
}

TEST(CannyTest, GaussianKernelAndMirroredConvolution) {
    CMemoryMapRDP kernel;
    ASSERT_EQ(CannyEdgeDetection::s_iCreateGaussianBlur(kernel, 1, 1.0), 0);
    ASSERT_EQ(kernel.iGetW(), 3);
    const float* mid = static_cast<const float*>(kernel.pGetRow(1));
    EXPECT_FLOAT_EQ(mid[1], static_cast<float>(1.0 / (2 * std::acos(-1.0))));
    EXPECT_FLOAT_EQ(mid[0], static_cast<float>(std::exp(-0.5) / (2 * std::acos(-1.0))));

    // A kernel picking the left neighbour: column 0 reads column 1 through the mirror.
    CMemoryMapRDP pick, source, target;
    Fill(pick, 3, 3, [](int x, int y) { return (x == 0 && y == 1) ? 1.0f : 0.0f; });
    Fill(source, 5, 4, [](int x, int y) { return float(10 * y + x); });
    ASSERT_EQ(CannyEdgeDetection::s_iConvolution(source, pick, target, 1), 0);
    for (int y = 0; y < 4; ++y) {
        const float* row = static_cast<const float*>(target.pGetRow(y));
        EXPECT_EQ(row[0], float(10 * y + 1));
        for (int x = 1; x < 5; ++x) EXPECT_EQ(row[x], float(10 * y + x - 1));
    }
}

TEST(CannyTest, TrackingTableJoinsOnlyConnectedPixels) {
    CannyEdgeDetection canny;
    canny.InitEdgeTracking(2);
    const uint8_t* t = canny.pGetEdgeTrackingTable();
    ASSERT_NE(t, nullptr);
    const auto entry = [&](unsigned left, unsigned right, unsigned s, unsigned w) {
        return t[(left << 17) | (right << 16) | (s << 8) | w];
    };
    EXPECT_EQ(entry(0, 0, 0x01, 0xFF), 0xFF);  // a chain along the whole byte
    EXPECT_EQ(entry(0, 0, 0x01, 0x05), 0x01);  // bit 2 is cut off by the gap at bit 1
    EXPECT_EQ(entry(1, 0, 0x00, 0x03), 0x03);  // reached from the strong pixel on the left
    EXPECT_EQ(entry(0, 1, 0x00, 0xC0), 0xC0);  // and from the right
    EXPECT_EQ(entry(0, 0, 0x00, 0xFF), 0x00);
    EXPECT_EQ(entry(0, 0, 0x10, 0x28), 0x28);  // both diagonal neighbours
}

// 8-connected hysteresis by flood fill, pixels above 0 only.
std::vector<uint8_t> Reference(const std::vector<float>& v, int w, int h, float low, float high) {
    std::vector<uint8_t> out(v.size(), 0);
    std::deque<int> queue;
    for (int i = 0; i < w * h; ++i)
        if (v[i] > 0 && v[i] >= high) out[i] = 255, queue.push_back(i);
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const int x = i % w, y = i / w;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int j = ny * w + nx;
                if (!out[j] && v[j] > 0 && v[j] >= low) out[j] = 255, queue.push_back(j);
            }
    }
    return out;
}

// Heights around the 1601-row start of the parallel pre-pass give the flood-fill result.
TEST(CannyTest, HysteresisMatchesFloodFill) {
    for (int h : {5, 1600, 1601}) {
        const int w = 21;
        std::vector<float> v(static_cast<size_t>(w) * h);
        uint32_t seed = 99u + h;
        for (float& f : v) {
            seed = seed * 1664525u + 1013904223u;
            const unsigned r = seed >> 24;
            f = r < 110 ? 0.0f : r < 240 ? 0.5f : 1.0f;  // mostly weak pixels, a few strong
        }
        // A long weak snake down column 3 hangs off one strong pixel at the bottom.
        for (int y = 0; y < h; ++y) v[static_cast<size_t>(y) * w + 3] = 0.5f;
        v[static_cast<size_t>(h - 1) * w + 4] = 1.0f;
        CMemoryMapRDP thin, edges;
        Fill(thin, w, h, [&](int x, int y) { return v[static_cast<size_t>(y) * w + x]; });
        CannyEdgeDetection canny;
        ASSERT_EQ(canny.iDoublethreshold_and_EdgeTrackingByHysteresis(thin, edges, 0.4f, 0.9f, 4),
                  0);
        const auto expected = Reference(v, w, h, 0.4f, 0.9f);
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mismatches += At(edges, x, y) != expected[static_cast<size_t>(y) * w + x];
        EXPECT_EQ(mismatches, 0) << "height " << h;
        EXPECT_EQ(At(edges, 3, 0), 255) << "height " << h;
    }
}

TEST(CannyTest, WeakRunJoinedDiagonallyAcrossAByteBoundary) {
    // Strong pixel at (7, 0); weak run (8..12, 1); an isolated weak pixel at (3, 2).
    CMemoryMapRDP thin, edges;
    Fill(thin, 16, 3, [](int x, int y) {
        if (x == 7 && y == 0) return 1.0f;
        if (y == 1 && x >= 8 && x <= 12) return 0.5f;
        if (x == 3 && y == 2) return 0.5f;
        return 0.0f;
    });
    CannyEdgeDetection canny;
    ASSERT_EQ(canny.iDoublethreshold_and_EdgeTrackingByHysteresis(thin, edges, 0.4f, 0.9f, 1), 0);
    EXPECT_EQ(At(edges, 7, 0), 255);
    for (int x = 8; x <= 12; ++x) EXPECT_EQ(At(edges, x, 1), 255) << x;
    EXPECT_EQ(At(edges, 3, 2), 0);
    EXPECT_EQ(At(edges, 13, 1), 0);
}

TEST(CannyTest, GradientHistogramAndMaximum) {
    CMemoryMapRDP source, thin;
    Fill(source, 12, 12, [](int x, int) { return x < 6 ? 0.0f : 10.0f; });
    CannyEdgeDetection canny;
    float maximum = -1;
    std::vector<int64_t> hist(10, -1);
    ASSERT_EQ(canny.iFindingIntensityGradient_and_NonMaximumSuppression(source, thin, 1, &maximum,
                                                                        hist.data(), 10),
              0);
    EXPECT_FLOAT_EQ(maximum, 40.0f);  // the step of 10 under weights 1, 2, 1
    int64_t total = 0;
    for (int64_t c : hist) total += c;
    EXPECT_EQ(total, 144);
    EXPECT_EQ(hist[9], 2 * 10);  // columns 5 and 6 of the interior rows
    // Border pixels are never kept.
    for (int y = 0; y < 12; ++y) EXPECT_EQ(static_cast<const float*>(thin.pGetRow(y))[0], 0.0f);
}

}  // namespace
