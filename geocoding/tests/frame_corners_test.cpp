// Frame corners, bounding frames and footprint helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FileLayer.h"
#include "FrameCorners.h"
#include "GeoTransform.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"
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

namespace {

template <class T>
void putField(std::vector<unsigned char>& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

std::vector<unsigned char> SizedTag(int size) {
    std::vector<unsigned char> b(static_cast<size_t>(size), 0);
    putField<int32_t>(b, 0, size);
    putField<int32_t>(b, 4, 1);
    return b;
}

// A north-up grid of 10 m pixel centres: eastings 400000..401000, northings 5000000..4999500.
std::vector<unsigned char> Corners() {
    std::vector<unsigned char> t = SizedTag(72);
    const double c[8] = {5000000, 400000, 5000000, 401000, 4999500, 400000, 4999500, 401000};
    for (int i = 0; i < 8; ++i) putField<double>(t, 8 + 8 * static_cast<size_t>(i), c[i]);
    return t;
}

struct ProjectedRaster : ::testing::Test {
    TempDir dir;
    std::string path;
    void SetUp() override {
        path = dir.File("map.rdp");
        CFileLayer layer(nullptr);
        ASSERT_NE(layer.Create(path.c_str(), 101, 51, 1, 273, 0), 0);
        layer.Close();
        ASSERT_EQ(SetTag(path.c_str(), 0, 302, 72, Corners().data()), 1);
        ASSERT_EQ(SetTag(path.c_str(), 0, 1000, 170, SizedTag(170).data()), 1);
        ASSERT_EQ(SetTag(path.c_str(), 0, 1001, 136, SizedTag(136).data()), 1);
    }
};

TEST_F(ProjectedRaster, TheFrameOfAWholeRasterIsItsCornerBoxAndPixelStep) {
    ImgFrameStruct f{};
    ASSERT_EQ(Set_Projection_Data_Struct(path, nullptr, 0, &f, nullptr), 1);
    EXPECT_DOUBLE_EQ(f.top, 5000000);
    EXPECT_DOUBLE_EQ(f.left, 400000);
    EXPECT_DOUBLE_EQ(f.extent2, 1000);
    EXPECT_DOUBLE_EQ(f.extent1, 500);
    EXPECT_DOUBLE_EQ(f.step2, 10);
    EXPECT_DOUBLE_EQ(f.step1, 10);
    CGeoTransform transform;
    EXPECT_EQ(Set_Projection_Data_Struct(path, nullptr, 0, &f, &transform), 1);
}

TEST_F(ProjectedRaster, AWindowAndItsTransformScaleAndShiftTheFrame) {
    std::vector<unsigned char> t303 = SizedTag(24), t308 = SizedTag(56);
    putField<int32_t>(t303, 8, 202);
    putField<int32_t>(t303, 12, 102);
    const double m[6] = {0.5, 0, 0, 0.5, 20, -10};  // a11 a12 a21 a22 b1 b2
    for (int i = 0; i < 6; ++i) putField<double>(t308, 8 + 8 * static_cast<size_t>(i), m[i]);
    ASSERT_EQ(SetTag(path.c_str(), 0, 303, 24, t303.data()), 1);
    ASSERT_EQ(SetTag(path.c_str(), 0, 308, 56, t308.data()), 1);
    ImgFrameStruct f{};
    ASSERT_EQ(Set_Projection_Data_Struct(path, nullptr, 0, &f, nullptr), 1);
    EXPECT_DOUBLE_EQ(f.extent2, 101 * 1000.0 / 202 / 0.5);
    EXPECT_DOUBLE_EQ(f.extent1, 51 * 500.0 / 102 / 0.5);
    EXPECT_DOUBLE_EQ(f.left, 400000 - 1000.0 * 20 / 202);
    EXPECT_DOUBLE_EQ(f.top, 500.0 * -10 / 102 + 5000000);
    EXPECT_DOUBLE_EQ(f.step2, f.extent2 / 100);
    EXPECT_DOUBLE_EQ(f.step1, f.extent1 / 50);
}

TEST_F(ProjectedRaster, TheMemoryFormReadsTheSameTags) {
    CMemoryMapRDP map;
    std::vector<unsigned char> t0 = SizedTag(24);
    putField<int32_t>(t0, 4, 101);
    putField<int32_t>(t0, 8, 51);
    map.SetTag(0, 0, 24, t0.data());
    map.SetTag(0, 302, 72, Corners().data());
    map.SetTag(0, 1000, 170, SizedTag(170).data());
    map.SetTag(0, 1001, 136, SizedTag(136).data());
    ImgFrameStruct f{};
    ASSERT_EQ(Set_Projection_Data_Struct("", &map, 0, &f, nullptr), 1);
    EXPECT_DOUBLE_EQ(f.step2, 10);
    EXPECT_DOUBLE_EQ(f.top, 5000000);
}

TEST_F(ProjectedRaster, MissingTagsAndSizesWithoutAStepAreRefused) {
    ImgFrameStruct f{};
    const std::string bare = dir.File("bare.rdp");
    {
        CFileLayer layer(nullptr);
        ASSERT_NE(layer.Create(bare.c_str(), 101, 51, 1, 273, 0), 0);
        layer.Close();
    }
    ASSERT_EQ(SetTag(bare.c_str(), 0, 302, 72, Corners().data()), 1);
    EXPECT_EQ(Set_Projection_Data_Struct(bare, nullptr, 0, &f, nullptr), 0);  // no 1000, 1001
    std::vector<unsigned char> t303 = SizedTag(24);                           // an empty window
    ASSERT_EQ(SetTag(path.c_str(), 0, 303, 24, t303.data()), 1);
    EXPECT_EQ(Set_Projection_Data_Struct(path, nullptr, 0, &f, nullptr), 0);
    const std::string row = dir.File("row.rdp");
    {
        CFileLayer layer(nullptr);
        ASSERT_NE(layer.Create(row.c_str(), 101, 1, 1, 273, 0), 0);
        layer.Close();
    }
    for (auto [id, t] : {std::pair{302, Corners()}, std::pair{1000, SizedTag(170)},
                         std::pair{1001, SizedTag(136)}})
        ASSERT_EQ(SetTag(row.c_str(), 0, id, static_cast<int>(t.size()), t.data()), 1);
    EXPECT_EQ(Set_Projection_Data_Struct(row, nullptr, 0, &f, nullptr), 0);  // one row: no step
    EXPECT_EQ(Set_Projection_Data_Struct(path, nullptr, 0, nullptr, nullptr), 0);
}

}  // namespace
