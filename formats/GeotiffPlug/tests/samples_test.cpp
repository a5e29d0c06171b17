// The real sample files: pixels and georeference against GDAL's reading, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "MessageLog.h"
#include "RDPPixelTypes.h"
#include "Samples.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <ogr_srs_api.h>
#endif

using gtiff::CGeoTiffClass;

namespace {

// A bare name is looked up under geotiff/, so "byte.tif" becomes "geotiff/byte.tif", while a name
// with a slash, such as the iceye/ one, is passed on unchanged.
std::string Sample(const std::string& name) {
    return SamplePath(name.find('/') == std::string::npos ? "geotiff/" + name : name);
}

// Picks the sample type from the raster's own type code and widens it to double, which holds every
// value of these types exactly, so the caller may compare with !=. A type code without a case
// gives NAN, which equals nothing, so every pixel then counts as different.
double Value(const CMemoryMapRDP& m, int x, int y) {
    const void* row = m.pGetRow(y);
    switch (m.iGetType()) {
        case 1:
            return static_cast<const uint8_t*>(row)[x];
        case 3:
            return static_cast<const uint16_t*>(row)[x];
        case 4:
            return static_cast<const int16_t*>(row)[x];
        case 5:
            return static_cast<const uint32_t*>(row)[x];
        case 6:
            return static_cast<const int32_t*>(row)[x];
        case 7:
            return static_cast<const float*>(row)[x];
        default:
            return NAN;
    }
}

// One row of expectations. The datum is compared only when the frame, projection and datum tags
// were all read, so rows without georeference leave it empty.
struct Case {
    const char* file;
    int bands;
    bool georeferenced;
    int utmZone;  // 0 geographic
    const char* datum;
    bool rpcKept = false;  // without the rest of the georeference
    bool told = true;      // that georeference was dropped, when not georeferenced
};

}  // namespace

class SampleImport : public ::testing::TestWithParam<Case> {};

