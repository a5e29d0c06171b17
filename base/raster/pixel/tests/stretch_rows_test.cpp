// The float32 stretch (in vectors where the processor has AVX2) gives the bytes and histogram
// of the float64 one over the same values widened, at the clamps, for NaN and infinities, at
// the byte boundaries and across the vector tails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "LineKernels.h"
#include "RDPPixelTypes.h"

TEST(StretchRows, FloatRowsGiveTheLineKernelsBytesAndHistogram) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(3);
    struct Limits {
        double minimum, gain;
    };
    // The view's limits: ordinary, negative, a gain of 0 (equal limits) and a huge gain.
    for (const Limits l : {Limits{-100, 255.0 / 1250}, Limits{0, 1}, Limits{10, 0}, Limits{-1e-3, 1e9}})
        for (int count = 0; count <= 41; ++count) {
            std::vector<float> v(count);
            const float special[] = {nan, inf, -inf, -0.0f, 0.0f, 1e-45f, 3e38f, -3e38f};
            for (int i = 0; i < count; ++i) {
                if (i % 5 == 0) {
                    v[i] = special[(i / 5) % 8];
                } else {
                    // Values whose stretch lands on or next to a whole byte.
                    const double target = static_cast<double>(rng() % 260) - 2 + (rng() % 3) * 0.5;
                    v[i] = static_cast<float>(l.gain != 0 ? target / l.gain + l.minimum : target);
                    if (i % 7 == 0) v[i] = std::nextafter(v[i], (rng() & 1) ? inf : -inf);
                }
            }
            const auto* src = reinterpret_cast<const unsigned char*>(v.data());
            std::vector<unsigned char> expected(count + 1, 0x5A), got(count + 1, 0x5A);
            uint32_t expectedHist[256] = {}, gotHist[256] = {};
            const std::vector<double> wide(v.begin(), v.end());
            g_afunReadLineToByteAndAddHist[RDP_FLOAT64 - 1](
                expected.data(), expectedHist, reinterpret_cast<const unsigned char*>(wide.data()),
                count, l.minimum, l.gain);
            g_afunReadLineToByteAndAddHist[RDP_FLOAT32 - 1](got.data(), gotHist, src, count,
                                                            l.minimum, l.gain);
            ASSERT_EQ(got, expected) << "minimum " << l.minimum << " gain " << l.gain << " count " << count;
            ASSERT_EQ(0, std::memcmp(gotHist, expectedHist, sizeof gotHist)) << "count " << count;
        }
}
