// GeoTIFF export of the georeference: windows of a larger frame, rotated frames, rasters one
// pixel wide or high and rasters with an RPC model alone, read back by GDAL when present.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "MessageLog.h"
#include "TempDir.h"
#include "TiffBuilder.h"
#include "TiffDescription.h"

#ifdef DARUR_HAVE_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#endif

using gtiff::CGeoTiffClass;
using tifftest::TiffBuilder;

namespace {

// x = a col + b row + c, y = d col + e row + f, positions from the outer corner of the first
// pixel.
struct Map {
    double a, b, c, d, e, f;
    std::pair<double, double> At(double col, double row) const {
        return {a * col + b * row + c, d * col + e * row + f};
    }
};

// A W x H byte raster in UTM zone 33 north (WGS 84) whose frame of fw x fh pixels follows m.
std::unique_ptr<CMemoryMapRDP> Raster(int W, int H, const Map& m, int fw = 0, int fh = 0) {
    fw = fw ? fw : W;
    fh = fh ? fh : H;
    auto r = std::make_unique<CMemoryMapRDP>();
    r->bCreateDataOfType(W, H, 1, 5);
    gtiff::FrameTag frame;
    const double at[4][2] = {{0.5, 0.5}, {fw - 0.5, 0.5}, {0.5, fh - 0.5}, {fw - 0.5, fh - 0.5}};
    for (int k = 0; k < 4; ++k) {
        const auto [x, y] = m.At(at[k][0], at[k][1]);
        frame.v[2 * k] = y;
        frame.v[2 * k + 1] = x;
    }
    r->SetTag(0, 302, sizeof frame, &frame);
    ProjectionParamTag p{};
    p.size = 170;
    p.version = 1;
    std::strcpy(p.name, "UTM");
    p.iparam1 = 1;
    p.iparam2 = 33;
    r->SetTag(0, 1000, sizeof p, &p);
    DatumParamTag d{};
    d.size = 136;
    d.version = 1;
    std::strcpy(d.datumName, "WGS 84");
    r->SetTag(0, 1001, sizeof d, &d);
    return r;
}

int Export(CMemoryMapRDP& m, const std::string& path) {
    CGeoTiffClass g;
    return g.WriteRDPtoTIFF(nullptr, &m, 0, path.c_str(), nullptr, nullptr, 0);
}

// The geotransform of the file as GDAL reads it, else as our reader reads it (scale and
// tiepoint or ModelTransformation). False when the file has none.
bool Transform(const std::string& path, double gt[6], bool* byGdal) {
#ifdef DARUR_HAVE_GDAL
    *byGdal = true;
    GDALAllRegister();
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return false;
    const bool ok = GDALGetGeoTransform(ds, gt) == CE_None;
    GDALClose(ds);
    return ok;
#else
    *byGdal = false;
    CGeoTiffClass g;
    if (!g.OpenGeoTiff(path.c_str()) || !g.FillRDPParameters()) return false;
    const gtiff::Layout& L = g.Image();
    if (L.modelTransformation.size() == 16) {
        const std::vector<double>& m = L.modelTransformation;
        const double v[6] = {m[3], m[0], m[1], m[7], m[4], m[5]};
        std::memcpy(gt, v, sizeof v);
        return true;
    }
    if (L.tiepoints.size() != 6 || L.pixelScale[0] == 0 || L.pixelScale[1] == 0) return false;
    const double v[6] = {L.tiepoints[3], L.pixelScale[0], 0, L.tiepoints[4], 0, -L.pixelScale[1]};
    std::memcpy(gt, v, sizeof v);
    return true;
#endif
}

void ExpectTransform(const std::string& path, const Map& m) {
    double gt[6] = {};
    bool byGdal = false;
    ASSERT_TRUE(Transform(path, gt, &byGdal)) << path;
    if (!byGdal) std::printf("GDAL absent: the geotransform is read by our own reader\n");
    const double size = std::max(std::fabs(m.a), std::fabs(m.e));
    EXPECT_NEAR(gt[0], m.c, 1e-6);
    EXPECT_NEAR(gt[1], m.a, 1e-9 * size);
    EXPECT_NEAR(gt[2], m.b, 1e-9 * size);
    EXPECT_NEAR(gt[3], m.f, 1e-6);
    EXPECT_NEAR(gt[4], m.d, 1e-9 * size);
    EXPECT_NEAR(gt[5], m.e, 1e-9 * size);
}

}  // namespace

// A window of 100 x 50 pixels at column 20, row 10 of a 200 x 100 frame of 10 m pixels, with
// geocoding data (ModelTransformation): the window's own first pixel is the tie.
TEST(ExportGeoreference, GeocodedWindowIsPlacedInItsFrame) {
    TempDir dir;
    const Map frame{10, 0, 500000, 0, -10, 4000000};
    auto m = Raster(100, 50, frame, 200, 100);
    gtiff::WindowTag window;
    window.width = 200;
    window.height = 100;
    m->SetTag(0, 303, sizeof window, &window);
    gtiff::TransformTag transform;
    transform.a[4] = -20;
    transform.a[5] = -10;
    m->SetTag(0, 308, sizeof transform, &transform);
    std::vector<uint8_t> geocoding(984, 0);
    m->SetTag(0, 309, 984, geocoding.data());
    const std::string tif = dir.File("window.tif");
    ASSERT_EQ(Export(*m, tif), 1);
    CGeoTiffClass g;
    ASSERT_TRUE(g.OpenGeoTiff(tif.c_str()) && g.FillRDPParameters());
    EXPECT_EQ(g.Image().modelTransformation.size(), 16u) << "geocoded rasters keep the matrix";
    ExpectTransform(tif, {10, 0, 500200, 0, -10, 3999900});
}

