/*
 * Checks the pixtype templates against the older query functions and against hand-worked numbers.
 * The first test sweeps type codes through run-time dispatchers and compares what they report; the
 * second pins a few code-to-type mappings at compile time. The rest store samples in a raw byte
 * buffer and convert numbers under three policies: wrapping, saturating and clamped truncation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "PixelTypeTraits.h"
#include "RDPFormat.h"
#include "RDPPixelTypes.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every way of asking about a code tells the same: the dispatchers' C++ types, the tables
// and the older query functions of the pixel and format folders.
TEST(PixelTypeTraits, CodesAgreeEverywhere) {
    for (int code = -2; code <= 20; ++code) {
        SCOPED_TRACE(code);
        // An unknown code must leave these at 0 and false, which is also the answer expected of
        // the size queries below, so they start afresh for each code.
        int visitedBytes = 0;
        bool visitedComplex = false;
        const bool known = pixtype::Visit(code, [&](auto k) {
            using K = decltype(k);
            visitedBytes = K::kBytes;
            visitedComplex = K::kComplex;
        });
        int dispatchedBytes = 0;
        bool dispatchedComplex = false;
        // Dispatch passes the component type and a complex flag instead of one traits type, so the
        // size is rebuilt here: code 14 gives int16_t and true, hence 2 * 2 = 4 bytes.
        EXPECT_EQ(pixtype::Dispatch(code,
                                    [&]<class E, bool C>() {
                                        dispatchedBytes = static_cast<int>(sizeof(E)) * (C ? 2 : 1);
                                        dispatchedComplex = C;
                                    }),
                  known);
        int componentBytes = 0;
        EXPECT_EQ(pixtype::DispatchComponent(code, [&]<class E>() { componentBytes = sizeof(E); }),
                  known);

        // The literal range anchors the test; without it the functions could agree with each other
        // on a wrong set of codes.
        EXPECT_EQ(known, code >= 1 && code <= 16);
        EXPECT_EQ(pixtype::IsPixelType(code), known);
        EXPECT_EQ(pixtype::BytesPerPixel(code), visitedBytes);
        EXPECT_EQ(dispatchedBytes, visitedBytes);
        EXPECT_EQ(componentBytes * (visitedComplex ? 2 : 1), visitedBytes);
        EXPECT_EQ(pixtype::IsComplexType(code), known && visitedComplex);
        EXPECT_EQ(dispatchedComplex, visitedComplex);
        EXPECT_EQ(pixtype::IsRealType(code), known && !visitedComplex);
        EXPECT_EQ(GetSize(code), visitedBytes);
        EXPECT_EQ(iRDPBytesPerPixel(code), visitedBytes);
        EXPECT_EQ(IsRDPTypeComplex(code) != 0, pixtype::IsComplexType(code));
        EXPECT_EQ(bRDPIsComplexType(code), pixtype::IsComplexType(code));
        // Outside the known range GetRDPTypeComponent can still answer, for instance 1 for code
        // 17, so the two are compared for known codes alone.
        if (known) {
            EXPECT_EQ(pixtype::ComponentCode(code), GetRDPTypeComponent(code));
        }
    }
}

TEST(PixelTypeTraits, KindsOfSomeCodes) {
    static_assert(std::is_same_v<pixtype::KindOf<RDP_CSINT16>::E, int16_t>);
    static_assert(pixtype::KindOf<RDP_CSINT16>::kComplex);
    static_assert(std::is_same_v<pixtype::KindOf<RDP_CFLOAT32>::E, float>);
    static_assert(std::is_same_v<pixtype::KindOf<RDP_SINT8>::E, int8_t>);
    static_assert(!pixtype::KindOf<RDP_FLOAT64>::kComplex);
    static_assert(pixtype::KindOf<RDP_CFLOAT64>::kBytes == 16);
}

TEST(PixelTypeTraits, LoadsAndStoresAtOddAddresses) {
    unsigned char bytes[16] = {};
    // The double fills bytes 3 to 10, and the int16_t below fits in front of it. The floats then
    // overwrite part of the double, so its check has to come before them.
    pixtype::Store<double>(bytes + 3, -2.5);
    EXPECT_EQ(pixtype::Load<double>(bytes + 3), -2.5);
    pixtype::Store<int16_t>(bytes + 1, -7);
    EXPECT_EQ(pixtype::LoadDouble<int16_t>(bytes + 1), -7.0);
    pixtype::Store<float>(bytes + 5, 3.0f);
    pixtype::Store<float>(bytes + 9, -4.0f);
    EXPECT_EQ(pixtype::Re<float>(bytes + 5), 3.0);
    EXPECT_EQ(pixtype::Im<float>(bytes + 5), -4.0);
    double re = 0, im = 0;
    pixtype::Components<pixtype::KindOf<RDP_CFLOAT32>>(bytes + 5, 0, re, im);
    EXPECT_EQ(re, 3.0);
    EXPECT_EQ(im, -4.0);
    // A complex sample collapses to its magnitude: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_EQ((pixtype::Value<pixtype::KindOf<RDP_CFLOAT32>>(bytes + 5, 0)), 5.0);
}

// The plain conversion: truncation toward zero, low bytes kept, NaN and far values through
// the lowest value of the intermediate integer.
TEST(PixelTypeTraits, PlainConversion) {
    EXPECT_EQ(pixtype::FromDouble<uint8_t>(300.7), 44);
    EXPECT_EQ(pixtype::FromDouble<uint8_t>(-1.9), 255);
    EXPECT_EQ(pixtype::FromDouble<int8_t>(200.0), -56);
    EXPECT_EQ(pixtype::FromDouble<int16_t>(-2.9), -2);
    EXPECT_EQ(pixtype::FromDouble<int32_t>(kNaN), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(pixtype::FromDouble<int32_t>(2147483648.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(pixtype::FromDouble<int32_t>(-2147483648.9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(pixtype::FromDouble<int32_t>(2147483647.9), 2147483647);
    EXPECT_EQ(pixtype::FromDouble<uint8_t>(kInf), 0);
    EXPECT_EQ(pixtype::FromDouble<uint32_t>(-1.0), 0xffffffffu);
    // The intermediate has 64 bits here: 4294967301 is 2^32 + 5, so the low 32 bits are 5, and NaN
    // becomes the int64_t minimum, whose low half is 0.
    EXPECT_EQ(pixtype::FromDouble<uint32_t>(4294967301.0), 5u);
    EXPECT_EQ(pixtype::FromDouble<uint32_t>(kNaN), 0u);
    EXPECT_EQ(pixtype::TruncI64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(pixtype::TruncI64(9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(pixtype::FromDouble<float>(0.1), 0.1f);
    EXPECT_EQ((pixtype::Convert<uint8_t, int16_t>(-1)), 255);
    EXPECT_EQ((pixtype::Convert<uint16_t, float>(70000.5f)), 4464);
}

TEST(PixelTypeTraits, SaturatingAndClampedConversions) {
    EXPECT_EQ(pixtype::Saturate<uint8_t>(300.0), 255);
    EXPECT_EQ(pixtype::Saturate<uint8_t>(-3.0), 0);
    EXPECT_EQ(pixtype::Saturate<int16_t>(-40000.0), -32768);
    EXPECT_EQ(pixtype::Saturate<int32_t>(kNaN), 0);
    EXPECT_EQ(pixtype::Saturate<int32_t>(-7.9), -7);
    // The float bound is 1e38, below the largest float, and NaN passes through where int32_t gets
    // 0.
    EXPECT_EQ(pixtype::Saturate<float>(1e39), 1e38f);
    EXPECT_TRUE(std::isnan(pixtype::Saturate<float>(kNaN)));
    EXPECT_EQ((pixtype::TruncateClamped<int32_t>(kNaN)), 0);
    // Unlike FromDouble, which sends too large a value to the minimum, this keeps the side of the
    // overflow.
    EXPECT_EQ((pixtype::TruncateClamped<int32_t>(1e10)), std::numeric_limits<int32_t>::max());
    EXPECT_EQ((pixtype::TruncateClamped<int32_t>(-1e10)), std::numeric_limits<int32_t>::min());
    EXPECT_EQ((pixtype::TruncateClamped<int32_t>(-5.5f)), -5);
}

}  // namespace
