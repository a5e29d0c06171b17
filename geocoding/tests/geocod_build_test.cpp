// A geocoding record built from a product's generic tags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FileLayer.h"
#include "MemoryMapRDP.h"
#include "NewTimePrec.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"
#include "synthetic_record.h"

namespace {

template <class T>
void put(std::vector<unsigned char>& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

std::vector<unsigned char> Tag(int size) {
    std::vector<unsigned char> b(size, 0);
    put<int32_t>(b, 0, size);
    put<int32_t>(b, 4, 1);
    return b;
}

struct Build : ::testing::Test {
    TempDir dir;
    std::string path;
    Geocod_Data_Struct truth = SyntheticRecord();
    std::vector<unsigned char> t305 = Tag(284), t307 = Tag(168), t303 = Tag(24), t308 = Tag(56);
    int points = 3;
    double orbitSec = 990;
    double positionScale = 1000, velocityScale = 1e6;  // km into the stored units

    void SetUp() override {
        path = dir.File("p.rdp");
        CFileLayer layer(nullptr);
        ASSERT_NE(layer.Create(path.c_str(), 100, 50, 1, 273, 0), 0);
        layer.Close();
        std::memcpy(t307.data() + 58, "ERS-2", 5);
        put<int32_t>(t305, 8, 43999);  // day from 1900 = 0
        put<double>(t305, 12, 1000);
        put<double>(t305, 24, 1002.5);
        put<int32_t>(t305, 32, 43999);
        put<double>(t305, 36, 1005);
        put<double>(t305, 44, 850 * 2 / kLightSpeedKmS);  // gate time, s
        put<double>(t305, 52, 20.0);                      // MHz
        put<double>(t305, 60, 0.0555);
        put<int32_t>(t305, 124, 90);
        put<int32_t>(t305, 128, 1);
        put<int32_t>(t305, 132, 2);
        put<int32_t>(t305, 200, points);
        const int year = 2020;
        put<int32_t>(t305, 204, year);
        put<int32_t>(
            t305, 216,
            static_cast<int32_t>(44000 - (Julian_Date_of_Year(year) - Julian_Date_of_Year(1900))));
        put<double>(t305, 248, 10.0);
        put<double>(t305, 268, 4.0);
        put<double>(t305, 276, 7.5);
        put<int32_t>(t303, 8, 8000);
        put<int32_t>(t303, 12, 5001);
        const double m[6] = {1, 0, 0, 1, -200, -300};  // raster = frame shifted by (200, 300)
        std::memcpy(t308.data() + 8, m, sizeof m);
    }
    void Write() {
        put<double>(t305, 240, orbitSec);
        ASSERT_EQ(SetTag(path.c_str(), 0, 305, 284, t305.data()), 1);
        ASSERT_EQ(SetTag(path.c_str(), 0, 307, 168, t307.data()), 1);
        ASSERT_EQ(SetTag(path.c_str(), 0, 303, 24, t303.data()), 1);
        ASSERT_EQ(SetTag(path.c_str(), 0, 308, 56, t308.data()), 1);
        std::vector<unsigned char> t306 = Tag(8 + 48 * points);
        for (int k = 0; k < points; ++k) {
            COrthogen o;
            o.InitLagrange(0, truth);
            const double t = truth.StartTime() - 1000 + orbitSec + 10 * k;
            const fVector s = o.m_kepleria.Lagrange(&t, 7);
            const double P = positionScale, V = velocityScale;
            const double v[6] = {s.x * P, s.y * P, s.z * P, s.vx * V, s.vy * V, s.vz * V};
            std::memcpy(t306.data() + 8 + 48 * k, v, sizeof v);
        }
        ASSERT_EQ(SetTag(path.c_str(), 0, 306, static_cast<int>(t306.size()), t306.data()), 1);
    }
};

}  // namespace

TEST_F(Build, RecordFromProductTags) {
    Write();
    COrthogen o;
    Geocod_Data_Struct r;
    ASSERT_EQ(o.Get_Geocod_Data_Struct(path.c_str(), 0, &r), 1);
    EXPECT_EQ(r.image_start_day, 44000);
    EXPECT_DOUBLE_EQ(r.image_start_sec, 1000);
    EXPECT_DOUBLE_EQ(r.image_duration, 5);
    EXPECT_NEAR(r.line_rate, 1000, 1e-9);
    EXPECT_NEAR(r.near_slant_range, 850, 1e-9);
    EXPECT_EQ(r.sampling_rate, 2e7);
    EXPECT_EQ(r.sensor_look_side, -1);
    EXPECT_EQ(r.time_dir_lines, -1);
    EXPECT_EQ(r.time_dir_pixels, 1);
    EXPECT_EQ(r.range_pixel_spacing, 0.0075);
    EXPECT_EQ(r.flag_image_subset, 1);
    EXPECT_NEAR(r.subset_range_start, 200, 1e-9);
    EXPECT_NEAR(r.subset_range_end, 299, 1e-9);
    EXPECT_NEAR(r.subset_azimuth_start, 300, 1e-9);
    EXPECT_NEAR(r.subset_azimuth_end, 349, 1e-9);
    EXPECT_EQ(r.orbit_start_day, 44000);
    // The point at the first line, interpolated there.
    EXPECT_NEAR(r.st1_efemerid.x, truth.st1_efemerid.x, 1e-6);
    EXPECT_NEAR(r.st1_efemerid.vz, truth.st1_efemerid.vz, 1e-9);
    EXPECT_EQ(std::memcmp(&r.st1_efemerid, &r.st2_efemerid, sizeof(fVector)), 0);
}

// Tag 306 holds metres and mm/s (m/s for RADARSAT-1); older products and other leaders hold
// km or m/s. Each gives the same state vector.
TEST_F(Build, OrbitPointsInEveryUnitGiveTheSameStateVector) {
    const struct {
        const char* sensor;
        double position, velocity;
    } cases[] = {{"ERS-2", 1000, 1e6}, {"ERS-2", 1000, 1000}, {"ERS-2", 1, 1},
                 {"Condor", 1e6, 1e6}, {"RADARSAT-1", 1000, 1000}, {"RADARSAT-1", 1, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " " + std::to_string(c.position) + " " +
                     std::to_string(c.velocity));
        std::memset(t307.data() + 58, 0, 16);
        std::memcpy(t307.data() + 58, c.sensor, std::strlen(c.sensor));
        positionScale = c.position;
        velocityScale = c.velocity;
        Write();
        Geocod_Data_Struct r;
        ASSERT_EQ(COrthogen().Get_Geocod_Data_Struct(path.c_str(), 0, &r), 1);
        EXPECT_NEAR(r.st1_efemerid.x, truth.st1_efemerid.x, 1e-6);
        EXPECT_NEAR(r.st1_efemerid.z, truth.st1_efemerid.z, 1e-6);
        EXPECT_NEAR(r.st1_efemerid.vx, truth.st1_efemerid.vx, 1e-9);
        EXPECT_NEAR(r.st1_efemerid.vz, truth.st1_efemerid.vz, 1e-9);
    }
}

TEST_F(Build, EqualDistancesTakeTheEarlierPoint) {
    points = 2;
    put<int32_t>(t305, 200, points);
    orbitSec = 995;  // points 5 s before and 5 s after the first line
    Write();
    COrthogen o;
    Geocod_Data_Struct r;
    ASSERT_EQ(o.Get_Geocod_Data_Struct(path.c_str(), 0, &r), 1);
    EXPECT_NEAR(r.st1_efemerid.y, truth.st1_efemerid.y, 1e-5);  // propagated from the earlier one
}

TEST_F(Build, FailsOnHostileOrMissingTags) {
    Write();
    COrthogen o;
    Geocod_Data_Struct r;
    // Tag 305 claims more orbit points than tag 306 holds.
    put<int32_t>(t305, 200, 4);
    ASSERT_EQ(SetTag(path.c_str(), 0, 305, 284, t305.data()), 1);
    EXPECT_EQ(o.Get_Geocod_Data_Struct(path.c_str(), 0, &r), 0);
    put<int32_t>(t305, 200, -7);
    ASSERT_EQ(SetTag(path.c_str(), 0, 305, 284, t305.data()), 1);
    EXPECT_EQ(o.Get_Geocod_Data_Struct(path.c_str(), 0, &r), 0);
    // An orbit eleven days from the image.
    put<int32_t>(t305, 200, 3);
    put<int32_t>(
        t305, 216,
        11 + static_cast<int32_t>(44000 - (Julian_Date_of_Year(2020) - Julian_Date_of_Year(1900))));
    ASSERT_EQ(SetTag(path.c_str(), 0, 305, 284, t305.data()), 1);
    EXPECT_EQ(o.Get_Geocod_Data_Struct(path.c_str(), 0, &r), 0);
}

TEST_F(Build, StoredRecordWinsAndLookSideIsMended) {
    Geocod_Data_Struct stored = truth;
    stored.sensor_look_side = 90;
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, stored), 1);
    Geocod_Data_Struct r;
    ASSERT_EQ(COrthogen().Get_Geocod_Data_Struct(path.c_str(), 0, &r), 1);
    EXPECT_EQ(r.sensor_look_side, -1);
    EXPECT_EQ(r.near_slant_range, 850);
}

