// Export of internal rasters as USGS DEM files, read back by the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "FormatProtocol.h"
#include "KillingMeter.h"
#include "RDPLayer.h"
#include "RecordingMeter.h"
#include "RasterTransform.h"
#include "RDPTagFunctions.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "UsgsDem.h"
#include "UsgsPlugin.h"
#include "dem_fixture.h"
#include "raster_fixture.h"

using namespace usgs;
namespace fs = std::filesystem;

namespace {

// Export writes a raster from the plan, runs RdpToUsgs on it and returns the bytes of the DEM, or
// an empty string if there is none. The return value and the message stay in the fixture for the
// test to check.
class UsgsExport : public ::testing::Test {
protected:
    std::string Export(const demfix::RasterPlan& s) {
        const std::string in = dir.File("in.rdp");
        // A test may call Export several times, and each call has to start from its own raster.
        // The output file is not removed, so a check that no file exists only works if no earlier
        // export in that test succeeded.
        fs::remove(in);
        EXPECT_TRUE(demfix::WriteRaster(in, s));
        out = dir.File("out.dem");
        result = RdpToUsgs(out.c_str(), in.c_str(), &meter);
        message = demfix::LastMessage();
        return fs::exists(out) ? ReadFile(out) : std::string();
    }
    // Members are built in this order and destroyed in reverse, so console mode covers the whole
    // life of the others.
    demfix::ConsoleRun console;
    TempDir dir;
    RecordingMeter meter;
    std::string out, message;
    int result = 0;
};

// A field that does not parse fails the test with its text shown and yields -1, so the later
// comparison fails too.
int Field(const std::string& bytes, size_t offset) {
    int v = -1;
    EXPECT_TRUE(ParseInt(bytes.data() + offset, 6, v)) << bytes.substr(offset, 6);
    return v;
}

double Real(const std::string& bytes, size_t offset, int width = 24) {
    double v = 0;
    EXPECT_TRUE(ParseReal(bytes.data() + offset, width, v)) << bytes.substr(offset, size_t(width));
    return v;
}

}  // namespace

TEST_F(UsgsExport, RecordAHoldsArcSecondCornersAndTheRasterSize) {
    const std::string dem = Export({});
    ASSERT_EQ(result, 1) << message;
    // One header record, one record for each of the three profiles and one closing record.
    ASSERT_EQ(dem.size(), 1024u * (1 + 3 + 1));
    EXPECT_EQ(dem.substr(0, 40), std::string("out") + std::string(37, ' '));
    EXPECT_EQ(dem.substr(546, 24), "  324000.000000000000000");  // SW x: 90 degrees
    EXPECT_EQ(dem.substr(570, 24), "  162000.000000000000000");  // SW y: 45 degrees
    EXPECT_EQ(dem.substr(618, 24), "  165600.000000000000000");  // NW y: 46 degrees
    EXPECT_EQ(dem.substr(642, 24), "  327600.000000000000000");  // NE x: 91 degrees
    EXPECT_EQ(Field(dem, kOffPlanimetric), 0);
    EXPECT_EQ(Field(dem, kOffGroundUnit), 3);
    EXPECT_EQ(Field(dem, kOffSides), 4);
    EXPECT_EQ(Field(dem, kOffProfileColumns), 3);
    // The spacing counts intervals, not pixels: one degree is 3600 arc seconds, which gives 3600 /
    // 2 = 1800 for 3 columns and 3600 / 3 = 1200 for 4 rows.
    EXPECT_DOUBLE_EQ(Real(dem, kOffResolutionX, 12), 1800.0);
    EXPECT_DOUBLE_EQ(Real(dem, kOffResolutionY, 12), 1200.0);
    EXPECT_EQ(dem.substr(kOffMinimum, 24), std::string(23, ' ') + "0");
    EXPECT_EQ(dem.substr(kOffMaximum, 24), std::string(22, ' ') + "32");
    EXPECT_EQ(dem.find('\0'), std::string::npos);
}

