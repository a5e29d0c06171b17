// Rasters the TIFF converter imported in systems the plug-in's own EPSG tables do not name (NAD 27
// geographic, polar stereographic, a transverse Mercator of its own parameters): command 14
// writes them as the converter writes them, and GDAL reads back the source's system and frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "FormatProtocol.h"
#include "GeotiffPlugin.h"
#include "MessageLog.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "gdal_reference.h"

TEST(ConverterSystems, CommandFourteenWritesWhatTheConverterKept) {
    if (!GdalAvailable()) GTEST_SKIP() << "GDAL is not available to this build";
    struct Case {
        const char* definition;
        std::array<double, 6> gt;
    };
    const Case cases[] = {
        {"EPSG:4267", {-100, 0.001, 0, 40, 0, -0.001}},
        {"EPSG:3031", {-500000, 1000, 0, 1000000, 0, -1000}},
        {"EPSG:3995", {-500000, 1000, 0, 1000000, 0, -1000}},
        {"+proj=tmerc +lat_0=0 +lon_0=21 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m",
         {500000, 10, 0, 4000000, 0, -10}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        const std::string src = dir.File("src.tif"), rdp = dir.File("src.rdp"), back = dir.File("back.tif");
        ASSERT_TRUE(GdalWriteGeoTiff(src, 20, 10, c.gt, c.definition));
        std::string imported;
        ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(src.c_str(), rdp.c_str(), nullptr, nullptr, false, 0,
                                               &imported));
        ASSERT_TRUE(imported.empty()) << imported;  // the converter keeps the system
        MessageLog::Clear();
        ImportRequest request{back.c_str(), nullptr, nullptr, 0};
        EXPECT_NE(GeotiffFormatInfo(0, rdp.c_str(), kCmdExport, &request, 0), 0u);
        EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{});
        const GdalReference a = GdalOpen(src), b = GdalOpen(back);
        ASSERT_TRUE(b.opened);
        EXPECT_TRUE(GdalSameSystem(a.wkt, b.wkt)) << b.wkt;
        ASSERT_TRUE(b.hasGeoTransform);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.gt[i], b.gt[i], 1e-6 * std::fabs(a.gt[1])) << i;
        std::filesystem::remove(rdp);
        std::filesystem::remove(back);
    }
}