TEST_F(Build, SetWritesTheBuiltRecordAndReadsItBack) {
    Write();
    COrthogen o;
    Geocod_Data_Struct built, again;
    ASSERT_EQ(o.Set_Geocod_Data_Struct(path.c_str(), 0, &built), 1);
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, kGeocodingTagId), kGeocodingTagSize);
    // Stored now: read back through the subset update, no rebuild.
    ASSERT_EQ(o.Set_Geocod_Data_Struct(path.c_str(), 0, &again), 1);
    EXPECT_EQ(std::memcmp(&built, &again, sizeof built), 0);
    // Without product tags and without tag 309 nothing is written.
    const std::string bare = dir.File("bare.rdp");
    CFileLayer l(nullptr);
    ASSERT_NE(l.Create(bare.c_str(), 10, 10, 1, 273, 0), 0);
    l.Close();
    EXPECT_EQ(o.Set_Geocod_Data_Struct(bare.c_str(), 0, &again), 0);
    EXPECT_EQ(GetSizeTag(bare.c_str(), 0, kGeocodingTagId), 0);
}

TEST_F(Build, SubsetFollowsTagEightOnlyWhenItShiftsBothAxes) {
    Write();
    Geocod_Data_Struct stored = truth;
    stored.flag_image_subset = 0;
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, stored), 1);
    COrthogen o;
    unsigned char tag[kGeocodingTagSize];
    Geocod_Data_Struct r;
    ASSERT_EQ(o.GetGeocodDataTagAndCalcSubset(path.c_str(), 0, tag), 1);
    ASSERT_EQ(GeocodingTagFromBytes(tag, sizeof tag, &r), 1);
    EXPECT_EQ(r.flag_image_subset, 1);
    EXPECT_NEAR(r.subset_range_start, 200, 1e-9);
    EXPECT_NEAR(r.subset_azimuth_end, 349, 1e-9);
    const double m[6] = {1, 0, 0, 1, 0, -300};
    std::memcpy(t308.data() + 8, m, sizeof m);
    ASSERT_EQ(SetTag(path.c_str(), 0, 308, 56, t308.data()), 1);
    ASSERT_EQ(o.GetGeocodDataTagAndCalcSubset(path.c_str(), 0, tag), 1);
    ASSERT_EQ(GeocodingTagFromBytes(tag, sizeof tag, &r), 1);
    EXPECT_EQ(r.flag_image_subset, 0);
}

