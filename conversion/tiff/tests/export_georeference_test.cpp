// GeoTIFF files imported and exported again: GDAL reads from the export the geotransform or
// the control points, the RPC coefficients and the coordinate system it reads from the
// source; what cannot be written is reported.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <xtiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "GeoReferenceData.h"
#include "GeoTransform.h"
#include "ImageGeolocation.h"
#include "RDPTagFunctions.h"
#include "MemoryMapRDP.h"
#include "Samples.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "gdal_reference.h"
#include "Needs.h"

namespace fs = std::filesystem;

namespace {

// A byte image with the given georeference tags and GeoKeys (pairs of key id and value).
struct GeoFixture {
    uint32_t w = 20, h = 20;
    std::vector<double> scale, tiepoints, matrix;
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    std::vector<std::pair<uint16_t, double>> doubles;  // keys in GeoDoubleParams
};

void WriteGeoFixture(const std::string& path, const GeoFixture& f) {
    TIFF* t = XTIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, f.w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, f.h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, f.h);
    if (!f.scale.empty()) TIFFSetField(t, TIFFTAG_GEOPIXELSCALE, 3, f.scale.data());
    if (!f.tiepoints.empty())
        TIFFSetField(t, TIFFTAG_GEOTIEPOINTS, static_cast<int>(f.tiepoints.size()), f.tiepoints.data());
    if (!f.matrix.empty()) TIFFSetField(t, TIFFTAG_GEOTRANSMATRIX, 16, f.matrix.data());
    std::vector<std::array<uint16_t, 4>> entries;
    for (auto [id, value] : f.keys) entries.push_back({id, 0, 1, value});
    std::vector<double> doubles;
    for (auto [id, value] : f.doubles) {
        entries.push_back({id, 34736, 1, static_cast<uint16_t>(doubles.size())});
        doubles.push_back(value);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<uint16_t> dir = {1, 1, 0, static_cast<uint16_t>(entries.size())};
    for (const auto& e : entries) dir.insert(dir.end(), e.begin(), e.end());
    TIFFSetField(t, TIFFTAG_GEOKEYDIRECTORY, static_cast<int>(dir.size()), dir.data());
    if (!doubles.empty())
        TIFFSetField(t, TIFFTAG_GEODOUBLEPARAMS, static_cast<int>(doubles.size()), doubles.data());
    std::vector<uint8_t> px(size_t(f.w) * f.h, 7);
    TIFFWriteEncodedStrip(t, 0, px.data(), static_cast<tmsize_t>(px.size()));
    XTIFFClose(t);
}

struct RoundTrip {
    int rc = -1;
    std::string message, importMessage;
    GdalReference source, exported;
};

// Imports tif (band b of its outputs) and exports it again.
RoundTrip ImportAndExport(const std::string& tif, const std::string& rdp, const std::string& out) {
    RoundTrip r;
    r.source = GdalOpen(tif);
    EXPECT_GE(TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0,
                                        &r.importMessage), 1);
    r.rc = TIFFImpExp_new::iRDP2TIFF(out.c_str(), rdp.c_str(), nullptr, &r.message);
    r.exported = GdalOpen(out);
    return r;
}

void ExpectSameGeoTransform(const GdalReference& a, const GdalReference& b) {
    ASSERT_TRUE(a.hasGeoTransform);
    ASSERT_TRUE(b.hasGeoTransform);
    const double offset = 1e-9 * std::max({1.0, std::fabs(a.gt[0]), std::fabs(a.gt[3])});
    const double step = 1e-9 * std::max({std::fabs(a.gt[1]), std::fabs(a.gt[2]), std::fabs(a.gt[4]),
                                         std::fabs(a.gt[5])});
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(a.gt[i], b.gt[i], i == 0 || i == 3 ? offset : step) << "geotransform " << i;
}

