#include "FFTCorrelation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <tuple>
#include <vector>

#include "MemoryMapRDP.h"
#include "correlation_core.h"

namespace {

struct Offer {
    float v;
    int64_t x;
};

// Values of the list from head to tail, with their x.
std::vector<Offer> Chain(const BFirstHighsList& list) {
    std::vector<Offer> out;
    const stFirstHighsElement* prev = nullptr;
    for (const stFirstHighsElement* e = list.head; e; e = e->next) {
        EXPECT_EQ(e->prev, prev);
        out.push_back({e->value, e->x});
        prev = e;
    }
    EXPECT_EQ(int64_t(out.size()), list.count);
    if (list.count == list.capacity) {
        EXPECT_EQ(list.tail, prev);
    }
    return out;
}

TEST(FirstHighsList, KeepsTheGreatestInOrder) {
    BFirstHighsList list(8);
    const float offers[] = {5, 1, 9, 3, 7, 10, 2, 8, 6, 4};
    for (int i = 0; i < 10; ++i) list.AddValue(offers[i], i, 100 + i);
    std::vector<Offer> chain = Chain(list);
    ASSERT_EQ(chain.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(chain[i].v, float(10 - i));
    EXPECT_EQ(list.tail->value, 3);
    list.AddValue(3, 77, 0);  // equal to the tail: replaces it
    EXPECT_EQ(list.tail->x, 77);
    list.AddValue(2.5f, 78, 0);  // below the tail: ignored
    EXPECT_EQ(list.tail->x, 77);
    list.AddValue(11, 79, 0);  // new head, the tail leaves
    chain = Chain(list);
    EXPECT_EQ(chain.front().x, 79);
    EXPECT_EQ(chain.back().v, 4);

    BFirstHighsList small(1);
    small.AddValue(1, 0, 0);
    EXPECT_EQ(small.count, 0);
    EXPECT_EQ(small.head, nullptr);
}

TEST(FirstHighsList, EqualValuesNewestFirst) {
    BFirstHighsList list(5);
    list.AddValue(2, 0, 0);
    list.AddValue(1, 1, 0);
    list.AddValue(2, 2, 0);
    list.AddValue(1, 3, 0);
    const std::vector<Offer> chain = Chain(list);
    const int64_t want[] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chain[i].x, want[i]);
}

// Random offers with many ties: the list holds the top of (value desc, later first), and the
// array agrees with it.
TEST(FirstHighsList, MatchesReferenceAndArray) {
    std::mt19937 gen(3);
    for (int64_t n : {2, 3, 8, 50}) {
        std::uniform_int_distribution<int> u(0, 20);
        BFirstHighsList list(n);
        BFirstHighs array(n, -1.0f);
        std::vector<std::pair<float, int64_t>> all;
        for (int64_t i = 0; i < 200; ++i) {
            const float v = float(u(gen));
            list.AddValue(v, i, 0);
            array.AddValue(v, i, 0);
            all.push_back({v, i});
        }
        std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) {
            return std::tie(a.first, a.second) > std::tie(b.first, b.second);
        });
        const std::vector<Offer> chain = Chain(list);
        ASSERT_EQ(int64_t(chain.size()), n);
        for (int64_t i = 0; i < n; ++i) {
            EXPECT_EQ(chain[size_t(i)].v, all[size_t(i)].first) << n << " " << i;
            EXPECT_EQ(chain[size_t(i)].x, all[size_t(i)].second) << n << " " << i;
        }
        EXPECT_EQ(iCompare(array, list), 0);
        EXPECT_EQ(array.maximum, all[0].first);
    }
}

TEST(FirstHighs, CompareCodesAndAdoptedArrays) {
    BFirstHighsList list(3), empty(3);
    BFirstHighs array(3, 0.0f), other(4, 0.0f);
    EXPECT_EQ(iCompare(other, list), 1);
    EXPECT_EQ(iCompare(array, empty), 0);
    for (float v : {1.0f, 4.0f, 2.0f}) {
        list.AddValue(v, 0, 0);
        array.AddValue(v, 0, 0);
    }
    EXPECT_EQ(array.values[0], 1);
    EXPECT_EQ(array.values[2], 4);
    EXPECT_EQ(iCompare(array, list), 0);
    list.AddValue(3, 0, 0);
    EXPECT_EQ(iCompare(array, list), 2);

    float values[2] = {0, 0};
    int64_t xs[2] = {0, 0}, ys[2] = {0, 0};
    {
        BFirstHighs adopted(2, values, xs, ys, 0.0f);
        adopted.AddValue(5, 1, 2);
        adopted.AddValue(3, 4, 6);
        EXPECT_EQ(adopted.flags & 1, 0);
    }  // not freed by the destructor
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(xs[0], 4);
    EXPECT_EQ(ys[1], 2);
}

// w x h complex float raster of random texture; align power for the row length.
void Texture(CMemoryMapRDP& m, int64_t w, int64_t h, unsigned seed, int align = 5) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, 9, align), 1);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0, 1);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            float* p = static_cast<float*>(m.pGetRow(y)) + 2 * x;
            p[0] = u(gen);
            p[1] = 0;
        }
}

std::complex<float> Pixel(const CMemoryMapRDP& m, int64_t x, int64_t y) {
    const float* p = static_cast<const float*>(m.pGetRow(y)) + 2 * x;
    return {p[0], p[1]};
}

