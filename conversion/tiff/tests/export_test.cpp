// Internal rasters exported to TIFF, read back by libtiff, GDAL and the import (round trip).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>

#include "GeoReferenceData.h"
#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "gdal_reference.h"

namespace {

// The layout is the stored one: two 4-byte integers and eight doubles make 8 + 64 = 72 bytes, the
// size handed to SetTag and GetTag, so members cannot be added or reordered freely. The values are
// pairs with the northing or latitude first, for the upper left, upper right, lower left and lower
// right corner.
struct Corners {
    int32_t length = 72, copy = 1;
    double v[8];
};

// A raster of the type with a pattern that differs in every byte.
void Fill(CMemoryMapRDP& m, int type, int w, int h) {
    // A failed ASSERT inside a helper ends the helper alone; the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(m.bCreateDataOfType(w, h, type, 6));
    const int pb = GetRDPTypeSize(type);
    for (int r = 0; r < h; ++r) {
        auto* row = static_cast<uint8_t*>(m.pGetRow(r));
        // Row, byte position and type all enter the value, so shifted pixels, exchanged rows or
        // swapped bytes show in a later memcmp. For type 1, byte 3 of row 2 is 62 + 21 + 1 = 84;
        // larger sums keep their low 8 bits.
        for (int i = 0; i < w * pb; ++i) row[i] = static_cast<uint8_t>(r * 31 + i * 7 + type);
        // Floating types get finite values.
        if (type == 7 || type == 9)
            for (int i = 0; i < w * pb / 4; ++i) { float f = r * 1000.0f + i * 0.5f; std::memcpy(row + 4 * i, &f, 4); }
        // The count comes from the bytes of the row, not from its pixels, so both parts of a
        // complex pixel (type 10) are filled. Value 3 of row 2 is 2000 - 0.75 = 1999.25.
        if (type == 8 || type == 10)
            for (int i = 0; i < w * pb / 8; ++i) { double f = r * 1000.0 - i * 0.25; std::memcpy(row + 8 * i, &f, 8); }
    }
}

// UTM zone 33 north on WGS 84, 10 m pixels, corners at the corner pixels' centres.
void Georeference(CMemoryMapRDP& m, const char* projection, int zone, int hemisphere, double step) {
    const double W = m.iGetW(), H = m.iGetH(), x = 500000, y = 4000000;
    // Between the centres of the first and last of W pixels lie W - 1 steps. With 13 x 7 pixels of
    // 10 m the right corners get x = 500120 and the lower ones y = 3999940.
    Corners c{72, 1, {y, x, y, x + (W - 1) * step, y - (H - 1) * step, x, y - (H - 1) * step, x + (W - 1) * step}};
    m.SetTag(0, 302, 72, &c);
    // The braces zero the whole struct, so parameters not set below are stored as 0.
    ProjectionParamTag p{};
    p.size = 170;
    p.version = 1;
    std::strcpy(p.name, projection);
    p.iparam1 = hemisphere;
    p.iparam2 = zone;
    m.SetTag(0, 1000, 170, &p);
    DatumParamTag d{};
    d.size = 136;
    d.version = 1;
    std::strcpy(d.datumName, "WGS 84");
    m.SetTag(0, 1001, 136, &d);
}

std::string WriteRdp(const TempDir& dir, CMemoryMapRDP& m, const std::string& name) {
    const std::string path = dir.File(name);
    // EXPECT, because the fatal ASSERT macros need a function that returns void. The path is
    // returned even when writing failed.
    EXPECT_EQ(0, m.iWriteRDP(path.c_str(), 0, 0, 1, 1, nullptr, nullptr));
    return path;
}

uint16_t TiffField16(const std::string& path, uint32_t tag) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    // Stays 0 if the file does not open or lacks the tag, since TIFFGetField supplies no defaults.
    // The tag must be a 16-bit one, as libtiff writes through this pointer.
    uint16_t v = 0;
    if (t) {
        TIFFGetField(t, tag, &v);
        TIFFClose(t);
    }
    return v;
}

}  // namespace

class ExportTypes : public ::testing::TestWithParam<int> {};

