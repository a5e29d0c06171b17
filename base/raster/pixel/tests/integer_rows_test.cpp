// Sums of 8- and 16-bit integer rows taken many pixels at a time against the serial loop,
// bit for bit while they are exact, and the bound that tells when they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "IntegerRows.h"

namespace {

template <class E>
std::vector<unsigned char> Bytes(const std::vector<E>& v) {
    // One byte of offset: rows come at any alignment.
    std::vector<unsigned char> b(1 + v.size() * sizeof(E));
    std::memcpy(b.data() + 1, v.data(), v.size() * sizeof(E));
    return b;
}

template <class E>
void Check(int type) {
    std::mt19937 rng(uint32_t(type) * 101);
    std::uniform_int_distribution<int> any(std::numeric_limits<E>::min(), std::numeric_limits<E>::max());
    // Every tail after the blocks of eight, and rows of the type's extremes only.
    for (int n : {1, 2, 7, 8, 9, 15, 16, 17, 1000, 4103}) {
        for (int pattern = 0; pattern < 3; ++pattern) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << n << " pixels, pattern " << pattern);
            std::vector<E> v(static_cast<size_t>(n));
            for (E& e : v)
                e = pattern == 0   ? E(any(rng))
                    : pattern == 1 ? (rng() % 2 ? std::numeric_limits<E>::min() : std::numeric_limits<E>::max())
                                   : E(100 + int(rng() % 7));
            const double shift = pattern == 1 ? double(std::numeric_limits<E>::min()) : double(v[0]);
            // Sums held from earlier rows, as a layer's group has them.
            const double heldSum = -12345.0, heldSq = 987654321.0;
            double sum = heldSum, sq = heldSq;
            int lo = v[0], hi = v[0];
            for (E e : v) {
                const double d = double(e) - shift;
                sum += d;
                sq += d * d;
                lo = std::min<int>(lo, e);
                hi = std::max<int>(hi, e);
            }
            const std::vector<unsigned char> bytes = Bytes(v);
            integerrows::Sums row;
            ASSERT_TRUE(integerrows::Add(bytes.data() + 1, type, n, shift, row));
            EXPECT_EQ(row.lo, lo);
            EXPECT_EQ(row.hi, hi);
            ASSERT_TRUE(integerrows::bExact(row, n, shift, heldSum, heldSq));
            EXPECT_EQ(heldSum + row.s1, sum);
            EXPECT_EQ(heldSq + row.s2, sq);
        }
    }
}

TEST(IntegerRows, SumsAreTheSerialLoopsWhileExact) {
    Check<uint8_t>(1);
    Check<int8_t>(2);
    Check<uint16_t>(3);
    Check<int16_t>(4);
}

// Sums held near 2^53, or rows whose squares could carry them there, are left to the serial
// loop; other types are refused.
TEST(IntegerRows, SumsNearTwoToThe53AreNotTaken) {
    const std::vector<uint16_t> v(1000, 65535);
    const std::vector<unsigned char> bytes = Bytes(v);
    integerrows::Sums row;
    ASSERT_TRUE(integerrows::Add(bytes.data() + 1, 3, 1000, 0.0, row));
    EXPECT_TRUE(integerrows::bExact(row, 1000, 0.0, 0.0, 0.0));
    EXPECT_FALSE(integerrows::bExact(row, 1000, 0.0, 0.0, 0x1p53 - 1e12));
    EXPECT_FALSE(integerrows::bExact(row, 1000, 0.0, 0x1p53 - 1e3, 0.0));
    EXPECT_FALSE(integerrows::bExact(row, 2100000000, 0.0, 0.0, 0.0));
    EXPECT_FALSE(integerrows::Add(bytes.data() + 1, 5, 10, 0.0, row));
    EXPECT_FALSE(integerrows::Add(bytes.data() + 1, 3, 0, 0.0, row));
}

}  // namespace