// Frames that are not north up keep their rotation and shear, with and without a window.
TEST(ExportGeoreference, RotatedAndShearedFramesKeepTheirTransformation) {
    TempDir dir;
    const double c = 10 * std::cos(0.5), s = 10 * std::sin(0.5);
    struct Case {
        const char* what;
        Map map;
        int x0, y0;
    };
    const Case cases[] = {
        {"rotated", {c, s, 500000, s, -c, 4000000}, 0, 0},
        {"sheared", {10, 3, 500000, 0, -10, 4000000}, 0, 0},
        {"rotated window", {c, s, 500000, s, -c, 4000000}, 7, 5},
        {"south up", {-10, 0, 501000, 0, 10, 3999000}, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto m = Raster(40, 30, k.map, 40 + k.x0, 30 + k.y0);
        if (k.x0 || k.y0) {
            gtiff::WindowTag window;
            window.width = 40 + k.x0;
            window.height = 30 + k.y0;
            m->SetTag(0, 303, sizeof window, &window);
            gtiff::TransformTag transform;
            transform.a[4] = -k.x0;
            transform.a[5] = -k.y0;
            m->SetTag(0, 308, sizeof transform, &transform);
        }
        const std::string tif = dir.File("rotated.tif");
        ASSERT_EQ(Export(*m, tif), 1);
        const auto [x, y] = k.map.At(k.x0, k.y0);
        ExpectTransform(tif, {k.map.a, k.map.b, x, k.map.d, k.map.e, y});
    }
}

// A raster one pixel wide or high keeps its pixel size from our import to our export.
TEST(ExportGeoreference, OnePixelRastersKeepTheirPixelSizeThroughImportAndExport) {
    TempDir dir;
    struct Case {
        uint32_t w, h;
    };
    for (Case k : {Case{1, 1}, Case{1, 3}, Case{4, 1}}) {
        SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h));
        TiffBuilder b;
        b.Grey(k.w, k.h, 8);
        b.data.assign(size_t(k.w) * k.h, 7);
        b.Double(33550, {60, 60, 0}).Double(33922, {0, 0, 0, 500000, 4000000, 0});
        b.Short(34735, tifftest::ProjectedKeys(32633));
        const std::string in = dir.Write("in.tif", b.Build());
        std::vector<CMemoryMapRDP*> images;
        CGeoTiffClass reader;
        ASSERT_EQ(reader.WriteTIFFtoRDP(in.c_str(), images, nullptr), 1);
        ASSERT_EQ(images.size(), 1u);
        const std::string out = dir.File("out.tif");
        MessageLog::Clear();
        EXPECT_EQ(Export(*images[0], out), 1);
        EXPECT_TRUE(MessageLog::Texts().empty());
        CGeoTiffClass::s_clearVectorCmmRDP(images);
        ExpectTransform(out, {60, 0, 500000, 0, -60, 4000000});
    }
}

// Without tie points the corners of one row do not say how high a pixel is: no pixel scale of
// 0 is written, the file goes out without georeference and the user is told.
TEST(ExportGeoreference, OneRowWithoutItsPixelSizeIsWrittenWithoutGeoreference) {
    TempDir dir;
    auto m = Raster(5, 1, {10, 0, 500000, 0, -10, 4000000});
    const std::string tif = dir.File("row.tif");
    MessageLog::Clear();
    ASSERT_EQ(Export(*m, tif), 1);
    EXPECT_EQ(MessageLog::Texts(),
              std::vector<std::string>{"The pixel size of a raster one pixel wide or high is not "
                                       "known: the file is written without georeference"});
    double gt[6];
    bool byGdal = false;
    EXPECT_FALSE(Transform(tif, gt, &byGdal));
    CGeoTiffClass g;
    ASSERT_TRUE(g.OpenGeoTiff(tif.c_str()) && g.FillRDPParameters());
    EXPECT_FALSE(g.Present(33550) || g.Present(33922) || g.Present(34735));
}

