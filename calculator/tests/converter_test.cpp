// The pixel-type converters: the factory, the scalar rule over type pairs and the complex
// components.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "calc/Converter.h"

namespace {

using templates::create_converter;
using templates::Cx;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Converts one value of type S through the converter for codes (s, d) with a component.
template <class D, class S>
D one(int s, int d, S value, int component = -1) {
    // D and S must be the types the codes s and d stand for: convert receives just two addresses
    // and a count, so a mismatch would read or write the wrong number of bytes.
    auto conv = create_converter(s, d);
    EXPECT_TRUE(conv);
    // EXPECT_TRUE records a failure but does not leave the function, so this return keeps an empty
    // converter from being called.
    if (!conv) return D{};
    // The default of -1 leaves the converter at the component it starts with.
    if (component >= 0) conv->set_component(component);
    D out{};
    conv->convert(&value, &out, 1);
    return out;
}

TEST(CalcConverter, FactoryCoversCodesOneToSixteen) {
    // A code outside 1 to 16 on either side gives an empty result, not an exception.
    for (auto [s, d] : {std::pair{17, 10}, {10, 17}, {0, 1}, {1, 0}, {-1, 5}, {5, 18}})
        EXPECT_FALSE(create_converter(s, d)) << s << "," << d;
    for (int s = 1; s <= 16; ++s)
        for (int d = 1; d <= 16; ++d) EXPECT_TRUE(create_converter(s, d)) << s << "," << d;
    // The pair is directed: source type first, then destination, and the reverse does not match.
    auto c = create_converter(1, 9);
    EXPECT_TRUE(c->handles(typeid(uint8_t), typeid(Cx<float>)));
    EXPECT_FALSE(c->handles(typeid(Cx<float>), typeid(uint8_t)));
    EXPECT_FALSE(c->handles(typeid(uint8_t), typeid(float)));
}

TEST(CalcConverter, ScalarRuleOverTypePairs) {
    // Integer to integer keeps the low bits.
    EXPECT_EQ(one<uint8_t>(6, 1, int32_t{300}), 44);
    // Reduction modulo 65536: -1 becomes 65535, and 40000 becomes 40000 - 65536 = -25536.
    EXPECT_EQ(one<uint16_t>(2, 3, int8_t{-1}), 65535);
    EXPECT_EQ(one<int16_t>(3, 4, uint16_t{40000}), -25536);
    EXPECT_EQ(one<int32_t>(5, 6, uint32_t{4294967295u}), -1);
    // Integer to float.
    EXPECT_EQ(one<double>(5, 8, uint32_t{4294967295u}), 4294967295.0);
    // 16777217 is 2^24 + 1, which a float cannot hold; the tie rounds to the even neighbour
    // 16777216.
    EXPECT_EQ(one<float>(6, 7, int32_t{16777217}), 16777216.0f);
    // Float to float.
    EXPECT_EQ(one<float>(8, 7, 1e39), std::numeric_limits<float>::infinity());
    EXPECT_EQ(one<float>(8, 7, -1e39), -std::numeric_limits<float>::infinity());
    // This decimal lies slightly above the largest float but within half a step of it, so it
    // rounds down to it instead of overflowing.
    EXPECT_EQ(one<float>(8, 7, 3.4028235e38), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(one<float>(8, 7, nan)));
    EXPECT_EQ(one<double>(7, 8, 0.1f), static_cast<double>(0.1f));
    // Float to integer truncates toward zero and saturates; NaN gives 0.
    const struct {
        // d is the destination code and the source is a double throughout. Saturation must not be
        // mixed up with keeping the low bits: 256.0 gives 255 and not 0, and 4294967297.5 gives
        // 4294967295 and not 1.
        int d;
        double in;
        int64_t want;
    } sat[] = {
        {1, 255.9, 255}, {1, 256.0, 255}, {1, -0.9, 0}, {1, -1.0, 0}, {1, 300.7, 255},
        {1, nan, 0}, {1, inf, 255}, {1, -inf, 0}, {2, -200.5, -128}, {2, 127.9, 127},
        {3, 70000, 65535}, {4, 40000.0, 32767}, {4, -1e10, -32768}, {4, -7.9, -7},
        {5, -1.0, 0}, {5, 1e19, 4294967295}, {5, 4294967297.5, 4294967295}, {5, 4294967294.9, 4294967294},
        {5, nan, 0}, {6, 2147483648.0, 2147483647}, {6, -2147483648.9, -2147483648}, {6, nan, 0},
        {6, -inf, -2147483648},
    };
    for (const auto& c : sat) {
        // Wide enough for the full range of all six integer types, signed and unsigned, so one
        // comparison serves every case.
        int64_t got = 0;
        // The destination type is a template argument, so the run-time code has to be mapped to a
        // call by hand.
        switch (c.d) {
            case 1: got = one<uint8_t>(8, 1, c.in); break;
            case 2: got = one<int8_t>(8, 2, c.in); break;
            case 3: got = one<uint16_t>(8, 3, c.in); break;
            case 4: got = one<int16_t>(8, 4, c.in); break;
            case 5: got = one<uint32_t>(8, 5, c.in); break;
            case 6: got = one<int32_t>(8, 6, c.in); break;
        }
        EXPECT_EQ(got, c.want) << "code " << c.d << " from " << c.in;
    }
    // The same through a 32-bit float source.
    EXPECT_EQ(one<uint8_t>(7, 1, 256.0f), 255);
    EXPECT_EQ(one<int16_t>(7, 4, -0.5f), 0);
}

TEST(CalcConverter, SameTypeCopiesBits) {
    // A NaN with extra bits set shows whether the value is copied or merely stays some NaN.
    const double payload = std::bit_cast<double>(UINT64_C(0x7FF8000000001234));
    const Cx<double> in[2] = {{payload, -0.0}, {1e-310, inf}};
    Cx<double> out[2];
    create_converter(10, 10)->convert(in, out, 2);
    // Compared as bytes, because NaN is unequal to itself and -0.0 equals 0.0 under ==.
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
    const double d = one<double>(8, 8, payload);
    EXPECT_EQ(std::bit_cast<uint64_t>(d), UINT64_C(0x7FF8000000001234));
}

TEST(CalcConverter, ComplexToComplexConvertsEachPart) {
    // Each part follows the scalar rule by itself: -3.7 truncates to -3 and 40000 saturates at
    // 32767.
    const auto c = one<Cx<int16_t>>(10, 14, Cx<double>{-3.7, 40000.0});
    EXPECT_EQ(c.re, -3);
    EXPECT_EQ(c.im, 32767);
    const auto w = one<Cx<double>>(12, 10, Cx<int8_t>{-128, 127});
    EXPECT_EQ(w.re, -128.0);
    EXPECT_EQ(w.im, 127.0);
}

TEST(CalcConverter, RealToComplexFeedsOnePart) {
    // Without a chosen component the value enters the real part and the other part is zero.
    const auto r = one<Cx<float>>(1, 9, uint8_t{5});
    EXPECT_EQ(r.re, 5.0f);
    EXPECT_EQ(r.im, 0.0f);
    // Each of these three components sends the value to the imaginary part.
    for (int component : {0, 1, 3}) {
        const auto c = one<Cx<double>>(1, 10, uint8_t{5}, component);
        EXPECT_EQ(c.re, 0.0) << component;
        EXPECT_EQ(c.im, 5.0) << component;
    }
}

TEST(CalcConverter, ComplexToRealByComponent) {
    const Cx<double> z{3, 4};
    // Component 0 gives the magnitude, sqrt(9 + 16) = 5, and component 1 the angle in radians.
    EXPECT_EQ(one<double>(10, 8, z, 0), 5.0);
    EXPECT_DOUBLE_EQ(one<double>(10, 8, z, 1), 0.9272952180016122);
    EXPECT_EQ(one<double>(10, 8, z), 3.0);  // starts at the real part
    EXPECT_EQ(one<double>(10, 8, z, 3), 4.0);
    // An angle below the real axis is moved up by a full turn: -pi/2 becomes 3*pi/2, about 4.712.
    EXPECT_DOUBLE_EQ(one<double>(10, 8, Cx<double>{0, -1}, 1), 4.71238898038469);
    EXPECT_DOUBLE_EQ(one<double>(10, 8, Cx<double>{-1, 0}, 1), 3.141592653589793);
    // The angle pi is computed first and then truncated to 3.
    EXPECT_EQ(one<uint8_t>(10, 1, Cx<double>{-1, 0}, 1), 3);
    EXPECT_EQ(one<double>(10, 8, Cx<double>{1, 0}, 1), 0.0);
    // A negative zero as imaginary part gives -pi, without the full turn added for (0, -1).
    EXPECT_DOUBLE_EQ(one<double>(10, 8, Cx<double>{-1, -0.0}, 1), -3.141592653589793);
    // An infinite part makes the magnitude infinite even beside a NaN; a NaN beside a finite part
    // gives NaN.
    EXPECT_EQ(one<double>(10, 8, Cx<double>{inf, nan}, 0), inf);
    EXPECT_TRUE(std::isnan(one<double>(10, 8, Cx<double>{nan, 1}, 0)));
    // The magnitude is 128 * sqrt(2), about 181.02, well past what the signed source type holds,
    // so it cannot be computed in that type.
    EXPECT_EQ(one<uint8_t>(12, 1, Cx<int8_t>{-128, -128}, 0), 181);
    // 181.02 saturates in signed 8 bits.
    EXPECT_EQ(one<int8_t>(12, 2, Cx<int8_t>{-128, -128}, 0), 127);
    // About 1.4e300 is finite as a double and overflows only in the step to float.
    EXPECT_EQ(one<float>(10, 7, Cx<double>{1e300, 1e300}, 0), std::numeric_limits<float>::infinity());
    // NaN from a division by zero becomes 0 in an integer output.
    EXPECT_EQ(one<uint16_t>(10, 3, Cx<double>{nan, nan}, 0), 0);
}

TEST(CalcConverter, ComponentOutsideZeroToThreeIsRefused) {
    auto c = create_converter(10, 8);
    c->set_component(3);
    // Every refused call must leave the earlier setting in place, which the conversion below
    // confirms.
    for (int bad : {-1, 4, 5}) EXPECT_THROW(c->set_component(bad), std::out_of_range);
    const Cx<double> z{3, 4};
    double out = -1;
    c->convert(&z, &out, 1);
    EXPECT_EQ(out, 4.0);  // the last valid component still holds
    // Same-side converters ignore the component.
    EXPECT_NO_THROW(create_converter(8, 8)->set_component(9));
}

TEST(CalcConverter, ConvertsWholeRowsAndNothingForCountZero) {
    const uint16_t row[5] = {0, 1, 255, 256, 65535};
    // The sixth element lies beyond the row of five and keeps its -7 only if convert writes no
    // more than count elements.
    float out[6] = {-1, -1, -1, -1, -1, -7};
    auto c = create_converter(3, 7);
    // A count of zero must leave even the first output untouched.
    c->convert(row, out, 0);
    EXPECT_EQ(out[0], -1.0f);
    c->convert(row, out, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], static_cast<float>(row[k])) << k;
    EXPECT_EQ(out[5], -7.0f);
}

}  // namespace
