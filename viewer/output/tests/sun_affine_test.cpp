// Sky picture of the sun tool and the affine dialog's rules.
#include <gtest/gtest.h>

#include "AffineRules.h"
#include "SunSky.h"

namespace {
// A picture of 201 x 201 pixels at (8, 8) of the client area.
SunSky Sky() { return SunSkyFor({8, 8, 208, 208}); }
}  // namespace

TEST(SunSky, CircleScalesAndCentre) {
    const SunSky s = Sky();
    // The circle lies 10 pixels inside the picture: 8 + 10 = 18. A side of 201 leaves a radius of
    // (201 - 20) / 2, cut to 90.
    EXPECT_EQ(s.circle.left, 18);
    EXPECT_EQ(s.circle.right, 18 + 1 + 2 * 90);
    // One pixel per degree, so the pixel offsets in the tests below can be read as angles.
    EXPECT_DOUBLE_EQ(s.sx, 181 / 181.0);
    // The centre counts from the picture's corner, not from the client area. Callers add
    // picture.left and picture.top to get a client position.
    EXPECT_EQ(s.cx, 90 + 10);
    EXPECT_EQ(s.cy, 90 + 10);
}

TEST(SunSky, ClicksToAngles) {
    const SunSky s = Sky();
    const int cx = s.picture.left + s.cx, cy = s.picture.top + s.cy;
    struct Case {
        int px, py, azimuth, elevation;
    } cases[] = {
        {cx + 90, cy, 0, 90},     // the rim to the right
        {cx + 150, cy, 0, 90},    // beyond the rim: held at the horizon
        {cx, cy - 40, 90, 40},    // above the centre
        {cx, cy + 40, 270, 40},   // below it
        {cx - 30, cy, 180, 30},
    };
    for (const Case& c : cases) {
        // Elevation here is the distance from overhead: 0 at the centre, 90 on the rim. Azimuth
        // starts at the right and grows counterclockwise on the screen, so a click above the
        // centre gives 90 although y is smaller there.
        const SunAngles a = SunAnglesAt(s, c.px, c.py, 0);
        EXPECT_EQ(a.azimuth, c.azimuth) << c.px << "," << c.py;
        EXPECT_EQ(a.elevation, c.elevation) << c.px << "," << c.py;
    }
    // At the centre the direction is undefined: the sun goes overhead, the azimuth stays.
    const SunAngles mid = SunAnglesAt(s, cx, cy, 123);
    EXPECT_EQ(mid.elevation, 0);
    EXPECT_EQ(mid.azimuth, 123);
    // The picture's right edge, 208, is inclusive.
    EXPECT_TRUE(SunPointInPicture(s, 208, 8));
    EXPECT_FALSE(SunPointInPicture(s, 209, 8));
}

TEST(SunSky, MarkerAndClickAgree) {
    const SunSky s = Sky();
    const SunPoint p = SunMarkerAt(s, 0, 45);
    EXPECT_EQ(p.x, s.cx + int(45 * s.sx));
    EXPECT_EQ(p.y, s.cy);
    // One azimuth from each quadrant, so that both signs of each offset are truncated.
    for (int az : {30, 135, 200, 300}) {
        const SunPoint m = SunMarkerAt(s, az, 60);
        const SunAngles a = SunAnglesAt(s, m.x + s.picture.left, m.y + s.picture.top, 0);
        // The marker truncates both offsets and the click its radius: up to 1 + sqrt(2) lost.
        EXPECT_NEAR(a.azimuth, az, 2) << az;
        // Truncation can only shorten the radius, so 60 is the upper bound. The offsets leave more
        // than 60 - 1.42 = 58.58, which the click cuts to 58 at worst.
        EXPECT_LE(a.elevation, 60) << az;
        EXPECT_GE(a.elevation, 58) << az;
    }
}

TEST(SunSky, AngleTextOutsideTheRangeOrNotANumber) {
    // A number outside the range is held at the nearer limit; text that is not wholly a number,
    // such as "4x", gives the last argument. Twenty digits overflow a 64-bit integer and still
    // count as too large, not as invalid.
    EXPECT_EQ(SunAngleFromText("45", 0, 90, 7), 45);
    EXPECT_EQ(SunAngleFromText("120", 0, 90, 7), 90);
    EXPECT_EQ(SunAngleFromText("-3", 0, 90, 7), 0);
    EXPECT_EQ(SunAngleFromText("abc", 0, 90, 7), 7);
    EXPECT_EQ(SunAngleFromText("4x", 0, 90, 7), 7);
    EXPECT_EQ(SunAngleFromText("99999999999999999999", 0, 360, 7), 360);
}

