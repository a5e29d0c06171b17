// Raster matrices from tags, elevation coverage, the corner conversion, typed pixel stores
// and the output tags.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "GeoTransform.h"
#include "MemoryMapRDP.h"
#include "image_scene.h"

namespace {

struct Frame : Scene {
    // The layer is closed before returning, so that the caller can open the file or write tags to
    // it by path.
    std::string MakeRaster(const char* name, int w, int h) {
        const std::string p = dir.File(name);
        CFileLayer l(nullptr);
        EXPECT_NE(l.Create(p.c_str(), w, h, 7, 273, 0), 0);
        l.Close();
        return p;
    }
    static void WriteProjection(const std::string& path, const char* name, int zone = 0) {
        ProjectionParamTag p{};
        p.size = 170;
        p.version = 1;
        // The struct starts zeroed, so the bytes after a short name stay zero; at most 49
        // characters are copied.
        std::strncpy(p.name, name, 49);
        p.scale = 1;
        p.iparam1 = 1;
        p.iparam2 = zone;
        ASSERT_EQ(SetTag(path.c_str(), 0, kProjectionParamTagId, 170, &p), 1);
    }
};

}  // namespace

TEST_F(Frame, TransformMatrixFailureCodes) {
    // The sevens are a marker: they show further down that a failing call leaves the matrix as it
    // was.
    TransformMatrix m{7, 7, 7, 7, 7, 7};
    CFileLayer closed(nullptr);
    EXPECT_EQ(model.getTransformMatrix(closed, nullptr, 0, m, nullptr), 1);

    const std::string p = MakeRaster("a.rdp", 11, 21);
    CFileLayer l(nullptr);
    ASSERT_NE(l.Open(p.c_str(), 272, 0, 0x80000000), 0);
    // The layer stays open while tags are added by path, and each call must see those written
    // since the last. The code names the first thing lacking: 2 for corners, 3 for a projection
    // that is absent or not geographic, 6 for the frame size.
    EXPECT_EQ(model.getTransformMatrix(l, nullptr, 0, m, nullptr), 2);
    WriteCorners(p, 46, 10, 45, 11);
    EXPECT_EQ(model.getTransformMatrix(l, nullptr, 0, m, nullptr), 3);  // no tag 1000
    WriteProjection(p, "Transverse Mercator");
    EXPECT_EQ(model.getTransformMatrix(l, nullptr, 0, m, nullptr), 3);
    WriteProjection(p, "Geographic");
    EXPECT_EQ(model.getTransformMatrix(l, nullptr, 0, m, nullptr), 6);
    EXPECT_EQ(m.a11, 7);  // untouched on failure
    WriteFrameSize(p, 11, 21);
    ASSERT_EQ(model.getTransformMatrix(l, nullptr, 0, m, nullptr), 0);
    // North-west corner to pixel (0, 0), south-east to (10, 20).
    const double lon[2] = {10 * kDegreeFactor, 11 * kDegreeFactor};
    const double lat[2] = {46 * kDegreeFactor, 45 * kDegreeFactor};
    // The matrix takes longitude and latitude in radians to column and row. Corners are pixel
    // centres, so one degree spans 10 steps across 11 columns and 20 across 21 rows.
    EXPECT_NEAR(m.a11 * lon[0] + m.a12 * lat[0] + m.b1, 0, 1e-9);
    EXPECT_NEAR(m.a21 * lon[0] + m.a22 * lat[0] + m.b2, 0, 1e-9);
    EXPECT_NEAR(m.a11 * lon[1] + m.a12 * lat[1] + m.b1, 10, 1e-9);
    EXPECT_NEAR(m.a21 * lon[1] + m.a22 * lat[1] + m.b2, 20, 1e-9);

    // Tag 308 follows the corner matrix.
    TransformTagRecord t308;
    // Applied after the corner matrix, this takes pixel (10, 20) to (0.5 * 10 - 1, 0.5 * 20 - 2) =
    // (4, 8).
    t308.m = TransformMatrix{0.5, 0, 0, 0.5, -1, -2};
    ASSERT_EQ(SetTag(p.c_str(), 0, kTransformTagId, 56, &t308), 1);
    ASSERT_EQ(model.getTransformMatrix(l, nullptr, 0, m, nullptr), 0);
    EXPECT_NEAR(m.a11 * lon[1] + m.a12 * lat[1] + m.b1, 4, 1e-9);
    EXPECT_NEAR(m.a21 * lon[1] + m.a22 * lat[1] + m.b2, 8, 1e-9);
}

TEST_F(Frame, TransformMatrixOfMemoryRasters) {
    CMemoryMapRDP map;
    CFileLayer none(nullptr);
    TransformMatrix m{};
    // A map is used in place of the layer, which is never opened here. The codes 4, 5 and 7 stand
    // for the same gaps as 2, 3 and 6 with a file.
    EXPECT_EQ(model.getTransformMatrix(none, &map, 0, m, nullptr), 4);
    GeoCoordTag c;
    const double v[8] = {46, 10, 46, 11, 45, 10, 45, 11};
    std::memcpy(c.c, v, sizeof v);
    map.SetTag(0, kGeoCoordTagId, 72, &c);
    EXPECT_EQ(model.getTransformMatrix(none, &map, 0, m, nullptr), 5);
    ProjectionParamTag p{};
    p.size = 170;
    p.version = 1;
    std::strcpy(p.name, "Geographic");
    map.SetTag(0, kProjectionParamTagId, 170, &p);
    EXPECT_EQ(model.getTransformMatrix(none, &map, 0, m, nullptr), 7);
    // The integers are the record's length, a 1, the frame's width and height, and the raster's
    // place in the frame.
    const int32_t t303[6] = {24, 1, 11, 21, 0, 0};
    map.SetTag(0, kFrameSizeTagId, 24, t303);
    EXPECT_EQ(model.getTransformMatrix(none, &map, 0, m, nullptr), 0);
}

