// The image window's status texts and measured figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ViewStatusText.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

TEST(StatusText, ScaleAndPosition) {
    char b[64];
    FormatScaleText(b, sizeof b, 2.0);
    EXPECT_STREQ(b, "200 %");
    FormatScaleText(b, sizeof b, 1.0 / 3.0);
    EXPECT_STREQ(b, "33 %");
    FormatPositionText(b, sizeof b, 10, 20, 1, 0, 0);
    EXPECT_STREQ(b, "10, 20");
    FormatPositionText(b, sizeof b, 10, 20, 2, 100, 50);
    EXPECT_STREQ(b, "10 (120), 20 (90)");
    char small[6];
    FormatPositionText(small, sizeof small, 12345, 67890, 1, 0, 0);
    EXPECT_STREQ(small, "12345");
}

TEST(StatusText, OneDegreeOfLatitudeIs111Point12Km) {
    const long long cm = StatusDistanceCm(45.0, 30.0, 46.0, 30.0);
    EXPECT_NEAR(static_cast<double>(cm), 11112000.0, 1.0);
    char geo[64] = "46.0000N 30.0000E";
    AppendDistanceText(geo, sizeof geo, 11112000, "km");
    EXPECT_STREQ(geo, "46.0000N 30.0000E D=111,12000 km");
    // Short distances keep their centimetres (the arc cosine form lost them).
    EXPECT_NEAR(static_cast<double>(StatusDistanceCm(45.0, 30.0, 45.0 + 1e-6, 30.0)), 11.112, 1.0);
}

TEST(StatusText, DistanceTextNeverPassesItsBuffer) {
    char geo[16];
    std::memset(geo, 'x', sizeof geo);
    std::memcpy(geo, "12345678", 9);
    AppendDistanceText(geo, 12, 987654321, "km");
    EXPECT_EQ(std::strlen(geo), 11u);
    EXPECT_EQ(std::string(geo), "12345678 D=");
    EXPECT_EQ(geo[12], 'x');
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    AppendDistanceText(unterminated, 4, 1, "km");
    EXPECT_EQ(unterminated[3], '\0');
}

TEST(Distance, MeridianAndParallel) {
    double az = 0, d = 0;
    FindDistanse(0, 0, 1 * kDeg, 0, az, d);
    EXPECT_NEAR(az, 0.0, 1e-9);
    EXPECT_NEAR(d, 111000, 1500);  // a degree of arc on the ellipsoid's radius
    FindDistanse(0, 0, 0, -1 * kDeg, az, d);
    EXPECT_NEAR(az, 1.5 * M_PI, 1e-9);
    FindDistanse(10 * kDeg, 0, 9 * kDeg, 0, az, d);
    EXPECT_NEAR(az, M_PI, 1e-9);
    FindDistanse(0, 179.5 * kDeg, 0, -179.5 * kDeg, az, d);  // across the date line: east
    EXPECT_NEAR(az, 0.5 * M_PI, 1e-9);
    EXPECT_NEAR(d, 111319.5, 200);
}

TEST(Areas, EllipseUsesHalfAxes) {
    EXPECT_NEAR(EllipseArea(200, 100), M_PI * 100 * 50, 1e-6);
    EXPECT_NEAR(EllipsePerimeter(200, 100), M_PI * 150, 1e-9);
}

TEST(Areas, ClosedLineIsTheTruePolygonArea) {
    const double R = 6371007.1809;
    // The octant between the equator and two meridians 90 degrees apart: an eighth of the sphere.
    const std::vector<std::pair<double, double>> octant{{0, 0}, {0, 90}, {90, 0}};
    EXPECT_NEAR(ClosedLineArea(octant), M_PI * R * R / 2, 1.0);
    // A cell of one degree at the equator: R^2 dLon (sin lat2 - sin lat1) for sides along the
    // parallels; the great-circle sides bound a little more (a few parts in 1e5).
    const double cell = R * R * kDeg * std::sin(1 * kDeg);
    const std::vector<std::pair<double, double>> square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_NEAR(ClosedLineArea(square), cell, cell * 5e-5);
    std::vector<std::pair<double, double>> reversed(square.rbegin(), square.rend());
    EXPECT_DOUBLE_EQ(ClosedLineArea(reversed), ClosedLineArea(square));
    // A concave L of three cells: the fan from its first vertex would count a wrong sign.
    const std::vector<std::pair<double, double>> ell{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    const double threeCells = R * R * kDeg * (2 * std::sin(1 * kDeg) + (std::sin(2 * kDeg) - std::sin(1 * kDeg)));
    EXPECT_NEAR(ClosedLineArea(ell), threeCells, threeCells * 5e-5);
    EXPECT_EQ(ClosedLineArea({{0, 0}, {1, 1}}), 0.0);
}

}  // namespace
