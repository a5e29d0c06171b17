// Tag 309 and tag 310 records: defaults, byte layout, validated reads from bytes and files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FileLayer.h"
#include "GeocodData.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"

namespace {

template <class T>
T at(const unsigned char* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

std::string MakeRaster(const TempDir& dir) {
    const std::string path = dir.File("r.rdp");
    CFileLayer layer(nullptr);
    EXPECT_NE(layer.Create(path.c_str(), 4, 4, 1, 273, 0), 0);
    layer.Close();
    return path;
}

}  // namespace

TEST(GeocodRecord, DefaultsAndTagOffsets) {
    Geocod_Data_Struct r;
    r.image_start_day = 44000;
    r.num_lines = 0x01020304;
    r.time_dir_lines = -1;
    r.st1_efemerid.time = 12.5;
    r.semimajor = 6378.137;
    r.dop_xy[9] = 7.0;
    unsigned char b[kGeocodingTagSize];
    GeocodingTagToBytes(r, b);
    EXPECT_EQ(at<int32_t>(b, 0), 984);
    EXPECT_EQ(at<int32_t>(b, 4), 1);
    EXPECT_EQ(at<double>(b, 8), 44000.0);
    EXPECT_EQ(at<double>(b, 72), 1.5707963267948966);
    EXPECT_EQ(at<int32_t>(b, 84), 0x01020304);
    EXPECT_EQ(at<int32_t>(b, 168), 1);
    EXPECT_EQ(at<int32_t>(b, 172), -1);
    EXPECT_EQ(at<int32_t>(b, 252), 3);
    EXPECT_EQ(at<double>(b, 400 + 56), 12.5);
    EXPECT_EQ(at<double>(b, 832), 6378.137);
    EXPECT_EQ(at<double>(b, 864 + 72), 7.0);
    Geocod_Data_Struct back;
    ASSERT_EQ(GeocodingTagFromBytes(b, sizeof b, &back), 1);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST(GeocodRecord, RefusesWrongSizesAndLengthFields) {
    unsigned char b[kGeocodingTagSize + 8];
    GeocodingTagToBytes(Geocod_Data_Struct{}, b);
    Geocod_Data_Struct out;
    for (size_t n : {size_t{0}, size_t{8}, size_t{983}, size_t{985}, size_t{992}})
        EXPECT_EQ(GeocodingTagFromBytes(b, n, &out), 0) << n;
    for (int32_t length : {0, 976, 983, 985, -984, 0x7fffffff}) {
        std::memcpy(b, &length, 4);
        EXPECT_EQ(GeocodingTagFromBytes(b, kGeocodingTagSize, &out), 0) << length;
    }
    EXPECT_EQ(GeocodingTagFromBytes(nullptr, kGeocodingTagSize, &out), 0);
}

TEST(GeocodRecord, InvariantCheck) {
    Geocod_Data_Struct r;
    r.line_rate = 1000;
    r.sampling_rate = 2e7;
    r.range_pixel_spacing = 0.01;
    r.image_duration = 2;
    EXPECT_EQ(CheckGeocodRecord(r), 1);
    auto broken = [&](auto change) {
        Geocod_Data_Struct b = r;
        change(b);
        return CheckGeocodRecord(b);
    };
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.line_rate = 0; }), 0);
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.sampling_rate = 0; }), 0);
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.range_pixel_spacing = 0; }), 0);
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.image_duration = NAN; }), 0);
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.flag_origin = 2; }), 0);
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.time_dir_lines = 0; }), 0);
    EXPECT_EQ(broken([](Geocod_Data_Struct& b) { b.dop_xy[3] = INFINITY; }), 0);
}

TEST(RFMRecord, EmptyModelAndLayout) {
    RFM_Struct m;
    EXPECT_EQ(m.err_bias, -1.0);
    EXPECT_EQ(m.err_random, -1.0);
    EXPECT_EQ(m.height_scale, 1.0);
    EXPECT_EQ(m.RFM_flag, 0);
    m.lineNum[0] = 3;
    m.pixDen[19] = 5;
    m.RFM_flag = 1;
    unsigned char b[kRFMTagSize];
    RFMTagToBytes(m, b);
    EXPECT_EQ(at<int32_t>(b, 0), 752);
    EXPECT_EQ(at<double>(b, 8), -1.0);
    EXPECT_EQ(at<double>(b, 104), 3.0);
    EXPECT_EQ(at<double>(b, 584 + 152), 5.0);
    EXPECT_EQ(at<int32_t>(b, 744), 1);
    RFM_Struct back;
    ASSERT_EQ(RFMTagFromBytes(b, sizeof b, &back), 1);
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    EXPECT_EQ(RFMTagFromBytes(b, 751, &back), 0);
    const int32_t wrong = 744;
    std::memcpy(b, &wrong, 4);
    EXPECT_EQ(RFMTagFromBytes(b, sizeof b, &back), 0);
}

