// TerraSAR-X annotation tags: the text tag, and the geometry tags of a level-1 annotation
// written by hand with the element paths of the format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "GeocodData.h"
#include "ImageFrame.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "TempDir.h"
#include "TerraSarTags.h"
#include "raster_fixture.h"

namespace {

// Writes small TerraSAR-X annotations by hand, runs them through g_iSetTagXML onto a tiny raster
// and reads the stored tags back. Level1 holds the values a test may vary, Xml turns them into the
// annotation text, and Files owns the temporary folder, the raster and the reading helpers. Each
// test changes a field or two of a default Level1, so its expectations follow from the defaults
// plus that change. Lengths and speeds go in as metres and m/s, while the geometry tag is checked
// in kilometres and km/s.
struct Level1 {
    std::string variant = "SEC";
    std::string projection = "SLANTRANGE";
    std::string look = "RIGHT";
    int vectors = 8;
    double velocity[3] = {1000, -2000, 7000};  // m/s of every vector but the last
    std::string start = "2020-03-04T10:00:26.000000Z";
    double columnSpacing = 1.5;  // m, or range time s for SSC
    double rowSpacing = 2.5;     // m, or azimuth time s for SSC
};

// Prints 17 significant digits, enough to read back the same double. std::to_string stops at six
// decimals and would turn the column spacing 1e-8 of the SSC test into 0.000000.
std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

std::string Xml(const Level1& p) {
    std::string s = "<?xml version=\"1.0\"?>\n<level1Product>\n<productInfo>\n";
    s += "<productVariantInfo><productVariant>" + p.variant + "</productVariant><projection>" +
         p.projection + "</projection></productVariantInfo>\n";
    s += "<acquisitionInfo><lookDirection>" + p.look + "</lookDirection></acquisitionInfo>\n";
    s += "<imageDataInfo><imageRaster><numberOfColumns>400</numberOfColumns><numberOfRows>300</"
         "numberOfRows>"
         "<columnSpacing>" +
         Num(p.columnSpacing) + "</columnSpacing><rowSpacing>" + std::to_string(p.rowSpacing) +
         "</rowSpacing></imageRaster></imageDataInfo>\n";
    s += "<sceneInfo><start><timeUTC>" + p.start +
         "</timeUTC></start><stop><timeUTC>2020-03-04T10:00:34.500000Z"
         "</timeUTC></stop><rangeTime><firstPixel>0.004</firstPixel></rangeTime>"
         "<sceneAverageHeight>250</sceneAverageHeight>";
    // Latitude and longitude pairs in file order. Tag 302 is expected to hold them flat, so c[0]
    // is the first latitude, 50.1, and c[7] the last longitude, 10.8.
    const double corners[4][2] = {{50.1, 10.1}, {50.2, 10.9}, {49.6, 10.0}, {49.7, 10.8}};
    for (const auto& c : corners)
        s += "<sceneCornerCoord><lat>" + std::to_string(c[0]) + "</lat><lon>" +
             std::to_string(c[1]) + "</lon></sceneCornerCoord>";
    s += "</sceneInfo>\n</productInfo>\n<platform><orbit><orbitHeader><numStateVectors>" +
         std::to_string(p.vectors) +
         "</numStateVectors><firstStateTime><firstStateTimeUTC>2020-03-04T10:00:00.000000"
         "</firstStateTimeUTC></firstStateTime><stateVectorTimeSpacing>10</"
         "stateVectorTimeSpacing></orbitHeader>\n";
    // Vector i lies 10 * i seconds after 10:00:00 and has posX 4000 + i km, so a position read
    // back from a tag tells which vector it came from. With vectors = 0 the loop adds nothing and
    // the header says 0.
    for (int i = 0; i < p.vectors; ++i) {
        // The last vector stands still, so a mean speed over all vectors differs from the speed of
        // any single one.
        const bool last = i == p.vectors - 1;
        char t[32];
        // Seconds carry into minutes: i = 7 gives 70 s and prints 10:01:10.
        std::snprintf(t, sizeof t, "10:%02d:%02d", (i * 10) / 60, (i * 10) % 60);
        s += "<stateVec><timeUTC>2020-03-04T" + std::string(t) + ".000000</timeUTC><posX>" +
             std::to_string(4000000 + 1000 * i) + "</posX><posY>" + std::to_string(700000 + i) +
             "</posY><posZ>" + std::to_string(5000000 - i) + "</posZ><velX>" +
             std::to_string(last ? 0.0 : p.velocity[0]) + "</velX><velY>" +
             std::to_string(last ? 0.0 : p.velocity[1]) + "</velY><velZ>" +
             std::to_string(last ? 0.0 : p.velocity[2]) + "</velZ></stateVec>\n";
    }
    s += "</orbit></platform>\n<instrument><settings><RSF>1.6e8</RSF><settingRecord><PRF>3800</"
         "PRF></settingRecord>"
         "</settings><radarParameters><centerFrequency>9.65e9</centerFrequency></radarParameters></"
         "instrument>\n";
    s += "<productSpecific><projectedImageInfo><slantToGroundRangeProjection><validityRangeMin>0."
         "0039"
         "</validityRangeMin><validityRangeMax>0.0041</validityRangeMax><referencePoint>0.004</"
         "referencePoint>";
    const double c[6] = {0, 1.0e8, 0, 0, 0, 0};
    for (double v : c) s += "<coefficient>" + std::to_string(v) + "</coefficient>";
    s += "</slantToGroundRangeProjection></projectedImageInfo></productSpecific>\n</"
         "level1Product>\n";
    return s;
}

struct Files {
    // Must stay declared before raster, whose initialiser calls dir.File: members are initialised
    // in the order of declaration.
    TempDir dir;
    std::string raster = dir.File("t.rdp");
    // The raster is made with 4 and 3 as its size while the annotation says 400 columns and 300
    // rows, so a test that reads 400 and 300 proves they came from the annotation.
    Files() {
        EXPECT_TRUE(rasterfix::Make<uint8_t>(raster, 4, 3, 1, [](int, int) { return uint8_t(1); }));
    }
    std::string Annotation(const Level1& p) { return dir.Write("a.xml", Xml(p)); }
    bool Has(int id) const { return GetSizeTag(raster.c_str(), 0, id) > 0; }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A wrong size
    // is recorded and the test goes on with whatever GetTag filled in.
    GeocodingTag Geocoding() const {
        GeocodingTag t;
        EXPECT_EQ(GetSizeTag(raster.c_str(), 0, 309), 984);
        GetTag(raster.c_str(), 0, 309, sizeof t, &t);
        return t;
    }
};

// The record is four bytes followed by the text without a closing zero, hence size + 4. With the
// last argument 0 no geometry tag (309) and no corner tag (302) appears, though the annotation
// contains both.
TEST(TerraSarText, IsStoredWholeBehindItsLength) {
    Files f;
    const std::string xml = f.Annotation(Level1{});
    EXPECT_EQ(g_iSetTagXML(xml.c_str(), f.raster.c_str(), kTagTerraSarMainXml, 0), 0);
    const std::string text = Xml(Level1{});
    const int size = GetSizeTag(f.raster.c_str(), 0, kTagTerraSarMainXml);
    // Fatal on purpose: the buffer below is sized from this value, and a negative size would
    // become a huge allocation.
    ASSERT_EQ(size, static_cast<int>(text.size()) + 4);
    std::vector<char> rec(static_cast<size_t>(size));
    ASSERT_NE(GetTag(f.raster.c_str(), 0, kTagTerraSarMainXml, size, rec.data()), 0);
    EXPECT_EQ(std::string(rec.data() + 4, text.size()), text);
    EXPECT_FALSE(f.Has(309));
    EXPECT_FALSE(f.Has(302));
}

// A missing file is answered with 1 and an empty one with 2. Neither may leave a tag behind, not
// even one without text.
TEST(TerraSarText, MissingAndEmptyFilesWriteNothing) {
    Files f;
    EXPECT_EQ(
        g_iSetTagXML(f.dir.File("none.xml").c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1),
        1);
    EXPECT_EQ(
        g_iSetTagXML(f.dir.Write("e.xml", "").c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1),
        2);
    EXPECT_FALSE(f.Has(kTagTerraSarGeorefXml));
}

TEST(TerraSarGeometry, SlantRangeProductGivesEveryTag) {
    Files f;
    ASSERT_EQ(
        g_iSetTagXML(f.Annotation(Level1{}).c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1),
        0);
    GeoCoordTag corners;
    ASSERT_NE(GetTag(f.raster.c_str(), 0, 302, sizeof corners, &corners), 0);
    EXPECT_DOUBLE_EQ(corners.c[0], 50.1);
    EXPECT_DOUBLE_EQ(corners.c[7], 10.8);
    const Geocod_Data_Struct g = f.Geocoding().data;
    // Columns run in range: the column spacing is the pixel spacing, the row spacing the line's.
    EXPECT_DOUBLE_EQ(g.range_pixel_spacing, 1.5 / 1000);
    EXPECT_DOUBLE_EQ(g.range_line_spacing, 2.5 / 1000);
    EXPECT_EQ(g.num_samples, 400);
    EXPECT_EQ(g.num_lines, 300);
    EXPECT_EQ(g.sensor_look_side, -1);
    // Speed of light over centre frequency, about 0.0311 m. Unlike the distances in this tag, the
    // wavelength is in metres.
    EXPECT_NEAR(g.wave_length, 2.997928e8 / 9.65e9, 1e-12);
    // The first pixel's range time is two-way, so it is multiplied by half the speed of light in
    // km/s: 0.004 * 149896.4 = 599.5856 km.
    EXPECT_NEAR(g.near_slant_range, 0.004 * 149896.4, 1e-9);
    // Seconds of the day: 10 * 3600 + 26. The duration is the stop time 34.5 s less the start 26
    // s, so 8.5.
    EXPECT_DOUBLE_EQ(g.image_start_sec, 36026);
    EXPECT_NEAR(g.image_duration, 8.5, 1e-9);
    EXPECT_EQ(g.flag_gnd_projection, 0);
    // 2020-03-04 is day 43893 when 1 January 1900 is day 1.
    EXPECT_EQ(g.image_start_day, 43893);
    EXPECT_EQ(g.orbit_start_day, 43893);
    // The last column counted from 0, so 400 columns end at 399.
    EXPECT_EQ(g.subset_range_end, 399);
    EXPECT_NEAR(g.target_height, 0.25, 1e-12);
    // Nearest vector to 10:00:26 is the one at 10:00:30 (index 3).
    EXPECT_NEAR(g.st1_efemerid.x, 4003.0, 1e-9);
    // Seconds counted from day 1, which is why one day is taken off. At this size neighbouring
    // doubles lie about 5e-7 apart, so the tolerance of 1e-6 is close to the finest that can be
    // asked.
    EXPECT_NEAR(g.st1_efemerid.time, (43893 - 1) * 86400.0 + 36030, 1e-6);
    // Only the first slot takes the nearest vector. Slot 2 still holds vector 1 (4001 km) and slot
    // 6 vector 5 (4005 km).
    EXPECT_NEAR(g.st2_efemerid.x, 4001.0, 1e-9);  // vectors 1..5 keep their places
    EXPECT_NEAR(g.st6_efemerid.x, 4005.0, 1e-9);
    EXPECT_NEAR(g.st2_efemerid.vz, 7.0, 1e-12);
    int32_t window[6];
    ASSERT_NE(GetTag(f.raster.c_str(), 0, 303, sizeof window, window), 0);
    EXPECT_EQ(window[2], 400);
    EXPECT_EQ(window[3], 300);
    TransformTagRecord t;
    ASSERT_NE(GetTag(f.raster.c_str(), 0, 308, sizeof t, &t), 0);
    EXPECT_EQ(t.m.a11, 1);
    EXPECT_EQ(t.m.b1, 0);
    unsigned char common[284];
    ASSERT_EQ(GetSizeTag(f.raster.c_str(), 0, 305), 284);
    GetTag(f.raster.c_str(), 0, 305, sizeof common, common);
    int32_t n;
    double prf, rsf;
    // Fields are copied out by byte offset with memcpy, since a double at offset 52 is not aligned
    // for a direct read.
    std::memcpy(&n, common + 200, 4);
    std::memcpy(&prf, common + 176, 8);
    std::memcpy(&rsf, common + 52, 8);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(prf, 3800);
    EXPECT_EQ(rsf, 1.6e8);
}

// 10:00:25 is 5 s from both index 2 (10:00:20) and index 3 (10:00:30). The expected 4002 km is
// index 2.
TEST(TerraSarGeometry, TieOfTheNearestVectorTakesTheLowerIndex) {
    Files f;
    Level1 p;
    p.start = "2020-03-04T10:00:25.000000Z";
    g_iSetTagXML(f.Annotation(p).c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1);
    EXPECT_NEAR(f.Geocoding().data.st1_efemerid.x, 4002.0, 1e-9);
}

// The variant is given in lower case, so its comparison must ignore case. The moving vectors have
// speed sqrt(54e6), about 7348.47 m/s, and the mean over eight is about 6429.91 m/s; times 2e-4 s
// that makes a line spacing of about 0.001286 km.
TEST(TerraSarGeometry, SscSpacingsAreTimesAndUseTheMeanSpeedOfAllVectors) {
    Files f;
    Level1 p;
    p.variant = "ssc";
    p.columnSpacing = 1e-8;
    p.rowSpacing = 2e-4;
    g_iSetTagXML(f.Annotation(p).c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1);
    const Geocod_Data_Struct g = f.Geocoding().data;
    const double speed = std::sqrt(1000.0 * 1000 + 2000.0 * 2000 + 7000.0 * 7000);
    EXPECT_NEAR(g.range_pixel_spacing, 1e-8 * 149896.4, 1e-12);
    // Seven of the eight vectors move, the last stands still.
    EXPECT_NEAR(g.range_line_spacing, 2e-4 * speed * 7 / 8 / 1000, 1e-12);
}

// The annotation text and the corners are stored, but none of the tags that describe radar
// geometry.
TEST(TerraSarGeometry, MapProjectionKeepsTheCornersOnly) {
    Files f;
    Level1 p;
    p.projection = "MAP";
    g_iSetTagXML(f.Annotation(p).c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1);
    EXPECT_TRUE(f.Has(kTagTerraSarGeorefXml));
    EXPECT_TRUE(f.Has(302));
    for (int id : {309, 308, 303, 305}) EXPECT_FALSE(f.Has(id)) << id;
}

// The call still reports success and keeps the text. Unlike the map case, the corners are left out
// too.
TEST(TerraSarGeometry, NoStateVectorsGivesNoGeometry) {
    Files f;
    Level1 p;
    p.vectors = 0;
    EXPECT_EQ(g_iSetTagXML(f.Annotation(p).c_str(), f.raster.c_str(), kTagTerraSarGeorefXml, 1), 0);
    EXPECT_TRUE(f.Has(kTagTerraSarGeorefXml));
    for (int id : {302, 309, 308, 303, 305}) EXPECT_FALSE(f.Has(id)) << id;
}

}  // namespace
