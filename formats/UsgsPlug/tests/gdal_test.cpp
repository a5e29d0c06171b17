// GDAL as the independent reader: files of GDAL's USGS DEM writer imported by us, and our
// export read by GDAL.
#include <gtest/gtest.h>

#ifdef DARUR_HAVE_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>

#include <filesystem>

#include "DemTags.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "UsgsPlugin.h"
#include "dem_fixture.h"
#include "raster_fixture.h"
#include "Needs.h"

namespace {

// A USGS DEM profile keeps at most 146 elevations in its first 1024-byte record and 170 in each
// later one, so 300 rows reach into a second record. Width and height differ, so swapped axes
// cannot pass unnoticed.
constexpr int kW = 7, kH = 300;  // 300 elevations: two records per profile
constexpr double kRes = 3.0 / 3600;

// For the row and column numbers used here the result lies in -120 .. 779, for example row 1,
// column 2 gives 239 - 120 = 119. It never equals -32767, so a void cell cannot be mistaken for
// data, and the negative values exercise the sign.
int16_t Pattern(int row, int column) { return int16_t((row * 37 + column * 101) % 900 - 120); }

// The unit of res, left and top follows the EPSG code: degrees for 4326, metres for the UTM codes.
// Left is the x value and top the y value.
struct Grid {
    int epsg;
    double left, top, res;  // centre of the first pixel
};
// WGS 84 geographic, 3 seconds from (7 E, 44 N); UTM zone 17 north, 30 m on multiples of
// 30 m, as USGS grids lie (GDAL reads UTM files onto such a grid).
const Grid kGeographic{4326, 7, 44, kRes};
// EPSG codes 326zz are UTM north and 327zz UTM south, with the zone in the last two digits; the
// import test takes the zone back out with epsg % 100.
const Grid kUtm{32617, 600000, 4400010, 30};
// Southern northings count from 10,000,000 m at the equator, so 6999990 lies 3,000,010 m south of
// it.
const Grid kUtmSouth{32733, 500010, 6999990, 30};

// A GeoTIFF of the pattern on the grid.
std::string MakeSource(const TempDir& dir, const Grid& grid = kGeographic) {
    // Drivers must be registered before GDALGetDriverByName can find one.
    GDALAllRegister();
    const std::string path = dir.File("src.tif");
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), kW, kH, 1,
                                 GDT_Int16, nullptr);
    // A geotransform starts at the outer corner of the first pixel, while Grid gives its centre,
    // hence the shift by half a cell. For kUtm the corner is 599985, 4400025. The last term is
    // negative because rows run southwards.
    double gt[6] = {grid.left - grid.res / 2, grid.res, 0, grid.top + grid.res / 2, 0, -grid.res};
    GDALSetGeoTransform(ds, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, grid.epsg);
    char* wkt = nullptr;
    OSRExportToWkt(srs, &wkt);
    // GDAL keeps its own copy of the text, so wkt can be freed before the dataset is closed.
    GDALSetProjection(ds, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    std::vector<int16_t> px(size_t(kW) * kH);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) px[size_t(r) * kW + size_t(c)] = Pattern(r, c);
    // The two zeros mean tightly packed pixels and lines. ASSERT_EQ needs a void function, so this
    // is an EXPECT and the dataset is still closed after a failure.
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, kW, kH, px.data(), kW, kH,
                           GDT_Int16, 0, 0),
              CE_None);
    // Closing writes out what GDAL still holds in memory; the file has to be complete before
    // Translate opens it.
    GDALClose(ds);
    return path;
}

// Converts any raster GDAL can open to a USGS DEM with GDAL's own writer. Returns false if the
// source does not open or the conversion fails.
bool Translate(const std::string& from, const std::string& to) {
    // The option list ends with a null pointer, and the C interface wants plain char pointers,
    // hence the casts.
    char* argv[] = {const_cast<char*>("-of"), const_cast<char*>("USGSDEM"), nullptr};
    GDALTranslateOptions* o = GDALTranslateOptionsNew(argv, nullptr);
    GDALDatasetH src = GDALOpen(from.c_str(), GA_ReadOnly);
    GDALDatasetH out = src ? GDALTranslate(to.c_str(), src, o, nullptr) : nullptr;
    GDALTranslateOptionsFree(o);
    if (out) GDALClose(out);
    if (src) GDALClose(src);
    // The dataset is closed by now; its handle is only compared with null.
    return out != nullptr;
}

