// SRTM tiles written by the tests: the tile test, the conversion and the command function.
#include <gtest/gtest.h>

#include <filesystem>

#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "GeoReferenceData.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "SRTMDEMClass.h"
#include "SrtmPlugin.h"
#include "TempDir.h"
#include "plat/module.h"

using namespace srtm;
namespace fs = std::filesystem;

namespace {

// Runs the tile test, the conversion and the command function on tiles made in a temporary folder,
// so no samples are needed. The tiles are zeros of a chosen length with a few samples set, which
// is enough because the test looks only at name and length. Tests that read messages hold a guard
// that changes the application type and later restores it. Recording meters capture the progress
// text, cancel a run or call the plug-in again in mid-conversion. Import and file information
// requests answer 0x14840 on success and 0 on refusal.
constexpr uintmax_t k1201 = 2884802, k3601 = 25934402;

// A tile of zeros but for the given big-endian samples (row, column, high byte, low byte).
std::string MakeTile(const TempDir& dir, const std::string& name, uintmax_t length,
                     std::initializer_list<std::array<int, 4>> samples = {}) {
    const std::string path = dir.File(name);
    { std::ofstream(path, std::ios::binary); }
    // resize_file needs an existing file, which the block above has created and closed; the added
    // bytes read as zeros.
    fs::resize_file(path, length);
    // Any other length counts as side 1201; this matters only for placing samples.
    const int side = length == k3601 ? 3601 : 1201;
    // Opening with in as well as out keeps the contents; out alone would cut the file to zero
    // length.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& s : samples) {
        // Row 5, column 7 of a 1201 tile is sample 6012 and starts at byte 12024.
        f.seekp((std::streamoff(s[0]) * side + s[1]) * 2);
        const char b[2] = {char(s[2]), char(s[3])};
        f.write(b, 2);
    }
    return path;
}

// Switches to application type 1 for one test and drops a message left from before. Declared as
// the first local, it is destroyed last, so the type is restored after the other objects are gone.
struct ConsoleRun {
    int previous;
    ConsoleRun() : previous(g_iSetTypeApp(1)) { TakeLastConsoleMessage(); }
    ~ConsoleRun() { g_iSetTypeApp(previous); }
};

}  // namespace

TEST(SrtmTile, NameAndLengthMakeATileWithCornerPixelCentres) {
    TempDir dir;
    CSRTMDEMClass t;
    // The -1 values show that the test really writes both results.
    int w = -1, h = -1;
    ASSERT_EQ(t.TestSRTMDEMFile(MakeTile(dir, "N45E006.hgt", k1201).c_str(), &w, &h), 1);
    EXPECT_EQ(w, 1201);
    EXPECT_EQ(h, 1201);
    // The unary plus yields a temporary value, so the macro binds its reference to that and not to
    // the tag's own member. In each corner, first is the latitude and second the longitude.
    EXPECT_DOUBLE_EQ(+t.m_Corners.leftUp.first, 46);
    EXPECT_DOUBLE_EQ(+t.m_Corners.leftUp.second, 6);
    EXPECT_DOUBLE_EQ(+t.m_Corners.rightUp.second, 7);
    EXPECT_DOUBLE_EQ(+t.m_Corners.leftDown.first, 45);
    EXPECT_DOUBLE_EQ(+t.m_Corners.rightDown.second, 7);
    CSRTMDEMClass s;
    ASSERT_EQ(s.TestSRTMDEMFile(MakeTile(dir, "S33W071.hgt", k3601).c_str(), &w, &h), 1);
    EXPECT_EQ(w, 3601);
    // For a southern or western tile the name still gives the lower left corner, so the upper edge
    // is -33 + 1 = -32.
    EXPECT_DOUBLE_EQ(+s.m_Corners.leftDown.first, -33);
    EXPECT_DOUBLE_EQ(+s.m_Corners.leftDown.second, -71);
    EXPECT_DOUBLE_EQ(+s.m_Corners.leftUp.first, -32);
}

