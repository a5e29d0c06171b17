// Commands and conversion of GTOPO30 tiles written by the tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "CreateViewStruct.h"
#include "DemTags.h"
#include "FormatProtocol.h"
#include "GeoReferenceData.h"
#include "Gtopo30.h"
#include "Gtopo30Plugin.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "plat/module.h"
#include "tile_fixture.h"

using namespace gtopo30;
namespace fs = std::filesystem;

namespace {

// Returns the samples row by row. A raster that cannot be opened gives an empty vector, so the
// comparison in the calling test fails instead of crashing; width is then left untouched.
std::vector<int16_t> Pixels(const std::string& path, int* width = nullptr) {
    CRDPLayer layer;
    void** rows = layer.OpenLayer(path.c_str(), 0);
    std::vector<int16_t> out;
    if (!rows) return out;
    for (int r = 0; r < layer.m_iHeight; ++r)
        for (int c = 0; c < layer.m_iWidth; ++c) out.push_back(static_cast<int16_t*>(rows[r])[c]);
    if (width) *width = layer.m_iWidth;
    layer.CloseLayer();
    return out;
}

demtags::CornersTag Corners(const std::string& path) {
    // The result of GetTag is not checked: if the tag is missing, the record keeps its initial
    // values and the caller's comparisons show it.
    demtags::CornersTag t{};
    GetTag(path.c_str(), 302, sizeof t, &t);
    return t;
}

class Gtopo30Import : public ::testing::Test {
protected:
    unsigned long Import(const std::string& data, CreateViewStruct* view = nullptr, int target = 0) {
        out = dir.File("out.rdp");
        // Output of an earlier import in the same test is removed first, so a later check for the
        // file speaks of this run alone.
        fs::remove(out);
        // The target is passed on as the request's format number; the plug-in accepts 0 and
        // refuses others.
        ImportRequest request{out.c_str(), view, &meter, target};
        return Gtopo30InfoProc(data.c_str(), kCmdImport, &request, 0);
    }
    tilefix::ConsoleRun console;
    TempDir dir;
    RecordingMeter meter;
    std::string out;
};

}  // namespace

TEST(Gtopo30Plugin, RegistersOneFormatAndAnswersOtherCommandsWithItsWord) {
    // The module is found from the address of a function in it, so the lookup needs no library
    // name.
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&Gtopo30InfoProc));
    BGlobalMapExportFunc* r = BGlobalMapExportFunc::Find(module);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pCount(), 1);
    EXPECT_STREQ(r->m_pName(0), "GTOPO30");
    EXPECT_STREQ(r->m_pExt(0), "DEM");
    // Index 1 lies past the one registered format, so the answer is 0 and not the capability word.
    EXPECT_EQ(r->m_pInfo(1, nullptr, 0, nullptr, 0, nullptr, 1), 0u);
    // These commands do no work here: they return the capability word even for a path that does
    // not exist, and must leave the caller's data alone.
    for (int command : {0, 2, 3, 4, 5, 6, 7, 10, 12, 14}) {
        unsigned char data[64];
        // A known fill makes any write into the buffer visible.
        std::memset(data, 0x5A, sizeof data);
        EXPECT_EQ(Gtopo30InfoProc("/none.DEM", command, data, 0), 0x5B08u) << command;
        for (unsigned char b : data) ASSERT_EQ(b, 0x5A) << command;
    }
}

TEST(Gtopo30Plugin, FileInfoNeedsBothCompanionsAndAGridThatFitsTheData) {
    TempDir dir;
    tilefix::Tile t;
    const std::string data = tilefix::Write(dir, t);
    FormatFileInfo info{};
    EXPECT_EQ(Gtopo30InfoProc(data.c_str(), kCmdFileInfo, &info, 0), 0x5B08u);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    // The sample type is RDP_SINT16, checked by its number because callers see the raw value.
    EXPECT_EQ(info.type, 4);
    t.nrows = 3;  // 18 bytes of grid, 12 of data
    dir.Write("W020N90.HDR", tilefix::Header(t));
    info = {};
    EXPECT_EQ(Gtopo30InfoProc(data.c_str(), kCmdFileInfo, &info, 0), 0u);
    fs::remove(dir.File("W020N90.PRJ"));
    EXPECT_EQ(Gtopo30InfoProc(data.c_str(), kCmdFileInfo, &info, 0), 0u);
}