// What GDAL makes of a file. The object owns srs, so it can be moved but not copied: two copies
// would destroy the same handle twice.
struct GdalRead {
    int width = 0, height = 0;
    double gt[6] = {};
    std::vector<int16_t> px;
    OGRSpatialReferenceH srs = nullptr;  // null for a file without one
    GdalRead() = default;
    GdalRead(const GdalRead&) = delete;
    GdalRead& operator=(const GdalRead&) = delete;
    // The handle passes to the new object and is cleared in the old one, whose destructor then has
    // nothing to release.
    GdalRead(GdalRead&& o) noexcept : width(o.width), height(o.height), px(std::move(o.px)), srs(o.srs) {
        std::copy(o.gt, o.gt + 6, gt);
        o.srs = nullptr;
    }
    ~GdalRead() {
        if (srs) OSRDestroySpatialReference(srs);
    }
};

// A file that does not open gives width 0, no pixels and no srs. A failed pixel read leaves the
// size set but px empty, so callers check px as well before they index it.
GdalRead ReadWithGdal(const std::string& path) {
    GdalRead g;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return g;
    g.width = GDALGetRasterXSize(ds);
    g.height = GDALGetRasterYSize(ds);
    GDALGetGeoTransform(ds, g.gt);
    // The text belongs to the dataset and has to be used before GDALClose. A file without a
    // projection gives an empty string.
    if (const char* wkt = GDALGetProjectionRef(ds); wkt && *wkt) {
        g.srs = OSRNewSpatialReference(nullptr);
        // OSRImportFromWkt moves the pointer it is given past the text it has read, so it gets a
        // separate one.
        char* text = const_cast<char*>(wkt);
        if (OSRImportFromWkt(g.srs, &text) != OGRERR_NONE) {
            OSRDestroySpatialReference(g.srs);
            g.srs = nullptr;
        }
    }
    g.px.resize(size_t(g.width) * size_t(g.height));
    if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, g.width, g.height, g.px.data(),
                     g.width, g.height, GDT_Int16, 0, 0) != CE_None)
        g.px.clear();
    GDALClose(ds);
    return g;
}

// The raster of plan s exported by RdpToUsgs and read by GDAL (no pixels after a failed step).
GdalRead ExportedAndRead(const TempDir& dir, const demfix::RasterPlan& s) {
    const std::string in = dir.File("in.rdp"), dem = dir.File("ours.dem");
    if (!demfix::WriteRaster(in, s)) {
        // A function that returns a value cannot use ASSERT macros. The failure is recorded here,
        // and the empty result then stops the caller at its own ASSERT on the size or srs.
        ADD_FAILURE() << "the raster is not written";
        return {};
    }
    RecordingMeter meter;
    if (usgs::RdpToUsgs(dem.c_str(), in.c_str(), &meter) != 1) {
        ADD_FAILURE() << "the export failed: " << demfix::LastMessage();
        return {};
    }
    return ReadWithGdal(dem);
}

}  // namespace

class UsgsGdalWriter : public ::testing::TestWithParam<Grid> {};