TEST(SrtmTile, OtherNamesAndLengthsAreNoTiles) {
    TempDir dir;
    // The first two have a wrong length, the second being one byte per sample. The next six break
    // the name pattern by size, case, letters or digits. Then come cells beyond the ranges, such
    // as N90, whose upper edge would be 91, and at last a zip.
    const std::pair<const char*, uintmax_t> cases[] = {
        {"N45E006.hgt", k1201 - 2}, {"N45E006.hgt", 1201 * 1201}, {"N45E06.hgt", k1201},
        {"N45E0060.hgt", k1201},    {"n45e006.hgt", k1201},       {"X45Y006.hgt", k1201},
        {"N45N006.hgt", k1201},     {"NAAE006.hgt", k1201},       {"N99E007.hgt", k1201},
        {"N43E999.hgt", k1201},     {"N90E007.hgt", k1201},       {"S91E007.hgt", k1201},
        {"N43E180.hgt", k1201},     {"N43W181.hgt", k1201},       {"N45E006.hgt.zip", k1201}};
    for (auto [name, length] : cases) {
        // Names repeat among the cases, so each starts with an empty folder.
        fs::remove_all(dir.File("case"));
        fs::create_directories(dir.File("case"));
        CSRTMDEMClass t;
        int w = -1, h = -1;
        EXPECT_EQ(t.TestSRTMDEMFile(MakeTile(dir, std::string("case/") + name, length).c_str(), &w,
                                    &h),
                  0)
            << name << " " << length;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    CSRTMDEMClass t;
    // The tiles above went into a subfolder, so this well-formed name has no file behind it. The
    // null pointers are accepted.
    EXPECT_EQ(t.TestSRTMDEMFile(dir.File("N45E006.hgt").c_str(), nullptr, nullptr), 0);
}

// The cells at the ends of the ranges are tiles.
TEST(SrtmTile, CellsAtTheEdgesOfTheEarthAreTiles) {
    TempDir dir;
    // These are the last cells inside the limits at both ends, and the one whose corner is zero.
    const struct { const char* name; double south, west; } cases[] = {
        {"N89E179.hgt", 89, 179}, {"S90W180.hgt", -90, -180}, {"N00E000.hgt", 0, 0}};
    for (const auto& k : cases) {
        CSRTMDEMClass t;
        ASSERT_EQ(t.TestSRTMDEMFile(MakeTile(dir, k.name, k1201).c_str(), nullptr, nullptr), 1) << k.name;
        EXPECT_EQ(+t.m_Corners.leftDown.first, k.south) << k.name;
        // For W180 the right edge is -180 + 1 = -179.
        EXPECT_EQ(+t.m_Corners.rightUp.second, k.west + 1) << k.name;
    }
}

// The import tool's request for a file that is no tile names the reason.
TEST(SrtmPlugin, RefusedImportsNameTheirReason) {
    ConsoleRun console;
    TempDir dir;
    // The explicit length of 4 fixes how many bytes are taken from the literal. The contents do
    // not decide the outcome, as the extension alone leads to the refusal.
    const std::string zipped = dir.Write("S29W072.hgt.zip", std::string("PK\x03\x04", 4) + std::string(100, '\0'));
    // The messages may be just the beginning of the full text. The last path is never created, so
    // it fails at opening although its name is good.
    const struct { std::string path, message; } cases[] = {
        {zipped, "The file is a zip archive: unpack the .hgt tile from it first !"},
        {MakeTile(dir, "N99E007.hgt", k1201), "The tile name gives a cell outside the Earth"},
        {MakeTile(dir, "N43E999.hgt", k1201), "The tile name gives a cell outside the Earth"},
        {MakeTile(dir, "elevation.hgt", k1201), "The file name is not that of an SRTM tile"},
        {MakeTile(dir, "N45E006.hgt", k1201 + 2), "The file length is not that of an SRTM tile"},
        {dir.File("N45E007.hgt"), "Error of file opening !"},
    };
    for (const auto& k : cases) {
        const std::string out = dir.File("out.rdp");
        RecordingMeter meter;
        ImportRequest request{out.c_str(), nullptr, &meter, 0};
        EXPECT_EQ(SrtmDemInfoProc(k.path.c_str(), kCmdImport, &request, 0), 0u) << k.path;
        // A result of 0 from rfind with position 0 means that the text begins with the expected
        // message.
        EXPECT_EQ(std::string(TakeLastConsoleMessage().GetString()).rfind(k.message, 0), 0u) << k.path;
        EXPECT_FALSE(fs::exists(out));
    }
    // The file test stays silent.
    EXPECT_EQ(SrtmDemFileInfo(zipped.c_str()), 0);
    // The loop has taken the message of its last case, so a text found here could come only from
    // the file test.
    EXPECT_EQ(std::string(TakeLastConsoleMessage().GetString()), "");
}

TEST(SrtmTile, ConversionSwapsSamplesKeepsVoidsAndWritesTheTags) {
    ConsoleRun console;
    TempDir dir;
    // The four samples are a void, 258, -2 and -32767. Without the swap, the second would read as
    // 513 on a little-endian host. The last is one above the void value and must stay an ordinary
    // height.
    const std::string in =
        MakeTile(dir, "N45E006.hgt", k1201, {{0, 0, 0x80, 0x00}, {0, 1, 0x01, 0x02},
                                            {1200, 1200, 0xFF, 0xFE}, {5, 7, 0x80, 0x01}});
    CSRTMDEMClass t;
    ASSERT_EQ(t.TestSRTMDEMFile(in.c_str(), nullptr, nullptr), 1);
    const std::string out = dir.File("out.rdp");
    RecordingMeter meter;
    ASSERT_EQ(t.WriteSRTMDEMtoRDP(in.c_str(), out.c_str(), &meter), 1);
    EXPECT_EQ(meter.text, "SRTM DEM to RDP file writing");
    CRDPLayer layer;
    void** rows = layer.OpenLayer(out.c_str(), 0);
    ASSERT_TRUE(rows);
    EXPECT_EQ(static_cast<int16_t*>(rows[0])[0], -32768);  // a void stays no data
    EXPECT_EQ(static_cast<int16_t*>(rows[0])[1], 258);
    EXPECT_EQ(static_cast<int16_t*>(rows[1200])[1200], -2);
    EXPECT_EQ(static_cast<int16_t*>(rows[5])[7], -32767);
    layer.CloseLayer();
    ProjectionParamTag p{};
    // The tags are read by number and not by the constants the conversion uses, so a changed id
    // fails here.
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    EXPECT_STREQ(p.name, "Geographic");
    EXPECT_EQ(+p.iparam1, 1);
    DatumParamTag d{};
    ASSERT_TRUE(GetTag(out.c_str(), 1001, sizeof d, &d));
    EXPECT_STREQ(d.datumName, "WGS 84");
    // The conversion sets only the datum names itself; the axis shows that the datum lookup filled
    // in the rest.
    EXPECT_NEAR(+d.axisKm, 6378.137, 1e-6);
    int32_t image[6] = {};
    ASSERT_TRUE(GetTag(out.c_str(), 0, sizeof image, image));
    EXPECT_EQ(image[1], 1201);
    EXPECT_EQ(image[3], 4);
    // Row 0 lies on the north edge: latitude 46 at all three columns.
    std::vector<uint8_t> rc(12 + 48 * 1201);
    // After 12 leading bytes each row takes 48: three latitudes, then three longitudes, for the
    // left, middle and right column. With 1201 rows that makes 57660 bytes.
    ASSERT_EQ(GetSizeTag(out.c_str(), 321), int(rc.size()));
    ASSERT_TRUE(GetTag(out.c_str(), 321, int(rc.size()), rc.data()));
    double row0[6], last[6];
    std::memcpy(row0, rc.data() + 12, sizeof row0);
    // Row 1200 is the last one and lies on the south edge, so its latitude is 45.
    std::memcpy(last, rc.data() + 12 + 48 * 1200, sizeof last);
    EXPECT_DOUBLE_EQ(row0[0], 46);
    EXPECT_DOUBLE_EQ(row0[2], 46);
    EXPECT_DOUBLE_EQ(row0[3], 6);
    EXPECT_DOUBLE_EQ(row0[4], 6.5);
    EXPECT_DOUBLE_EQ(row0[5], 7);
    EXPECT_DOUBLE_EQ(last[1], 45);
}

TEST(SrtmTile, SouthernTilesMarkTheirHemisphere) {
    ConsoleRun console;
    TempDir dir;
    // Latitude 0 has no sign as an integer, so S00 and N00 differ only by their letter. These
    // cases check that the hemisphere is taken from it.
    const std::pair<const char*, int> cases[] = {
        {"S33W071.hgt", -1}, {"S00E010.hgt", -1}, {"N00E010.hgt", 1}};
    for (auto [name, hemisphere] : cases) {
        const std::string in = MakeTile(dir, name, k1201);
        CSRTMDEMClass t;
        ASSERT_EQ(t.TestSRTMDEMFile(in.c_str(), nullptr, nullptr), 1) << name;
        const std::string out = dir.File("out.rdp");
        // The cases share one output name; removing the old file makes sure the tag read below
        // belongs to this case.
        fs::remove(out);
        ASSERT_EQ(t.WriteSRTMDEMtoRDP(in.c_str(), out.c_str(), nullptr), 1) << name;
        ProjectionParamTag p{};
        ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
        EXPECT_EQ(+p.iparam1, hemisphere) << name;
    }
}

TEST(SrtmTile, CancellationRemovesTheOutput) {
    ConsoleRun console;
    TempDir dir;
    const std::string in = MakeTile(dir, "N45E006.hgt", k1201);
    CSRTMDEMClass t;
    ASSERT_EQ(t.TestSRTMDEMFile(in.c_str(), nullptr, nullptr), 1);
    const std::string out = dir.File("out.rdp");
    RecordingMeter meter;
    // Set before the conversion starts, which must then return 0 and delete what it has created.
    meter.cancelled = true;
    EXPECT_EQ(t.WriteSRTMDEMtoRDP(in.c_str(), out.c_str(), &meter), 0);
    EXPECT_FALSE(fs::exists(out));
}

TEST(SrtmPlugin, RegistrationAndCommandsOfNoInterest) {
    // The address of a function inside the plug-in leads to the module under which its exports are
    // registered.
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&SrtmDemInfoProc));
    BGlobalMapExportFunc* r = BGlobalMapExportFunc::Find(module);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pCount(), 1);
    EXPECT_STREQ(r->m_pName(0), "SRTM DEM");
    EXPECT_STREQ(r->m_pExt(0), "hgt");
    // The count is 1, so index 1 is just past the end and must be answered with 0.
    EXPECT_EQ(r->m_pInfo(1, nullptr, 0, nullptr, 0, nullptr, 1), 0u);
    // These commands return the capability word although the path names no tile, and they must
    // leave the request data alone. The 0x5A filling would reveal a write.
    for (int command : {0, 2, 3, 4, 5, 6, 7, 10, 12, 14}) {
        unsigned char data[64];
        std::memset(data, 0x5A, sizeof data);
        EXPECT_EQ(SrtmDemInfoProc("/none.hgt", command, data, 0), 0x14840u) << command;
        for (unsigned char b : data) ASSERT_EQ(b, 0x5A) << command;
    }
}