void ExpectSameGcps(const GdalReference& a, const GdalReference& b) {
    ASSERT_EQ(a.gcps.size(), b.gcps.size());
    for (size_t i = 0; i < a.gcps.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(a.gcps[i][k], b.gcps[i][k], 1e-9 * std::max(1.0, std::fabs(a.gcps[i][k])))
                << "control point " << i << " value " << k;
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> v;
    const char* p = text.c_str();
    char* end = nullptr;
    for (double x = std::strtod(p, &end); end != p; x = std::strtod(p, &end)) {
        v.push_back(x);
        p = end;
    }
    return v;
}

int CodeOf(const GdalReference& g) { return g.epsg ? g.epsg : g.gcpEpsg; }

// Output rasters of an import, band by band: separate tiled planes by number, other
// samples by colour.
std::vector<std::string> Outputs(const std::string& tif, const std::string& rdp, int bands) {
    if (bands == 1) return {rdp};
    uint16_t planar = PLANARCONFIG_CONTIG;
    bool tiled = false;
    TIFFSetWarningHandler(nullptr);
    if (TIFF* t = TIFFOpen(tif.c_str(), "r")) {
        TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
        tiled = TIFFIsTiled(t) != 0;
        TIFFClose(t);
    }
    static const char* const kColour[] = {"_R", "_G", "_B", "_A"};
    std::vector<std::string> out;
    for (int b = 0; b < bands && b < 4; ++b)
        out.push_back(TiffOutputName(rdp, tiled && planar == PLANARCONFIG_SEPARATE
                                              ? "_" + std::to_string(b) : kColour[b]));
    return out;
}

}  // namespace

// Every sample keeps its frame, control points, RPC coefficients and coordinate system.
TEST(TiffExportGeoreference, EverySampleKeepsItsGeoreference) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(SamplePath("geotiff"), ec))
        if (e.path().extension() == ".tif") files.push_back(e.path().string());
    if (files.empty()) GTEST_SKIP() << "no GeoTIFF samples under " << SamplePath("geotiff");
    std::sort(files.begin(), files.end());
    TempDir dir;
    for (const std::string& tif : files) {
        SCOPED_TRACE(tif);
        const GdalReference source = GdalOpen(tif);
        ASSERT_TRUE(source.opened);
        const std::string stem = fs::path(tif).stem().string(), rdp = dir.File(stem + ".rdp");
        std::string imported;
        ASSERT_GE(TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0,
                                            &imported), 1);
        EXPECT_EQ("", imported);
        const auto outputs = Outputs(tif, rdp, source.bands);
        for (size_t b = 0; b < outputs.size(); ++b) {
            const std::string out = dir.File(stem + "_" + std::to_string(b) + "_out.tif");
            std::string message;
            const int rc = TIFFImpExp_new::iRDP2TIFF(out.c_str(), outputs[b].c_str(), nullptr, &message);
            const GdalReference e = GdalOpen(out);
            ASSERT_TRUE(e.opened);
            if (source.hasGeoTransform) ExpectSameGeoTransform(source, e);
            else EXPECT_FALSE(e.hasGeoTransform);
            ExpectSameGcps(source, e);
            ASSERT_EQ(source.rpc.size(), e.rpc.size());
            for (const auto& [key, value] : source.rpc) {
                const auto a = Numbers(value), c = Numbers(e.rpc.at(key));
                ASSERT_EQ(a.size(), c.size()) << key;
                for (size_t i = 0; i < a.size(); ++i)
                    EXPECT_NEAR(a[i], c[i], 1e-12 * std::max(1.0, std::fabs(a[i]))) << key << i;
            }
            EXPECT_EQ(0, rc) << message;
            EXPECT_TRUE(message.empty());
            EXPECT_EQ(CodeOf(source), CodeOf(e));
            EXPECT_TRUE(GdalSameSystem(source.wkt, e.wkt)) << source.wkt << "\n" << e.wkt;
        }
    }
}

// A frame turned against the map grid: the export writes ModelTransformation, not a
// north-up frame through two of its corners.
TEST(TiffExportGeoreference, RotatedFrameKeepsItsTransformation) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    TempDir dir;
    const double c = 60 * std::cos(0.3), s = 60 * std::sin(0.3);
    GeoFixture f;
    f.matrix = {c, s, 0, 440720, s, -c, 0, 3751320, 0, 0, 0, 0, 0, 0, 0, 1};
    f.keys = {{1024, 1}, {1025, 1}, {3072, 32611}};
    const std::string tif = dir.File("rotated.tif");
    WriteGeoFixture(tif, f);
    const RoundTrip r = ImportAndExport(tif, dir.File("rotated.rdp"), dir.File("out.tif"));
    EXPECT_EQ(0, r.rc) << r.message;
    ExpectSameGeoTransform(r.source, r.exported);
    EXPECT_EQ(32611, r.exported.epsg);
}