TEST_F(Frame, ElevationCoverage) {
    double n, w, s, e;
    FrameDegrees(&n, &w, &s, &e);
    // The elevation raster surrounds the frame (2), ends at its middle longitude (1) or lies
    // wholly north of it (0).
    struct Case {
        double n, w, s, e;
        int cover;
    } cases[] = {
        {n + 1, w - 1, s - 1, e + 1, 2},
        {n + 1, w - 1, s - 1, (w + e) / 2, 1},
        {n + 3, w + 2, n + 2, e + 3, 0},
    };
    for (const Case& c : cases) {
        const std::string p = MakeRaster("dem.rdp", 10, 10);
        WriteCorners(p, c.n, c.w, c.s, c.e);
        CFileLayer l(nullptr);
        ASSERT_NE(l.Open(p.c_str(), 272, 0, 0x80000000), 0);
        TransformMatrix m{1, 0, 0, 1, 0, 0};
        double box[4] = {-9, -9, -9, -9};
        // No tag 1000 and no tag 303: the file form still builds its matrix.
        EXPECT_EQ(model.dem_Tag(l, m, &corners, box), c.cover);
        if (c.cover == 0) {
            // Without overlap the box keeps its preset values, so a caller must look at the code
            // before using it.
            EXPECT_EQ(box[0], -9);
        }
        if (c.cover == 1) {
            // With partial cover the box is cut at the raster's own east edge, in radians.
            EXPECT_NEAR(box[1], c.e * kDegreeFactor, 1e-12);
        }
        // The next case creates dem.rdp anew, so this one must let go of the file first.
        l.Close();
    }
}

TEST_F(Frame, UtmCornersBecomeGeographic) {
    const std::string p = MakeRaster("utm.rdp", 10, 10);
    WriteProjection(p, "UTM", 32);
    GeoCoordTag c;
    // Zone 32 north: easting 500000 lies on 9 E.
    const double v[8] = {4982950, 500000, 4982950, 500000, 4982950, 500000, 4982950, 500000};
    // Values are northing then easting in metres. The central meridian of zone 32 is 32 * 6 - 183
    // = 9 degrees.
    std::memcpy(c.c, v, sizeof v);
    ASSERT_EQ(g_bDataFormatAccounting(p, nullptr, 0, &c), 1);
    EXPECT_NEAR(c.c[0], 45, 1e-3);
    EXPECT_NEAR(c.c[1], 9, 1e-6);
    WriteProjection(p, "Geographic");
    GeoCoordTag g = c;
    EXPECT_EQ(g_bDataFormatAccounting(p, nullptr, 0, &g), 1);
    // Corners that are already geographic must come through byte for byte, with no second
    // conversion.
    EXPECT_EQ(std::memcmp(&g, &c, sizeof g), 0);
}

TEST(PixelStore, ConversionByType) {
    struct Case {
        int type;
        double value;
        double expected;
    } cases[] = {
        {1, 300.7, 255},
        {2, -3.9, -3},
        {3, -5, 0},
        {4, 40000, 32767},
        {5, 1e12, 4294967295.0},
        {6, -7.5, -7},
        {7, 1.25, 1.25},
        {8, 1e300, 1e300},
        {4, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // Integer types cut toward zero (-3.9 gives -3) and clamp to their range (40000 gives 32767).
    // NaN becomes 0 explicitly, as converting it to an integer is undefined in C++.
    for (const Case& c : cases) {
        unsigned char row[64] = {};
        StorePixel(row, 2, c.type, c.value);
        double got = 0;
        pixtype::Visit(c.type, [&](auto k) { got = pixtype::Value<decltype(k)>(row, 2); });
        EXPECT_EQ(got, c.expected) << c.type << " " << c.value;
    }
    // Complex pixels are whole pixels: component size times two.
    unsigned char row[64] = {};
    // Each pixel is two 16-bit integers, so pixel 1 begins at byte 4 and fills parts[2] and
    // parts[3]; the zero in parts[0] shows that the index was not scaled by the component size
    // alone.
    StorePixel(row, 1, 14, 3.7, -4.2);
    int16_t parts[4];
    std::memcpy(parts, row, 8);
    EXPECT_EQ(parts[2], 3);
    EXPECT_EQ(parts[3], -4);
    EXPECT_EQ(parts[0], 0);
}

TEST(OutputTagRecords, WestEdgeBeyondTheDateLine) {
    ImgFilesStruct f;
    f.record.semimajor = 6378.137;
    f.record.semiminor = 6356.752314245;
    f.frame = ImgFrameStruct{10 * kDegreeFactor, 179.5 * kDegreeFactor, 0, 0,
                             kDegreeFactor / 10, kDegreeFactor / 10};
    // Eleven pixels span ten steps of 0.1 degree, so the east edge is 179.5 + 1 = 180.5, stored as
    // -179.5, and the south edge is 10 - 1 = 9.
    const OutputTags t = MakeOutputTags(f, 11, 11, nullptr, false);
    double c[8];
    std::memcpy(c, t.t302 + 8, sizeof c);
    EXPECT_NEAR(c[1], 179.5, 1e-9);
    EXPECT_NEAR(c[3], 180.5 - 360, 1e-9);
    EXPECT_NEAR(c[4], 9, 1e-9);
    // A west edge that itself lies past the date line is wrapped as well: 181 - 360 = -179.
    f.frame.left = 181 * kDegreeFactor;
    const OutputTags u = MakeOutputTags(f, 11, 11, nullptr, false);
    std::memcpy(c, u.t302 + 8, sizeof c);
    EXPECT_NEAR(c[1], -179, 1e-9);
}