TEST_P(ExportTypes, PixelsComeBackThroughTheImport) {
    const int type = GetParam();
    TempDir dir;
    CMemoryMapRDP src;
    Fill(src, type, 13, 7);
    Georeference(src, "UTM", 33, 1, 10.0);
    const std::string rdp = WriteRdp(dir, src, "src.rdp"), tif = dir.File("out.tif");
    // The two directions report success differently: the export returns 0, the import further down
    // returns 1.
    ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr));
    // Indexed by the raster type; entry 0 is a filler, as the types start at 1. In TIFF, 1 is
    // unsigned, 2 signed, 3 floating point, 5 complex integer and 6 complex floating point.
    static const uint16_t kFormat[17] = {0, 1, 2, 1, 2, 1, 2, 3, 3, 6, 6, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(kFormat[type], TiffField16(tif, TIFFTAG_SAMPLEFORMAT));
    // A complex pixel is one sample, so its bits cover the real and the imaginary part together.
    EXPECT_EQ(GetRDPTypeSize(type) * 8, TiffField16(tif, TIFFTAG_BITSPERSAMPLE));
    const std::string back = dir.File("back.rdp");
    ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), back.c_str(), nullptr, nullptr, false, 0));
    CMemoryMapRDP m;
    ASSERT_EQ(0, m.iRDPOpenAndLoad(back.c_str()));
    // TIFF has signed complex integers only: the bytes stay, the type becomes signed.
    const int expected = type == 11 || type == 13 || type == 15 ? type + 1 : type;
    ASSERT_EQ(expected, m.iGetType());
    ASSERT_EQ(13, m.iGetW());
    ASSERT_EQ(7, m.iGetH());
    for (int r = 0; r < 7; ++r)
        ASSERT_EQ(0, std::memcmp(src.pGetRow(r), m.pGetRow(r), 13 * GetRDPTypeSize(type))) << r;
    // Pixels must match to the byte, but the corners travel as GeoTIFF tags and are calculated
    // anew, hence a tolerance for them.
    Corners a{}, b{};
    ASSERT_TRUE(src.GetTag(0, 302, 72, &a));
    ASSERT_TRUE(m.GetTag(0, 302, 72, &b));
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(a.v[i], b.v[i], 1e-6) << i;
    // GDAL reads the types it knows the same way.
    if (!GdalAvailable() || type == 11 || type == 12 || type == 13 || type == 15) return;
    const GdalReference g = GdalOpen(tif);
    ASSERT_TRUE(g.opened);
    const auto px = g.Read(tif, 1, 0, 0, 13, 7);
    ASSERT_EQ(size_t(13) * 7 * GetRDPTypeSize(type), px.size());
    for (int r = 0; r < 7; ++r)
        ASSERT_EQ(0, std::memcmp(px.data() + r * 13 * GetRDPTypeSize(type), src.pGetRow(r), 13 * GetRDPTypeSize(type)));
    EXPECT_EQ(32633, g.epsg);
    ASSERT_TRUE(g.hasGeoTransform);
    // GDAL's origin is the outer corner of the first pixel, half a pixel of 5 m west and north of
    // the centre stored in the corner tag. The row step is negative because y falls from row to
    // row.
    EXPECT_NEAR(500000 - 5.0, g.gt[0], 1e-6);
    EXPECT_NEAR(10.0, g.gt[1], 1e-9);
    EXPECT_NEAR(4000000 + 5.0, g.gt[3], 1e-6);
    EXPECT_NEAR(-10.0, g.gt[5], 1e-9);
}

// Range leaves out its end, so types 1 to 16 run.
INSTANTIATE_TEST_SUITE_P(AllTypes, ExportTypes, ::testing::Range(1, 17));

