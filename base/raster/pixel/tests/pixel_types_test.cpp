/*
 * Pins the pixel helpers that take a type code, a number or raw bytes to literal results. One
 * table of codes drives the size, component and short-name queries, while the long names also
 * depend on the language in DARUR_LANG, which the name tests change through their fixture. The
 * numeric tests cover angles, rounding and absolute values, and the last one calls stepped
 * overloads of memmove and memset, not the standard ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <vector>

#include "RDPPixelTypes.h"

namespace {

// complexPartner is what GetNearRDPType must return for a second argument of 2, with 0 for none; a
// null shortName skips the name check.
struct TypeCase {
    int code, size, complex, component, complexPartner;
    const char* shortName;
};

// Real codes 1 to 6 pair with the complex code 10 higher, but 7 pairs with 9 and 8 with 10. Codes
// without a size may still have a component: -3 comes back as itself and 17 gives 1.
const TypeCase kTypeCases[] = {
    {-3, 0, 0, -3, 0, nullptr},   {0, 0, 0, 0, 0, nullptr},     {1, 1, 0, 1, 11, "uint8_t"},
    {2, 1, 0, 2, 12, "int8_t"},   {3, 2, 0, 3, 13, "uint16_t"}, {4, 2, 0, 4, 14, "int16_t"},
    {5, 4, 0, 5, 15, "uint32_t"}, {6, 4, 0, 6, 16, "int32_t"},  {7, 4, 0, 7, 9, "float"},
    {8, 8, 0, 8, 10, "double"},   {9, 8, 1, 7, 0, "CFLOAT32"},  {10, 16, 1, 8, 0, "CFLOAT64"},
    {11, 2, 1, 1, 0, "CUINT8"},   {12, 2, 1, 2, 0, "CSINT8"},   {13, 4, 1, 3, 0, "CUINT16"},
    {14, 4, 1, 4, 0, "CSINT16"},  {15, 8, 1, 5, 0, "CUINT32"},  {16, 8, 1, 6, 0, "CSINT32"},
    {17, 0, 0, 1, 0, "RGB"},      {18, 0, 0, 0, 0, nullptr},    {99, 0, 0, 0, 0, nullptr},
};

TEST(PixelTypes, TableOfCodes) {
    for (const auto& c : kTypeCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetSize(c.code), c.size);
        EXPECT_EQ(GetRDPTypeSize(c.code), c.size);
        // Unknown codes are not complex.
        EXPECT_EQ(IsRDPTypeComplex(c.code), c.complex);
        EXPECT_EQ(IsComplex(c.code), c.complex);
        EXPECT_EQ(GetRDPTypeComponent(c.code), c.component);
        EXPECT_EQ(GetComponentType(c.code), c.component);
        EXPECT_EQ(GetNearRDPType(c.code, 1), c.code);
        EXPECT_EQ(GetNearRDPType(c.code, 2), c.complexPartner);
        EXPECT_EQ(GetNearRDPType(c.code, 3), 0);
        if (c.shortName) {
            EXPECT_EQ(TellTypeInfo(c.code, 1), c.shortName);
        }
    }
}

TEST(PixelTypes, CodeForSampleSize) {
    // Several types share a size, so one is chosen: 4 bytes gives uint32_t rather than int32_t or
    // float. Sizes with no match give 0.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 3},   {3, 0}, {4, 5},
                                         {8, 8}, {16, 10}, {0, 0}, {-1, 0}};
    for (auto [bytes, code] : cases) EXPECT_EQ(GetType(bytes), code) << bytes;
}

// The variable belongs to the whole process, so TearDown sets it to 1033 even after a failed
// check; the value it held before the test is not kept.
class TellTypeInfoTest : public ::testing::Test {
protected:
    void SetLang(const char* lang) { ::setenv("DARUR_LANG", lang, 1); }
    void TearDown() override { ::setenv("DARUR_LANG", "1033", 1); }
};

TEST_F(TellTypeInfoTest, NamesInEnglish) {
    SetLang("1033");
    EXPECT_EQ(TellTypeInfo(13, 0), "complex. unsigned integer, 2x16 bit");
    EXPECT_EQ(TellTypeInfo(9, 0), "complex float, 2x32 bit");
    EXPECT_EQ(TellTypeInfo(11, 0), "complex unsigned integer, 2x8 bit");
    EXPECT_EQ(TellTypeInfo(8, 0), "float, 64 bit");
    EXPECT_EQ(TellTypeInfo(17, 0), "True Color");
    EXPECT_EQ(TellTypeInfo(0, 0), "undefined...");
    EXPECT_EQ(TellTypeInfo(99, 1), "undefined...");
    // The second argument picks the long name with 0 and the short one with 1; 2 and -1 yield an
    // empty string even for a known code.
    EXPECT_EQ(TellTypeInfo(1, 2), "");
    EXPECT_EQ(TellTypeInfo(1, -1), "");
}

TEST_F(TellTypeInfoTest, NamesInRussianShareTheIds) {
    SetLang("1049");
    for (int code = 0; code <= 18; ++code) {
        const std::string ru = TellTypeInfo(code, 0);
        EXPECT_FALSE(ru.empty()) << code;
        // The Russian name is already held in a string, so the language can be switched for the
        // comparison, but it must be switched back before the next code is read.
        SetLang("1033");
        EXPECT_NE(ru, TellTypeInfo(code, 0)) << code;
        SetLang("1049");
    }
    EXPECT_EQ(TellTypeInfo(3, 1), "uint16_t");
    for (unsigned id = 353; id <= 370; ++id) {
        EXPECT_NE(PixelTypeString(id, 1033), nullptr);
        EXPECT_NE(PixelTypeString(id, 1049), nullptr);
    }
    EXPECT_EQ(PixelTypeString(352, 1033), nullptr);
    EXPECT_EQ(PixelTypeString(371, 1033), nullptr);
}

constexpr double kPi = std::numbers::pi;

struct ArgCase {
    const char* what;
    double got, expected;
};

TEST(PixelTypes, ArgOfEveryOverload) {
    using sc = signed char;
    using uc = unsigned char;
    using us = unsigned short;
    // A negative atan2 result is expected to gain 2 * pi: (0,-1) goes from -pi/2 to 1.5 * pi. The
    // float rows compute atan2 in float before widening, because float pi is too far from double
    // pi for EXPECT_DOUBLE_EQ. Reading 4000000000 as a signed 32-bit int would give pi instead of
    // 0.
    const ArgCase cases[] = {
        {"schar (-1,0)", Arg(sc(-1), sc(0)), kPi},
        {"short (-1,0)", Arg(short(-1), short(0)), kPi},
        {"int (-1,0)", Arg(-1, 0), kPi},
        {"float (-1,0)", Arg(-1.0f, 0.0f), static_cast<double>(std::atan2(0.0f, -1.0f))},
        {"double (-1,0)", Arg(-1.0, 0.0), kPi},
        {"double (0,0)", Arg(0.0, 0.0), 0.0},
        {"double (0,-1)", Arg(0.0, -1.0), 1.5 * kPi},
        {"int (0,-1)", Arg(0, -1), 1.5 * kPi},
        {"short (1,-1)", Arg(short(1), short(-1)), 2 * kPi - kPi / 4},
        {"float (0,-1)", Arg(0.0f, -1.0f),
         6.283185307179586 + static_cast<double>(std::atan2(-1.0f, 0.0f))},
        {"uchar (0,200)", Arg(uc(0), uc(200)), kPi / 2},
        {"ushort (3,3)", Arg(us(3), us(3)), kPi / 4},
        {"uint (4000000000,0)", Arg(4000000000u, 0u), 0.0},
        // A negative zero imaginary part with a negative real part stays inside [0, 2pi).
        {"double (-1,-0)", Arg(-1.0, -0.0), kPi},
        {"float (-1,-0)", Arg(-1.0f, -0.0f),
         6.283185307179586 + static_cast<double>(std::atan2(-0.0f, -1.0f))},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
        EXPECT_GE(c.got, 0.0) << c.what;
        EXPECT_LT(c.got, 2 * kPi) << c.what;
    }
}

TEST(PixelTypes, Rounding) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        int round, iround;
    };
    // Round acts like adding 0.5 and truncating toward zero: -1.6 becomes -1.1, then -1. For
    // negative values iRound acts like subtracting 0.5, so -1.6 becomes -2.1, then -2.
    // 0.49999999999999994 gives 1 because its sum with 0.5 rounds to exactly 1.0 in double.
    const Case cases[] = {
        {-1.2, 0, -1},
        {-1.6, -1, -2},
        {-2.5, -2, -3},
        {2.5, 3, 3},
        {-2.4, -1, -2},
        {0.49999999999999994, 1, 1},
        {-0.49999999999999994, 0, -1},
        {0.0, 0, 0},
        {2147483646.6, 2147483647, 2147483647},
        {3.0e9, INT32_MIN, INT32_MIN},
        {-3.0e9, INT32_MIN, INT32_MIN},
        {nan, INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.x), c.round) << c.x;
        EXPECT_EQ(iRound(c.x), c.iround) << c.x;
    }
    EXPECT_EQ(Round(-1.2f), 0);
    EXPECT_EQ(Round(2.5f), 3);
    EXPECT_EQ(Round(std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(i64Round(-2.5), -3);
    EXPECT_EQ(i64Round(2.5), 3);
    EXPECT_EQ(i64Round(3.0e9), 3000000000LL);
    EXPECT_EQ(i64Round(-0.49999999999999994), -1);
    EXPECT_EQ(i64Round(nan), INT64_MIN);
    EXPECT_EQ(i64Round(1e19), INT64_MIN);
    EXPECT_EQ(i64Round(-1e19), INT64_MIN);
}

TEST(PixelTypes, AbsAndSqrt) {
    // -0.0 compares equal to 0.0, so the sign bit has to be tested directly.
    EXPECT_FALSE(std::signbit(Fabs(-0.0)));
    EXPECT_EQ(Fabs(-0.1f), static_cast<double>(0.1f));
    EXPECT_EQ(Fabs(-2.5), 2.5);
    EXPECT_EQ(Sqrt(2.0), std::sqrt(2.0));
}

TEST(PixelTypes, StridedCopyAndFill) {
    const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<unsigned char> dst(8, 0);

    memmove(dst.data(), src, 4, 1, 0);  // source step 0 replicates one byte
    EXPECT_EQ(dst, (std::vector<unsigned char>{1, 1, 1, 1, 0, 0, 0, 0}));

    dst.assign(8, 0);
    // Source bytes 1, 2, 3, 4 land at offsets 7, 5, 3 and 1; a start below offset 6 would write
    // before the buffer.
    memmove(dst.data() + 7, src, 4, -2, 1);  // negative step writes backwards
    EXPECT_EQ(dst, (std::vector<unsigned char>{0, 4, 0, 3, 0, 2, 0, 1}));

    dst.assign(8, 0);
    memmove(dst.data(), src, 0, 1, 1);
    // The count is signed here, and a negative one copies nothing, just as 0 does.
    memmove(dst.data(), src, -3, 1, 1);
    EXPECT_EQ(dst, std::vector<unsigned char>(8, 0));

    // Two 2-byte elements from a 4-byte stride into a packed layout.
    dst.assign(8, 0);
    memmove(dst.data(), src, 2, 2, 4, 2);
    EXPECT_EQ(dst, (std::vector<unsigned char>{1, 2, 5, 6, 0, 0, 0, 0}));
    memmove(dst.data(), src, 2, 2, 4, 0);
    EXPECT_EQ(dst[0], 1);

    dst.assign(8, 0);
    // Writes land at offsets 0, 3 and 6, and the bytes between keep their 0.
    memset(dst.data(), char(9), 3, 3);
    EXPECT_EQ(dst, (std::vector<unsigned char>{9, 0, 0, 9, 0, 0, 9, 0}));
    memset(dst.data(), char(7), 0, 1);
    EXPECT_EQ(dst[1], 0);
}

}  // namespace
