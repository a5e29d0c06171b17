// Raster positions to latitude and longitude from the tags of a raster file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FileLayer.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "RasterToMap.h"
#include "TempDir.h"
#include "synthetic_record.h"

namespace {

struct RasterToMap : ::testing::Test {
    TempDir dir;
    std::string path;
    void SetUp() override {
        path = dir.File("r.rdp");
        CFileLayer layer(nullptr);
        ASSERT_NE(layer.Create(path.c_str(), 11, 21, 1, 273, 0), 0);
        layer.Close();
    }
    void WriteCorners() {
        unsigned char t[72] = {};
        const int32_t head[2] = {72, 1};
        const double c[8] = {50, 190, 50, 191, 49, 190, 49, 191};  // lat, lon: LU, RU, LD, RD
        std::memcpy(t, head, 8);
        std::memcpy(t + 8, c, sizeof c);
        ASSERT_EQ(SetTag(path.c_str(), 0, 302, 72, t), 1);
    }
};

}  // namespace

TEST_F(RasterToMap, NoTagsGiveZero) {
    double lat = 9, lon = 9;
    EXPECT_EQ(FileCoordToMap(path.c_str(), 3, 4, &lat, &lon), 1);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
}

TEST_F(RasterToMap, CornerPlanes) {
    WriteCorners();
    double lat, lon;
    FileCoordToMap(path.c_str(), 20, 10, &lat, &lon);
    EXPECT_NEAR(lat, 49, 1e-9);
    EXPECT_NEAR(lon, 191, 1e-9);  // as the tag gives it
    FileCoordToMap(path.c_str(), 10, 5, &lat, &lon);
    EXPECT_NEAR(lat, 49.5, 1e-9);
    EXPECT_NEAR(lon, 190.5, 1e-9);
}

TEST_F(RasterToMap, SensorModelAndPreparedQueriesAgree) {
    Geocod_Data_Struct r = SyntheticRecord();
    r.flag_image_subset = 1;
    r.subset_azimuth_start = 100;
    r.subset_range_start = 200;
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, r), 1);
    WriteCorners();
    double lat, lon;
    FileCoordToMap(path.c_str(), 5, 7, &lat, &lon);
    COrthogen o;
    o.InitLagrange(0, r);
    const double t = o.time_line(105, &r);
    const fVector st = o.m_kepleria.Lagrange(&t, 7);
    double M[3][3];
    CKepleria::matr_bariz(st, M);
    const Geopoint P = o.Process_Geocoding(&r, o.data_Rsl(207, &r), st, M, 0, 90);
    EXPECT_NEAR(lat, P.latitude * 180 / M_PI, 1e-9);
    EXPECT_NEAR(lon, P.longitude * 180 / M_PI, 1e-9);
    DataForFileCoordToMap d;
    ASSERT_EQ(s_bInitDataFileCoordToMap(path.c_str(), d), 1);
    EXPECT_EQ(d.mode, 2);
    double lat2, lon2;
    s_bFileCoordToMap(d, 5, 7, &lat2, &lon2);
    EXPECT_EQ(lat, lat2);
    EXPECT_EQ(lon, lon2);
}

TEST_F(RasterToMap, GroundRangeWithoutPolynomialFallsBackToCorners) {
    Geocod_Data_Struct r = SyntheticRecord();
    r.flag_gnd_projection = 1;
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, r), 1);
    WriteCorners();
    DataForFileCoordToMap d;
    s_bInitDataFileCoordToMap(path.c_str(), d);
    EXPECT_EQ(d.mode, 1);
    double lat, lon;
    s_bFileCoordToMap(d, 0, 0, &lat, &lon);
    EXPECT_NEAR(lat, 50, 1e-9);
    EXPECT_NEAR(lon, 190, 1e-9);
}

TEST_F(RasterToMap, MemoryRasterAgreesWithItsFile) {
    Geocod_Data_Struct r = SyntheticRecord();
    WriteCorners();
    CMemoryMapRDP map;
    map.bCreateDataOfType(11, 21, 1, 5);
    unsigned char c[72];
    ASSERT_EQ(GetTag(path.c_str(), 0, 302, 72, c), 1);
    map.SetTag(0, 302, 72, c);
    DataForFileCoordToMap a, b;
    ASSERT_EQ(s_bInitDataFileCoordToMap(map, a), 1);
    EXPECT_EQ(a.mode, 1);
    double lat1, lon1, lat2, lon2;
    s_bFileCoordToMap(a, 10, 5, &lat1, &lon1);
    FileCoordToMap(path.c_str(), 10, 5, &lat2, &lon2);
    EXPECT_DOUBLE_EQ(lat1, lat2);
    EXPECT_DOUBLE_EQ(lon1, lon2);
    unsigned char t[kGeocodingTagSize];
    GeocodingTagToBytes(r, t);
    map.SetTag(0, kGeocodingTagId, kGeocodingTagSize, t);
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, r), 1);
    ASSERT_EQ(s_bInitDataFileCoordToMap(map, b), 1);
    EXPECT_EQ(b.mode, 2);
    s_bFileCoordToMap(b, 5, 7, &lat1, &lon1);
    FileCoordToMap(path.c_str(), 5, 7, &lat2, &lon2);
    EXPECT_DOUBLE_EQ(lat1, lat2);
    EXPECT_DOUBLE_EQ(lon1, lon2);
}

TEST(CoefficientsInversion, IdentityAndQuadratic) {
    double out[6];
    const double id[6] = {0, 1, 0, 0, 0, 0};
    EXPECT_EQ(COrthogen::CoefficientsInversion(out, id, 0, 100), 1);
    EXPECT_NEAR(out[0], 0, 1e-9);
    EXPECT_NEAR(out[1], 1, 1e-9);
    for (int i = 2; i < 6; ++i) EXPECT_NEAR(out[i], 0, 1e-9);
    // Ground to slant and back on a realistic range polynomial.
    const double c[6] = {850, 0.5, 0.0004, 0, 0, 0};
    COrthogen::CoefficientsInversion(out, c, 0, 60);
    for (double g : {0.0, 17.0, 60.0}) {
        const double R = c[0] + c[1] * g + c[2] * g * g;
        const double back =
            out[0] + R * (out[1] + R * (out[2] + R * (out[3] + R * (out[4] + R * out[5]))));
        EXPECT_NEAR(back, g, 1e-3) << g;
    }
}