TEST(SrtmPlugin, FileInfoOpenViewAndRefusedImports) {
    ConsoleRun console;
    TempDir dir;
    const std::string tile = MakeTile(dir, "N45E006.hgt", k1201);
    FormatFileInfo info{};
    EXPECT_EQ(SrtmDemInfoProc(tile.c_str(), kCmdFileInfo, &info, 0), 0x14840u);
    EXPECT_EQ(info.width, 1201);
    EXPECT_EQ(info.type, 4);
    CreateViewStruct v{};
    // With step 2 every second sample is used: the width is 1201 / 2 = 600 rounded down, the row
    // stride is 2 x 2402 = 4804 and the pixel stride is 2 x 2 = 4.
    v.iStep = 2;
    OpenViewRequest open{1, &v};
    EXPECT_EQ(SrtmDemInfoProc(tile.c_str(), kCmdOpenView, &open, 0), 1u);
    // The view gets a description of the raw file with its byte order, so the samples are not
    // swapped beforehand.
    EXPECT_EQ(v.uOptions, uint32_t(CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN));
    EXPECT_EQ(v.iWidth, 600);
    EXPECT_EQ(v.aiRawRowStride[0], 4804);
    EXPECT_EQ(v.aiRawPixelStride[0], 4);
    int type = 0, width = 0, height = 0, ps = 0, rs = 0;
    int64_t offset = -1;
    ASSERT_EQ(SrtmDemFileInfo(tile.c_str(), &type, &width, &height, &ps, &rs, &offset), 1);
    EXPECT_EQ(rs, 2402);
    // The samples begin at byte 0, as a tile has no header; the -1 set above shows that the value
    // was written.
    EXPECT_EQ(offset, 0);

    const std::string other = dir.Write("notes.hgt", "not a tile");
    EXPECT_EQ(SrtmDemInfoProc(other.c_str(), kCmdOpenView, &open, 0), 0u);
    const std::string out = dir.File("out.rdp");
    RecordingMeter meter;
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(SrtmDemInfoProc(other.c_str(), kCmdImport, &request, 0), 0u);
    EXPECT_FALSE(fs::exists(out));
    // A good tile is still refused for target format 1. The same request with 0 then succeeds, so
    // the earlier refusals leave nothing behind that blocks an import.
    request.targetFormat = 1;
    EXPECT_EQ(SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0), 0u);
    EXPECT_FALSE(fs::exists(out));
    request.targetFormat = 0;
    EXPECT_EQ(SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0), 0x14840u);
    EXPECT_TRUE(fs::exists(out));
}