// One DEM file is read twice, by GDAL and by our import. The two readings are laid over each other
// by their corner coordinates and compared cell by cell.
TEST_P(UsgsGdalWriter, FilesOfGdalsWriterImportAsGdalReadsThem) {
    demfix::ConsoleRun console;
    TempDir dir;
    const std::string dem = dir.File("gdal.dem");
    ASSERT_TRUE(Translate(MakeSource(dir, GetParam()), dem));
    const GdalRead g = ReadWithGdal(dem);
    ASSERT_GE(g.width, kW);
    ASSERT_GE(g.height, kH);
    const std::string out = dir.File("ours.rdp");
    RecordingMeter meter;
    ASSERT_EQ(usgs::UsgsToRdp(out.c_str(), dem.c_str(), &meter), 1) << demfix::LastMessage();
    demtags::CornersTag t{};
    // In the corners tag, first is the latitude or northing and second the longitude or easting.
    ASSERT_TRUE(GetTag(out.c_str(), 302, sizeof t, &t));
    // GDAL's grid may reach a row or column past the profiles (filled with its no-data
    // value): ours lies inside it at whole cells, and every cell agrees.
    const double dr = (g.gt[3] + g.gt[5] / 2 - t.leftUp.first) / -g.gt[5];
    // Both offsets run from the centre of GDAL's first pixel to the centre of ours. If GDAL's grid
    // began one column further west, at 599970 for kUtm, dc would be (600000 - 599970) / 30 = 1.
    const double dc = (t.leftUp.second - (g.gt[0] + g.gt[1] / 2)) / g.gt[1];
    // A shift by part of a cell has to fail here, since lround below would hide it.
    ASSERT_NEAR(dr, std::round(dr), 1e-6);
    ASSERT_NEAR(dc, std::round(dc), 1e-6);
    const int r0 = int(std::lround(dr)), c0 = int(std::lround(dc));
    CRDPLayer layer;
    void** rows = layer.OpenLayer(out.c_str(), 0);
    ASSERT_TRUE(rows);
    ASSERT_EQ(layer.m_iWidth, kW);
    ASSERT_EQ(layer.m_iHeight, kH);
    // Counting keeps a wrong import from printing up to 2100 separate failures.
    int differ = 0, outsideData = 0;
    for (int R = 0; R < g.height; ++R)
        for (int C = 0; C < g.width; ++C) {
            const int16_t v = g.px[size_t(R) * size_t(g.width) + size_t(C)];
            // R and C index GDAL's grid, r and c ours; they go negative north or west of our
            // raster.
            const int r = R - r0, c = C - c0;
            if (r < 0 || r >= kH || c < 0 || c >= kW)
                outsideData += v != -32767;
            else
                differ += static_cast<int16_t*>(rows[r])[c] != v;
        }
    layer.CloseLayer();
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(outsideData, 0);
    // Ties both readings to the source: two readers that agreed on a wrongly placed or scaled
    // raster would pass the comparison above.
    EXPECT_EQ(g.px[size_t(r0) * size_t(g.width) + size_t(c0)], Pattern(0, 0));
    // The cell height gt[5] is negative, so for a 30 m grid the expected difference is 299 * -30 =
    // -8970. The unary plus hands the macros a temporary instead of a reference to the member.
    EXPECT_NEAR(+t.rightDown.first - t.leftUp.first, (kH - 1) * g.gt[5], 1e-9);
    EXPECT_NEAR(+t.rightDown.second - t.leftUp.second, (kW - 1) * g.gt[1], 1e-9);
    // The projection as GDAL reads the file: UTM hemisphere and zone.
    ProjectionParamTag p{};
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    if (GetParam().epsg != 4326) {
        int north = -1;
        // The zone comes back as a positive number and the hemisphere through north, while the tag
        // stores the hemisphere as 1 or -1.
        const int zone = OSRGetUTMZone(g.srs, &north);
        EXPECT_STREQ(p.name, "UTM");
        EXPECT_EQ(+p.iparam2, zone);
        EXPECT_EQ(+p.iparam1, north ? 1 : -1);
        EXPECT_EQ(zone, GetParam().epsg % 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, UsgsGdalWriter, ::testing::Values(kGeographic, kUtm, kUtmSouth),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite.
                             return std::string(info.param.epsg == 4326    ? "Geographic"
                                                : info.param.epsg == 32617 ? "Utm"
                                                                           : "UtmSouth");
                         });

// A southern UTM raster exported: GDAL reads it in its own zone and hemisphere.
TEST(UsgsGdal, GdalReadsOurSouthernUtmExport) {
    demfix::ConsoleRun console;
    TempDir dir;
    demfix::RasterPlan s;
    s.width = 4;
    s.height = 5;
    s.projection = "UTM";
    s.zone = 33;
    s.hemisphere = -1;
    // Corners are pixel centres, so 5 rows span 4 steps: 6999990 down to 6999870, and 4 columns
    // reach from 500010 to 500100.
    s.corners = demtags::MakeCorners(6999990, 6999990 - 4 * 30, 500010, 500010 + 3 * 30);
    const GdalRead g = ExportedAndRead(dir, s);
    ASSERT_NE(g.srs, nullptr);
    // Starting at -1 keeps a variable that was never set from passing as 0, the answer for south.
    int north = -1;
    EXPECT_EQ(OSRGetUTMZone(g.srs, &north), 33);
    EXPECT_EQ(north, 0);
    EXPECT_NEAR(g.gt[0] + g.gt[1] / 2, 500010, 1e-6);
    EXPECT_NEAR(g.gt[3] + g.gt[5] / 2, 6999990, 1e-6);
    // 27 S, not 63 N: the north-west corner back to latitude and longitude.
    OGRSpatialReferenceH wgs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs, 4326);
    // By authority order EPSG 4326 puts latitude first. The traditional order makes x the
    // longitude and y the latitude, as the checks below assume.
    OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(g.srs, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH ct = OCTNewCoordinateTransformation(g.srs, wgs);
    // Transformed in place. The easting is 10 m east of the central meridian of zone 33, which is
    // 15 E, so x has to come out near 15.
    double x = 500010, y = 6999990;
    ASSERT_TRUE(ct && OCTTransform(ct, 1, &x, &y, nullptr));
    EXPECT_NEAR(y, -27.1, 0.1);
    EXPECT_NEAR(x, 15.0, 0.01);
    OCTDestroyCoordinateTransformation(ct);
    OSRDestroySpatialReference(wgs);
}

TEST(UsgsGdal, GdalReadsOurExport) {
    demfix::ConsoleRun console;
    TempDir dir;
    demfix::RasterPlan s;
    s.width = 4;
    // With more than 146 rows each exported profile has to continue in a second record.
    s.height = 160;
    s.value = [](int r, int c) { return Pattern(r, c); };
    s.corners = demtags::MakeCorners(44, 44 - 159 * kRes, 7, 7 + 3 * kRes);
    const GdalRead g = ExportedAndRead(dir, s);
    ASSERT_EQ(g.width, 4);
    ASSERT_EQ(g.height, 160);
    ASSERT_FALSE(g.px.empty());
    for (int r = 0; r < 160; ++r)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(g.px[size_t(r) * 4 + size_t(c)], Pattern(r, c));
    EXPECT_NEAR(g.gt[0] + g.gt[1] / 2, 7, 1e-9);
    EXPECT_NEAR(g.gt[3] + g.gt[5] / 2, 44, 1e-9);
    EXPECT_NEAR(g.gt[1], kRes, 1e-12);
}

// Both layouts of the source, 300 x 270: rows of 600 bytes span three block columns, and
// the columns pass row 256.
class UsgsGdalLayouts : public ::testing::TestWithParam<bool> {};

TEST_P(UsgsGdalLayouts, GdalReadsEveryElevation) {
    demfix::ConsoleRun console;
    TempDir dir;
    constexpr int W = 300, H = 270;
    demfix::RasterPlan s;
    s.width = W;
    s.height = H;
    // Chooses the layout of the source raster; the elevations expected from the export are the
    // same for both.
    s.blocks = GetParam();
    s.value = [](int r, int c) { return Pattern(r, c); };
    s.corners = demtags::MakeCorners(44, 44 - (H - 1) * kRes, 7, 7 + (W - 1) * kRes);
    const GdalRead g = ExportedAndRead(dir, s);
    ASSERT_EQ(g.width, W);
    ASSERT_EQ(g.height, H);
    ASSERT_FALSE(g.px.empty());
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            ASSERT_EQ(g.px[size_t(r) * W + size_t(c)], Pattern(r, c))
                << "row " << r << " column " << c;
}

INSTANTIATE_TEST_SUITE_P(Layouts, UsgsGdalLayouts, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "Blocks" : "Rows");
                         });