TEST_F(UsgsExport, ProfilesRunFromTheBottomRowAndSplitIntoRecords) {
    // Row counts on both sides of the record limits: 146 values just fill the first record, 147
    // need a second, and 317 are one more than the 146 + 170 that two records hold.
    const std::pair<int, size_t> cases[] = {{146, 1}, {147, 2}, {317, 3}};
    for (const auto& [rows, records] : cases) {
        const int height = rows;
        demfix::RasterPlan s;
        s.width = 2;
        s.height = height;
        // Each pixel tells its height above the bottom row plus 1000 for the second column, so a
        // wrong direction or a swapped column shows in the value. With 147 rows the second column
        // runs from 1000 at the bottom to 1146 at the top.
        s.value = [height](int r, int c) { return (height - 1 - r) + 1000 * c; };
        const std::string dem = Export(s);
        ASSERT_EQ(result, 1) << message;
        ASSERT_EQ(dem.size(), 1024u * (2 + 2 * records)) << height;
        // The second profile begins after the header record and all records of the first profile.
        const size_t second = 1024 * (1 + records);
        EXPECT_EQ(Field(dem, 1024 + kOffCount), height);
        EXPECT_EQ(Field(dem, 1024 + kOffValues), 0);  // bottom row first
        EXPECT_EQ(Field(dem, second + kOffColumnId), 2);
        EXPECT_EQ(Field(dem, second + kOffValues), 1000);
        if (records > 1) {
            EXPECT_EQ(Field(dem, 2048), 146);  // first continuation value
        }
        // Offsets 96 and 120 hold the lowest and highest value of the profile.
        EXPECT_DOUBLE_EQ(Real(dem, second + 96), 1000.0);
        EXPECT_DOUBLE_EQ(Real(dem, second + 120), 1000.0 + height - 1);
    }
}

TEST_F(UsgsExport, RoundTripThroughTheImportKeepsPixelsAndCorners) {
    demfix::RasterPlan s;
    s.width = 5;
    s.height = 7;
    s.type = 7;
    s.value = [](int r, int c) { return -304.8 + 37.25 * r - 11 * c; };
    // The corners lie on pixel centres: 7 rows span 6 intervals and 5 columns span 4, each 1/1200
    // degree or 3 arc seconds.
    s.corners = demtags::MakeCorners(46, 46 - 6.0 / 1200, 7, 7 + 4.0 / 1200);
    Export(s);
    ASSERT_EQ(result, 1) << message;
    const std::string back = dir.File("back.rdp");
    ASSERT_EQ(UsgsToRdp(back.c_str(), out.c_str(), &meter), 1) << demfix::LastMessage();
    CRDPLayer layer;
    void** rows = layer.OpenLayer(back.c_str(), 0);
    ASSERT_TRUE(rows);
    ASSERT_EQ(layer.m_iWidth, 5);
    ASSERT_EQ(layer.m_iHeight, 7);
    // Heights come back as rounded 16-bit integers: row 1, column 1 is -304.8 + 37.25 - 11 =
    // -278.55 and is expected as -279.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(static_cast<int16_t*>(rows[r])[c], iRound(s.value(r, c))) << r << "," << c;
    layer.CloseLayer();
    demtags::CornersTag t{};
    ASSERT_TRUE(GetTag(back.c_str(), 302, sizeof t, &t));
    // In each corner, first is the latitude and second the longitude.
    EXPECT_NEAR(+t.leftUp.first, 46, 1e-9);
    EXPECT_NEAR(+t.leftUp.second, 7, 1e-9);
    EXPECT_NEAR(+t.rightDown.first, 46 - 6.0 / 1200, 1e-9);
    EXPECT_NEAR(+t.rightDown.second, 7 + 4.0 / 1200, 1e-9);
}

TEST_F(UsgsExport, OtherDatumsAreConvertedToNad27) {
    demfix::RasterPlan s;
    s.datum = "WGS 84";
    s.ellipsoid = "WGS 84";
    const std::string dem = Export(s);
    ASSERT_EQ(result, 1) << message;
    // Corners are stored in arc seconds, so dividing by 3600 gives degrees. std::stod skips the
    // leading blanks of the field.
    const double swx = std::stod(dem.substr(546, 24)) / 3600;
    const double swy = std::stod(dem.substr(570, 24)) / 3600;
    // A datum shift of tens to hundreds of metres: changed, but by far less than a second.
    EXPECT_NE(swx, 90.0);
    EXPECT_NEAR(swx, 90.0, 0.01);
    EXPECT_NEAR(swy, 45.0, 0.01);
}

