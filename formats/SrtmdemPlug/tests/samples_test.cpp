// The SRTM tiles of the samples folder against GDAL's reading of the same files.
#include <gtest/gtest.h>

#ifdef DARUR_HAVE_GDAL
#include <cpl_vsi.h>
#include <gdal.h>

#include <filesystem>
#include <fstream>

#include "FormatProtocol.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "SRTMDEMClass.h"
#include "Samples.h"
#include "SrtmPlugin.h"
#include "TempDir.h"
#include "Needs.h"

namespace fs = std::filesystem;

namespace {

// Imports sample tiles and compares them with GDAL's reading, sample by sample and at the four
// corners. The helper fills one record and returns it with width 0 when GDAL, the import or the
// reopening fails, so the tests assert the width before they look at the other values. One test
// takes a northern tile as it is; the other first checks that a zip is refused, then unpacks its
// southern tile and compares that. An absent sample skips its test.
struct Compared {
    int width = 0, voids = 0, differ = 0;
    double corner[8] = {}, gdal[8] = {};
};

// Imports the tile through the command function and compares every pixel and the corners
// with GDAL's reading of it.
Compared CompareWithGdal(const std::string& tile, const TempDir& dir) {
    Compared c;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tile.c_str(), GA_ReadOnly);
    if (!ds) return c;
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    double gt[6];
    GDALGetGeoTransform(ds, gt);
    std::vector<int16_t> px(size_t(w) * size_t(h));
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, px.data(), w, h,
                                  GDT_Int16, 0, 0);
    GDALClose(ds);
    if (e != CE_None) return c;
    const std::string out = dir.File(fs::path(tile).stem().string() + ".rdp");
    RecordingMeter meter;
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    if (srtm::SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0) != srtm::kCapabilities)
        return c;
    CRDPLayer layer;
    void** rows = layer.OpenLayer(out.c_str(), 0);
    if (!rows || layer.m_iWidth != w || layer.m_iHeight != h) return c;
    // Set only after the sizes agree, which makes a nonzero width the sign that the comparison
    // ran.
    c.width = w;
    for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) {
            const int16_t g = px[size_t(r) * size_t(w) + size_t(col)];
            c.voids += g == -32768;
            c.differ += static_cast<int16_t*>(rows[r])[col] != g;  // voids stay -32768
        }
    layer.CloseLayer();
    uint8_t tag[72];
    // Skips 8 bytes and copies eight doubles; if the tag is absent, the corners stay zero.
    if (GetTag(out.c_str(), 302, sizeof tag, tag)) std::memcpy(c.corner, tag + 8, 64);
    // GDAL gives the outer edge of the first pixel and the tag gives pixel centres, hence the half
    // pixel. For N43E007 the edge is 44 + 1/2400 and gt[5] is -1/1200, so top comes to 44.
    const double top = gt[3] + gt[5] / 2, left = gt[0] + gt[1] / 2;
    const double bottom = gt[3] + (h - 0.5) * gt[5], right = gt[0] + (w - 0.5) * gt[1];
    // Latitude and longitude pairs: upper left, upper right, lower left, lower right.
    const double g[8] = {top, left, top, right, bottom, left, bottom, right};
    std::memcpy(c.gdal, g, sizeof g);
    return c;
}

}  // namespace

TEST(SrtmSamples, OneDegreeTileAtThreeSecondsMatchesGdal) {
    const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
    if (!fs::exists(tile)) GTEST_SKIP() << "sample absent: " << tile;
    TempDir dir;
    const Compared c = CompareWithGdal(tile, dir);
    ASSERT_EQ(c.width, 1201);
    // The exact count shows that the sample does contain voids, so the zero differences below
    // cover them too.
    EXPECT_EQ(c.voids, 1595);
    EXPECT_EQ(c.differ, 0);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(c.corner[k], c.gdal[k], 1e-9) << k;
    EXPECT_DOUBLE_EQ(c.corner[0], 44.0);
}

TEST(SrtmSamples, ZippedSouthernTileMatchesGdal) {
    const std::string zip = SamplePath("srtm_hgt/S29W072.hgt.zip");
    if (!fs::exists(zip)) GTEST_SKIP() << "sample absent: " << zip;
    TempDir dir;
    // The archive itself is refused with the reason.
    {
        const int previous = g_iSetTypeApp(1);
        // Drops any earlier message, so the text checked below comes from this import.
        TakeLastConsoleMessage();
        const std::string out = dir.File("zip.rdp");
        ImportRequest request{out.c_str(), nullptr, nullptr, 0};
        EXPECT_EQ(srtm::SrtmDemInfoProc(zip.c_str(), kCmdImport, &request, 0), 0u);
        EXPECT_STREQ(TakeLastConsoleMessage().GetString(), "The file is a zip archive: unpack the .hgt tile from it first !");
        EXPECT_FALSE(fs::exists(out));
        g_iSetTypeApp(previous);
    }
    const std::string tile = dir.File("S29W072.hgt");
    {
        // GDAL's /vsizip/ prefix opens the entry inside the archive. The enclosing block closes
        // the output stream before the tile is tested, since the test depends on the full length.
        VSILFILE* in = VSIFOpenL(("/vsizip/" + zip + "/S29W072.hgt").c_str(), "rb");
        DARUR_NEEDS_INSTALLED(in, "GDAL cannot unpack " << zip);
        std::ofstream os(tile, std::ios::binary);
        char buf[65536];
        for (size_t k; (k = VSIFReadL(buf, 1, sizeof buf, in)) > 0;)
            os.write(buf, std::streamsize(k));
        VSIFCloseL(in);
    }
    CSRTMDEMClass t;
    int w = 0, h = 0;
    ASSERT_EQ(t.TestSRTMDEMFile(tile.c_str(), &w, &h), 1);
    const Compared c = CompareWithGdal(tile, dir);
    ASSERT_EQ(c.width, w);
    EXPECT_EQ(c.differ, 0);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(c.corner[k], c.gdal[k], 1e-9) << k;
    // The lower left corner is the one the tile name states.
    EXPECT_DOUBLE_EQ(c.corner[4], -29.0);
    EXPECT_DOUBLE_EQ(c.corner[5], -72.0);
}

#else
// Stands in for both tests when GDAL is not in the build, so its absence is reported.
TEST(SrtmSamples, Skipped) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available: no independent reading"); }
#endif