// Frames one pixel wide or high: the corners coincide in one direction, the pixel size
// still goes out.
TEST(TiffExportGeoreference, OnePixelFramesKeepTheirPixelSize) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    TempDir dir;
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {1, 5}, {7, 1}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        GeoFixture f;
        f.w = w;
        f.h = h;
        f.scale = {0.5, 0.25, 0};
        f.tiepoints = {0, 0, 0, 30, 60, 0};
        f.keys = {{1024, 2}, {1025, 1}, {2048, 4326}};
        const std::string tif = dir.File("one.tif");
        WriteGeoFixture(tif, f);
        const RoundTrip r = ImportAndExport(tif, dir.File("one.rdp"), dir.File("one_out.tif"));
        EXPECT_EQ(0, r.rc) << r.message;
        ExpectSameGeoTransform(r.source, r.exported);
        EXPECT_EQ(4326, r.exported.epsg);
    }
}

// Control points whose latitude grows downward go back as they came, with their system.
TEST(TiffExportGeoreference, ControlPointsAreWrittenBack) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    TempDir dir;
    GeoFixture f;
    f.w = 5;
    f.h = 6;
    f.tiepoints = {-10.5, -20.5, 0, 297.5, 16.3, 0, 8.5, -20.5, 0, 297.9, 16.4, 0,
                   8.5, 30.5, 0, 297.8, 16.9, 0, -10.5, 30.5, 0, 297.4, 16.8, 0};
    f.keys = {{1024, 2}, {1025, 1}, {2048, 4326}};
    const std::string tif = dir.File("gcp.tif");
    WriteGeoFixture(tif, f);
    const RoundTrip r = ImportAndExport(tif, dir.File("gcp.rdp"), dir.File("gcp_out.tif"));
    EXPECT_EQ(0, r.rc) << r.message;
    EXPECT_FALSE(r.exported.hasGeoTransform);
    ASSERT_EQ(4u, r.source.gcps.size());
    ExpectSameGcps(r.source, r.exported);
    EXPECT_EQ(4326, r.exported.gcpEpsg);
}

// A datum the catalogue does not hold, or a projection without code: the file keeps its
// pixels and frame, and the result says the coordinate system is missing.
TEST(TiffExportGeoreference, CoordinateSystemWithoutCodeIsReported) {
    TempDir dir;
    struct Case {
        const char* projection;
        const char* datum;
    };
    const Case cases[] = {{"UTM", "NAD 27"}, {"UTM", "Pulkovo 1942"}, {"Mercator", "WGS 84"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.projection) + " " + k.datum);
        CMemoryMapRDP m;
        ASSERT_TRUE(m.bCreateDataOfType(4, 3, 1, 6));
        struct {
            int32_t length = 72, copy = 1;
            double v[8] = {4000000, 500000, 4000000, 500030, 3999980, 500000, 3999980, 500030};
        } corners;
        m.SetTag(0, 302, 72, &corners);
        ProjectionParamTag p{};
        p.size = 170;
        p.version = 1;
        std::strcpy(p.name, k.projection);
        p.iparam1 = 1;
        p.iparam2 = 11;
        m.SetTag(0, 1000, 170, &p);
        DatumParamTag d{};
        d.size = 136;
        d.version = 1;
        std::strcpy(d.datumName, k.datum);
        m.SetTag(0, 1001, 136, &d);
        const std::string rdp = dir.File("nocode.rdp"), tif = dir.File("nocode.tif");
        ASSERT_EQ(0, m.iWriteRDP(rdp.c_str(), 0, 0, 1, 1, nullptr, nullptr));
        std::string message;
        EXPECT_EQ(5, TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr, &message));
        EXPECT_NE(std::string::npos, message.find("GeoTIFF")) << message;
        if (!GdalAvailable()) continue;
        const GdalReference g = GdalOpen(tif);
        ASSERT_TRUE(g.opened);
        ASSERT_TRUE(g.hasGeoTransform);
        EXPECT_NEAR(10.0, g.gt[1], 1e-9);
        EXPECT_EQ(0, g.epsg);
    }
}

