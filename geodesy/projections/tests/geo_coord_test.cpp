// Coordinates and their text forms.
#include <gtest/gtest.h>

#include <cmath>

#include "GeoCoord.h"

namespace {

TEST(GeoCoord, NewCoordinateHasNoProjection) {
    CGeoCoord c;
    CoordStruct v{1, 2, 3, 4};
    EXPECT_EQ(c.SetCoord(&v), 0);
    CString text = "keep";
    c.GetCoord(text, 0, false);
    EXPECT_STREQ(text, "keep");
    c.Coord_to_Str(&text, 0, nullptr);
    EXPECT_STREQ(text, " ()");
    c.Coord_to_Str(&text, 0, "WGS 84");
    EXPECT_STREQ(text, " ( / WGS 84)");
    EXPECT_EQ(c.SetProjection(3), 1);
    EXPECT_EQ(c.SetProjection(3), 0);
    EXPECT_EQ(c.SetProjection(8), 0);
}

TEST(GeoCoord, DecimalLatitudeTextRoundTrip) {
    CGeoCoord c;
    c.SetProjection(1);
    c.GetCoord()->first = -33.9;
    CString text;
    c.GetCoord(text, 1, true);
    EXPECT_STREQ(text, "033.9000000 S");
    c.GetCoord()->first = 0;
    c.SetCoord(text, 1, true);
    EXPECT_DOUBLE_EQ(c.GetCoord()->first, -33.9);
    c.SetCoord("033.9000000 s", 1, true);
    EXPECT_DOUBLE_EQ(c.GetCoord()->first, -33.9);
    c.SetCoord("12.5 w", 0, true);
    EXPECT_DOUBLE_EQ(c.GetCoord()->second, -12.5);
    c.SetCoord("nothing", 0, true);  // sscanf reads nothing: value kept
    EXPECT_DOUBLE_EQ(c.GetCoord()->second, -12.5);
}

TEST(GeoCoord, DegreeMinuteSecondRoundTrip) {
    CGeoCoord c;
    c.SetProjection(1);
    c.GetCoord()->first = 55.758333333;  // 55 45' 30''
    c.GetCoord()->second = -37.5;
    CString lat, lon;
    c.GetCoord(lat, 1, false);
    c.GetCoord(lon, 0, false);
    EXPECT_STREQ(lat, "055\xC2\xB0 45' 29.99'' N");  // truncated, not rounded
    EXPECT_STREQ(lon, "037\xC2\xB0 30' 00.00'' W");
    CGeoCoord d;
    d.SetProjection(1);
    d.SetCoord(lat, 1, false);
    d.SetCoord(lon, 0, false);
    EXPECT_NEAR(d.GetCoord()->first, 55.758333333, 1e-5);
    EXPECT_DOUBLE_EQ(d.GetCoord()->second, -37.5);
    d.SetCoord("055 45", 1, false);  // too short: unchanged
    EXPECT_NEAR(d.GetCoord()->first, 55.758333333, 1e-5);
}

TEST(GeoCoord, FieldTextsByProjection) {
    CGeoCoord g;
    g.SetProjection(1);
    CString t = "x";
    g.GetCoord(t, 3, false);
    EXPECT_STREQ(t, "");
    CGeoCoord u;
    u.SetProjection(2);
    *u.GetCoord() = CoordStruct{6179118.154, 413380.716, 150.5, 37};
    const char* expected[4] = {"413380.72", "6179118.15", "37", "150.50"};
    for (int f = 0; f < 4; ++f) {
        u.GetCoord(t, f, false);
        EXPECT_STREQ(t, expected[f]);
    }
    u.SetCoord("38", 2, false);
    EXPECT_EQ(u.GetCoord()->zone, 38);
}

TEST(GeoCoord, OneLineTextsAndLongitudeCopy) {
    CGeoCoord u;
    u.SetProjection(2);
    *u.GetCoord() = CoordStruct{12.5, 300.25, 0, 37};
    CString t;
    u.Coord_to_Str(&t, 0, "WGS 84");
    EXPECT_STREQ(t, "12.50, 300.25 (UTM, UTM Zone  37 / WGS 84)");
    CGeoCoord gk;
    gk.SetProjection(3);
    *gk.GetCoord() = CoordStruct{12.5, 300.25, 0, 0};
    gk.Coord_to_Str(&t, 0, "WGS 84");
    EXPECT_STREQ(t, "North/South 12.50mEast/West 300.25m (Gauss-Kruger / WGS 84)");
    gk.Coord_to_Str(&t, 1, nullptr);
    EXPECT_STREQ(t, "Height 0.00mNorth/South 12.50mEast/West 300.25m (Gauss-Kruger)");
    CGeoCoord g;
    g.SetProjection(1);
    *g.GetCoord() = CoordStruct{10, 190.5, 0, 0};
    g.Coord_to_Str(&t, 0, nullptr);
    EXPECT_NE(t.Find("169\xC2\xB0 30' 00.00'' W"), -1) << t.GetString();
    EXPECT_EQ(g.GetCoord()->second, 190.5);  // the held value is left alone
    CGeoCoord x;
    x.SetProjection(7);
    *x.GetCoord() = CoordStruct{1, 2, 3, 0};
    x.Coord_to_Str(&t, 1, nullptr);
    EXPECT_STREQ(t, "Z =3.00mY = 1.00mX =2.00m (Decart coordinate system)");
}

TEST(GeoCoord, CopiesKeepTheirOwnRecord) {
    CGeoCoord a;
    a.SetProjection(4);
    *a.GetCoord() = CoordStruct{1, 2, 3, 4};
    CGeoCoord b(a);
    b.GetCoord()->first = 9;
    EXPECT_EQ(a.GetCoord()->first, 1);
    CGeoCoord c;
    c.SetProjection(1);
    c.GetCoord()->first = 5;
    CGeoCoord none;
    c = none;  // a source without projection copies only its code
    EXPECT_EQ(c.GetProjection(), 0);
    EXPECT_EQ(c.GetCoord()->first, 5);
}

TEST(GeoText, DecimalDegreesJustBelowAMinuteKeepTheirMinute) {
    char buf[64];
    ASSERT_EQ(geotext::LatitudeDoubleToChar(buf, sizeof buf, -33.9), 1);
    EXPECT_STREQ(buf, "033\xC2\xB0 54' 00.00'' S");
    double v = 0;
    ASSERT_EQ(geotext::LatitudeCharToDouble(&v, buf), 1);
    EXPECT_DOUBLE_EQ(v, -33.9);
}

TEST(GeoText, WritersRefuseShortBuffers) {
    char small[17];
    EXPECT_EQ(geotext::LatitudeDoubleToChar(small, sizeof small, 10), 0);
    char buf[64];
    EXPECT_EQ(geotext::LongitudeDoubleToChar(buf, sizeof buf, NAN), 1);
    double v = 7;
    EXPECT_EQ(geotext::LatitudeCharToDouble(&v, "xxxxxxxxxxxxxxxxxxxxxxxx"), 0);
    EXPECT_EQ(v, 7);
}

}  // namespace
