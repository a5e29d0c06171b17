// The writers of the files the programs keep (batch settings, point lists, palettes) and of
// small outputs (descriptions, summaries, indexes, point shapefiles, float arrays), each given
// an old file at its name: killed mid-write, or out of disk space, each leaves the old file as
// it was and nothing under another visible name, and answers a full disk as a failure; the
// next write after a kill completes and sweeps the temporary the killed one left. A FIFO or a
// link to /dev/zero at the name is refused without being waited on or replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BXMLElement.h"
#include "BatchSettings.h"
#include "CeosDescription.h"
#include "CoregGCP.h"
#include "DemSRTM.h"
#include "FifoGuard.h"
#include "FileSizeLimit.h"
#include "GCPData.h"
#include "GlobalSettings.h"
#include "GridPoints.h"
#include "PaletteFile.h"
#include "PointShapeExport.h"
#include "ResourceStrings.h"
#include "TempDir.h"
#include "VisibleFiles.h"
#include "plat/process.h"
#include "reliefgl/palette_file.h"

namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* name;
    const char* file;
    // Writes the file at path (companions it needs in its folder come first); true when
    // written.
    std::function<bool(const std::string& path)> write;
};

// A description record of one field, in the text form the descriptions are read from.
bool WriteDescription(const std::string& path) {
    static const std::string text =
        "Position\t12\r\nName\tCount\r\n\tType\t1\r\n\tNumber\t1\r\n\tLoop\t0\r\n\tLength\t4\r\n"
        "\tOffsetL\t12\r\n\tOffsetR\t0\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\nrest";
    BDecodeDataDSC d;
    return d.iDecodeDataDSC(text.data(), static_cast<long long>(text.size()), true) == 0 &&
           d.iCreateFileDSC(path.c_str(), true) == 0;
}

const Writer kWriters[] = {
    {"batch settings", "settings.pac",
     [](const std::string& path) {
         BatchSettings s;
         s.inputs = {"/data/in/S1A_IW_SLC_a.SAFE", "/data/in/S1A_IW_SLC_b.SAFE"};
         s.outputs = {"/data/out/a.rdp", "/data/out/b.rdp"};
         std::string message;
         return WriteBatchSettings(path, s, message);
     }},
    {"point list", "Points.txt",
     [](const std::string& path) {
         std::vector<PunktRecord> points;
         for (int i = 0; i < 5; ++i) points.push_back({CString("town"), 55.5 + i, 37.25});
         return WritePointList(path, points);
     }},
    {"control points", "points.gcp",
     [](const std::string& path) {
         GCPArray points;
         points.Add(GCPData{"first", 1, 0xFF, 10, 20, 37.5, 55.25, 150});
         return SaveGCPArray(path.c_str(), points, 1) == 1;
     }},
    {"tie points", "tie.gcp",
     [](const std::string& path) {
         GCPArrayEx master, slave;
         master.Add(GCPDataEx{});
         slave.Add(GCPDataEx{});
         return SaveCoregGCPArray(path.c_str(), master, slave, 1, 1) == 1;
     }},
    {"palette", "grey.pal",
     [](const std::string& path) { return WritePaletteFile(path, PaletteFileData{}) == 1; }},
    {"relief palette", "relief.pal",
     [](const std::string& path) {
         return reliefgl::SavePaletteFile(path, 0, 255, 0, 255, reliefgl::ColourTable{});
     }},
    {"float array", "values.bin",
     [](const std::string& path) {
         std::vector<float> values(100, 1.5f);
         return iWriteFloatArray(values.data(), 100, path.c_str()) == 0;
     }},
    {"trace", "trace.bin",
     [](const std::string& path) {
         std::string bytes(400, 't');
         return bSaveTraceData(path.c_str(), false, bytes.data(), bytes.size());
     }},
    {"summary", "summary.xml",
     [](const std::string& path) {
         BXMLElementW root;
         for (int i = 0; i < 40; ++i) root.iAddEl();
         return root.iSaveToFileUTF8(path.c_str()) == 0;
     }},
    {"description", "record.dsc", WriteDescription},
    {"point shapefile", "points.shp",
     [](const std::string& path) {
         CArray<PointObject> points;
         for (int i = 0; i < 5; ++i) points.Add(PointObject{CString("p"), 0xFF, 1.0 * i, 2.0, 30.0 + i, 50.0, 1});
         return Points_to_shape(CString(path.c_str()), 5, points) == 1;
     }},
    {"projection file", "points.prj",
     [](const std::string& path) { return PrjFileGeneration(CString(path.c_str())) == 1; }},
    {"elevation index", "srtm.map",
     [](const std::string& path) {
         const fs::path tiles = fs::path(path).parent_path();
         if (!fs::exists(tiles / "N45E010.hgt")) std::ofstream(tiles / "N45E010.hgt") << "x";
         const std::string config = (tiles / "GeospatialData.ini").string();
         if (!fs::exists(config)) std::ofstream(config) << "[Format 1]\nDEMpath=" << tiles.string() << "/\n";
         DemSRTM dem;
         // The index is written when none maps, as the old one of the test does not.
         return dem.iInitDem(dem_type_srtm3, config) == 0;
     }},
};