// Imports into memory and checks messages and tags first; the GDAL half then reuses the same
// images, frame and projection, so the images are cleared only at the very end.
TEST_P(SampleImport, PixelsAndGeoreferenceAsGdalReadsThem) {
    const Case c = GetParam();
    const std::string path = Sample(c.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample absent: " << path;
    // The log is static and shared by the tests of the process; a message left from an earlier one
    // would break the exact comparison below.
    MessageLog::Clear();
    std::vector<CMemoryMapRDP*> images;
    CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(path.c_str(), images, nullptr), 1);
    ASSERT_EQ(images.size(), size_t(c.bands));
    EXPECT_EQ(MessageLog::Texts(),
              c.georeferenced || !c.told ? std::vector<std::string>{}
                                         : std::vector<std::string>{
                                    "Unsupported geographical parameters in Geo TIFF file"});
    gtiff::FrameTag frame;
    ProjectionParamTag projection;
    DatumParamTag datum;
    // The && stops at the first tag that is missing, so the later structures may be unfilled; they
    // are read only under if (tags).
    const bool tags = images[0]->GetTag(0, 302, sizeof frame, &frame) &&
                      images[0]->GetTag(0, 1000, sizeof projection, &projection) &&
                      images[0]->GetTag(0, 1001, sizeof datum, &datum);
    EXPECT_EQ(tags, c.georeferenced);
    gtiff::RpcTag rpc;
    // The record is expected in two cases: byte.tif has it through its georeference, byte_rpc.tif
    // through rpcKept. Its valid flag is checked only for the second kind.
    EXPECT_EQ(images[0]->GetTag(0, 310, sizeof rpc, &rpc) != 0, c.georeferenced || c.rpcKept)
        << "without georeference the RPC record only when the file has RPC";
    if (c.rpcKept) {
        EXPECT_EQ(rpc.valid, 1);
    }
    if (tags) {
        EXPECT_EQ(std::string(projection.name), c.utmZone ? "UTM" : "Geographic");
        EXPECT_EQ(int{projection.iparam2}, c.utmZone);
        EXPECT_EQ(std::string(datum.datumName), c.datum);
    }

#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    const int W = GDALGetRasterXSize(ds), H = GDALGetRasterYSize(ds);
    ASSERT_EQ(GDALGetRasterCount(ds), c.bands);
    // Widened before multiplying so that a large raster does not overflow int; the one buffer
    // serves every band.
    std::vector<double> px(size_t(W) * H);
    for (int b = 0; b < c.bands; ++b) {
        ASSERT_EQ(images[b]->iGetW(), W);
        ASSERT_EQ(images[b]->iGetH(), H);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Read, 0, 0, W, H, px.data(), W, H,
                               GDT_Float64, 0, 0),
                  CE_None);
        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Value(*images[b], x, y) != px[size_t(y) * W + x]) ++differ;
        EXPECT_EQ(differ, 0) << "band " << b;
    }
    if (tags) {
        double gt[6];
        ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
        // Centres of the corner pixels in the order top left, top right, bottom left, bottom
        // right. GDAL's transform starts at the outer edge of the first pixel, hence the half: for
        // W = 20 the columns are 0.5 and 19.5.
        const double cols[4] = {0.5, W - 0.5, 0.5, W - 0.5}, rows[4] = {0.5, 0.5, H - 0.5, H - 0.5};
        for (int k = 0; k < 4; ++k) {
            const double X = gt[0] + cols[k] * gt[1] + rows[k] * gt[2];
            const double Y = gt[3] + cols[k] * gt[4] + rows[k] * gt[5];
            // The frame stores Y before X, so corner 1 is v[2] and v[3]. The tolerance grows with
            // the coordinate: 4 units at 4,000,000, but never under 1e-6 near zero.
            EXPECT_NEAR(frame.v[2 * k], Y, 1e-6 * std::max(1.0, std::fabs(Y))) << "corner " << k;
            EXPECT_NEAR(frame.v[2 * k + 1], X, 1e-6 * std::max(1.0, std::fabs(X)))
                << "corner " << k;
        }
        OGRSpatialReferenceH srs = OSRNewSpatialReference(GDALGetProjectionRef(ds));
        int north = 0;
        // OSRGetUTMZone returns 0 for a system that is not UTM, which matches the table's 0; the
        // hemisphere is therefore compared only when there is a zone.
        EXPECT_EQ(OSRGetUTMZone(srs, &north), c.utmZone);
        if (c.utmZone) {
            EXPECT_EQ(int{projection.iparam1}, north ? 1 : -1);
        }
        OSRDestroySpatialReference(srs);
    }
    GDALClose(ds);
#else
    std::printf("GDAL absent: the reading of GDAL is not compared\n");
#endif
    CGeoTiffClass::s_clearVectorCmmRDP(images);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleImport,
    ::testing::Values(
        Case{"byte.tif", 1, true, 11, "NAD 27"}, Case{"int16.tif", 1, true, 11, "NAD 27"},
        Case{"uint16.tif", 1, true, 11, "NAD 27"}, Case{"float32.tif", 1, true, 11, "NAD 27"},
        Case{"int16_big_endian.tif", 1, true, 11, "NAD 27"},
        Case{"RGB.byte.tif", 3, true, 18, "WGS 84"}, Case{"SanAnd_dem.tif", 1, true, 0, "WGS 84"},
        Case{"epsg4326_geotiff1_1.tif", 1, true, 0, "WGS 84"},
        // Polar stereographic (EPSG 3031) is not among the systems read.
        Case{"dem_south_pole.tif", 1, false, 0, ""},
        // Two tiepoints and no scale: no corners.
        Case{"byte_gcp.tif", 1, false, 0, ""},
        // RPC and nothing else: the RPC model is kept, nothing is dropped.
        Case{"byte_rpc.tif", 1, false, 0, "", true, false},
        // 810 control points down column 0, no scale: dropped, the RPC model kept.
        Case{"iceye/ICEYE_GRD_54549_20210427T215124_hollow_10x10pixels_fake_0.tif", 1, false, 0,
             "", true, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "RGB.byte.tif" becomes
        // "RGB_byte".
        std::string n = std::filesystem::path(info.param.file).stem().string();
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // The names must still differ after the cut, because GoogleTest rejects duplicates in a
        // suite; the long ICEYE name ends at "hollow_1".
        return n.substr(0, 40);
    });

