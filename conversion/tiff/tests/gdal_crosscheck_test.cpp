// Every sample TIFF imported and compared with GDAL's reading of the same file: pixels
// equal, corners, RPC coefficients and UTM zone as the tags give them.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "GeoReferenceData.h"
#include "MemoryMapRDP.h"
#include "Samples.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "gdal_reference.h"
#include "Needs.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
    uint16_t spp = 1, planar = 1;
    bool tiled = false;
};

Layout LayoutOf(const std::string& path) {
    Layout l;
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return l;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    l.tiled = TIFFIsTiled(tif) != 0;
    TIFFClose(tif);
    return l;
}

// Output files of a converted file, band by band.
std::vector<std::string> Outputs(const std::string& rdp, const Layout& l) {
    if (l.spp == 1) return {rdp};
    std::vector<std::string> out;
    if (l.tiled && l.planar == 2) {
        for (int p = 0; p < l.spp; ++p) out.push_back(TiffOutputName(rdp, "_" + std::to_string(p)));
        return out;
    }
    static const char* const kColour[] = {"_R", "_G", "_B", "_A"};
    for (int p = 0; p < l.spp && p < 4; ++p) out.push_back(TiffOutputName(rdp, kColour[p]));
    return out;
}

void ExpectPixelsEqual(const std::string& tif, const GdalReference& g, int band,
                       const CMemoryMapRDP& m, int x, int y) {
    const auto ref = g.Read(tif, band, x, y, m.iGetW(), m.iGetH());
    ASSERT_FALSE(ref.empty());
    const size_t row = size_t(m.iGetW()) * m.iGetBytesPerPixel();
    ASSERT_EQ(ref.size(), row * m.iGetH());
    for (int r = 0; r < m.iGetH(); ++r)
        ASSERT_EQ(0, std::memcmp(ref.data() + r * row, m.pGetRow(r), row))
            << tif << " band " << band << " row " << r;
}

double Number(const std::map<std::string, std::string>& md, const std::string& key, int i = 0) {
    const auto it = md.find(key);
    if (it == md.end()) return NAN;
    const char* p = it->second.c_str();
    char* end = nullptr;
    double v = NAN;
    for (int k = 0; k <= i; ++k) {
        v = std::strtod(p, &end);
        p = end;
    }
    return v;
}

void ExpectGeoreference(const std::string& tif, const GdalReference& g, const CMemoryMapRDP& m) {
    struct {
        int32_t length, copy;
        double v[8];
    } c{};
    const bool corners = m.GetTag(0, 302, sizeof c, &c);
    const double W = m.iGetW(), H = m.iGetH();
    const double cols[4] = {0.5, W - 0.5, 0.5, W - 0.5}, rows[4] = {0.5, 0.5, H - 0.5, H - 0.5};
    if (g.hasGeoTransform) {
        ASSERT_TRUE(corners) << tif;
        const auto& t = g.gt;
        const double tol = 1e-9 * std::max({1.0, std::fabs(t[0]), std::fabs(t[3])});
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(c.v[2 * k + 1], t[0] + cols[k] * t[1] + rows[k] * t[2], tol)
                << tif << " corner " << k;
            EXPECT_NEAR(c.v[2 * k], t[3] + cols[k] * t[4] + rows[k] * t[5], tol)
                << tif << " corner " << k;
        }
    } else if (g.gcps.size() >= 3) {
        ASSERT_TRUE(corners) << tif;
        // The corner pixels' centres lie inside the hull of the control points' values.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (const auto& p : g.gcps)
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], p[2 + a]);
                hi[a] = std::max(hi[a], p[2 + a]);
            }
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(c.v[2 * k + 1], lo[0]) << tif;
            EXPECT_LE(c.v[2 * k + 1], hi[0]) << tif;
            EXPECT_GE(c.v[2 * k], lo[1]) << tif;
            EXPECT_LE(c.v[2 * k], hi[1]) << tif;
        }
    }
    if (!g.rpc.empty()) {
        unsigned char tag[752];
        ASSERT_TRUE(m.GetTag(0, 310, sizeof tag, tag)) << tif;
        RFM_Struct r;
        ASSERT_TRUE(RFMTagFromBytes(tag, sizeof tag, &r));
        EXPECT_EQ(1, r.RFM_flag);
        const std::pair<const char*, double> scalars[] = {
            {"LINE_OFF", r.line_offset},     {"SAMP_OFF", r.pixel_offset},
            {"LAT_OFF", r.lat_offset},       {"LONG_OFF", r.lon_offset},
            {"HEIGHT_OFF", r.height_offset}, {"LINE_SCALE", r.line_scale},
            {"SAMP_SCALE", r.pixel_scale},   {"LAT_SCALE", r.lat_scale},
            {"LONG_SCALE", r.lon_scale},     {"HEIGHT_SCALE", r.height_scale}};
        for (const auto& [key, value] : scalars)
            EXPECT_NEAR(value, Number(g.rpc, key), 1e-9 * std::max(1.0, std::fabs(value))) << key;
        for (int i = 0; i < 20; ++i) {
            EXPECT_NEAR(r.lineNum[i], Number(g.rpc, "LINE_NUM_COEFF", i), 1e-12) << i;
            EXPECT_NEAR(r.lineDen[i], Number(g.rpc, "LINE_DEN_COEFF", i), 1e-12) << i;
            EXPECT_NEAR(r.pixNum[i], Number(g.rpc, "SAMP_NUM_COEFF", i), 1e-12) << i;
            EXPECT_NEAR(r.pixDen[i], Number(g.rpc, "SAMP_DEN_COEFF", i), 1e-12) << i;
        }
    }
    ProjectionParamTag p{};
    const bool projection = m.GetTag(0, 1000, sizeof p, &p);
    if (g.utmZone != 0) {
        ASSERT_TRUE(projection) << tif;
        EXPECT_STREQ("UTM", p.name) << tif;
        const int zone = p.iparam2, hemisphere = p.iparam1;
        EXPECT_EQ(std::abs(g.utmZone), zone) << tif;
        EXPECT_EQ(g.utmZone > 0 ? 1 : -1, hemisphere) << tif;
    }
}