void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

std::string RowName(const ::testing::TestParamInfo<Writer>& i) {
    std::string n;
    for (const char* c = i.param.name; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

constexpr const char* kOldBytes = "the old file, which no failed write may touch";

class StagedWriter : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        path_ = dir_.File(GetParam().file);
        // A first write makes the companions; the old file then takes the name.
        GetParam().write(path_);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << kOldBytes;
    }
    struct ConsoleApp {
        int previous = g_iSetTypeApp(1);  // failures print their message boxes
        ~ConsoleApp() { g_iSetTypeApp(previous); }
    } console_;
    TempDir dir_;
    std::string path_;
};

TEST_P(StagedWriter, AKilledWriteLeavesTheOldFileAndTheNextOneSweepsItsTemporary) {
    const Writer& w = GetParam();
    const auto before = VisibleFiles(dir_.Path());
    EXPECT_EQ(plat::RunForkedKilledAfter(16, [&] { w.write(path_); }), SIGKILL);
    EXPECT_EQ(VisibleFiles(dir_.Path()), before);
    ASSERT_TRUE(w.write(path_));
    EXPECT_GT(fs::file_size(path_), 0u);
    EXPECT_NE(VisibleFiles(dir_.Path()).at(GetParam().file), before.at(GetParam().file));
    EXPECT_EQ(HiddenCount(dir_.Path()), 0);
}

TEST_P(StagedWriter, AFullDiskIsAFailureThatLeavesTheOldFile) {
    const Writer& w = GetParam();
    const auto before = VisibleFiles(dir_.Path());
    bool written = true;
    {
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.Ok());
        written = w.write(path_);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(VisibleFiles(dir_.Path()), before);
    EXPECT_EQ(HiddenCount(dir_.Path()), 0);
}

TEST_P(StagedWriter, AFifoOrDeviceAtTheNameIsRefusedWithoutWaiting) {
    const Writer& w = GetParam();
    fs::remove(path_);
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    EXPECT_TRUE(ReturnsByItself(path_, [&] { EXPECT_FALSE(w.write(path_)); }));
    EXPECT_TRUE(StillThere(path_, true)) << "the FIFO was replaced";
    fs::remove(path_);
    fs::create_symlink("/dev/zero", path_);
    EXPECT_TRUE(ReturnsWithinBounds([&] { EXPECT_FALSE(w.write(path_)); }));
    EXPECT_TRUE(StillThere(path_, false)) << "the link was replaced";
}

INSTANTIATE_TEST_SUITE_P(Writers, StagedWriter, ::testing::ValuesIn(kWriters), RowName);

}  // namespace
