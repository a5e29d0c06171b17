// Import of USGS DEM files written by the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "DemTags.h"
#include "FormatProtocol.h"
#include "GeoReferenceData.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "UsgsPlugin.h"
#include "dem_fixture.h"

using namespace usgs;
namespace fs = std::filesystem;

namespace {

// A copy of the pixels that stays usable after the layer is closed. Row 0 is the northern edge,
// and At checks no bounds, so tests compare the size first wherever it may be in doubt.
struct Raster {
    int width = 0, height = 0;
    std::vector<int16_t> pixels;
    int At(int row, int column) const { return pixels[size_t(row) * size_t(width) + size_t(column)]; }
};

// A file that does not open gives an empty raster of width 0. The rows are read as 16-bit integers
// and copied before CloseLayer.
Raster ReadRaster(const std::string& path) {
    CRDPLayer layer;
    void** rows = layer.OpenLayer(path.c_str(), 0);
    Raster r;
    if (!rows) return r;
    r.width = layer.m_iWidth;
    r.height = layer.m_iHeight;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) r.pixels.push_back(static_cast<int16_t*>(rows[y])[x]);
    layer.CloseLayer();
    return r;
}

demtags::CornersTag Corners(const std::string& path) {
    demtags::CornersTag t{};
    GetTag(path.c_str(), 302, sizeof t, &t);
    return t;
}

// Import writes the described DEM, converts it and leaves the outcome in result, message and out
// for the test to check. Repeated calls in one test reuse the same two paths and the same meter,
// so a file left by an earlier success would still be there when a later call is refused.
class UsgsImport : public ::testing::Test {
protected:
    std::string Import(const demfix::Dem& d, const char* name = "in.dem") {
        const std::string in = dir.Write(name, demfix::Write(d));
        out = dir.File("out.rdp");
        result = UsgsToRdp(out.c_str(), in.c_str(), &meter);
        // Fetched straight after the conversion, before another call can report something else.
        message = demfix::LastMessage();
        return out;
    }
    demfix::ConsoleRun console;
    TempDir dir;
    RecordingMeter meter;
    std::string out, message;
    int result = 0;
};

}  // namespace

TEST_F(UsgsImport, FeetBecomeRoundedMetresAndNegativeHeightsRoundAwayFromZero) {
    demfix::Dem d;
    d.elevation = "     1";
    // A profile lists its column number, x, y, datum elevation and heights from south to north.
    // 1000 feet are 304.8 m and become 305, -1000 become -305, and 3 feet are 0.9144 m and become
    // 1.
    d.profiles = {{1, 324000, 0, 0, {1000, -1000, 0, 3}}};
    Import(d);
    ASSERT_EQ(result, 1) << message;
    const Raster r = ReadRaster(out);
    ASSERT_EQ(r.width, 1);
    ASSERT_EQ(r.height, 4);
    // Row 0 is the north end: the profile runs south to north.
    EXPECT_EQ(r.At(3, 0), 305);
    EXPECT_EQ(r.At(2, 0), -305);
    EXPECT_EQ(r.At(1, 0), 0);
    EXPECT_EQ(r.At(0, 0), 1);
}

TEST_F(UsgsImport, DatumElevationAndZResolutionScaleTheStoredIntegers) {
    demfix::Dem d;
    d.dz = "2.500000E-01";
    // A height is the profile's datum elevation plus the stored integer times the resolution: 100
    // + 4 * 0.25 = 101 and 100 - 4 * 0.25 = 99.
    d.profiles = {{1, 0, 0, 100.0, {4, -4}}};
    Import(d);
    ASSERT_EQ(result, 1) << message;
    const Raster r = ReadRaster(out);
    EXPECT_EQ(r.At(1, 0), 101);
    EXPECT_EQ(r.At(0, 0), 99);
}

