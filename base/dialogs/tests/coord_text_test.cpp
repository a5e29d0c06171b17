/*
 * Checks the conversion between decimal degrees and degree, minute and second text in both
 * directions. Lat and Lon wrap the writers with an ample buffer and expect success, while the
 * refusal tests call the functions directly to see the return value and what is left untouched.
 */
#include "CoordText.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

std::string Lat(double v) {
    char b[32];
    EXPECT_EQ(LatitudeDoubleToChar(b, sizeof b, v), 1);
    return b;
}
std::string Lon(double v) {
    char b[32];
    EXPECT_EQ(LongitudeDoubleToChar(b, sizeof b, v), 1);
    return b;
}

TEST(CoordText, WritesTruncatedDegreesMinutesSeconds) {
    // The fraction .504236 gives 30.25416 minutes, and .25416 of a minute is 15.2496 seconds, cut
    // to 15.24 where rounding would give 15.25.
    EXPECT_EQ(Lat(55.504236), "055\xC2\xB0 30' 15.24'' N");
    EXPECT_EQ(Lat(-0.5), "000\xC2\xB0 30' 00.00'' S");
    EXPECT_EQ(Lon(-0.5), "000\xC2\xB0 30' 00.00'' W");
    EXPECT_EQ(Lon(12.999999), "012\xC2\xB0 59' 59.99'' E");
    EXPECT_EQ(Lon(999.5), "999\xC2\xB0 30' 00.00'' E");
}

TEST(CoordText, RefusesSmallBuffersAndValuesWithoutAText) {
    char b[64];
    std::memset(b, 'x', sizeof b);
    EXPECT_EQ(LatitudeDoubleToChar(b, 18, 10.0), 0);
    EXPECT_EQ(LatitudeDoubleToChar(b, 19, 10.0), 0);  // 18 characters take 19 bytes
    // The degrees field has three digits, so 999.5 can be written but 1000 cannot.
    for (double v :
         {1000.0, -12345.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(LatitudeDoubleToChar(b, 20, v), 0) << v;
        EXPECT_EQ(LongitudeDoubleToChar(b, 20, v), 0) << v;
    }
    EXPECT_EQ(b[0], 'x');
    // The degree sign takes two bytes in UTF-8, so the text is 19 bytes and the terminator fills
    // the twentieth.
    EXPECT_EQ(LatitudeDoubleToChar(b, 20, 10.0), 1);
    EXPECT_EQ(std::strlen(b), 19u);
    EXPECT_EQ(b[20], 'x');
}

TEST(CoordText, ReadsTheTextBackWithTheSignOfTheLetter) {
    double v = 0;
    ASSERT_EQ(LatitudeCharToDouble(&v, "055\xC2\xB0 30' 15.25'' N"), 1);
    EXPECT_DOUBLE_EQ(v, 55 + 30 / 60.0 + 15.25 / 3600);
    // An unknown letter counts as south for a latitude, yet as east for a longitude.
    ASSERT_EQ(LatitudeCharToDouble(&v, "055\xC2\xB0 30' 15.25'' x"), 1);
    EXPECT_DOUBLE_EQ(v, -(55 + 30 / 60.0 + 15.25 / 3600));
    ASSERT_EQ(LongitudeCharToDouble(&v, "055\xC2\xB0 30' 15.25'' x"), 1);
    EXPECT_DOUBLE_EQ(v, 55 + 30 / 60.0 + 15.25 / 3600);
    ASSERT_EQ(LongitudeCharToDouble(&v, "055\xC2\xB0 30' 15.25'' w"), 1);
    EXPECT_LT(v, 0);
    ASSERT_EQ(LatitudeCharToDouble(&v, "012\xB0 15' 00.00'' s"), 1);  // single-byte degree sign
    EXPECT_DOUBLE_EQ(v, -12.25);
}

TEST(CoordText, ShortAndMalformedTextsAreHandled) {
    double v = 7;
    EXPECT_EQ(LatitudeCharToDouble(&v, "055\xC2\xB0 30' 15.2'' N"), 0);  // 17 characters
    EXPECT_EQ(LatitudeCharToDouble(&v, ""), 0);
    EXPECT_EQ(LatitudeCharToDouble(&v, nullptr), 0);
    // A refused text leaves the caller's value as it was.
    EXPECT_EQ(v, 7);
    ASSERT_EQ(LatitudeCharToDouble(&v, "nothing numeric here N"), 1);
    EXPECT_TRUE(std::isfinite(v));
}

TEST(CoordText, WrittenTextsReadBack) {
    for (double x : {0.0, 1.5, -33.75, 89.999, -179.5}) {
        double back = 0;
        ASSERT_EQ(LongitudeCharToDouble(&back, Lon(x).c_str()), 1);
        // Truncation loses less than 0.01 second, which is 1/360000 degree; the extra 1e-9 covers
        // floating-point error.
        EXPECT_NEAR(back, x, 1.0 / 360000.0 + 1e-9) << x;
    }
}

}  // namespace