TEST(FFTCorrelation, CyclicShiftGivesOneImpulse) {
    const int64_t w = 128, h = 64, sx = 5, sy = 11;
    for (int threads : {1, 3, 8}) {
        for (int align : {5, 10}) {  // the second raster with a longer row length too
            SCOPED_TRACE(threads * 100 + align);
            CMemoryMapRDP first, second;
            Texture(first, w, h, 9);
            ASSERT_EQ(second.bCreateDataOfType(w, h, 9, align), 1);
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x) {
                    const std::complex<float> v = Pixel(first, (x - sx + w) % w, (y - sy + h) % h);
                    float* p = static_cast<float*>(second.pGetRow(y)) + 2 * x;
                    p[0] = v.real();
                    p[1] = v.imag();
                }
            BFirstHighsList peaks(8);
            ASSERT_EQ(iCorrelationFFT_NoTrans(first, second, &peaks, threads), 0);
            ASSERT_EQ(peaks.count, 8);
            EXPECT_EQ(peaks.head->x, sx);
            EXPECT_EQ(peaks.head->y, sy);
            EXPECT_GT(peaks.head->value, 1e4f * peaks.head->next->value);
            const std::vector<Offer> chain = Chain(peaks);
            for (size_t i = 1; i < chain.size(); ++i) EXPECT_GE(chain[i - 1].v, chain[i].v);
        }
    }
}

// Phase correlation: the same impulse whatever the gain of the second raster, and the
// impulse holds all the surface's energy (its value is w h times the mean).
TEST(FFTCorrelation, PhaseCorrelationOfCyclicShift) {
    const int64_t w = 64, h = 128, sx = 60, sy = 3;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        CMemoryMapRDP first, second;
        Texture(first, w, h, 21);
        ASSERT_EQ(second.bCreateDataOfType(w, h, 9, 5), 1);
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
                const std::complex<float> v =
                    7.0f * Pixel(first, (x - sx + w) % w, (y - sy + h) % h);
                float* p = static_cast<float*>(second.pGetRow(y)) + 2 * x;
                p[0] = v.real();
                p[1] = v.imag();
            }
        BFirstHighsList peaks(8);
        double meanPower = -1;
        ASSERT_EQ(calcwerk::CorrelateSpectra(first, second, &peaks, threads,
                                             calcwerk::SpectrumRatio::Phase, &meanPower),
                  0);
        EXPECT_EQ(peaks.head->x, sx);
        EXPECT_EQ(peaks.head->y, sy);
        EXPECT_NEAR(peaks.head->value / meanPower, double(w * h), 1e-3 * double(w * h));
    }
    CMemoryMapRDP a, b;
    ASSERT_EQ(a.bCreateDataOfType(64, 64, 9, 5), 1);
    ASSERT_EQ(b.bCreateDataOfType(32, 64, 9, 5), 1);
    EXPECT_EQ(calcwerk::CorrelateSpectra(a, b, nullptr, 1, calcwerk::SpectrumRatio::Phase, nullptr),
              3);
}

TEST(FFTCorrelation, ZeroSpectrumBinsStayFinite) {
    // A constant image has a spectrum of one bin; every other bin is 0.
    CMemoryMapRDP first, second;
    ASSERT_EQ(first.bCreateDataOfType(64, 64, 9, 5), 1);
    Texture(second, 64, 64, 4);
    for (int64_t y = 0; y < 64; ++y)
        for (int64_t x = 0; x < 64; ++x) static_cast<float*>(first.pGetRow(y))[2 * x] = 1;
    BFirstHighsList peaks(4);
    ASSERT_EQ(iCorrelationFFT_NoTrans(first, second, &peaks, 2), 0);
    for (int64_t y = 0; y < 64; ++y)
        for (int64_t x = 0; x < 64; ++x) {
            const std::complex<float> v = Pixel(second, x, y);
            ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << x << " " << y;
        }
    EXPECT_TRUE(std::isfinite(peaks.head->value));
}

TEST(FFTCorrelation, RefusedInputs) {
    struct Bad {
        int type1, type2;
        int64_t w1, h1, w2, h2;
        bool pixels;
        int code;
    };
    const Bad cases[] = {
        {9, 9, 64, 64, 64, 64, false, 1}, {9, 10, 64, 64, 64, 64, true, 2},
        {7, 9, 64, 64, 64, 64, true, 2},  {9, 9, 64, 64, 128, 64, true, 3},
        {9, 9, 64, 64, 64, 128, true, 3}, {9, 9, 96, 64, 96, 64, true, 4},  // not a power of two
        {9, 9, 32, 64, 32, 64, true, 4},  // below the transform's smallest side
        {9, 9, 64, 2, 64, 2, true, 4},
    };
    for (const Bad& b : cases) {
        CMemoryMapRDP first, second;
        if (b.pixels) {
            ASSERT_EQ(first.bCreateDataOfType(b.w1, b.h1, b.type1, 5), 1);
            ASSERT_EQ(second.bCreateDataOfType(b.w2, b.h2, b.type2, 5), 1);
        }
        BFirstHighsList peaks(8);
        EXPECT_EQ(iCorrelationFFT_NoTrans(first, second, &peaks, 2), b.code) << b.w1;
        EXPECT_EQ(peaks.count, 0);
    }
    CMemoryMapRDP first, second;
    Texture(first, 64, 64, 1);
    Texture(second, 64, 64, 2);
    EXPECT_EQ(iCorrelationFFT_NoTrans(first, second, nullptr, 4), 0);  // no list is fine
}

}  // namespace