TEST(TiffExport, GeographicKeysRpcAndPalette) {
    TempDir dir;
    CMemoryMapRDP src;
    Fill(src, 1, 20, 10);
    Georeference(src, "Geographic", 0, 0, 0.001);
    RFMTag rfm;
    rfm.data.RFM_flag = 1;
    rfm.data.line_offset = 5;
    rfm.data.lat_scale = 0.25;
    rfm.data.pixNum[3] = 1.5;
    src.SetTag(0, 310, 752, &rfm);
    // 8 bytes of header and 256 entries of 4 bytes make the 1032 bytes of the tag.
    struct {
        int32_t length = 1032, copy = 1;
        uint8_t rgbx[256][4];
    } pal;
    for (int i = 0; i < 256; ++i) {
        pal.rgbx[i][0] = static_cast<uint8_t>(i);
        pal.rgbx[i][1] = static_cast<uint8_t>(255 - i);
        pal.rgbx[i][2] = 7;
        // A TIFF colour map holds red, green and blue only. The fourth byte has to be 0 here for
        // the memcmp of the whole table to match after the import.
        pal.rgbx[i][3] = 0;
    }
    src.SetTag(0, 201, 1032, &pal);
    const std::string rdp = WriteRdp(dir, src, "geo.rdp"), tif = dir.File("geo.tif");
    ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr));
    EXPECT_EQ(PHOTOMETRIC_PALETTE, TiffField16(tif, TIFFTAG_PHOTOMETRIC));
    TiffDescription d;
    ASSERT_EQ(0, d.ReadDirectories(tif.c_str()));
    d.ReadDirectory(0);
    // Model type 2 is geographic and raster type 1 means that a pixel is an area. The rest are the
    // WGS 84 system (4326), metres (9001) and degrees (9102).
    EXPECT_EQ(2, d.ShortKey(1024));
    EXPECT_EQ(1, d.ShortKey(1025));
    EXPECT_EQ(4326, d.ShortKey(2048));
    EXPECT_EQ(9001, d.ShortKey(2052));
    EXPECT_EQ(9102, d.ShortKey(2054));
    // The RPC tag is a flat list of 12 scalars and 4 x 20 coefficients. The line offset is third,
    // after the two error values.
    ASSERT_EQ(92u, d.m_RPC.size());
    EXPECT_EQ(5.0, d.m_RPC[2]);
    // The import keeps the palette and the model.
    const std::string back = dir.File("back.rdp");
    ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), back.c_str(), nullptr, nullptr, false, 0));
    CMemoryMapRDP m;
    ASSERT_EQ(0, m.iRDPOpenAndLoad(back.c_str()));
    decltype(pal) got{};
    ASSERT_TRUE(m.GetTag(0, 201, 1032, &got));
    EXPECT_EQ(0, std::memcmp(pal.rgbx, got.rgbx, sizeof pal.rgbx));
    RFMTag r2;
    ASSERT_TRUE(m.GetTag(0, 310, 752, &r2));
    EXPECT_EQ(1.5, r2.data.pixNum[3]);
    EXPECT_EQ(0.25, r2.data.lat_scale);
    ProjectionParamTag p{};
    ASSERT_TRUE(m.GetTag(0, 1000, 170, &p));
    EXPECT_STREQ("Geographic", p.name);
    if (!GdalAvailable()) return;
    const GdalReference g = GdalOpen(tif);
    EXPECT_TRUE(g.geographic);
    EXPECT_EQ(4326, g.epsg);
    ASSERT_EQ(256u, g.colours.size());
    EXPECT_EQ(255, g.colours[255][0]);
    EXPECT_EQ(255, g.colours[0][1]);
    EXPECT_EQ("5", g.rpc.at("LINE_OFF"));
}

// A window of a larger frame: the tie point lies where the window starts in the frame, also
// past 65535 pixels.
TEST(TiffExport, WindowOffsetsKeepTheirFullValue) {
    TempDir dir;
    CMemoryMapRDP src;
    Fill(src, 3, 10, 10);
    Georeference(src, "UTM", 33, 1, 2.0);
    // The corners describe the frame of 100000 x 4000 pixels.
    Corners c{72, 1, {4000000, 500000, 4000000, 500000 + 99999 * 2.0, 4000000 - 3999 * 2.0, 500000,
                      4000000 - 3999 * 2.0, 500000 + 99999 * 2.0}};
    // Replaces the corners that Georeference derived from the 10 x 10 window.
    src.SetTag(0, 302, 72, &c);
    // After length and copy come the size of the frame and the column and row where the window
    // starts.
    const int32_t frame[6] = {24, 1, 100000, 4000, 70000, 800};
    src.SetTag(0, 303, 24, frame);
    struct {
        int32_t length = 56, copy = 1;
        // A 2 x 2 identity followed by the shift from frame to window: frame pixel (70000, 800)
        // becomes (0, 0). It has to agree with the start given in tag 303.
        double m[6] = {1, 0, 0, 1, -70000, -800};
    } shift;
    src.SetTag(0, 308, 56, &shift);
    const std::string rdp = WriteRdp(dir, src, "win.rdp"), tif = dir.File("win.tif");
    ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr));
    TiffDescription d;
    ASSERT_EQ(0, d.ReadDirectories(tif.c_str()));
    d.ReadDirectory(0);
    ASSERT_EQ(6u, d.m_TiePoints.size());
    // The tie point belongs to the outer corner of the window's first pixel, so half a pixel is
    // taken off: 500000 + 69999.5 * 2 = 639999. A start cut to 16 bits would be 4464 instead of
    // 70000 and land far to the west.
    EXPECT_NEAR(500000 + (70000 - 0.5) * 2.0, d.m_TiePoints[3], 1e-6);
    EXPECT_NEAR(4000000 - (800 - 0.5) * 2.0, d.m_TiePoints[4], 1e-6);
    EXPECT_NEAR(2.0, d.m_PixelScale[0], 1e-12);
}