TEST_F(UsgsImport, GeographicCornersInDegreesAndRowsBetweenThem) {
    demfix::Dem d;
    // Arc-seconds: 90 and 91 degrees east, 45 to 45 degrees and 6 seconds north.
    d.profiles = {{1, 324000, 162000, 0, {1, 2, 3}}, {2, 325800, 162000, 0, {4, 5, 6}},
                  {3, 327600, 162000, 0, {7, 8, 9}}};
    Import(d);
    ASSERT_EQ(result, 1) << message;
    const demtags::CornersTag c = Corners(out);
    // Three elevations 3 arc-seconds apart span two steps, so the north edge lies 6 seconds above
    // the south edge.
    EXPECT_DOUBLE_EQ(+c.leftUp.first, 45 + 6.0 / 3600);
    EXPECT_DOUBLE_EQ(+c.leftUp.second, 90);
    EXPECT_DOUBLE_EQ(+c.rightUp.second, 91);
    EXPECT_DOUBLE_EQ(+c.leftDown.first, 45);
    EXPECT_DOUBLE_EQ(+c.rightDown.second, 91);
    int32_t frame[6] = {};
    ASSERT_TRUE(GetTag(out.c_str(), 303, sizeof frame, frame));
    EXPECT_EQ(frame[2], 3);
    EXPECT_EQ(frame[3], 3);
    EXPECT_EQ(frame[4], 0);
    // Tag 321: row 1 lies half-way, its middle column half-way between the sides.
    std::vector<uint8_t> rows(12 + 48 * 3);
    // The tag holds 12 bytes and then six doubles, 48 bytes, for each row: 12 + 3 * 48 = 156.
    ASSERT_EQ(GetSizeTag(out.c_str(), 321), int(rows.size()));
    ASSERT_TRUE(GetTag(out.c_str(), 321, int(rows.size()), rows.data()));
    double row1[6];
    // Row 1 starts at byte 60, which is no multiple of 8, so the doubles are copied out instead of
    // being read through a cast pointer.
    std::memcpy(row1, rows.data() + 12 + 48, sizeof row1);
    // The first double is the row's latitude at its left end; the last three are the longitudes of
    // its left end, middle and right end.
    EXPECT_DOUBLE_EQ(row1[0], 45 + 3.0 / 3600);
    EXPECT_DOUBLE_EQ(row1[3], 90);
    EXPECT_DOUBLE_EQ(row1[4], 90.5);
    EXPECT_DOUBLE_EQ(row1[5], 91);
    ProjectionParamTag p{};
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    EXPECT_STREQ(p.name, "Geographic");
    EXPECT_EQ(+p.iparam1, 1);
    EXPECT_EQ(+p.iparam2, 0);
    const Raster r = ReadRaster(out);
    // The northern end of the first profile is its last height, 3; the southern end of the third
    // is its first, 7.
    EXPECT_EQ(r.At(0, 0), 3);
    EXPECT_EQ(r.At(2, 2), 7);
}

TEST_F(UsgsImport, EastEdgePastTheAntimeridianWraps) {
    demfix::Dem d;
    // The longitudes are given in arc-seconds. 189 degrees becomes 189 - 360 = -171, and 190
    // becomes -170.
    d.profiles = {{1, 189.0 * 3600, 0, 0, {1}}, {2, 190.0 * 3600, 0, 0, {2}}};
    Import(d);
    ASSERT_EQ(result, 1) << message;
    const demtags::CornersTag c = Corners(out);
    EXPECT_DOUBLE_EQ(+c.leftUp.second, -171);
    EXPECT_DOUBLE_EQ(+c.rightUp.second, -170);
}