namespace {
// Asks the plug-in again while its conversion runs.
struct Intruder : RecordingMeter {
    std::string tile, second;
    // 99 is none of the expected answers, so it would show that a nested call was never made.
    unsigned long openView = 99, fileInfo = 99, import = 99;
    std::string message;
    // The conversion calls this after creating its output and before reading any rows, so the
    // nested requests arrive while the import is under way.
    void SetText(const char* t) override {
        RecordingMeter::SetText(t);
        // A stored message means the nested requests have already been made, so a further text
        // does not repeat them.
        if (!message.empty()) return;
        CreateViewStruct v{};
        OpenViewRequest open{1, &v};
        openView = SrtmDemInfoProc(tile.c_str(), kCmdOpenView, &open, 0);
        FormatFileInfo info{};
        fileInfo = SrtmDemInfoProc(tile.c_str(), kCmdFileInfo, &info, 0);
        // The nested import gets no meter, so it cannot come back into this method.
        ImportRequest request{second.c_str(), nullptr, nullptr, 0};
        import = SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0);
        message = TakeLastConsoleMessage().GetString();
    }
};
}  // namespace

TEST(SrtmPlugin, RequestsDuringAConversionGetTheBusyMessage) {
    ConsoleRun console;
    TempDir dir;
    Intruder meter;
    meter.tile = MakeTile(dir, "N45E006.hgt", k1201);
    meter.second = dir.File("second.rdp");
    const std::string out = dir.File("out.rdp");
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    // The outer import must finish normally in spite of the requests made during it.
    EXPECT_EQ(SrtmDemInfoProc(meter.tile.c_str(), kCmdImport, &request, 0), 0x14840u);
    EXPECT_EQ(meter.openView, 0u);
    EXPECT_EQ(meter.fileInfo, 0u);
    EXPECT_EQ(meter.import, 0u);
    EXPECT_EQ(meter.message, "Import process should be finished first !");
    EXPECT_FALSE(fs::exists(meter.second));
    // The busy state has to end with the import; the file information request below then works
    // again on the same tile.
    EXPECT_FALSE(Busy());
    FormatFileInfo info{};
    EXPECT_EQ(SrtmDemInfoProc(meter.tile.c_str(), kCmdFileInfo, &info, 0), 0x14840u);
}