// A file whose only georeference is its RPC model keeps it through import and export.
TEST(ExportGeoreference, RpcAloneIsKeptThroughImportAndExport) {
    TempDir dir;
    std::vector<double> rpc(92);
    for (size_t i = 0; i < rpc.size(); ++i) rpc[i] = 0.5 + double(i);
    TiffBuilder b;
    b.Grey(6, 4, 8);
    b.data.assign(24, 3);
    b.Double(50844, rpc);
    const std::string in = dir.Write("rpc.tif", b.Build());
    std::vector<CMemoryMapRDP*> images;
    CGeoTiffClass reader;
    MessageLog::Clear();
    ASSERT_EQ(reader.WriteTIFFtoRDP(in.c_str(), images, nullptr), 1);
    EXPECT_TRUE(MessageLog::Texts().empty()) << "nothing of the georeference was dropped";
    ASSERT_EQ(images.size(), 1u);
    gtiff::RpcTag tag;
    ASSERT_TRUE(images[0]->GetTag(0, 310, sizeof tag, &tag));
    EXPECT_EQ(tag.valid, 1);
    EXPECT_EQ(std::vector<double>(tag.c, tag.c + 92), rpc);

    const std::string out = dir.File("out.tif");
    EXPECT_EQ(Export(*images[0], out), 1);
    EXPECT_TRUE(MessageLog::Texts().empty());
    CGeoTiffClass::s_clearVectorCmmRDP(images);
    CGeoTiffClass back;
    ASSERT_TRUE(back.OpenGeoTiff(out.c_str()) && back.FillRDPParameters());
    ASSERT_NE(back.pdGetTag50844(), nullptr);
    EXPECT_EQ(std::vector<double>(back.pdGetTag50844(), back.pdGetTag50844() + 92), rpc);
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALDatasetH ds = GDALOpen(out.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    const char* lineOff = GDALGetMetadataItem(ds, "LINE_OFF", "RPC");
    ASSERT_TRUE(lineOff);
    EXPECT_DOUBLE_EQ(std::atof(lineOff), 2.5);
    GDALClose(ds);
#else
    std::printf("GDAL absent: the RPC model is read by our own reader only\n");
#endif
}

// What the import keeps, the export writes: a system the export has no code for is not
// imported, and one it has goes back under its code.
TEST(ExportGeoreference, ImportedSystemsGoBackUnderTheirCode) {
    TempDir dir;
    const std::vector<double> matrix = {1e-3, 0, 0, 20, 0, -1e-3, 0, 50, 0, 0, 0, 0, 0, 0, 0, 1};
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        int code;  // 0: not imported
    };
    const std::vector<Case> cases = {
        {"geographic on the GRS 80 ellipsoid",
         {1, 1, 0, 3, 1024, 0, 1, 2, 2048, 0, 1, 4326, 2056, 0, 1, 7019}, 4019},
        {"geographic WGS 84", tifftest::GeographicKeys(4326), 4326},
        {"UTM zone 33 on the GRS 80 ellipsoid",
         {1, 1, 0, 3, 1024, 0, 1, 1, 3072, 0, 1, 32633, 2056, 0, 1, 7019}, 0},
        {"user-defined UTM zone 33 south on NAD 27",
         {1, 1, 0, 4, 1024, 0, 1, 1, 2048, 0, 1, 4267, 3072, 0, 1, 32767, 3074, 0, 1, 16133}, 0},
        {"user-defined UTM zone 33 south on WGS 84",
         {1, 1, 0, 4, 1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767, 3074, 0, 1, 16133},
         32733},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBuilder b;
        b.Grey(4, 4, 8);
        b.data.assign(16, 5);
        b.Double(34264, matrix).Short(34735, c.keys);
        const std::string in = dir.Write("in.tif", b.Build());
        std::vector<CMemoryMapRDP*> images;
        CGeoTiffClass reader;
        MessageLog::Clear();
        ASSERT_EQ(reader.WriteTIFFtoRDP(in.c_str(), images, nullptr), 1);
        if (c.code == 0) {
            EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{
                                               "Unsupported geographical parameters in Geo TIFF file"});
            ProjectionParamTag p;
            EXPECT_FALSE(images[0]->GetTag(0, 1000, sizeof p, &p));
            CGeoTiffClass::s_clearVectorCmmRDP(images);
            continue;
        }
        EXPECT_TRUE(MessageLog::Texts().empty());
        const std::string out = dir.File("out.tif");
        EXPECT_EQ(Export(*images[0], out), 1);
        EXPECT_TRUE(MessageLog::Texts().empty());
        CGeoTiffClass::s_clearVectorCmmRDP(images);
        CGeoTiffClass back;
        ASSERT_TRUE(back.OpenGeoTiff(out.c_str()) && back.FillRDPParameters());
        const gtiff::GeoKeys& k = back.Keys();
        EXPECT_EQ(k.modelType == 2 ? k.geographicType : k.projectedCsType, c.code);
#ifdef DARUR_HAVE_GDAL
        GDALAllRegister();
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        GDALDatasetH ds = GDALOpen(out.c_str(), GA_ReadOnly);
        ASSERT_TRUE(ds);
        const std::string wkt = GDALGetProjectionRef(ds);
        // The system's own authority closes its definition.
        const std::string own = "AUTHORITY[\"EPSG\",\"" + std::to_string(c.code) + "\"]]";
        EXPECT_TRUE(wkt.size() >= own.size() &&
                    wkt.compare(wkt.size() - own.size(), own.size(), own) == 0)
            << wkt;
        GDALClose(ds);
#endif
    }
}