TEST_F(UsgsImport, ProfilesStartingFurtherNorthKeepTheirRowsAndZerosBelow) {
    demfix::Dem d;
    d.planimetric = "     1";
    d.zone = "    17";
    d.ground = "     2";
    d.dy = "3.000000E+01";
    // The second profile starts 60 m further north, which is two rows of 30 m. Its heights
    // therefore fill rows 1 and 0 of the four, counted from the north.
    d.profiles = {{1, 600000, 4400000, 0, {10, 11, 12, 13}},
                  {2, 600030, 4400060, 0, {20, 21}}};
    Import(d);
    ASSERT_EQ(result, 1) << message;
    const Raster r = ReadRaster(out);
    ASSERT_EQ(r.height, 4);
    EXPECT_EQ(r.At(3, 0), 10);
    // Cells below a profile's start hold 0, the same value as a real height of 0.
    EXPECT_EQ(r.At(3, 1), 0);
    EXPECT_EQ(r.At(2, 1), 0);
    EXPECT_EQ(r.At(1, 1), 20);
    EXPECT_EQ(r.At(0, 1), 21);
    ProjectionParamTag p{};
    ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
    EXPECT_STREQ(p.name, "UTM");
    EXPECT_EQ(+p.iparam2, 17);
    const demtags::CornersTag c = Corners(out);
    // The north edge is the top of the longer reach: 4400000 + 3 * 30.
    EXPECT_DOUBLE_EQ(+c.leftUp.first, 4400090);
    EXPECT_DOUBLE_EQ(+c.rightDown.second, 600030);
}

// With a single row there is no step between rows: dividing by the number of rows less one would
// be a division by zero and could put NaN into tag 321.
TEST_F(UsgsImport, ARasterOfOneRowHasFiniteRowCoordinates) {
    demfix::Dem d;
    d.profiles = {{1, 0, 3600, 0, {5}}, {2, 3, 3600, 0, {6}}};
    Import(d);
    ASSERT_EQ(result, 1) << message;
    std::vector<uint8_t> rows(12 + 48);
    ASSERT_TRUE(GetTag(out.c_str(), 321, int(rows.size()), rows.data()));
    double row[6];
    std::memcpy(row, rows.data() + 12, sizeof row);
    // The one row keeps the latitude of its profiles, 3600 / 3600 = 1 degree, and its right end
    // lies at 3 arc-seconds.
    EXPECT_DOUBLE_EQ(row[0], 1.0);
    EXPECT_DOUBLE_EQ(row[5], 3.0 / 3600);
}

TEST_F(UsgsImport, DatumCodesName) {
    struct Case {
        const char* field;
        const char* datum;
        const char* ellipsoid;
    } cases[] = {{"     1", "NAD 27", "Clarke 1866"}, {"     2", "WGS 72", "WGS 72"},
                 {"     3", "WGS 84", "WGS 84"},      {"     4", "NAD 27", "Clarke 1866"},
                 {"      ", "NAD 27", "Clarke 1866"}};
    for (const Case& c : cases) {
        demfix::Dem d;
        d.datum = c.field;
        d.profiles = {{1, 0, 0, 0, {1, 2}}};
        Import(d);
        ASSERT_EQ(result, 1) << message;
        DatumParamTag t{};
        ASSERT_TRUE(GetTag(out.c_str(), 1001, sizeof t, &t));
        EXPECT_STREQ(t.datumName, c.datum) << c.field;
        EXPECT_STREQ(t.ellipsName, c.ellipsoid) << c.field;
        // The ellipsoid's axis comes with the record, so that the datum converts.
        EXPECT_GT(+t.axisKm, 6378.0) << c.field;
    }
}

// The zone field of a UTM file: negative in the southern hemisphere; outside 1..60 refused.
TEST_F(UsgsImport, UtmZoneGivesHemisphereAndZoneNumber) {
    // A number of 0 marks a field that has to be refused. The values are six characters wide, as
    // the field is in the file.
    const struct { const char* zone; int hemisphere, number; } cases[] = {
        {"    17", 1, 17}, {"   -33", -1, 33}, {"    60", 1, 60}, {"   -01", -1, 1},
        {"     0", 0, 0}, {"    61", 0, 0}, {"   -61", 0, 0}};
    for (const auto& k : cases) {
        demfix::Dem d;
        d.planimetric = "     1";
        d.zone = k.zone;
        d.ground = "     2";
        d.dy = "3.000000E+01";
        d.profiles = {{1, 500000, 7000000, 0, {1, 2}}, {2, 500030, 7000000, 0, {3, 4}}};
        Import(d);
        // A refused zone gives result 0 and a message, and must not leave an output file behind.
        if (k.number == 0) {
            EXPECT_EQ(result, 0) << k.zone;
            EXPECT_NE(message.find("Unsupportable ground planimetric system"), std::string::npos) << k.zone;
            EXPECT_FALSE(fs::exists(out)) << k.zone;
            continue;
        }
        ASSERT_EQ(result, 1) << k.zone << ": " << message;
        ProjectionParamTag p{};
        ASSERT_TRUE(GetTag(out.c_str(), 1000, sizeof p, &p));
        EXPECT_EQ(+p.iparam1, k.hemisphere) << k.zone;
        EXPECT_EQ(+p.iparam2, k.number) << k.zone;
        // The output is removed so that the refused zones later in the list do not find the file
        // of an earlier success.
        fs::remove(out);
    }
}

