// The map viewer's 8-bit copy and GeoTIFF of a real DEM, read back by GDAL.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "FileLayer.h"
#include "GeoTiffPlugClass.h"
#include "MapViewerCopy.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "VisibleFiles.h"
#include "plat/process.h"
#include "plat/staged_file.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

TEST(MapViewerCopy, ARasterWithoutGeoreferenceIsRefusedAndLeavesNothing) {
    TempDir dir;
    const std::string rdp = dir.File("plain.rdp");
    {
        CFileLayer l(nullptr);
        ASSERT_EQ(l.Create(rdp.c_str(), 8, 4, 1, 273, 7), 1);
        std::vector<BYTE> row(8, 7);
        for (int y = 0; y < 4; ++y) l.WriteRow(row.data(), 0, y, 8, 1);
        l.Close();
    }
    std::string tif;
    EXPECT_EQ(WriteMapViewerFiles(rdp, nullptr, tif), MapViewerFiles::MissingTags);
    EXPECT_FALSE(std::filesystem::exists(dir.File("plain_.rdp")));
}

TEST(MapViewerCopy, SanAndreasDemGivesAStretchedGeoTiffWithItsGeoreference) {
    const std::string src = SamplePath("geotiff/SanAnd_dem.tif");
    if (!std::filesystem::exists(src)) GTEST_SKIP() << "sample absent: " << src;
    TempDir dir;
    const std::string rdp = dir.File("dem.rdp");
    {
        gtiff::CGeoTiffClass g;
        ASSERT_EQ(g.WriteTIFFtoRDP(src.c_str(), rdp.c_str(), nullptr), 1);
    }
    std::string tif;
    ASSERT_EQ(WriteMapViewerFiles(rdp, nullptr, tif), MapViewerFiles::Written);
    EXPECT_EQ(tif, dir.File("dem_.tif"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("dem_.rdp")));

    // The stretch reaches both ends of the byte range: the offset applies to real pixels.
    CFileLayer copy(nullptr);
    ASSERT_EQ(copy.Open(dir.File("dem_.rdp").c_str(), 272, 0, 0x80000000), 1);
    EXPECT_EQ(copy.Type(), 1);
    EXPECT_EQ(copy.Min(), 0);
    EXPECT_GT(copy.Max(), 200);
    copy.Close();
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH a = GDALOpen(src.c_str(), GA_ReadOnly);
    GDALDatasetH b = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << "GDAL cannot read " << tif;
    EXPECT_EQ(GDALGetRasterXSize(b), GDALGetRasterXSize(a));
    EXPECT_EQ(GDALGetRasterYSize(b), GDALGetRasterYSize(a));
    EXPECT_EQ(GDALGetRasterDataType(GDALGetRasterBand(b, 1)), GDT_Byte);
    double ga[6], gb[6];
    ASSERT_EQ(GDALGetGeoTransform(a, ga), CE_None);
    ASSERT_EQ(GDALGetGeoTransform(b, gb), CE_None);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(gb[i], ga[i], std::fabs(ga[1]) * 0.01) << i;
    GDALClose(a);
    GDALClose(b);
#endif
}

// Killed at each point where one of its files is renamed into place, the copy and its GeoTIFF
// are the old pair until the pair's own renames, and the old or the new pair once the sets left
// behind are finished.
TEST(MapViewerCopy, AKillAtAnyRenameLeavesTheOldPairOrTheNewOne) {
    const std::string src = SamplePath("geotiff/SanAnd_dem.tif");
    if (!std::filesystem::exists(src)) GTEST_SKIP() << "sample absent: " << src;
    TempDir dir;
    const std::string rdp = dir.File("dem.rdp");
    {
        gtiff::CGeoTiffClass g;
        ASSERT_EQ(g.WriteTIFFtoRDP(src.c_str(), rdp.c_str(), nullptr), 1);
    }
    std::string tif;
    ASSERT_EQ(WriteMapViewerFiles(rdp, nullptr, tif), MapViewerFiles::Written);
    const auto fresh = VisibleFiles(dir.Path());
    int killedAt = 0, changedAt = 0;
    for (int n = 1; n < 20; ++n) {
        SCOPED_TRACE(n);
        dir.Write("dem_.rdp", "old copy");
        dir.Write("dem_.tif", "old tiff");
        const auto old = VisibleFiles(dir.Path());
        const int ended = plat::RunForked([&] {
            ThreadCount one(1);  // the copy cannot start a thread team
            int renames = 0;
            plat::StagedFile::SetBeforeRenameHook([&](const std::string&) {
                if (++renames == n) plat::KillThisProcess();
                return true;
            });
            std::string t;
            WriteMapViewerFiles(rdp, nullptr, t);
        });
        if (ended == 0) break;
        ASSERT_EQ(ended, SIGKILL);
        killedAt = n;
        if (VisibleFiles(dir.Path()) != old) changedAt = n;
        plat::FinishStagedSets(dir.Path().string());
        const auto finished = VisibleFiles(dir.Path());
        EXPECT_TRUE(finished == old || finished == fresh);
    }
    EXPECT_GE(killedAt, 3);  // the copy, the GeoTIFF, the pair's two renames
    EXPECT_EQ(changedAt, killedAt);
    ASSERT_EQ(WriteMapViewerFiles(rdp, nullptr, tif), MapViewerFiles::Written);
    EXPECT_EQ(VisibleFiles(dir.Path()), fresh);
    EXPECT_EQ(HiddenCount(dir.Path()), 0);
}