TEST(GeocodRecordFile, WritesAndReadsTag309) {
    TempDir dir;
    const std::string path = MakeRaster(dir);
    COrthogen o;
    unsigned char tag[kGeocodingTagSize];
    EXPECT_EQ(o.GetGeocodDataTag(path.c_str(), 0, tag), 0);
    Geocod_Data_Struct r;
    r.num_samples = 123;
    ASSERT_EQ(o.SetGeocodDataTag(path.c_str(), 0, r), 1);
    ASSERT_EQ(o.GetGeocodDataTag(path.c_str(), 0, tag), 1);
    Geocod_Data_Struct back;
    ASSERT_EQ(GeocodingTagFromBytes(tag, sizeof tag, &back), 1);
    EXPECT_EQ(back.num_samples, 123);
}

TEST(GeocodRecordFile, ShortTag309IsRefused) {
    TempDir dir;
    const std::string path = MakeRaster(dir);
    std::vector<unsigned char> small(500, 0);
    const int32_t len = 500;
    std::memcpy(small.data(), &len, 4);
    ASSERT_EQ(SetTag(path.c_str(), 0, kGeocodingTagId, 500, small.data()), 1);
    unsigned char tag[kGeocodingTagSize];
    EXPECT_EQ(COrthogen().GetGeocodDataTag(path.c_str(), 0, tag), 0);
}

TEST(GeocodRecordFile, OrbitPointsNeedTheStoredLength) {
    TempDir dir;
    const std::string path = MakeRaster(dir);
    const int n = 3;
    std::vector<unsigned char> t306(8 + 48 * n, 0);
    const int32_t len = static_cast<int32_t>(t306.size());
    std::memcpy(t306.data(), &len, 4);
    const double x = 7000.0;
    std::memcpy(t306.data() + 8 + 48 * 2, &x, 8);
    ASSERT_EQ(SetTag(path.c_str(), 0, 306, len, t306.data()), 1);
    std::vector<double> points(6 * 10);
    ASSERT_EQ(COrthogen::GetOrbitPointsTag(path.c_str(), 0, n, points.data()), 1);
    EXPECT_EQ(points[12], 7000.0);
    // A count from tag 305 larger or smaller than the stored points, or hostile, is refused.
    for (int bad : {4, 2, 0, -1, 0x7fffffff})
        EXPECT_EQ(COrthogen::GetOrbitPointsTag(path.c_str(), 0, bad, points.data()), 0) << bad;
}

TEST(RFMEvaluation, LinearModelAndBothForms) {
    double offsets[5] = {10, 20, 100, 500, 400};
    double scales[5] = {0.5, 0.25, 50, 1000, 800};
    double coeffs[80] = {};
    coeffs[20] = coeffs[60] = 1;  // denominators 1
    coeffs[1] = 1;                // pixel = L
    coeffs[40 + 2] = 1;           // line = P
    double point[5] = {10.25, 19.9, 120, 0, 0};
    double pixel, line;
    execFun_3(point, offsets, scales, coeffs, pixel, line);
    EXPECT_NEAR(pixel, 0.5 * 1000 + 500, 1e-9);
    EXPECT_NEAR(line, (-0.1 / 0.25) * 800 + 400, 1e-9);
    // A full cubic model: direct and nested forms agree.
    for (int i = 0; i < 80; ++i) coeffs[i] = std::sin(1.0 + i) * (i % 20 == 0 ? 3 : 0.2);
    for (double l : {9.5, 10.0, 10.4})
        for (double p : {19.8, 20.2}) {
            double q[5] = {l, p, 80, 0, 0};
            execFun_3(q, offsets, scales, coeffs, pixel, line);
            execFun_5(q, offsets, scales, coeffs);
            EXPECT_NEAR(q[3], pixel, 1e-9 * (1 + std::fabs(pixel)));
            EXPECT_NEAR(q[4], line, 1e-9 * (1 + std::fabs(line)));
        }
}

TEST(RFMEvaluation, ZeroDenominatorGivesNoPosition) {
    double offsets[5] = {0, 0, 0, 0, 0};
    double scales[5] = {1, 1, 1, 1, 1};
    double coeffs[80] = {};
    coeffs[0] = 5;
    coeffs[40] = 7;
    coeffs[20] = 0;  // pixel denominator zero
    coeffs[60] = 2;
    double point[5] = {0, 0, 0, 0, 0};
    double pixel, line;
    execFun_3(point, offsets, scales, coeffs, pixel, line);
    EXPECT_EQ(pixel, -1.0);
    EXPECT_EQ(line, 3.5);
    execFun_5(point, offsets, scales, coeffs);
    EXPECT_EQ(point[3], -1.0);
    EXPECT_EQ(point[4], 3.5);
}

TEST(RFMEvaluation, TagToEvaluationOrder) {
    RFM_Struct m;
    m.lon_offset = 1;
    m.line_offset = 5;
    m.pixel_scale = 7;
    m.pixNum[0] = 11;
    m.lineDen[0] = 13;
    double o[5], s[5], c[80];
    RFMToEvaluationOrder(m, o, s, c);
    EXPECT_EQ(o[0], 1);
    EXPECT_EQ(o[4], 5);
    EXPECT_EQ(s[3], 7);
    EXPECT_EQ(c[0], 11);
    EXPECT_EQ(c[60], 13);
}