TEST(Gtopo30Plugin, OpenViewFillsTheInPlaceReadFields) {
    TempDir dir;
    tilefix::Tile t;
    t.ncols = 4800;
    t.nrows = 6000;
    t.bigEndian = true;
    t.samples.clear();
    const std::string data = tilefix::Write(dir, t);
    // The file is extended to 57,600,000 bytes without building the samples in memory; opening a
    // view needs the size, not the contents.
    fs::resize_file(data, uintmax_t(4800) * 6000 * 2);
    CreateViewStruct v{};
    // Width and height stay 0, which selects the whole grid. Step 2 halves it to 2400 by 3000,
    // doubles the row stride from 9600 to 19200 bytes and the pixel stride from 2 to 4.
    v.iStep = 2;
    v.uOptions = CVS_RGB;
    OpenViewRequest request{1, &v};
    ASSERT_EQ(Gtopo30InfoProc(data.c_str(), kCmdOpenView, &request, 0), 1u);
    EXPECT_EQ(v.iWidth, 2400);
    EXPECT_EQ(v.iHeight, 3000);
    EXPECT_EQ(v.aiRawRowStride[0], 19200);
    EXPECT_EQ(v.aiRawPixelStride[0], 4);
    EXPECT_EQ(v.aiRawType[0], 4);
    // Mode 1 keeps the caller's CVS_RGB bit and adds the two raw bits; mode 0 below drops it.
    EXPECT_EQ(v.uOptions, uint32_t(CVS_RGB | CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN));
    CreateViewStruct w{};
    w.iLeft = 10;
    w.iTop = 2;
    w.iStep = 3;
    w.uOptions = CVS_RGB;
    // Mode 0 resets the step to 1 and reports the full width, yet the left and top still move the
    // offset: two rows of 9600 bytes plus ten samples of 2 bytes, 19220 in all.
    OpenViewRequest other{0, &w};
    ASSERT_EQ(Gtopo30InfoProc(data.c_str(), kCmdOpenView, &other, 0), 1u);
    EXPECT_EQ(w.uOptions, uint32_t(CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN));
    EXPECT_EQ(w.iStep, 1);
    EXPECT_EQ(w.iWidth, 4800);
    EXPECT_EQ(w.ai64RawOffset[0], 2 * 9600 + 20);
    EXPECT_EQ(Gtopo30InfoProc(dir.File("none.DEM").c_str(), kCmdOpenView, &other, 0), 0u);
}

TEST(Gtopo30Plugin, ReadFieldsWhoseStridesOverflowAreRefused) {
    Gtopo30Header h;
    // Chosen so that a row of 1,166,666,666 bytes fits a 32-bit stride, while the doubled stride
    // of step 2, 2,333,333,332, does not.
    h.ncols = 583333333;
    h.nrows = 1;
    CreateViewStruct v{};
    v.iStep = 2;
    EXPECT_FALSE(FillRawRead(v, 1, h));
    // A refused fill leaves the record as it was, so no half-filled fields can be taken for a
    // valid window.
    EXPECT_EQ(v.aiRawRowStride[0], 0);
    EXPECT_EQ(v.uOptions, 0u);
    // Without decimation the row fits.
    EXPECT_TRUE(FillRawRead(v, 0, h));
    EXPECT_EQ(v.aiRawRowStride[0], 1166666666);
}