// The projection records imported from the polar stereographic and state-plane samples put
// the projection engine where GDAL puts the source: the frame's corners go to the same
// latitude and longitude.
TEST(TiffExportGeoreference, ImportedPlaneSystemsLocateLikeGdal) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    TempDir dir;
    for (const char* name : {"f2r23.tif", "dem_south_pole.tif"}) {
        SCOPED_TRACE(name);
        const std::string tif = SamplePath("geotiff") + "/" + name;
        if (!fs::exists(tif)) GTEST_SKIP() << "sample " << tif << " is absent";
        const GdalReference source = GdalOpen(tif);
        ASSERT_TRUE(source.hasGeoTransform);
        const std::string rdp = dir.File(fs::path(tif).stem().string() + ".rdp");
        ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0));
        CMemoryMapRDP m;
        ASSERT_EQ(0, m.iRDPOpenAndLoad(rdp.c_str(), 512, nullptr));
        ProjectionParamTag projection{};
        DatumParamTag datum{};
        ASSERT_TRUE(m.GetTag(0, 1000, sizeof projection, &projection));
        ASSERT_TRUE(m.GetTag(0, 1001, sizeof datum, &datum));
        ProjectionParamTag geographic{};
        geographic.size = 170;
        geographic.version = 1;
        std::strcpy(geographic.name, "Geographic");
        // Geographic to plane: the engine reads negative southern northings back ambiguously.
        CGeoTransform t;
        ASSERT_EQ(1, t.SetProjectionSourceFromTag(&geographic));
        ASSERT_EQ(1, t.SetDatumSourceFromTag(&datum));
        ASSERT_EQ(1, t.SetProjectionDestFromTag(&projection));
        ASSERT_EQ(1, t.SetDatumDestFromTag(&datum));
        ASSERT_EQ(1, t.InitGeoParam());
        const auto& g = source.gt;
        for (const auto& [col, row] : {std::pair{0, 0}, {source.width, 0}, {0, source.height},
                                      {source.width, source.height}}) {
            SCOPED_TRACE(std::to_string(col) + ", " + std::to_string(row));
            const double x = g[0] + col * g[1] + row * g[2], y = g[3] + col * g[4] + row * g[5];
            double lat = 0, lon = 0;
            ASSERT_TRUE(GdalGeographicOf(source.wkt, x, y, &lat, &lon));
            CoordStruct c{lat, lon, 0, 0};
            t.SetGeoCoord(&c);
            ASSERT_EQ(1, t.GeoConvert());
            const CoordStruct* out = t.GetGeoCoordDest()->GetCoord();
            EXPECT_NEAR(y, out->first, 1e-3);
            EXPECT_NEAR(x, out->second, 1e-3);
        }
    }
}

