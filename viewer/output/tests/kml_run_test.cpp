// The KML export's Run on an internal raster made from a real DEM, the outputs read by GDAL.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <vector>

#include "FileLayer.h"
#include "GeoTiffPlugClass.h"
#include "KmlRun.h"
#include "Samples.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "VisibleFiles.h"
#include "plat/process.h"
#include "plat/staged_file.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

struct Owner : KmlRunOwner {
    std::string file;
    int w = 0, h = 0;
    KmlMapper map;
    std::vector<std::string> opened, told;
    int busy = 0;
    std::string FileName() override { return file; }
    int ImageWidth() override { return w; }
    int ImageHeight() override { return h; }
    bool FileToMap(double x, double y, double& lat, double& lon) override {
        if (!map) {
            lat = y;
            lon = x;
            return true;
        }
        return map(x, y, lat, lon);
    }
    // A cut of the box, row by row.
    bool SaveBox(const std::string& path, const SubsetBox& b) override {
        CFileLayer in(nullptr), out(nullptr);
        if (in.Open(file.c_str(), 272, 0, 0x80000000) != 1) return false;
        const int bw = b.right - b.left + 1, bh = b.bottom - b.top + 1;
        if (out.Create(path.c_str(), bw, bh, in.Type(), 273, 7) != 1) return false;
        std::vector<BYTE> row(static_cast<size_t>(in.LineSize()));
        for (int y = 0; y < bh; ++y) {
            in.ReadRow(row.data(), b.left, b.top + y, bw);
            out.WriteRow(row.data(), 0, y, bw, 1);
        }
        in.Close();
        out.Close();
        return true;
    }
    CMeterInfoBase* Progress() override { return nullptr; }
    void Busy(bool on) override { busy += on ? 1 : -1; }
    void Tell(const std::string& m) override { told.push_back(m); }
    void Open(const std::string& p) override { opened.push_back(p); }
};

bool ImportDem(const std::string& rdp) {
    const std::string tif = SamplePath("geotiff/SanAnd_dem.tif");
    if (!std::filesystem::exists(tif)) return false;
    gtiff::CGeoTiffClass g;
    return g.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr) == 1;
}

void ExpectBitmap(const std::string& path, int w, int h) {
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr) << path;
    EXPECT_EQ(GDALGetRasterXSize(ds), w);
    EXPECT_EQ(GDALGetRasterYSize(ds), h);
    GDALClose(ds);
#else
    EXPECT_TRUE(std::filesystem::exists(path));
#endif
}

}  // namespace

TEST(KmlRun, WholeImageAtOneToOneBuildsTheQuickLookFromTheImageAndKeepsIt) {
    TempDir dir;
    Owner o;
    o.file = dir.File("dem.rdp");
    if (!ImportDem(o.file)) GTEST_SKIP() << "sample absent";
    o.w = 108;
    o.h = 252;
    o.map = KmlCornerMapper(o.file, o.w, o.h);
    EXPECT_EQ(RunKmlExport(o, {0, 0, 108, 252, true, 1}), KmlRunResult::Opened);
    EXPECT_TRUE(std::filesystem::exists(o.file));
    ExpectBitmap(dir.File("dem_quicklook.bmp"), 108, 252);
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.rdp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("dem_subset.rdp")));
    EXPECT_EQ(o.opened, (std::vector<std::string>{dir.File("dem_contour.kml")}));
    EXPECT_EQ(o.busy, 0);
}

TEST(KmlRun, SubsetAtFourToOneKeepsTheSubsetAndDropsTheReducedCopy) {
    TempDir dir;
    Owner o;
    o.file = dir.File("dem.rdp");
    if (!ImportDem(o.file)) GTEST_SKIP() << "sample absent";
    o.w = 108;
    o.h = 252;
    EXPECT_EQ(RunKmlExport(o, {10, 20, 80, 100, true, 4}), KmlRunResult::Opened);
    EXPECT_TRUE(std::filesystem::exists(dir.File("dem_subset.rdp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.rdp")));
    ExpectBitmap(dir.File("dem_quicklook.bmp"), 20, 25);
    EXPECT_EQ(o.opened.size(), 1u);
}