// A file cut after a whole profile: fewer profiles than record A says are refused.
TEST_F(UsgsImport, AFileCutBetweenProfilesIsRefused) {
    demfix::Dem d;
    // Three elevations fit into one record, so each profile takes exactly 1024 bytes and a cut at
    // a multiple of 1024 falls between two profiles.
    for (int i = 0; i < 20; ++i) d.profiles.push_back({i + 1, 3.0 * i, 0, 0, {i, i + 1, i + 2}});
    const std::string whole = demfix::Write(d);
    // Record A and ten profile records, without the rest and record C.
    const std::string in = dir.Write("half.dem", whole.substr(0, 1024 * 11));
    out = dir.File("out.rdp");
    EXPECT_EQ(UsgsToRdp(out.c_str(), in.c_str(), &meter), 0);
    EXPECT_EQ(demfix::LastMessage(), "The file holds fewer profiles than its header says: it is cut short");
    EXPECT_FALSE(fs::exists(out));
    // The whole file converts.
    const std::string all = dir.Write("all.dem", whole);
    // Converting the uncut bytes shows that the refusal above came from the cut and not from the
    // data.
    EXPECT_EQ(UsgsToRdp(out.c_str(), all.c_str(), &meter), 1) << demfix::LastMessage();
    EXPECT_EQ(ReadRaster(out).width, 20);
}

TEST_F(UsgsImport, RecordAChecksRefuseWithTheirMessagesAndLeaveNoFile) {
    // Each case names one field of the description by a member pointer and gives it a bad value.
    struct Case {
        std::string demfix::Dem::*field;
        const char* value;
        const char* message;
    } cases[] = {
        {&demfix::Dem::planimetric, "     2", "Unsupportable ground planimetric system"},
        {&demfix::Dem::ground, "     1", "Unsupportable ground planimetric coordinates"},
        {&demfix::Dem::elevation, "     3", "Unsupportable unit of measure for elevation"},
        {&demfix::Dem::sides, "     0", "Unsupportable number of sides in the DEM polygon"},
        {&demfix::Dem::rows, "     2", "Unsupportable number of columns in the DEM profile"},
        {&demfix::Dem::dy, "0.000000E+00", "Error file reading !"},
        {&demfix::Dem::dy, "           ", "Error file reading !"},
    };
    for (const Case& c : cases) {
        demfix::Dem d;
        d.profiles = {{1, 0, 0, 0, {1, 2}}};
        // The description is otherwise valid, so the refusal can be put down to this one field. A
        // blank dy is refused with the same message as a zero one.
        d.*(c.field) = c.value;
        Import(d);
        EXPECT_EQ(result, 0) << c.value;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.value << ": " << message;
        EXPECT_FALSE(fs::exists(out)) << c.value;
    }
}