TEST_F(UsgsExport, UtmRastersWriteZoneAndMetres) {
    demfix::RasterPlan s;
    s.projection = "UTM";
    s.zone = 17;
    // In metres here: 90 over the 3 intervals between 4 rows and 60 over the 2 between 3 columns,
    // so the spacing is 30 both ways.
    s.corners = demtags::MakeCorners(4400090, 4400000, 600000, 600060);
    const std::string dem = Export(s);
    ASSERT_EQ(result, 1) << message;
    EXPECT_EQ(Field(dem, kOffPlanimetric), 1);
    EXPECT_EQ(Field(dem, kOffZone), 17);
    EXPECT_EQ(Field(dem, kOffGroundUnit), 2);
    EXPECT_EQ(dem.substr(546, 24), "  600000.000000000000000");
    EXPECT_DOUBLE_EQ(Real(dem, kOffResolutionY, 12), 30.0);
}

TEST_F(UsgsExport, RefusalsLeaveNoFile) {
    demfix::RasterPlan gk;
    gk.projection = "Gauss-Kruger";
    Export(gk);
    EXPECT_EQ(result, 0);
    EXPECT_NE(message.find("Unsupportable ground planimetric system"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));

    demfix::RasterPlan complex;
    complex.type = 9;
    Export(complex);
    EXPECT_EQ(result, 0);
    EXPECT_NE(message.find("Unsupportable data type in export file"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));

    // A raster without the georeference tags.
    const std::string bare = dir.File("bare.rdp");
    // Built by hand because Export would write the raster together with its corners and other
    // tags.
    CRDPLayer layer;
    ASSERT_TRUE(layer.CreateLayer(bare.c_str(), 2, 2, 4, 7));
    layer.CloseLayer();
    EXPECT_EQ(RdpToUsgs(out.c_str(), bare.c_str(), &meter), 0);
    EXPECT_NE(demfix::LastMessage().find("Unable to find all necessary geographical tags"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(UsgsExport, TheExportCommandRefusesMaximaOfFiveCharacters) {
    struct Case {
        // The limit is four characters with the sign, so -9999 is refused although 9999 passes. On
        // success the command answers with the plug-in's capability bits, 0x1C840.
        double max;
        unsigned long answer;
    } cases[] = {{9999, 0x1C840u}, {10000, 0u}, {-9999, 0u}, {-999, 0x1C840u}};
    for (const bool blocks : {false, true}) {
        for (const Case& c : cases) {
            demfix::RasterPlan s;
            s.type = 8;
            s.blocks = blocks;
            // Only the top left pixel holds the maximum. For 10000 the others are 9999 and would
            // fit, so a check that missed this one pixel would let the raster through.
            s.value = [&](int r, int col) { return r == 0 && col == 0 ? c.max : c.max - 1; };
            const std::string in = dir.File("cmd.rdp");
            fs::remove(in);
            ASSERT_TRUE(demfix::WriteRaster(in, s));
            out = dir.File("cmd.dem");
            // The name is reused in each round, and a file left by an accepted case would spoil
            // the existence check of a refused one.
            fs::remove(out);
            ImportRequest request{out.c_str(), nullptr, &meter, 0};
            EXPECT_EQ(UsgsInfoProc(in.c_str(), kCmdExport, &request, 0), c.answer)
                << c.max << " blocks " << blocks;
            EXPECT_EQ(fs::exists(out), c.answer != 0) << c.max << " blocks " << blocks;
            if (!c.answer) {
                EXPECT_NE(demfix::LastMessage().find("This file is not DEM"), std::string::npos);
            }
        }
    }
}

TEST_F(UsgsExport, ASingleColumnOrRowExportsAndReadsBack) {
    const std::pair<int, int> sizes[] = {{1, 5}, {5, 1}, {1, 1}};
    for (auto [w, h] : sizes) {
        demfix::RasterPlan s;
        s.width = w;
        s.height = h;
        // With one column or one row the opposite corners coincide, so their distance gives no
        // spacing. The header must still hold a positive resolution, as checked below.
        s.corners = demtags::MakeCorners(46, 46 - (h - 1) / 1200.0, 7, 7 + (w - 1) / 1200.0);
        const std::string dem = Export(s);
        ASSERT_EQ(result, 1) << w << "x" << h << ": " << message;
        EXPECT_GT(Real(dem, kOffResolutionX, 12), 0) << w << "x" << h;
        EXPECT_GT(Real(dem, kOffResolutionY, 12), 0) << w << "x" << h;
        const std::string back = dir.File("back.rdp");
        fs::remove(back);
        ASSERT_EQ(UsgsToRdp(back.c_str(), out.c_str(), &meter), 1) << demfix::LastMessage();
        CRDPLayer layer;
        void** rows = layer.OpenLayer(back.c_str(), 0);
        ASSERT_TRUE(rows);
        EXPECT_EQ(layer.m_iWidth, w);
        EXPECT_EQ(layer.m_iHeight, h);
        // The last pixel of the default pattern, ten times the row plus the column: 40 for 1x5, 4
        // for 5x1 and 0 for 1x1.
        EXPECT_EQ(static_cast<int16_t*>(rows[h - 1])[w - 1], 10 * (h - 1) + (w - 1));
        layer.CloseLayer();
    }
}

// An export killed mid-write leaves the file it would have replaced as it was, and no other
// file under its name.
TEST_F(UsgsExport, AKilledExportLeavesTheOldFile) {
    // A finished export would take 300 + 2 records, 309248 bytes, so it cannot be confused with
    // the 20000 bytes of the old file. The raster must be big enough for the kill to come before
    // the export ends.
    demfix::RasterPlan s;
    s.width = 300;
    s.height = 40;
    const std::string in = dir.File("in.rdp");
    ASSERT_TRUE(demfix::WriteRaster(in, s));
    out = dir.File("out.dem");
    const std::string old(20000, 'o');
    std::ofstream(out, std::ios::binary) << old;
    // Names that begin with a dot are deleted instead of listed: a killed process cannot clean up,
    // so such a leftover is tolerated.
    auto visible = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path())) {
            const std::string n = e.path().filename().string();
            if (n.front() == '.')
                fs::remove(e.path());
            else
                names.push_back(n);
        }
        // Directory iteration has no fixed order, and the comparison below needs one.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> expected{"in.rdp", "out.dem"};
    // The export runs in a child process, so the kill ends the child and not the test run.
    EXPECT_EQ(plat::RunForked([&] {
                  KillingMeter killing(100);
                  RdpToUsgs(out.c_str(), in.c_str(), &killing);
              }),
              SIGKILL);
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of characters.
    EXPECT_TRUE(ReadFile(out) == old);
    EXPECT_EQ(visible(), expected);
    // The same export with an ordinary meter goes through, so neither the raster nor the leftovers
    // of the killed run stand in its way.
    ASSERT_EQ(RdpToUsgs(out.c_str(), in.c_str(), &meter), 1) << demfix::LastMessage();
    EXPECT_NE(ReadFile(out), old);
}

namespace {

// Corners (tag 302 order) of a W x H raster whose pixel (column c, row r) lies at longitude
// lon(c, r) and latitude lat(c, r), in degrees.
template <class Lon, class Lat>
demtags::CornersTag CornersOf(int W, int H, Lon lon, Lat lat) {
    demtags::CornersTag t;
    // Latitude goes first in each pair. The far corners use W - 1 and H - 1, the centres of the
    // last pixels.
    t.leftUp = {lat(0, 0), lon(0, 0)};
    t.rightUp = {lat(W - 1, 0), lon(W - 1, 0)};
    t.leftDown = {lat(0, H - 1), lon(0, H - 1)};
    t.rightDown = {lat(W - 1, H - 1), lon(W - 1, H - 1)};
    return t;
}

}  // namespace

// Profiles run north along the grid: a frame turned or sheared against it cannot be written
// as profiles, whether its corners or its transform to the frame say so.
TEST_F(UsgsExport, RotatedOrShearedFramesAreRefusedWithTheirReason) {
    constexpr int W = 40, H = 30;
    constexpr double res = 1.0 / 1200, deg = 3.14159265358979323846 / 180;
    const double a = 5 * deg;
    struct Case {
        const char* name;
        demtags::CornersTag corners;
    };
    // The quarter turn keeps all edges parallel to the axes, so testing for slanted edges alone
    // would accept it. The sheared case keeps its rows level but moves each one 0.3 pixel east,
    // 8.7 pixels by the last row.
    const Case cases[] = {
        {"rotated 5 degrees",
         CornersOf(W, H, [&](int c, int r) { return 7 + res * (c * std::cos(a) + r * std::sin(a)); },
                   [&](int c, int r) { return 46 + res * (c * std::sin(a) - r * std::cos(a)); })},
        {"rotated by a quarter turn",
         CornersOf(W, H, [&](int, int r) { return 7 + res * r; }, [&](int c, int) { return 46 - res * c; })},
        {"sheared", CornersOf(W, H, [&](int c, int r) { return 7 + res * (c + 0.3 * r); },
                              [&](int, int r) { return 46 - res * r; })},
        // A corner half a pixel off: no parallelogram, as a SAR scene's corners are.
        {"not a parallelogram", [&] {
             // Starts from an upright frame and moves one corner alone, so opposite sides no
             // longer match.
             demtags::CornersTag t = demtags::MakeCorners(46, 46 - (H - 1) * res, 7, 7 + (W - 1) * res);
             t.rightDown.second += res / 2;
             return t;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demfix::RasterPlan s;
        s.width = W;
        s.height = H;
        s.corners = c.corners;
        Export(s);
        EXPECT_EQ(result, 0);
        EXPECT_NE(message.find("rotated or sheared"), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(out));
    }
    {
        // The language setting lasts for this block only, so the checks after it read English
        // messages again.
        ScopedEnv russian("DARUR_LANG", "1049");
        Export({.width = W, .height = H, .corners = cases[0].corners});
        EXPECT_NE(message.find("повёрнут или скошен"), std::string::npos) << message;
    }

    // North-up corners, the raster turned against them by its transform (tag 308).
    demfix::RasterPlan s;
    s.width = W;
    s.height = H;
    // These corners alone would be accepted, so the refusal below has to come from the transform.
    s.corners = demtags::MakeCorners(46, 46 - (H - 1) * res, 7, 7 + (W - 1) * res);
    const std::string in = dir.File("turned.rdp");
    ASSERT_TRUE(demfix::WriteRaster(in, s));
    TransformTagRecord turned;
    // The first four numbers turn the raster by 5 degrees and the last two shift it, here by
    // nothing.
    turned.m = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
    ASSERT_TRUE(SetTag(in.c_str(), 0, kTransformTagId, sizeof turned, &turned));
    out = dir.File("turned.dem");
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    // The largest default value is 10 * 29 + 39 = 329, which passes the four-character check of
    // the command, so the refusal comes from the frame.
    EXPECT_EQ(UsgsInfoProc(in.c_str(), kCmdExport, &request, 0), 0u);
    EXPECT_NE(demfix::LastMessage().find("rotated or sheared"), std::string::npos) << demfix::LastMessage();
    EXPECT_FALSE(fs::exists(out));
    // A shift of the window in the frame turns nothing.
    turned.m = {1, 0, 0, 1, -3, -5};
    ASSERT_TRUE(SetTag(in.c_str(), 0, kTransformTagId, sizeof turned, &turned));
    // Only the tag differs from the refused run, so this success shows that the turn was the
    // reason and that a plain shift is no obstacle.
    EXPECT_EQ(UsgsInfoProc(in.c_str(), kCmdExport, &request, 0), 0x1C840u) << demfix::LastMessage();
}
