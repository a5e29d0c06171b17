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
    for (int isa : {0, 2}) {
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

}  // namespace