TEST(KmlRun, NothingOpensWhenNothingWasWritten) {
    TempDir dir;
    Owner o;
    o.file = dir.File("missing/scene.rdp");
    o.w = 10;
    o.h = 10;
    EXPECT_EQ(RunKmlExport(o, {0, 0, 10, 10, false, 1}), KmlRunResult::NotWritten);
    // The quick-look's source does not exist: the message, and the viewer freed again.
    EXPECT_EQ(RunKmlExport(o, {0, 0, 10, 10, true, 2}), KmlRunResult::MissingSource);
    EXPECT_EQ(o.told, (std::vector<std::string>{"Error of file opening !"}));
    EXPECT_EQ(o.busy, 0);
    EXPECT_TRUE(o.opened.empty());
    o.file = dir.File("scene.tif");
    EXPECT_EQ(RunKmlExport(o, {0, 0, 10, 10, false, 1}), KmlRunResult::NotRaster);
    EXPECT_EQ(o.told.back(), "Select file of type  RDP");
}

namespace {

// The bitmap and the KML of a folder, by name with their bytes.
std::map<std::string, std::string> Pair(const TempDir& dir) {
    std::map<std::string, std::string> pair;
    for (const auto& [name, bytes] : VisibleFiles(dir.Path()))
        if (name == "dem_contour.kml" || name == "dem_quicklook.bmp") pair[name] = bytes;
    return pair;
}

}  // namespace

// A run killed at each point where one of its files is renamed into place: the folder shows
// the old bitmap and KML until the run's last steps, and once the sets that were left are
// finished it shows either the old pair or the new one, never a mix; the next run leaves no
// temporary behind.
TEST(KmlRun, AKillAtAnyRenameLeavesTheOldPairOrTheNewOne) {
    TempDir dir;
    Owner o;
    o.file = dir.File("dem.rdp");
    if (!ImportDem(o.file)) GTEST_SKIP() << "sample absent";
    o.w = 108;
    o.h = 252;
    const KmlRunRequest request{0, 0, 108, 252, true, 2};
    ASSERT_EQ(RunKmlExport(o, request), KmlRunResult::Opened);
    const auto fresh = Pair(dir);
    ASSERT_EQ(fresh.size(), 2u);
    int killedAt = 0, mixedAt = 0;
    for (int n = 1; n < 20; ++n) {
        SCOPED_TRACE(n);
        dir.Write("dem_contour.kml", "old kml");
        dir.Write("dem_quicklook.bmp", "old bitmap");
        const auto old = Pair(dir);
        const int ended = plat::RunForked([&] {
            ThreadCount one(1);  // the copy cannot start a thread team
            int renames = 0;
            plat::StagedFile::SetBeforeRenameHook([&](const std::string&) {
                if (++renames == n) plat::KillThisProcess();
                return true;
            });
            RunKmlExport(o, request);
        });
        if (ended == 0) break;
        ASSERT_EQ(ended, SIGKILL);
        killedAt = n;
        if (Pair(dir) != old) mixedAt = n;
        plat::FinishStagedSets(dir.Path().string());
        const auto finished = Pair(dir);
        EXPECT_TRUE(finished == old || finished == fresh);
    }
    EXPECT_GE(killedAt, 4);  // the copy, the bitmap, the KML, the pair's two renames
    // Only a kill between the pair's two renames shows anything new before it is finished.
    EXPECT_EQ(mixedAt, killedAt);
    EXPECT_EQ(RunKmlExport(o, request), KmlRunResult::Opened);
    EXPECT_EQ(Pair(dir), fresh);
    EXPECT_EQ(HiddenCount(dir.Path()), 0);
}
