// A tile of GDAL's EHdr writer (header renamed .HDR, a GTOPO30 projection file beside it):
// our import against GDAL's reading of the same tile.
#include <gtest/gtest.h>

#ifdef DARUR_HAVE_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <filesystem>

#include "DemTags.h"
#include "FormatProtocol.h"
#include "GeoReferenceData.h"
#include "Gtopo30Plugin.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "tile_fixture.h"
#include "Needs.h"

namespace fs = std::filesystem;

namespace {

// Width and height differ, so swapped axes would show up in the comparison.
constexpr int kW = 40, kH = 30;
constexpr double kDim = 1.0 / 120;

// The slope differs by row and column, so shifted or transposed samples are noticed. Ordinary
// values run from -1031 to 1637 and cannot be mistaken for the void -9999. Sample (0, 0) is a
// void, (0, 1) is 71.
int16_t Pattern(int r, int c) {
    return (r * 7 + c) % 11 == 0 ? int16_t(-9999) : int16_t(r * 53 - c * 29 + 100);
}

// Data file and header from GDAL, renamed as a GTOPO30 tile names them.
std::string MakeTile(const TempDir& dir, const std::string& name) {
    GDALAllRegister();
    GDALDatasetH mem = GDALCreate(GDALGetDriverByName("MEM"), "", kW, kH, 1, GDT_Int16, nullptr);
    // GDAL's origin is the outer corner of the first pixel, here 20 west and 90 north, with a
    // negative row step. The import's corners are pixel centres, so the checks below add half a
    // step.
    double gt[6] = {-20, kDim, 0, 90, 0, -kDim};
    GDALSetGeoTransform(mem, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    char* wkt = nullptr;
    OSRExportToWkt(srs, &wkt);
    GDALSetProjection(mem, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    std::vector<int16_t> px(size_t(kW) * kH);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) px[size_t(r) * kW + size_t(c)] = Pattern(r, c);
    GDALRasterBandH band = GDALGetRasterBand(mem, 1);
    // Set before the copy so that the writer can carry the no-data value into its header.
    GDALSetRasterNoDataValue(band, -9999);
    // An EXPECT, because the fatal ASSERT form needs a function returning void and this one
    // returns the path.
    EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, kW, kH, px.data(), kW, kH, GDT_Int16, 0, 0),
              CE_None);
    const std::string bil = dir.File(name + ".bil");
    // Closing the copy flushes the data and header to disk; the renames below need both files
    // complete.
    GDALClose(GDALCreateCopy(GDALGetDriverByName("EHdr"), bil.c_str(), mem, 0, nullptr, nullptr,
                             nullptr));
    GDALClose(mem);
    fs::rename(bil, dir.File(name + ".DEM"));
    fs::rename(dir.File(name + ".hdr"), dir.File(name + ".HDR"));
    // GDAL's own projection file, if it wrote one, must go: a lower-case companion can be found
    // too, and the one meant to count is the .PRJ written next.
    fs::remove(dir.File(name + ".prj"));
    dir.Write(name + ".PRJ", tilefix::Projection("GEOGRAPHIC"));
    return dir.File(name + ".DEM");
}

}  // namespace

TEST(Gtopo30Gdal, ImportAgreesWithGdalsReadingOfTheSameTile) {
    tilefix::ConsoleRun console;
    TempDir dir;
    const std::string data = MakeTile(dir, "W020N90");
    // GDAL's values are read and its dataset closed before the import runs, so the two readings
    // stay independent.
    GDALDatasetH ds = GDALOpen(data.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(GDALGetRasterXSize(ds), kW);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    std::vector<int16_t> px(size_t(kW) * kH);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, kW, kH, px.data(), kW, kH,
                           GDT_Int16, 0, 0),
              CE_None);
    GDALClose(ds);

    const std::string out = dir.File("out.rdp");
    RecordingMeter meter;
    // No view is given, so the import converts the whole grid.
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(gtopo30::Gtopo30InfoProc(data.c_str(), kCmdImport, &request, 0), 0x5B08u);
    CRDPLayer layer;
    void** rows = layer.OpenLayer(out.c_str(), 0);
    ASSERT_TRUE(rows);
    ASSERT_EQ(layer.m_iWidth, kW);
    ASSERT_EQ(layer.m_iHeight, kH);
    // Differences are counted, so a wrong conversion gives one failure instead of up to 1200.
    int differ = 0;
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            // GDAL returns the void as stored, -9999, where the import writes -32768; mapping it
            // here lets voids be compared as well.
            const int16_t g = px[size_t(r) * kW + size_t(c)];
            differ += static_cast<int16_t*>(rows[r])[c] != (g == -9999 ? int16_t(-32768) : g);
        }
    layer.CloseLayer();
    EXPECT_EQ(differ, 0);
    demtags::CornersTag t{};
    ASSERT_TRUE(GetTag(out.c_str(), 302, sizeof t, &t));
    // The first member of a corner is the latitude, the second the longitude. The row step is
    // negative, so adding half of it moves down to the first centre, 90 - 1/240.
    EXPECT_NEAR(+t.leftUp.first, gt[3] + gt[5] / 2, 1e-9);
    EXPECT_NEAR(+t.leftUp.second, gt[0] + gt[1] / 2, 1e-9);
    // The centre of the last row lies kH - 0.5 steps from the outer edge: 90 - 29.5/120.
    EXPECT_NEAR(+t.rightDown.first, gt[3] + (kH - 0.5) * gt[5], 1e-9);
    EXPECT_NEAR(+t.rightDown.second, gt[0] + (kW - 0.5) * gt[1], 1e-9);
}