// Transverse Mercator and polar stereographic systems given by their parameters (GeoTIFF
// user-defined keys) go out with the same parameters: by code when catalogued, by keys else.
TEST(TiffExportGeoreference, PlaneSystemsOfParametersKeepTheirSystem) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    struct Case {
        const char* what;
        uint16_t geographic, transform;
        std::vector<std::pair<uint16_t, double>> parameters;
        int code;  // EPSG code of the export, 0 for user-defined keys
    };
    const Case cases[] = {
        {"Antarctic polar stereographic", 4326, 15,
         {{3081, -71}, {3095, 0}, {3092, 1}, {3082, 0}, {3083, 0}}, 3031},
        {"north polar stereographic, own parameters", 4326, 15,
         {{3081, 60}, {3095, 10}, {3092, 1}, {3082, 1000}, {3083, -2000}}, 0},
        {"Vermont state plane", 4269, 1,
         {{3081, 42.5}, {3080, -72.5}, {3092, 0.999964286}, {3082, 500000}, {3083, 0}}, 32145},
        {"state-plane-like zone on NAD 83", 4269, 1,
         {{3081, 38.833333333}, {3080, -74.5}, {3092, 0.9999}, {3082, 150000}, {3083, 0}}, 0},
        {"transverse Mercator on WGS 84", 4326, 1,
         {{3081, 0}, {3080, 27}, {3092, 1}, {3082, 3500000}, {3083, 10000000}}, 0},
    };
    TempDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GeoFixture f;
        f.scale = {100, 100, 0};
        f.tiepoints = {0, 0, 0, 400000, 300000, 0};
        f.keys = {{1024, 1}, {1025, 1}, {2048, k.geographic}, {3072, 32767}, {3074, 32767},
                  {3075, k.transform}, {3076, 9001}};
        f.doubles = k.parameters;
        const std::string tif = dir.File("plane.tif");
        WriteGeoFixture(tif, f);
        const RoundTrip r = ImportAndExport(tif, dir.File("plane.rdp"), dir.File("plane_out.tif"));
        EXPECT_EQ("", r.importMessage);
        EXPECT_EQ(0, r.rc) << r.message;
        ExpectSameGeoTransform(r.source, r.exported);
        ASSERT_FALSE(r.source.wkt.empty());
        EXPECT_TRUE(GdalSameSystem(r.source.wkt, r.exported.wkt)) << r.source.wkt << "\n"
                                                                  << r.exported.wkt;
        if (k.code) {
            EXPECT_EQ(k.code, r.exported.epsg);
        }
    }
}

// Parameters the projection record cannot hold: the import says the system was left out,
// and the export of that raster says it has none to write.
TEST(TiffExportGeoreference, PlaneSystemsTheRecordCannotHoldAreReported) {
    struct Case {
        const char* what;
        uint16_t transform, unit;
        std::vector<std::pair<uint16_t, double>> parameters;
        const char* message;
    };
    const Case cases[] = {
        {"polar stereographic with a scale at the pole", 15, 9001,
         {{3081, -90}, {3095, 0}, {3092, 0.994}, {3082, 2000000}, {3083, 2000000}}, "scale factor"},
        {"polar stereographic on the equator", 15, 9001,
         {{3081, 0}, {3095, 0}, {3092, 1}, {3082, 0}, {3083, 0}}, "true scale"},
        {"false easting in part of a metre", 1, 9001,
         {{3081, 0}, {3080, 9}, {3092, 0.9996}, {3082, 500000.25}, {3083, 0}}, "whole metres"},
        {"US survey feet", 1, 9003,
         {{3081, 42.5}, {3080, -72.5}, {3092, 0.999964286}, {3082, 1640416.667}, {3083, 0}},
         "metres only"},
    };
    TempDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GeoFixture f;
        f.scale = {100, 100, 0};
        f.tiepoints = {0, 0, 0, 400000, 300000, 0};
        f.keys = {{1024, 1}, {1025, 1}, {2048, 4326}, {3072, 32767}, {3074, 32767},
                  {3075, k.transform}, {3076, k.unit}};
        f.doubles = k.parameters;
        const std::string tif = dir.File("held.tif"), rdp = dir.File("held.rdp");
        WriteGeoFixture(tif, f);
        std::string message;
        ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0,
                                               &message));
        EXPECT_NE(std::string::npos, message.find(k.message)) << message;
        std::string exported;
        EXPECT_EQ(5, TIFFImpExp_new::iRDP2TIFF(dir.File("held_out.tif").c_str(), rdp.c_str(),
                                               nullptr, &exported));
        EXPECT_NE(std::string::npos, exported.find("GeoTIFF")) << exported;
    }
}