TEST(Affine, AngleSentFromTheEditAndDirection) {
    struct Case {
        double value;
        bool clockwise;
        double sent;
    } cases[] = {
        {45, true, 315},  {45, false, 45},   {90, true, 270}, {0, true, 0},
        {1e-12, true, 0}, {725, false, 5},   {-30, false, 330}, {360, false, 0},
        {-360, true, 0},
    };
    // The angle sent is counterclockwise and lies in [0, 360): 45 clockwise becomes 360 - 45 =
    // 315, and 725 becomes 725 - 720 = 5. The clockwise 0, 1e-12 and -360 check that the
    // subtraction does not send 360 itself or a value just below it.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AffineAngleToSend(c.value, c.clockwise), c.sent) << c.value;
}

TEST(Affine, WindowAngleShownAndSentBackUnchanged) {
    // 270 counterclockwise is shown as the shorter 90 clockwise, and AffineAngleToSend turns it
    // back, so opening the dialog does not alter the transform.
    const AffineShownAngle a270 = AffineShowAngle(270);
    EXPECT_DOUBLE_EQ(a270.value, 90);
    EXPECT_TRUE(a270.clockwise);
    EXPECT_EQ(a270.choice, AffineChoice::Ninety);
    EXPECT_DOUBLE_EQ(AffineAngleToSend(a270.value, a270.clockwise), 270);
    const AffineShownAngle a180 = AffineShowAngle(180);
    EXPECT_TRUE(a180.clockwise);
    EXPECT_EQ(a180.choice, AffineChoice::HalfTurn);
    EXPECT_EQ(AffineShowAngle(33.5).choice, AffineChoice::User);
    // An angle without a button of its own is shown as it is, counterclockwise.
    EXPECT_FALSE(AffineShowAngle(33.5).clockwise);
    EXPECT_EQ(AffineShowAngle(0).choice, AffineChoice::Zero);
}

TEST(Affine, MirrorButtons) {
    const int ids[] = {AffineMirrorButton(false, false), AffineMirrorButton(false, true),
                       AffineMirrorButton(true, false), AffineMirrorButton(true, true)};
    EXPECT_EQ(ids[0], 2239);
    EXPECT_EQ(ids[1], 2237);
    EXPECT_EQ(ids[2], 2238);
    EXPECT_EQ(ids[3], 2241);
    // Takes all four flip pairs to a button and back. The vertical flip is the first argument in
    // both directions.
    for (int v = 0; v < 2; ++v)
        for (int h = 0; h < 2; ++h) {
            bool fv, fh;
            AffineFlipsOf(AffineMirrorButton(v, h), fv, fh);
            EXPECT_EQ(fv, bool(v));
            EXPECT_EQ(fh, bool(h));
        }
}

TEST(Affine, ScaleRatioHeldAtTwenty) {
    struct Case {
        double x, y;
        bool xEdited;
        double xo, yo;
    } cases[] = {
        {50, 1, true, 50, 2.5},   {1, 50, true, 1, 20},  {50, 1, false, 20, 1},
        {1, 50, false, 2.5, 50},  {3, 2, true, 3, 2},    {20, 1, true, 20, 1},
    };
    // The value just edited is kept and the other one gives way: with x = 50 edited, y rises from
    // 1 to 50 / 20 = 2.5; with y = 1 edited, x falls to 20. A ratio of exactly 20 is left alone.
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        AffineLimitRatio(x, y, c.xEdited);
        EXPECT_DOUBLE_EQ(x, c.xo) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(y, c.yo) << c.x << "," << c.y;
    }
    // Zero, a negative number or text would make no usable scale, so each falls back to 1.
    EXPECT_DOUBLE_EQ(AffineScaleOf("0"), 1);
    EXPECT_DOUBLE_EQ(AffineScaleOf("x"), 1);
    EXPECT_DOUBLE_EQ(AffineScaleOf("-2"), 1);
    EXPECT_DOUBLE_EQ(AffineScaleOf("1.5"), 1.5);
}