TEST(TiffExport, GeocodedRasterGetsAModelTransformation) {
    TempDir dir;
    CMemoryMapRDP src;
    Fill(src, 1, 30, 20);
    Georeference(src, "UTM", 33, 1, 10.0);
    // The geocoding data is default-constructed; tag 309 being there is what sets this raster
    // apart from the plain UTM ones.
    unsigned char tag309[984];
    GeocodingTagToBytes(Geocod_Data_Struct{}, tag309);
    src.SetTag(0, 309, 984, tag309);
    const std::string rdp = WriteRdp(dir, src, "g.rdp"), tif = dir.File("g.tif");
    ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr));
    TiffDescription d;
    ASSERT_EQ(0, d.ReadDirectories(tif.c_str()));
    d.ReadDirectory(0);
    // Pixel scale (33550) and transformation matrix (34264) are alternative ways to place a
    // raster, so the first must be absent when the second is written.
    EXPECT_FALSE(d.Seen(33550));
    EXPECT_TRUE(d.Seen(34264));
    ASSERT_TRUE(d.ReadGeoTags(nullptr, nullptr));
    ASSERT_TRUE(d.Ready(kBlock302));
    Corners a{};
    ASSERT_TRUE(src.GetTag(0, 302, 72, &a));
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(a.v[i], d.m_Corners.v[i], 1e-6) << i;
    if (!GdalAvailable()) return;
    const GdalReference g = GdalOpen(tif);
    ASSERT_TRUE(g.hasGeoTransform);
    EXPECT_NEAR(500000 - 5.0, g.gt[0], 1e-6);
    EXPECT_NEAR(4000000 + 5.0, g.gt[3], 1e-6);
}

TEST(TiffExport, FailuresAreReported) {
    TempDir dir;
    // The codes tell the two ends apart: 1 for an input that cannot be read, 2 for an output that
    // cannot be created.
    EXPECT_EQ(1, TIFFImpExp_new::iRDP2TIFF(dir.File("x.tif").c_str(), dir.File("missing.rdp").c_str(), nullptr));
    CMemoryMapRDP src;
    Fill(src, 1, 4, 4);
    const std::string rdp = WriteRdp(dir, src, "plain.rdp");
    EXPECT_EQ(2, TIFFImpExp_new::iRDP2TIFF(dir.File("no/such/folder/x.tif").c_str(), rdp.c_str(), nullptr));
    // Without georeference: baseline tags and pixels only.
    const std::string tif = dir.File("plain.tif");
    ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr));
    TiffDescription d;
    ASSERT_EQ(0, d.ReadDirectories(tif.c_str()));
    d.ReadDirectory(0);
    EXPECT_FALSE(d.Seen(33922));
    EXPECT_FALSE(d.Seen(34735));
}

// The voids of an elevation raster (signed 16-bit, -32768) carry GDAL's no-data tag, so that GDAL
// reads them as no data and not as heights; other pixel types have no no-data value.
TEST(TiffExport, ElevationVoidsAreNoDataForGdal) {
    if (!GdalAvailable()) GTEST_SKIP() << "GDAL is not available to this build";
    TempDir dir;
    for (const int type : {int(RDP_SINT16), int(RDP_UINT16), 7}) {
        SCOPED_TRACE(type);
        CMemoryMapRDP m;
        Fill(m, type, 6, 4);
        // Set after Fill, which would overwrite it. The unsigned and the floating raster are the
        // counter-check that the tag depends on the type.
        if (type == RDP_SINT16) static_cast<int16_t*>(m.pGetRow(1))[2] = -32768;
        Georeference(m, "UTM", 33, 1, 90);
        const std::string rdp = WriteRdp(dir, m, "dem.rdp"), tif = dir.File("dem.tif");
        ASSERT_EQ(0, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr));
        const GdalReference g = GdalOpen(tif);
        ASSERT_TRUE(g.opened);
        EXPECT_EQ(g.hasNoData, type == RDP_SINT16);
        if (type == RDP_SINT16) {
            EXPECT_EQ(g.noData, -32768);
        }
    }
}