TEST_F(Gtopo30Import, VoidsBecomeNoDataAndTheTagsDescribeTheTile) {
    tilefix::Tile t;
    ASSERT_EQ(Import(tilefix::Write(dir, t)), 0x5B08u);
    // The void in second place becomes -32768, while its neighbour -9998 stays: the match is
    // exact, not a range.
    EXPECT_EQ(Pixels(out), (std::vector<int16_t>{1, -32768, -9998, 0, 300, -5}));
    const demtags::CornersTag c = Corners(out);
    EXPECT_DOUBLE_EQ(+c.leftUp.first, 50);
    EXPECT_DOUBLE_EQ(+c.leftUp.second, 10);
    // Corners are sample centres, so the two rows at 0.5 lie one step apart, 50 and 49.5, and the
    // three columns two steps, 10 and 11.
    EXPECT_DOUBLE_EQ(+c.rightDown.first, 49.5);
    EXPECT_DOUBLE_EQ(+c.rightDown.second, 11);
    // Read as plain 32-bit integers to pin the stored layout: the width is at index 2, the height
    // at index 3.
    int32_t frame[6] = {};
    ASSERT_TRUE(GetTag(out.c_str(), 303, sizeof frame, frame));
    EXPECT_EQ(frame[2], 3);
    EXPECT_EQ(frame[3], 2);
    ProjectionParamTag p{};
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    EXPECT_STREQ(p.name, "Geographic");
    DatumParamTag d{};
    ASSERT_TRUE(GetTag(out.c_str(), 1001, sizeof d, &d));
    EXPECT_STREQ(d.datumName, "WGS 84");
    EXPECT_STREQ(d.ellipsName, "WGS 84");
    EXPECT_NEAR(+d.axisKm, 6378.137, 1e-6);
    EXPECT_EQ(meter.text, "Raster copy");
}

TEST_F(Gtopo30Import, BigEndianSamplesAreSwapped) {
    tilefix::Tile t;
    t.bigEndian = true;
    // 258 would read as 513 if the bytes were not swapped, and the -9999 shows that the void test
    // works on the swapped value.
    t.samples = {258, -2, 0x7F00, -9999, 1, 2};
    ASSERT_EQ(Import(tilefix::Write(dir, t)), 0x5B08u);
    EXPECT_EQ(Pixels(out), (std::vector<int16_t>{258, -2, 0x7F00, -32768, 1, 2}));
}

TEST_F(Gtopo30Import, LongitudesWrapOnlyForGeographicTiles) {
    tilefix::Tile t;
    // Three columns one degree apart put the last centre at 181.5, which a geographic tile must
    // store as -178.5 and a polar one as it stands.
    t.ulx = 179.5;
    t.dim = 1;
    t.samples = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(Import(tilefix::Write(dir, t)), 0x5B08u);
    EXPECT_DOUBLE_EQ(+Corners(out).rightUp.second, -178.5);
    t.projection = "POLAR";
    ASSERT_EQ(Import(tilefix::Write(dir, t, "POLAR")), 0x5B08u);
    EXPECT_DOUBLE_EQ(+Corners(out).rightUp.second, 181.5);
    ProjectionParamTag p{};
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    EXPECT_STREQ(p.name, "Polar Stereographic");
    EXPECT_DOUBLE_EQ(+p.param2, -71.0);
}

TEST_F(Gtopo30Import, TheTagsDescribeTheWindowConverted) {
    tilefix::Tile t;
    t.ncols = 5;
    t.nrows = 4;
    t.samples.clear();
    // Each sample equals its index in the grid, so a converted value tells where it came from: 6
    // is row 1, column 1, and 8 is row 1, column 3.
    for (int i = 0; i < 20; ++i) t.samples.push_back(int16_t(i));
    const std::string data = tilefix::Write(dir, t);
    CreateViewStruct v{};
    // A 4 by 3 window at step 2 gives 2 by 1 output pixels; the odd third row is dropped.
    v.iLeft = 1;
    v.iTop = 1;
    v.iWidth = 4;
    v.iHeight = 3;
    v.iStep = 2;
    OpenViewRequest open{1, &v};
    ASSERT_EQ(Gtopo30InfoProc(data.c_str(), kCmdOpenView, &open, 0), 1u);
    ASSERT_EQ(Import(data, &v), 0x5B08u);
    int width = 0;
    EXPECT_EQ(Pixels(out, &width), (std::vector<int16_t>{6, 8}));
    EXPECT_EQ(width, 2);
    const demtags::CornersTag c = Corners(out);
    // The start moves by one sample of 0.5 both ways, to 49.5 and 10.5. The second column is two
    // samples on, at 11.5. With a single row, the lower corners share the upper latitude.
    EXPECT_DOUBLE_EQ(+c.leftUp.first, 49.5);
    EXPECT_DOUBLE_EQ(+c.leftUp.second, 10.5);
    EXPECT_DOUBLE_EQ(+c.rightUp.second, 11.5);
    EXPECT_DOUBLE_EQ(+c.leftDown.first, 49.5);
    int32_t frame[6] = {};
    ASSERT_TRUE(GetTag(out.c_str(), 303, sizeof frame, frame));
    EXPECT_EQ(frame[2], 2);
    EXPECT_EQ(frame[3], 1);
    EXPECT_EQ(frame[4], 0);
}

