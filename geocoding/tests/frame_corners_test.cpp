// Frame corners, bounding frames and footprint helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FrameCorners.h"
#include "Orthogen.h"
#include "synthetic_record.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(FrameCorners, UnsubsetRecordUsesTheWholeFrameAtEveryHeight) {
    Geocod_Data_Struct r = SyntheticRecord();
    COrthogen o;
    Kadr_Corners_Struct flat{}, raised{};
    ASSERT_EQ(o.Calculate_Kadr_Corners(&r, &flat, nullptr), 1);
    o.InitLagrange(0, r);
    ASSERT_EQ(o.Calculate_Kadr_Corners_NonZeroHeight(&r, &raised, nullptr), 1);
    // Four distinct corners: near range west of far range for a right-looking northbound pass,
    // first line south of the last.
    EXPECT_LT(flat.c[1], flat.c[3]);
    EXPECT_LT(flat.c[0], flat.c[4]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(raised.c[2 * i], flat.c[2 * i], 2e-6) << i;  // same points, about 10 m
        EXPECT_NEAR(raised.c[2 * i + 1], flat.c[2 * i + 1], 2e-6) << i;
    }
    EXPECT_GT(std::fabs(raised.c[0] - raised.c[6]), 1e-3);
    int mode = 1;
    o.GetCeocodMode(&mode);
    EXPECT_EQ(mode, 0);
}

TEST(FrameCorners, SubsetBounds) {
    Geocod_Data_Struct r = SyntheticRecord();
    double b[4];
    FrameBounds(r, b);
    EXPECT_EQ(b[1], 7999);
    EXPECT_EQ(b[3], 5000);
    r.flag_image_subset = 1;
    r.subset_range_start = 10;
    r.subset_range_end = 20;
    r.subset_azimuth_start = 30;
    r.subset_azimuth_end = 40;
    FrameBounds(r, b);
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[3], 40);
}

TEST(FrameCorners, FrameOfCornersAndCentre) {
    // Corners straddling longitude 0 in [0, 2 pi): left is the smallest value.
    Kadr_Corners_Struct k{{0.70, 0.01, 0.71, 6.27, 0.69, 0.02, 0.68, 6.25}};
    ImgFrameStruct f{};
    Calculate_Image_Frame(&k, &f, 1);
    EXPECT_DOUBLE_EQ(f.top, 0.71);
    EXPECT_DOUBLE_EQ(f.left, 0.01);
    EXPECT_NEAR(f.extent2, 6.25, 1e-12);  // max(|q3 - q0|, |q2 - q1|)
    EXPECT_NEAR(f.extent1, 0.02, 1e-12);

    Geocod_Data_Struct r = SyntheticRecord();
    COrthogen o;
    double xyz[4], ll[2];
    ASSERT_EQ(o.Calculate_Center_Pos(&f, &r, xyz, ll), 1);
    EXPECT_NEAR(xyz[3], std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]), 1e-9);
    EXPECT_NEAR(ll[0], 45 * kPi / 180, 0.05);
    EXPECT_NEAR(StepYGrid(1, xyz), xyz[3] * kPi * 1000 / 180, 1e-9);
    EXPECT_LT(StepXGrid(1, xyz), StepYGrid(1, xyz));
}

TEST(FrameCorners, DemCoverageAndInside) {
    const PointStruct frame[4] = {{2, 8}, {6, 8}, {2, 4}, {6, 4}};
    const PointStruct dem[4] = {{0, 10}, {10, 10}, {0, 0}, {10, 0}};
    PointStruct ov[4];
    EXPECT_EQ(DEMcoverage(frame, dem, ov), 2);
    EXPECT_EQ(ov[0].x, 2);
    EXPECT_EQ(ov[0].y, 8);
    EXPECT_EQ(ov[3].x, 6);
    EXPECT_EQ(ov[3].y, 4);
    const PointStruct half[4] = {{5, 9}, {15, 9}, {5, 5}, {15, 5}};
    EXPECT_EQ(DEMcoverage(half, dem, ov), 1);
    const PointStruct away[4] = {{20, 9}, {25, 9}, {20, 5}, {25, 5}};
    EXPECT_EQ(DEMcoverage(away, dem, ov), 0);
    const PointStruct quad[4] = {{0, 10}, {10, 10}, {0, 0}, {10, 0}};
    EXPECT_EQ(IsPointInside(PointStruct{5, 5}, quad), 1);
    EXPECT_EQ(IsPointInside(PointStruct{11, 5}, quad), 0);
    EXPECT_EQ(IsPointInside(PointStruct{0, 3}, quad), 1);
    EXPECT_EQ(IsPointInside(PointStruct{5, -1}, quad), 0);
}

TEST(FrameCorners, DegreeMinuteSecondText) {
    std::string s;
    GeodeticDoubleToChar(&s, -12.5, "lat");
    EXPECT_EQ(s, "12\xB0 30' 0.00'' S");
    double v = 0;
    GeodeticCharToDouble(&v, s);
    EXPECT_DOUBLE_EQ(v, -12.5);
    GeodeticDoubleToChar(&s, 190.25, "lon");
    EXPECT_EQ(s, "169\xB0 45' 0.00'' W");
    GeodeticDoubleToChar(&s, -1.0, "angle");
    EXPECT_EQ(s, "-1\xB0 0' 0.00''");
}