// A system the projection record cannot hold takes the frame with it: corners in metres (or
// feet) would be read as degrees by everything that reads tag 302.
TEST(TiffExportGeoreference, ADroppedSystemTakesItsFrameAlong) {
    if (!GdalAvailable()) GTEST_SKIP() << "GDAL is not available to this build";
    TempDir dir;
    struct Case {
        const char* definition;
        std::array<double, 6> gt;
        bool kept;
    };
    const Case cases[] = {
        {"EPSG:4326", {20, 0.001, 0, 50, 0, -0.001}, true},
        {"EPSG:32633", {500000, 10, 0, 4000000, 0, -10}, true},
        {"EPSG:3857", {1000000, 10, 0, 4813693, 0, -10}, false},
        {"+proj=geos +h=35785831 +lon_0=0 +datum=WGS84 +units=m +no_defs",
         {0, 3000, 0, 3000000, 0, -3000}, false},
        {"EPSG:26746", {1600000, 50, 0, 500000, 0, -50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        const std::string src = dir.File("src.tif"), rdp = dir.File("src.rdp");
        ASSERT_TRUE(GdalWriteGeoTiff(src, 20, 10, c.gt, c.definition));
        std::string message;
        ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(src.c_str(), rdp.c_str(), nullptr, nullptr, false,
                                               0, &message));
        EXPECT_EQ(message.empty(), c.kept) << message;
        EXPECT_EQ(GetSizeTag(rdp.c_str(), 0, 302), c.kept ? 72 : 0);
        EXPECT_EQ(GetSizeTag(rdp.c_str(), 0, 336), 0);
        CImageGeolocation locator;
        locator.Load(rdp.c_str(), 0);
        EXPECT_EQ(locator.Source(), c.kept ? CImageGeolocation::kCorners : CImageGeolocation::kNone);
        double lat = 0, lon = 0;
        if (c.kept) {
            ASSERT_TRUE(locator.ToGeographic(0, 0, &lat, &lon));
            EXPECT_LE(std::fabs(lat), 90);
        }
        std::filesystem::remove(rdp);
    }
}

// Coordinate systems of files GDAL writes: what the import keeps the export writes back as
// the same system; what it does not keep, the import says so.
TEST(TiffExportGeoreference, EverySystemComesBackOrTheImportSaysItDropsIt) {
    if (!GdalAvailable()) GTEST_SKIP() << "GDAL is not available to this build";
    TempDir dir;
    struct Case {
        const char* definition;
        std::array<double, 6> gt;
        bool kept;  // the records hold it
    };
    const Case cases[] = {
        {"EPSG:32633", {500000, 10, 0, 4000000, 0, -10}, true},
        {"EPSG:4326", {20, 0.001, 0, 50, 0, -0.001}, true},
        {"+proj=tmerc +lat_0=0 +lon_0=21 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m",
         {500000, 10, 0, 4000000, 0, -10}, true},
        {"EPSG:3857", {1000000, 10, 0, 6000000, 0, -10}, false},
        {"ESRI:102113", {1000000, 10, 0, 6000000, 0, -10}, false},
        {"+proj=geos +h=35785831 +lon_0=0 +datum=WGS84 +units=m +no_defs",
         {0, 3000, 0, 3000000, 0, -3000}, false},
        {"EPSG:26746", {1600000, 50, 0, 500000, 0, -50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        const std::string src = dir.File("src.tif"), rdp = dir.File("src.rdp"),
                          back = dir.File("back.tif");
        ASSERT_TRUE(GdalWriteGeoTiff(src, 20, 10, c.gt, c.definition));
        std::string imported, exported;
        ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(src.c_str(), rdp.c_str(), nullptr, nullptr, false,
                                               0, &imported));
        const int rc = TIFFImpExp_new::iRDP2TIFF(back.c_str(), rdp.c_str(), nullptr, &exported);
        const GdalReference a = GdalOpen(src), b = GdalOpen(back);
        ASSERT_TRUE(b.opened);
        if (c.kept) {
            EXPECT_TRUE(imported.empty()) << imported;
            EXPECT_EQ(0, rc) << exported;
            EXPECT_TRUE(GdalSameSystem(a.wkt, b.wkt)) << b.wkt;
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.gt[i], b.gt[i], 1e-6 * std::fabs(a.gt[1])) << i;
        } else {
            EXPECT_NE(std::string::npos, imported.find("coordinate system")) << imported;
            // Written without it: never under another system.
            EXPECT_TRUE(rc == 0 || rc == 5) << rc;
            EXPECT_TRUE(b.wkt.empty()) << b.wkt;
        }
        std::filesystem::remove(rdp);
    }
}
