// Field conversions, record counts, the writer's real forms and the file test.
#include <gtest/gtest.h>

#include "RDPFormat.h"
#include "TempDir.h"
#include "UsgsDem.h"
#include "dem_fixture.h"

using namespace usgs;

TEST(UsgsFields, IntegersHoldOneNumberBetweenBlanks) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"     1", true, 1},     {"  -304", true, -304}, {"+12   ", true, 12},
                 {"  1   ", true, 1},     {"  1  1", false, 0},   {"      ", false, 0},
                 {"   12a", false, 0},    {"  - 12", false, 0},   {"-32767", true, -32767}};
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(ParseInt(c.text, 6, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(UsgsFields, RealsTakeDOrEAsExponentLetter) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"   0.720030000000000D+05", true, 72003.0},
                 {"  -4.905000000000000e+05", true, -490500.0},
                 {"   0.1234000000000000e03", true, 123.4},
                 {"                     0.0", true, 0.0},
                 {"   1.5d-01              ", true, 0.15},
                 {"   1.0D+00  2.0D+00     ", false, 0},
                 {"                        ", false, 0},
                 {"   1.0D+99999           ", false, 0},
                 {"   abc                  ", false, 0}};
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(ParseReal(c.text, 24, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    ASSERT_TRUE(ParseReal("3.000000E+0 ", 12, v));
    EXPECT_DOUBLE_EQ(v, 3.0);
}

TEST(UsgsFields, ProfileRecordsFollowTheCounts) {
    const std::pair<int, int> cases[] = {{0, 1},   {1, 1},   {146, 1}, {147, 2},
                                         {316, 2}, {317, 3}, {1201, 8}};
    for (auto [m, records] : cases) EXPECT_EQ(ProfileRecords(m), records) << m;
}

TEST(UsgsFields, D24KeepsTheExponentSignAndE12ItsFirstDigit) {
    EXPECT_EQ(FormatD24(123.4), "  0.1234000000000000e+03");
    EXPECT_EQ(FormatD24(-123.4), " -0.1234000000000000e+03");
    EXPECT_EQ(FormatD24(0.05), "  0.5000000000000000e-01");
    EXPECT_EQ(FormatD24(0.0), "  0.0000000000000000e+00");
    EXPECT_EQ(FormatD24(324000.0), "  0.3240000000000000e+06");
    EXPECT_EQ(FormatD24(123.4).size(), 24u);
    EXPECT_EQ(FormatE12(3.0), "3.000000E+00");
    EXPECT_EQ(FormatE12(3.0e10), "3.000000E+10");
    EXPECT_EQ(FormatE12(-3.0), "-3.00000E+00");
    EXPECT_EQ(FormatE12(2.5e-100), "2.50000E-100");
    for (double v : {123.4, -0.001, 3.0e10, 7.25e-7}) {
        double back = 0;
        ASSERT_TRUE(ParseReal(FormatD24(v).c_str(), 24, back)) << v;
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << v;
        ASSERT_TRUE(ParseReal(FormatE12(v).c_str(), 12, back)) << v;
        EXPECT_NEAR(back, v, std::abs(v) * 1e-5) << v;
    }
}

namespace {
demfix::Dem Columns(int count, int values) {
    demfix::Dem d;
    for (int c = 1; c <= count; ++c) {
        demfix::Profile p;
        p.column = c;
        p.x = 3.0 * c;
        p.values.assign(size_t(values), 7);
        d.profiles.push_back(p);
    }
    return d;
}
}  // namespace

TEST(UsgsFileTest, ScanFindsProfilesAndLongestCount) {
    TempDir dir;
    ProfileScan scan;
    ASSERT_EQ(TestUsgsDem(dir.Write("a.dem", demfix::Write(Columns(3, 317))).c_str(), scan), 1);
    EXPECT_EQ(scan.width, 3);
    EXPECT_EQ(scan.height, 317);
    // Group sizes follow each profile's own count.
    demfix::Dem d = Columns(3, 10);
    d.profiles[1].values.assign(147, 1);
    ASSERT_EQ(TestUsgsDem(dir.Write("b.dem", demfix::Write(d)).c_str(), scan), 1);
    EXPECT_EQ(scan.width, 3);
    EXPECT_EQ(scan.height, 147);
}

TEST(UsgsFileTest, LargeGridGivesItsSize) {
    TempDir dir;
    ProfileScan scan;
    ASSERT_EQ(TestUsgsDem(dir.Write("big.dem", demfix::Write(Columns(1201, 1201))).c_str(), scan),
              1);
    EXPECT_EQ(scan.width, 1201);
    EXPECT_EQ(scan.height, 1201);
}

TEST(UsgsFileTest, LineBreaksNulAndEmptyFilesAreNoDem) {
    TempDir dir;
    const std::string dem = demfix::Write(Columns(6, 5));
    std::string lines;
    for (size_t p = 0; p < dem.size(); p += 1024) lines += dem.substr(p, 1024) + "\r\n";
    std::string nul = dem;
    nul[2000] = '\0';
    ProfileScan scan;
    EXPECT_EQ(TestUsgsDem(dir.Write("crlf.dem", lines).c_str(), scan), 0);
    EXPECT_EQ(TestUsgsDem(dir.Write("nul.dem", nul).c_str(), scan), 0);
    EXPECT_EQ(TestUsgsDem(dir.Write("empty.dem", "").c_str(), scan), 0);
    EXPECT_EQ(TestUsgsDem(dir.Write("a-only.dem", dem.substr(0, 1024)).c_str(), scan), 0);
    EXPECT_EQ(TestUsgsDem(dir.File("missing.dem").c_str(), scan), 0);
    EXPECT_EQ(TestUsgsDem("", scan), 0);
    // A NUL past the first 4097 bytes is not looked at.
    std::string late = dem;
    late[5000] = '\0';
    EXPECT_EQ(TestUsgsDem(dir.Write("late.dem", late).c_str(), scan), 1);
}