TEST(Gtopo30Gdal, BigEndianCopyReadsTheSame) {
    tilefix::ConsoleRun console;
    TempDir dir;
    const std::string little = MakeTile(dir, "LITTLE");
    // The same samples byte-swapped, and BYTEORDER M in the header.
    std::string bytes = ReadFile(little);
    // Swapping the bytes of each pair turns the little-endian samples into big-endian ones with
    // the same values.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    std::string hdr = ReadFile(dir.File("LITTLE.HDR"));
    const size_t at = hdr.find("BYTEORDER");
    ASSERT_NE(at, std::string::npos);
    // The replacement stops before the newline, so the lines that follow in the header are kept.
    hdr.replace(at, hdr.find('\n', at) - at, "BYTEORDER      M");
    dir.Write("BIG.HDR", hdr);
    dir.Write("BIG.PRJ", tilefix::Projection("GEOGRAPHIC"));
    const std::string big = dir.Write("BIG.DEM", bytes);
    const std::string a = dir.File("a.rdp"), b = dir.File("b.rdp");
    RecordingMeter meter;
    ImportRequest ra{a.c_str(), nullptr, &meter, 0}, rb{b.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(gtopo30::Gtopo30InfoProc(little.c_str(), kCmdImport, &ra, 0), 0x5B08u);
    ASSERT_EQ(gtopo30::Gtopo30InfoProc(big.c_str(), kCmdImport, &rb, 0), 0x5B08u);
    CRDPLayer la, lb;
    void** pa = la.OpenLayer(a.c_str(), 0);
    void** pb = lb.OpenLayer(b.c_str(), 0);
    ASSERT_TRUE(pa && pb);
    for (int r = 0; r < kH; ++r)
        ASSERT_EQ(std::memcmp(pa[r], pb[r], size_t(kW) * 2), 0) << r;
    // Two equal rasters could both be wrong, so one sample is checked against its source. Column 1
    // is used because (0, 0) is a void; the value must be 71.
    EXPECT_EQ(static_cast<int16_t*>(pb[0])[1], Pattern(0, 1));
    la.CloseLayer();
    lb.CloseLayer();
}

TEST(Gtopo30Gdal, PolarCopyKeepsTheHeadersMapCoordinates) {
    tilefix::ConsoleRun console;
    TempDir dir;
    const std::string tile = MakeTile(dir, "TILE");
    // The same tile placed across 180 degrees east, with a polar projection file.
    std::string hdr = ReadFile(dir.File("TILE.HDR"));
    const size_t at = hdr.find("ULXMAP");
    ASSERT_NE(at, std::string::npos);
    // ULXMAP is the centre of the first column, so the last of the 40 columns lies at 179.9 +
    // 39/120 = 180.225, past the point where a geographic tile would wrap.
    hdr.replace(at, hdr.find('\n', at) - at, "ULXMAP         179.9");
    dir.Write("POLAR.HDR", hdr);
    dir.Write("POLAR.PRJ", tilefix::Projection("POLAR"));
    const std::string polar = dir.Write("POLAR.DEM", ReadFile(tile));
    GDALDatasetH ds = GDALOpen(polar.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    GDALClose(ds);
    const std::string out = dir.File("polar.rdp");
    RecordingMeter meter;
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(gtopo30::Gtopo30InfoProc(polar.c_str(), kCmdImport, &request, 0), 0x5B08u);
    demtags::CornersTag t{};
    ASSERT_TRUE(GetTag(out.c_str(), 302, sizeof t, &t));
    EXPECT_NEAR(+t.leftUp.second, gt[0] + gt[1] / 2, 1e-9);
    EXPECT_NEAR(+t.rightUp.second, gt[0] + (kW - 0.5) * gt[1], 1e-9);
    // Proves that the tile really crosses 180 degrees; otherwise the match with GDAL would say
    // nothing about wrapping.
    EXPECT_GT(+t.rightUp.second, 180.0);
    ProjectionParamTag p{};
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    EXPECT_STREQ(p.name, "Polar Stereographic");
}

#else
// Built without GDAL, the suite still holds a test, so the absent comparison is reported rather
// than passing unnoticed.
TEST(Gtopo30Gdal, Skipped) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available: no independent reading"); }
#endif