std::vector<std::string> SampleTiffs() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(SamplePath("geotiff"), ec))
        if (e.path().extension() == ".tif") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    const std::string iceye =
        SamplePath("iceye/ICEYE_GRD_54549_20210427T215124_hollow_10x10pixels_fake_0.tif");
    if (fs::exists(iceye)) files.push_back(iceye);
    return files;
}

}  // namespace

TEST(TiffGdalCrossCheck, EverySampleImportsAsGdalReadsIt) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    const auto files = SampleTiffs();
    if (files.empty()) GTEST_SKIP() << "no GeoTIFF samples under " << SamplePath("geotiff");
    TempDir dir;
    for (const std::string& tif : files) {
        SCOPED_TRACE(tif);
        const GdalReference g = GdalOpen(tif);
        ASSERT_TRUE(g.opened);
        const Layout l = LayoutOf(tif);
        const std::string rdp = dir.File(fs::path(tif).stem().string() + ".rdp");
        const int written =
            TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0);
        const auto outputs = Outputs(rdp, l);
        ASSERT_EQ(static_cast<int>(outputs.size()), written);
        ASSERT_EQ(g.bands, static_cast<int>(outputs.size()));
        for (size_t b = 0; b < outputs.size(); ++b) {
            CMemoryMapRDP m;
            ASSERT_EQ(0, m.iRDPOpenAndLoad(outputs[b].c_str())) << outputs[b];
            ASSERT_EQ(g.width, m.iGetW());
            ASSERT_EQ(g.height, m.iGetH());
            ASSERT_EQ(g.pixelBytes, m.iGetBytesPerPixel());
            ExpectPixelsEqual(tif, g, static_cast<int>(b) + 1, m, 0, 0);
            ExpectGeoreference(tif, g, m);
        }
    }
}

TEST(TiffGdalCrossCheck, GetImageGivesTheSamePixelsAndTags) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    const auto files = SampleTiffs();
    if (files.empty()) GTEST_SKIP() << "no GeoTIFF samples";
    for (const std::string& tif : files) {
        SCOPED_TRACE(tif);
        if (LayoutOf(tif).spp != 1) continue;
        const GdalReference g = GdalOpen(tif);
        CMemoryMapRDP m;
        TIFFImpExp_new().GetImage(tif.c_str(), &m, nullptr, nullptr, 0);
        ASSERT_TRUE(m.pGetOutPointer(2));
        ExpectPixelsEqual(tif, g, 1, m, 0, 0);
        ExpectGeoreference(tif, g, m);
    }
}

// The Sentinel-1 measurement files are large and ZSTD-compressed: windows of them.
TEST(TiffGdalCrossCheck, SentinelMeasurementWindowsMatchGdal) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL is not available to this build");
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(SamplePath("sentinel1"), ec))
        if (e.path().extension() == ".tiff") files.push_back(e.path().string());
    if (files.empty())
        GTEST_SKIP() << "no Sentinel-1 measurement TIFF under " << SamplePath("sentinel1");
    TempDir dir;
    for (const std::string& tif : files) {
        SCOPED_TRACE(tif);
        const GdalReference g = GdalOpen(tif);
        ASSERT_TRUE(g.opened);
        const Subset s{g.width / 3, g.height / 2, std::min(g.width - g.width / 3, 300),
                       std::min(g.height - g.height / 2, 200)};
        const std::string rdp = dir.File("s1.rdp");
        ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, &s, false, 0));
        CMemoryMapRDP m;
        ASSERT_EQ(0, m.iRDPOpenAndLoad(rdp.c_str()));
        ASSERT_EQ(s.width, m.iGetW());
        ASSERT_EQ(s.height, m.iGetH());
        ExpectPixelsEqual(tif, g, 1, m, static_cast<int>(s.x), static_cast<int>(s.y));
        CMemoryMapRDP image;
        TIFFImpExp_new().GetImage(tif.c_str(), &image, nullptr, &s, 0);
        ASSERT_TRUE(image.pGetOutPointer(2));
        ExpectPixelsEqual(tif, g, 1, image, static_cast<int>(s.x), static_cast<int>(s.y));
    }
}