TEST(SampleRefusals, EachWithItsMessageAndNoOutput) {
    // Each message must match in full, including the tag values it quotes, and must be the only
    // one logged.
    const std::pair<const char*, const char*> cases[] = {
        {"byte_LZW_tiled.tif", "Unsupportable type of image compression (Compression 5)"},
        {"f2r23.tif", "Unsupportable type of image compression (Compression 5)"},
        {"separate_tiled.tif", "Unsupportable planar configuration (PlanarConfiguration 2)"},
        {"contig_tiled.tif", "Unsupportable type of image compression (tiles, Compression 32773)"},
        {"bigtiff_four_strip_be_short.tif", "BigTIFF files are not read by the Geo TIFF format"},
        {"byte_bigtiff_strip5lines.tif", "BigTIFF files are not read by the Geo TIFF format"},
        {"float64.tif", "Unsupportable bits per sample and sample format (BitsPerSample 64, SampleFormat 3)"},
        {"cfloat32.tif", "Unsupportable bits per sample and sample format (BitsPerSample 64, SampleFormat 6)"},
        {"cfloat64.tif", "Unsupportable bits per sample and sample format (BitsPerSample 128, SampleFormat 6)"},
        {"cint16.tif", "Unsupportable bits per sample and sample format (BitsPerSample 32, SampleFormat 5)"},
        {"cint32.tif", "Unsupportable bits per sample and sample format (BitsPerSample 64, SampleFormat 5)"},
        {"cint32_big_endian.tif", "Unsupportable bits per sample and sample format (BitsPerSample 64, SampleFormat 5)"},
        {"cint_sar.tif", "Unsupportable bits per sample and sample format (BitsPerSample 32, SampleFormat 5)"},
    };
    TempDir dir;
    for (auto [file, message] : cases) {
        const std::string path = Sample(file);
        // GTEST_SKIP would leave the whole test here, so an absent file is only reported and the
        // loop goes on.
        if (!std::filesystem::exists(path)) {
            std::printf("sample absent, not checked: %s\n", path.c_str());
            continue;
        }
        MessageLog::Clear();
        // All cases share one output path, so the check at the end of each pass also shows that
        // the next one starts without a leftover file.
        const std::string out = dir.File("out.rdp");
        CGeoTiffClass g;
        EXPECT_EQ(g.WriteTIFFtoRDP(path.c_str(), out.c_str(), nullptr), 0) << file;
        EXPECT_EQ(MessageLog::Texts(),
                  message ? std::vector<std::string>{message} : std::vector<std::string>{})
            << file;
        EXPECT_FALSE(std::filesystem::exists(out)) << file;
    }
}

TEST(SampleRpc, IceyeRpcIsReadWithAllItsControlPoints) {
    const std::string path =
        Sample("iceye/ICEYE_GRD_54549_20210427T215124_hollow_10x10pixels_fake_0.tif");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample absent: " << path;
    CGeoTiffClass g;
    ASSERT_EQ(g.OpenGeoTiff(path.c_str()), 1);
    ASSERT_EQ(g.FillRDPParameters(), 1);
    // Six numbers for each tiepoint, 810 x 6 = 4860 values.
    EXPECT_EQ(g.Image().tiepoints.size(), 810u * 6);
    ASSERT_NE(g.pdGetTag50844(), nullptr);
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    EXPECT_EQ(GDALGetGCPCount(ds), 810);
    // The string belongs to the dataset, so it is used before GDALClose.
    const char* lineOff = GDALGetMetadataItem(ds, "LINE_OFF", "RPC");
    ASSERT_TRUE(lineOff);
    EXPECT_NEAR(g.pdGetTag50844()[2], std::atof(lineOff), 1e-6);
    GDALClose(ds);
#else
    std::printf("GDAL absent: the reading of GDAL is not compared\n");
#endif
}
