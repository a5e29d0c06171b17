// Histogram counting of real rows against the plain bin rule, for every real pixel type and
// every instruction set the processor runs: the same counts for every value, with NaN, the
// infinities, negative zero, the lower end, bin edges and the top among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

#include "layer_bins.h"

namespace {

template <class E>
double Load(const unsigned char* p) {
    E v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<double>(v);
}

double ValueOfType(int type, const unsigned char* p) {
    switch (type) {
        case 1: return Load<uint8_t>(p);
        case 2: return Load<int8_t>(p);
        case 3: return Load<uint16_t>(p);
        case 4: return Load<int16_t>(p);
        case 5: return Load<uint32_t>(p);
        case 6: return Load<int32_t>(p);
        case 7: return Load<float>(p);
        default: return Load<double>(p);
    }
}

// v as an E: clamped into the range of an integer type, beyond the largest float an infinity.
template <class E>
void Store(unsigned char* p, double v) {
    if constexpr (std::is_integral_v<E>) {
        v = std::clamp(v, double(std::numeric_limits<E>::min()), double(std::numeric_limits<E>::max()));
    } else if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<E>::max())) {
        v = std::copysign(INFINITY, v);
    }
    const E e = static_cast<E>(v);
    std::memcpy(p, &e, sizeof e);
}

void StoreOfType(int type, unsigned char* p, double v) {
    switch (type) {
        case 1: return Store<uint8_t>(p, v);
        case 2: return Store<int8_t>(p, v);
        case 3: return Store<uint16_t>(p, v);
        case 4: return Store<int16_t>(p, v);
        case 5: return Store<uint32_t>(p, v);
        case 6: return Store<int32_t>(p, v);
        case 7: return Store<float>(p, v);
        default: return Store<double>(p, v);
    }
}

int Bytes(int type) {
    static const int kBytes[] = {0, 1, 1, 2, 2, 4, 4, 4, 8};
    return kBytes[type];
}

// The bins as the histogram pass has always counted them: two values at a time in SSE2
// registers, min(max(v, 0), 255) truncated, and one at a time for the rest.
std::vector<uint32_t> Reference(int type, const unsigned char* row, int n, int step, double lo,
                                double scale) {
    std::vector<uint32_t> bins(256, 0);
    const auto value = [&](int i) {
        return ValueOfType(type, row + static_cast<int64_t>(i) * step * Bytes(type));
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        for (int k = 0; k < 2; ++k) {
            const double v = (value(i + k) - lo) * scale;
            const double m = v > 0.0 ? v : 0.0;       // max_pd(v, 0)
            const double t = m < 255.0 ? m : 255.0;  // min_pd(., 255)
            ++bins[static_cast<int>(t)];
        }
    }
    for (; i < n; ++i) {
        const double b = (value(i) - lo) * scale;
        ++bins[b >= 0 ? static_cast<int>(std::min(b, 255.0)) : 0];
    }
    return bins;
}

std::vector<uint32_t> Summed(const std::vector<uint32_t>& copies) {
    std::vector<uint32_t> bins(256, 0);
    for (size_t i = 0; i < copies.size(); ++i) bins[i % 256] += copies[i];
    return bins;
}

// Values of a row: lo itself, exact bin edges lo + k / scale and their neighbours, the top and
// beyond, below lo, and for the floating types NaN, the infinities and both zeros.
std::vector<double> Values(int type, int n, double lo, double scale, unsigned seed) {
    std::mt19937 rng(seed);
    const bool floating = type >= 7;
    std::vector<double> special = {lo, lo + 255 / scale, lo + 256 / scale, lo - 1, 0.0};
    for (int k : {1, 2, 100, 254, 255})
        special.push_back(lo + k / scale);
    if (floating) {
        const double edge = lo + 17 / scale;
        special.insert(special.end(),
                       {std::nextafter(edge, -INFINITY), std::nextafter(edge, INFINITY),
                        std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -0.0,
                        1e300, -1e300, 5e-324});
    }
    std::uniform_real_distribution<double> spread(lo - 20 / scale, lo + 280 / scale);
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = rng() % 3 == 0 ? special[rng() % special.size()]
                                                   : spread(rng);
    return v;
}

