// Value bins against the rule counted one value at a time, on every instruction set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "ValueBins.h"

namespace {

// The rule as the histogram passes state it: (v - lo) x scale, at or above 255 in the top
// bin, above 0 truncated, everything else (NaN, at or below lo) in bin 0.
int64_t Expected(double v, double lo, double scale) {
    const double b = (v - lo) * scale;
    if (b >= 255) return 255;
    if (b > 0) return static_cast<int64_t>(b);
    return 0;
}

TEST(ValueBins, EveryLengthAndSetCountsByTheRule) {
    const double lo = -3.5, scale = 255.0 / 10.0;
    std::vector<double> v = {std::nan(""), -0.0, 0.0, lo, lo - 1, 6.5, 6.4999999, 1e300,
                             -1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // Values on and next to every bin edge, and a smooth run in one bin.
    for (int b = 0; b <= 256; ++b) {
        const double edge = lo + b / scale;
        v.push_back(edge);
        v.push_back(std::nextafter(edge, -1e9));
    }
    for (int k = 0; k < 3000; ++k) v.push_back(1.25);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-5, 8);
    for (int k = 0; k < 5000; ++k) v.push_back(d(rng));
    const int64_t n = static_cast<int64_t>(v.size());
    for (int isa : {0, 1, 2}) {
        for (int64_t len : {n, n - 5, int64_t{0}, int64_t{1}, int64_t{7}, int64_t{8}, int64_t{1023},
                            int64_t{1024}, int64_t{1031}}) {
            SCOPED_TRACE(testing::Message() << isa << " " << len);
            std::vector<int64_t> want(256, 0), got(256, 5);
            for (int64_t k = 0; k < len; ++k) ++want[static_cast<size_t>(Expected(v[k], lo, scale))];
            for (int64_t& w : want) w += 5;
            if (!valuebins::Count256With(isa, v.data(), len, lo, scale, got.data())) continue;
            ASSERT_EQ(got, want);
        }
    }
}

// Long stretches that crowd into one or two bins and stretches spread over all of them, in
// turn: the wide counts keep the crowded bins apart and change course between stretches.
TEST(ValueBins, CrowdedAndSpreadStretchesCountByTheRule) {
    const double lo = 0, scale = 1;
    std::vector<double> v;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> any(0, 255), pick(0, 9);
    const auto crowd = [&](int a, int b, int n) {
        // Mostly a and b, now and then another bin.
        for (int k = 0; k < n; ++k) {
            const int p = pick(rng);
            v.push_back(p < 5 ? a + 0.5 : p < 9 ? b + 0.25 : any(rng));
        }
    };
    const auto spread = [&](int n) {
        for (int k = 0; k < n; ++k) v.push_back(any(rng) + 0.5);
    };
    for (int k = 0; k < 40000; ++k) v.push_back(7.5);
    spread(40000);
    crowd(200, 3, 50000);
    for (int k = 0; k < 30000; ++k) v.push_back(0.0);
    spread(20000);
    crowd(255, 254, 40000);
    const int64_t n = static_cast<int64_t>(v.size());
    int counted = 0;
    for (int isa : {1, 2})
        for (int64_t len : {n, n - 3, int64_t{70000}}) {
            SCOPED_TRACE(testing::Message() << isa << " " << len);
            std::vector<int64_t> want(256, 0), got(256, 0);
            for (int64_t k = 0; k < len; ++k) ++want[static_cast<size_t>(Expected(v[k], lo, scale))];
            if (!valuebins::Count256With(isa, v.data(), len, lo, scale, got.data())) continue;
            ++counted;
            ASSERT_EQ(got, want);
        }
    if (counted == 0) GTEST_SKIP() << "neither AVX2 nor AVX-512 here";
}

}  // namespace