TEST_F(UsgsImport, ImpossibleColumnIdentifierIsAReadError) {
    demfix::Dem d;
    d.profiles = {{1, 0, 0, 0, {1}}, {5, 3, 0, 0, {2}}, {3, 6, 0, 0, {3}}};
    // W is 5 from the scan, but only three groups follow: the analysis runs out of file.
    Import(d);
    EXPECT_EQ(result, 0);
    EXPECT_NE(message.find("Error file reading !"), std::string::npos) << message;
    // The largest identifier is now 2 and two groups follow, so the count fits; the refusal comes
    // from identifier 0, since columns start at 1.
    d.profiles = {{2, 0, 0, 0, {1}}, {0, 3, 0, 0, {2}}};
    Import(d);
    EXPECT_EQ(result, 0);
    EXPECT_NE(message.find("Error file reading !"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(UsgsImport, ARasterFarLargerThanItsFileIsRefusedBeforeAllocation) {
    demfix::Dem d;
    // With rows 0.001 arc-seconds apart, a second profile starting 1000 seconds north asks for
    // about a million rows. Two columns of 16-bit cells would take some 4 MB, against a few
    // records of 1024 bytes in the file.
    d.dy = "1.000000E-03";
    d.profiles = {{1, 0, 0, 0, {1}}, {2, 3, 1000, 0, {2}}};
    Import(d);
    EXPECT_EQ(result, 0);
    EXPECT_NE(message.find("Error file reading !"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(UsgsImport, ATruncatedProfileEndsWithAReadErrorAndNoFile) {
    demfix::Dem d;
    // 400 elevations need three records: 146, then 170, then the remaining 84.
    d.profiles = {{1, 0, 0, 0, std::vector<int>(400, 1)}, {2, 3, 0, 0, std::vector<int>(400, 2)}};
    const std::string whole = demfix::Write(d);
    // Record A, two profiles of three records and record C make 8192 bytes. Taking off 2500 leaves
    // 5692, which ends inside the second profile, whose records run from byte 4096 to 7168.
    const std::string in = dir.Write("cut.dem", whole.substr(0, whole.size() - 2500));
    out = dir.File("out.rdp");
    EXPECT_EQ(UsgsToRdp(out.c_str(), in.c_str(), &meter), 0);
    EXPECT_NE(demfix::LastMessage().find("Error file reading !"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(UsgsImport, CancellationRemovesThePartialOutput) {
    demfix::Dem d;
    for (int c = 1; c <= 6; ++c) d.profiles.push_back({c, 3.0 * c, 0, 0, {1, 2, 3}});
    meter.cancelAfter = 8;  // during the copy pass
    Import(d);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(UsgsImport, ProgressNamesBothPasses) {
    demfix::Dem d;
    d.profiles = {{1, 0, 0, 0, {1}}, {2, 3, 0, 0, {1}}};
    Import(d);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(meter.text, "Copy raster");
    EXPECT_EQ(meter.upper, 1);
}

namespace {
// Tests another file while the import runs, as the user-interface thread may.
struct TestingMeter : RecordingMeter {
    std::string other;
    FormatFileInfo seen{};
    // Called by the import itself, so the other file is tested while the conversion is still under
    // way. The base call keeps the text recorded.
    void SetText(const char* t) override {
        RecordingMeter::SetText(t);
        UsgsInfoProc(other.c_str(), kCmdFileInfo, &seen, 0);
    }
};
}  // namespace

// A width shared between the file test and the import would be overwritten with 1 here, and the
// four-column raster would come out wrong.
TEST_F(UsgsImport, AFileTestDuringAnImportLeavesItsWidthAlone) {
    demfix::Dem small;
    small.profiles = {{1, 0, 0, 0, {1}}};
    demfix::Dem wide;
    for (int c = 1; c <= 4; ++c) wide.profiles.push_back({c, 3.0 * c, 0, 0, {c, c}});
    TestingMeter testing;
    testing.other = dir.Write("small.dem", demfix::Write(small));
    const std::string in = dir.Write("wide.dem", demfix::Write(wide));
    out = dir.File("out.rdp");
    ASSERT_EQ(UsgsToRdp(out.c_str(), in.c_str(), &testing), 1) << demfix::LastMessage();
    // Shows that the file test really ran during the import; without that the checks below would
    // prove nothing.
    EXPECT_EQ(testing.seen.width, 1);
    const Raster r = ReadRaster(out);
    ASSERT_EQ(r.width, 4);
    // The last column is the one a width of 1 would lose.
    EXPECT_EQ(r.At(0, 3), 4);
}