// Type code, lo and scale of the bins (ranges each type can hold).
struct Range {
    int type;
    double lo, scale;
};
const Range kRanges[] = {
    {1, 3, 255.0 / 200},  {2, -100, 255.0 / 200},  {3, 100, 255.0 / 60000},
    {4, -30000, 255.0 / 60000}, {5, 1000, 255.0 / 4e9}, {6, -2e9, 255.0 / 4e9},
    {7, -2.5, 255.0 / 7.25}, {7, 500, 255.0 / 1100}, {8, -1e-3, 255.0 / 3e-3},
    {8, 1e10, 255.0 / 3.3e12}, {7, 4, 0.0},  // a flat layer: every value in bin 0
};

class LayerBins : public ::testing::TestWithParam<int> {};

TEST_P(LayerBins, CountsMatchThePlainRuleForEveryLengthStepAndValue) {
    const int isa = GetParam();
    std::vector<uint32_t> probe(2048, 0);
    const unsigned char one[8] = {};
    if (!layerbins::CountBinsWith(isa, 7, one, 1, 1, 0, 1, probe.data()))
        GTEST_SKIP() << "the processor lacks instruction set " << isa;
    unsigned seed = 1;
    for (const Range& r : kRanges)
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000})
            for (int step : {1, 2, 3, 8}) {
                const int bytes = Bytes(r.type);
                std::vector<unsigned char> row(static_cast<size_t>(std::max(n, 1)) * step * bytes);
                const std::vector<double> v = Values(r.type, n * step, r.lo, r.scale, seed++);
                for (int i = 0; i < n * step; ++i)
                    StoreOfType(r.type, row.data() + static_cast<size_t>(i) * bytes,
                                v[static_cast<size_t>(i)]);
                std::vector<uint32_t> copies(2048, 0);
                ASSERT_TRUE(layerbins::CountBinsWith(isa, r.type, row.data(), n, step, r.lo,
                                                     r.scale, copies.data()));
                EXPECT_EQ(Summed(copies), Reference(r.type, row.data(), n, step, r.lo, r.scale))
                    << "type " << r.type << " lo " << r.lo << " n " << n << " step " << step;
            }
}

TEST_P(LayerBins, AddsToTheCountsAlreadyThereAndRefusesComplexTypes) {
    const int isa = GetParam();
    std::vector<uint32_t> copies(2048, 5);
    const float row[3] = {0.0f, 1.0f, 2.0f};
    const auto* p = reinterpret_cast<const unsigned char*>(row);
    if (!layerbins::CountBinsWith(isa, 7, p, 3, 1, 0.0, 100.0, copies.data()))
        GTEST_SKIP() << "the processor lacks instruction set " << isa;
    const std::vector<uint32_t> bins = Summed(copies);
    EXPECT_EQ(bins[0], 8 * 5 + 1u);
    EXPECT_EQ(bins[100], 8 * 5 + 1u);
    EXPECT_EQ(bins[200], 8 * 5 + 1u);
    EXPECT_EQ(std::accumulate(bins.begin(), bins.end(), 0u), 2048u * 5 + 3);
    for (int type : {0, 9, 12, 16}) {
        std::vector<uint32_t> untouched(2048, 0);
        EXPECT_FALSE(layerbins::CountBinsWith(isa, type, p, 3, 1, 0.0, 1.0, untouched.data()));
        EXPECT_EQ(std::accumulate(untouched.begin(), untouched.end(), 0u), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Isa, LayerBins,
                         ::testing::Values(int{layerbins::kIsaBase}, int{layerbins::kIsaAvx2}));

TEST(LayerBinsChoice, TheChosenKernelCountsAsTheBaselineOne) {
    const std::vector<double> v = Values(8, 333, -1.0, 255.0 / 2, 7);
    std::vector<unsigned char> row(v.size() * 8);
    std::memcpy(row.data(), v.data(), row.size());
    std::vector<uint32_t> chosen(2048, 0), base(2048, 0);
    ASSERT_TRUE(layerbins::CountBins(8, row.data(), 333, 1, -1.0, 255.0 / 2, chosen.data()));
    ASSERT_TRUE(layerbins::CountBinsWith(layerbins::kIsaBase, 8, row.data(), 333, 1, -1.0,
                                         255.0 / 2, base.data()));
    EXPECT_EQ(Summed(chosen), Summed(base));
}

}  // namespace