// Sources whose rows run north or south and whose columns run east or west, geographic and
// UTM: GDAL reads every elevation of the export where the source has it, on a grid whose
// north-west pixel is the source's north-west corner.
struct Orientation {
    const char* name;
    // A southUp source has its southernmost row first, a mirrored one its easternmost column
    // first.
    bool southUp, mirrored, utm;
    // Starting from 179.998, five steps of 1/1200 degree reach about 180.0022, which the corners
    // hold as -179.9978. East is then smaller than west although the source is not mirrored.
    double west = 7;  // of a geographic source
};
// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const Orientation& o, std::ostream* os) { *os << o.name; }

class UsgsGdalOrientations : public ::testing::TestWithParam<Orientation> {};

TEST_P(UsgsGdalOrientations, GdalReadsEveryElevationWhereTheSourceHasIt) {
    const Orientation o = GetParam();
    demfix::ConsoleRun console;
    TempDir dir;
    constexpr int W = 6, H = 160;
    const double res = o.utm ? 30 : kRes;
    const double north = o.utm ? 4400010 : 44, west = o.utm ? 600000 : o.west;
    // Tag 302 keeps longitudes in -180 .. 180.
    const double south = north - (H - 1) * res,
                 east = o.utm ? west + (W - 1) * res : demtags::NormalLongitude(west + (W - 1) * res);
    demfix::RasterPlan s;
    s.width = W;
    s.height = H;
    s.value = [](int r, int c) { return Pattern(r, c); };
    // The first and third arguments belong to row 0 and column 0, so a reversed axis swaps its
    // pair of values.
    s.corners = demtags::MakeCorners(o.southUp ? south : north, o.southUp ? north : south,
                                     o.mirrored ? east : west, o.mirrored ? west : east);
    if (o.utm) {
        s.projection = "UTM";
        s.zone = 17;
    }
    const GdalRead g = ExportedAndRead(dir, s);
    ASSERT_EQ(g.width, W);
    ASSERT_EQ(g.height, H);
    ASSERT_FALSE(g.px.empty());
    // The tolerance is a millionth of a cell, so it suits degrees and metres alike: 0.00003 m on
    // the 30 m grid.
    EXPECT_NEAR(g.gt[0] + g.gt[1] / 2, west, res * 1e-6);
    EXPECT_NEAR(g.gt[3] + g.gt[5] / 2, north, res * 1e-6);
    EXPECT_NEAR(g.gt[1], res, res * 1e-6);
    EXPECT_NEAR(g.gt[5], -res, res * 1e-6);
    int differ = 0;
    for (int R = 0; R < H; ++R)
        for (int C = 0; C < W; ++C) {
            // Finds the source cell behind a pixel of the north-up export. With southUp, export
            // row 0 comes from source row 159; with mirrored, export column 0 comes from source
            // column 5.
            const int r = o.southUp ? H - 1 - R : R, c = o.mirrored ? W - 1 - C : C;
            differ += g.px[size_t(R) * W + size_t(C)] != Pattern(r, c);
        }
    EXPECT_EQ(differ, 0) << "of " << W * H;
}

INSTANTIATE_TEST_SUITE_P(Frames, UsgsGdalOrientations,
                         ::testing::Values(Orientation{"NorthUp", false, false, false},
                                           Orientation{"SouthUp", true, false, false},
                                           Orientation{"Mirrored", false, true, false},
                                           Orientation{"SouthUpMirrored", true, true, false},
                                           Orientation{"UtmSouthUp", true, false, true},
                                           Orientation{"UtmMirrored", false, true, true},
                                           Orientation{"AcrossTheAntimeridian", false, false, false, 179.998}),
                         [](const auto& info) { return std::string(info.param.name); });

#else
// Takes the place of the tests above when DARUR_HAVE_GDAL is not defined, since they need GDAL's
// headers and library.
TEST(UsgsGdal, Skipped) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available: no independent reading"); }
#endif