TEST_F(Gtopo30Import, RefusalsWriteNothing) {
    tilefix::Tile t;
    const std::string data = tilefix::Write(dir, t);
    EXPECT_EQ(Import(data, nullptr, 1), 0u);
    EXPECT_FALSE(fs::exists(out));
    // A window outside the data file.
    CreateViewStruct v{};
    gtopo30::Gtopo30Header h;
    h.ncols = 3;
    h.nrows = 2;
    // Asks for rows 1 and 2 of a grid that has rows 0 and 1, so the window runs past the data.
    v.iTop = 1;
    v.iHeight = 2;
    FillRawRead(v, 1, h);
    EXPECT_EQ(Import(data, &v), 0u);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(TakeLastConsoleMessage(), CString("Error !"));
    // A data file shorter than the grid.
    dir.Write("W020N90.DEM", "\1\0\2\0");
    EXPECT_EQ(Import(data), 0u);
    EXPECT_FALSE(fs::exists(out));
    // No companions: nothing at all.
    fs::remove(dir.File("W020N90.HDR"));
    // Takes any message left by the refusals above, so the final check sees what this import alone
    // shows.
    TakeLastConsoleMessage();
    EXPECT_EQ(Import(data), 0u);
    EXPECT_TRUE(TakeLastConsoleMessage().IsEmpty());
}

// A header whose georeference cannot place the grid on the Earth is refused with a message.
TEST_F(Gtopo30Import, GeoreferenceOffTheEarthIsRefused) {
    // The less plain cases: from -89.8 the second row, 0.5 lower, falls at -90.3, and with XDIM
    // 200 the three columns span 400 degrees between centres. The polar case shows that projected
    // coordinates are limited too.
    const struct { const char* what; std::string lines; const char* projection; } cases[] = {
        {"XDIM 0", "XDIM 0\n", "GEOGRAPHIC"},
        {"XDIM NaN", "XDIM nan\n", "GEOGRAPHIC"},
        {"YDIM negative", "YDIM -0.5\n", "GEOGRAPHIC"},
        {"ULYMAP 1e308", "ULYMAP 1e308\n", "GEOGRAPHIC"},
        {"ULYMAP 91", "ULYMAP 91.0\n", "GEOGRAPHIC"},
        {"south of the pole", "ULYMAP -89.8\n", "GEOGRAPHIC"},
        {"ULXMAP 400", "ULXMAP 400.0\n", "GEOGRAPHIC"},
        {"more than a turn", "XDIM 200.0\n", "GEOGRAPHIC"},
        {"projected 1e308", "ULXMAP 1e308\n", "POLAR"},
    };
    for (const auto& k : cases) {
        tilefix::Tile t;
        t.extraHeader = k.lines;  // later lines win
        t.projection = k.projection;
        // Clears the previous case's message, so a refusal without one cannot pass on old text.
        TakeLastConsoleMessage();
        EXPECT_EQ(Import(tilefix::Write(dir, t)), 0u) << k.what;
        EXPECT_FALSE(fs::exists(out)) << k.what;
        EXPECT_EQ(std::string(TakeLastConsoleMessage().GetString()),
                  "The header's georeference (ULXMAP, ULYMAP, XDIM, YDIM) does not place the grid on the Earth !")
            << k.what;
    }
    // The edges of the Earth themselves are fine.
    tilefix::Tile edge;
    // A first row centred on the pole and a first column at -180 are still accepted: the limits
    // are inclusive.
    edge.extraHeader = "ULYMAP 90.0\nULXMAP -180.0\n";
    EXPECT_EQ(Import(tilefix::Write(dir, edge)), 0x5B08u);
}

TEST_F(Gtopo30Import, CancellationRemovesThePartialOutput) {
    tilefix::Tile t;
    t.ncols = 2;
    t.nrows = 6;
    // Two columns by six rows need 12 samples. The raster has more rows than the meter's limit of
    // 3, so cancellation comes after the output was created and there is a partial file to remove.
    t.samples.assign(12, 7);
    meter.cancelAfter = 3;
    EXPECT_EQ(Import(tilefix::Write(dir, t)), 0u);
    EXPECT_FALSE(fs::exists(out));
}