TEST_F(Build, StoredRecordOnTheProcessingDayMovesOnByOneDay) {
    Write();
    Geocod_Data_Struct stored = truth;
    stored.image_start_day = 43999;  // the processing day of tag 305, counted from 0
    stored.st1_efemerid = fVector{};
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, stored), 1);
    Geocod_Data_Struct r;
    ASSERT_EQ(COrthogen().Get_Geocod_Data_Struct(path.c_str(), 0, &r), 1);
    EXPECT_EQ(r.image_start_day, 44000);
    EXPECT_NEAR(r.st1_efemerid.x, truth.st1_efemerid.x, 1e-6);  // ephemeris taken again
    // Another day: the record stays as stored.
    stored.image_start_day = 44000;
    ASSERT_EQ(COrthogen().SetGeocodDataTag(path.c_str(), 0, stored), 1);
    ASSERT_EQ(COrthogen().Get_Geocod_Data_Struct(path.c_str(), 0, &r), 1);
    EXPECT_EQ(r.st1_efemerid.x, 0);
}

TEST_F(Build, InMemoryRasterGivesTheSameRecord) {
    Write();
    Geocod_Data_Struct fromFile, fromMap;
    ASSERT_EQ(COrthogen().Get_Geocod_Data_Struct(path.c_str(), 0, &fromFile), 1);
    CMemoryMapRDP map;
    for (int id : {0, 303, 305, 306, 307, 308}) {
        const int n = GetSizeTag(path.c_str(), 0, id);
        ASSERT_GT(n, 0) << id;
        std::vector<unsigned char> b(n);
        ASSERT_EQ(GetTag(path.c_str(), 0, id, n, b.data()), 1);
        map.SetTag(1, id, n, b.data());
    }
    COrthogen o;
    ASSERT_EQ(o.Get_Geocod_Data_Struct(nullptr, &map, 1, &fromMap), 1);
    EXPECT_EQ(std::memcmp(&fromFile, &fromMap, sizeof fromMap), 0);
    // Set stores tag 309 in that tag set; a read through the map finds it there.
    ASSERT_EQ(o.Set_Geocod_Data_Struct(nullptr, &map, 1, &fromMap), 1);
    unsigned char tag[kGeocodingTagSize];
    EXPECT_EQ(o.GetGeocodDataTag(nullptr, &map, 1, tag), 1);
    EXPECT_EQ(o.GetGeocodDataTag(nullptr, &map, 0, tag), 0);
    // A truncated orbit tag in memory is refused like one in a file.
    std::vector<unsigned char> t306(8 + 48 * points - 8, 0);
    const int32_t len = static_cast<int32_t>(t306.size());
    std::memcpy(t306.data(), &len, 4);
    map.SetTag(0, 306, len, t306.data());
    for (int id : {0, 303, 305, 307, 308}) {
        std::vector<unsigned char> b(GetSizeTag(path.c_str(), 0, id));
        GetTag(path.c_str(), 0, id, static_cast<int>(b.size()), b.data());
        map.SetTag(0, id, static_cast<int64_t>(b.size()), b.data());
    }
    EXPECT_EQ(o.Get_Geocod_Data_Struct(nullptr, &map, 0, &fromMap), 0);
}
