// Grid spacing, grid line sampling and the point list file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GridLines.h"
#include "GridPoints.h"
#include "fixtures.h"
#include "plat/profile.h"
#include "ScopedEnv.h"
#include "plat/settings.h"

namespace {

TEST(GridStepTest, CodesAndLabels) {
    // Codes 0 to 7 are the choices that have a label; for example, 1/480 degree is 3600 / 480 =
    // 7.5 seconds. Code 8 and the unknown code -1 both give one second and an empty label.
    const struct {
        int code;
        double degrees;
        const char* label;
    } cases[] = {{0, 1, "1"},           {1, 0.5, "30'"},          {2, 0.25, "15'"},        {3, 0.125, "7.5'"},
                 {4, 1.0 / 60, "1'"},   {5, 1.0 / 120, "30''"},   {6, 1.0 / 240, "15''"},  {7, 1.0 / 480, "7.5''"},
                 {8, 1.0 / 3600, ""},   {-1, 1.0 / 3600, ""}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.degrees, GridStepDegrees(c.code)) << c.code;
        EXPECT_STREQ(c.label, GridStepLabel(c.code)) << c.code;
    }
}

TEST(GridLinesTest, SpanCoversTheExtentOnWholeSteps) {
    GridView view(101, 81, 10.3, 50.6, 0.01);  // 10.3..11.3 E, 49.8..50.6 N
    GridSpan span;
    // Code 1 is half a degree, and each side goes outward to a multiple of it: 10.3 / 0.5 = 20.6
    // goes down to 20, giving 10.0, and 11.3 / 0.5 = 22.6 goes up to 23, giving 11.5.
    ASSERT_TRUE(GridSpanOfView(&view, 1, span));
    EXPECT_DOUBLE_EQ(10.0, span.lonStart);
    EXPECT_DOUBLE_EQ(11.5, span.lonEnd);
    EXPECT_DOUBLE_EQ(49.5, span.latStart);
    EXPECT_DOUBLE_EQ(51.0, span.latEnd);
    // A view without georeference has no extent to cover, so the call fails.
    GridView bare(10, 10, 0, 0, 1, false);
    EXPECT_FALSE(GridSpanOfView(&bare, 0, span));
}

TEST(GridLinesTest, ExtentAcrossTheDateLine) {
    // The last column is 180.5, which the view reports as -179.5. The span has to carry on to 181
    // and not jump back to the west longitudes.
    GridView view(5, 5, 179.5, 1, 0.25);  // 179.5 E to 179.5 W
    GridSpan span;
    ASSERT_TRUE(GridSpanOfView(&view, 0, span));
    EXPECT_DOUBLE_EQ(179, span.lonStart);
    EXPECT_DOUBLE_EQ(181, span.lonEnd);
    std::vector<std::vector<float>> lines;
    int ticks = 0;
    // Each line arrives as x, y, x, y in pixels, and the second callback comes once per line.
    SampleGridLines(&view, span, [&](const std::vector<float>& xy) { lines.push_back(xy); }, [&] { ++ticks; });
    // Meridians 179, 180 and 181 (sampled at -179), then the parallels 0 and 1.
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(5, ticks);
    // Column (179 - 179.5) / 0.25 = -2: lines begin outside the image because the span was widened
    // to whole steps. Longitude 181 likewise lands on (181 - 179.5) / 0.25 = 6.
    EXPECT_FLOAT_EQ(-2, lines[0][0]);
    EXPECT_FLOAT_EQ(2, lines[1][0]);
    EXPECT_FLOAT_EQ(6, lines[2][0]);
    // A parallel runs from 179 over 180 on to -179 as one line: 41 samples.
    EXPECT_EQ(82u, lines[3].size());
    EXPECT_FLOAT_EQ(-2, lines[3][0]);
    // Index 80 is the x of sample 41, the last one.
    EXPECT_FLOAT_EQ(6, lines[3][80]);
}

TEST(GridLinesTest, LongLinesComeInRunsSharingTheirJoints) {
    GridView view(100, 100, 0, 0, 1);
    std::vector<std::vector<float>> lines;
    auto sink = [&](const std::vector<float>& xy) { lines.push_back(xy); };
    // A run holds at most 8190 samples, and each later run repeats the last sample of the one
    // before it: 8190 + 8189 + 3621 new samples make 20000, so the third run has 3622 with its
    // joint.
    SampleGridLine(&view, true, 5, -19999, 0, 1, sink);  // 20000 samples
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(2u * 8190, lines[0].size());
    EXPECT_EQ(2u * 8190, lines[1].size());
    EXPECT_EQ(2u * 3622, lines[2].size());
    // The last value of a run is the y of its final sample, and index 1 is the y of the next run's
    // first. If they differed, the drawn line would have a gap.
    EXPECT_EQ(lines[0][lines[0].size() - 1], lines[1][1]);
    EXPECT_EQ(lines[1][lines[1].size() - 1], lines[2][1]);
    lines.clear();
    SampleGridLine(&view, true, 5, 3, 3, 1, sink);  // one sample: no line
    EXPECT_TRUE(lines.empty());
    // 8190 samples fill one run exactly; a second run holding just the joint must not follow.
    SampleGridLine(&view, true, 5, 0, 8189, 1, sink);  // exactly one run
    ASSERT_EQ(1u, lines.size());
}

TEST(GridLinesTest, ThinningKeepsTheGridWithinTheWindow) {
    // From 0 to 30 at 1 degree there are 31 meridians, too many for a width of 20, while 2 degrees
    // leaves 16. The spacing can come out coarser than the window size alone demands: half a
    // degree over the whole Earth gives 721 by 361 lines, which would fit 1600 by 1200, yet 1
    // degree is expected.
    const struct {
        const char* what;
        double west, south, east, north;
        int code, width, height;
        bool drawn;
        double step;  // spacing drawn
    } cases[] = {
        {"a grid that fits keeps its spacing", 10.3, 49.8, 11.3, 50.6, 1, 800, 600, true, 0.5},
        {"7.5 seconds over a scene of 2.5 by 2.2 degrees", 37.1, 55.2, 39.6, 57.4, 7, 1600, 1000, true, 1.0 / 120},
        {"more meridians than the window is wide", 0, 0, 30, 1, 0, 20, 600, true, 2},
        {"more parallels than it is high", 0, 0, 1, 30, 0, 600, 20, true, 2},
        {"the whole Earth at 1 second", -180, -90, 180, 90, 8, 1600, 1200, true, 1},
        {"the whole Earth in a small window", -180, -90, 180, 90, 0, 300, 200, true, 2},
        {"UTM metres taken as degrees", 102135, 2611635, 339165, 2826765, 0, 800, 600, false, 1},
    };
    for (const auto& c : cases) {
        GridView view(2, 2, c.west, c.north, 1);
        GridSpan span;
        span.step = GridStepDegrees(c.code);
        span.west = c.west, span.south = c.south, span.east = c.east, span.north = c.north;
        // Built by hand with the outward rounding to whole steps that ThinGridSpan is to preserve.
        span.lonStart = std::floor(c.west / span.step) * span.step;
        span.lonEnd = std::ceil(c.east / span.step) * span.step;
        span.latStart = std::floor(c.south / span.step) * span.step;
        span.latEnd = std::ceil(c.north / span.step) * span.step;
        // Kept to show that a refused span comes back with its end unchanged.
        const GridSpan before = span;
        ASSERT_EQ(c.drawn, ThinGridSpan(span, c.width, c.height)) << c.what;
        // Checked for the refused case too, where the step must still be the one put in.
        EXPECT_NEAR(c.step, span.step, 1e-12) << c.what;
        if (!c.drawn) {
            EXPECT_EQ(before.lonEnd, span.lonEnd) << c.what;
            continue;
        }
        // Whole steps of the new spacing still cover the extent.
        EXPECT_LE(span.lonStart, c.west) << c.what;
        EXPECT_GE(span.lonEnd, c.east) << c.what;
        EXPECT_LE(span.latStart, c.south) << c.what;
        EXPECT_GE(span.latEnd, c.north) << c.what;
        // std::remainder measures to the nearest multiple, so a start a hair below a whole step
        // gives nearly 0, where fmod would give nearly a full step.
        EXPECT_NEAR(std::remainder(span.lonStart, span.step), 0, 1e-9) << c.what;
        // One more line than there are steps, since both ends are drawn: 0 to 30 at 2 degrees
        // gives 16.
        const double meridians = (span.lonEnd - span.lonStart) / span.step + 1;
        const double parallels = (span.latEnd - span.latStart) / span.step + 1;
        EXPECT_LE(meridians, c.width) << c.what;
        EXPECT_LE(parallels, c.height) << c.what;
    }
}

TEST(PointValueTest, Formats) {
    // Positions are degrees and decimal minutes, so 37.25 becomes 37:15. The sign is carried by
    // the letter alone, which matters for -0.5: its degrees are 0 and could not show a minus.
    // Longitude degrees are padded to three places.
    const struct {
        const char* name;
        double lat, lon;
        const char* text;
    } cases[] = {
        {"Alpha", 55.5, 37.25, "Alpha <55:30.000000N  37:15.000000E>"},
        {"P", -0.5, -0.25, "P <0:30.000000S   0:15.000000W>"},
        {"", 10, 120.75, " <10:0.000000N 120:45.000000E>"},
    };
    for (const auto& c : cases) {
        PunktRecord p{c.name, c.lat, c.lon};
        EXPECT_EQ(c.text, FormatPointValue(p));
        PunktRecord back;
        ASSERT_TRUE(ParsePointValue(c.text, back)) << c.text;
        EXPECT_STREQ(c.name, static_cast<const char*>(back.name));
        // Six decimals of a minute resolve about 1.7e-8 degree; the tighter limit holds because
        // these values are whole minutes.
        EXPECT_NEAR(c.lat, back.latitude, 1e-9);
        EXPECT_NEAR(c.lon, back.longitude, 1e-9);
    }
}

TEST(PointValueTest, Parses) {
    // Letters count in either case, and S and W make the value negative: 2:30.0w is -(2 + 30 / 60)
    // = -2.5. Text is refused when it lacks the bracket, a second position, a numeric degree or
    // the closing letter.
    const struct {
        const char* text;
        bool ok;
        const char* name;
        double lat, lon;
    } cases[] = {
        {"North west <1:30.0n 2:30.0w>", true, "North west", 1.5, -2.5},
        {"<1:30.0N 2:30.0E>", true, "", 1.5, 2.5},  // the name was empty and the blank trimmed
        {"X <1:0.0s 2:0.0e>", true, "X", -1, 2},
        {"no position", false, "", 0, 0},
        {"X <1:30.0N>", false, "", 0, 0},
        {"X <a:30.0N 2:0.0E>", false, "", 0, 0},
        {"X <1:30.0", false, "", 0, 0},
        {"X <", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        PunktRecord p;
        EXPECT_EQ(c.ok, ParsePointValue(c.text, p)) << c.text;
        // What a refused text leaves in p is not checked.
        if (!c.ok) continue;
        EXPECT_STREQ(c.name, static_cast<const char*>(p.name)) << c.text;
        EXPECT_DOUBLE_EQ(c.lat, p.latitude) << c.text;
        EXPECT_DOUBLE_EQ(c.lon, p.longitude) << c.text;
    }
}

TEST(PointListTest, WrittenAndReadBack) {
    TempDir dir;
    const std::string path = dir / "Points.txt";
    // A file that does not exist is an empty list, not an error.
    EXPECT_TRUE(ReadPointList(path).empty());
    const std::vector<PunktRecord> points = {{"Alpha", 55.5, 37.25}, {"", -0.5, -0.25}, {"Gamma", 1, 2}};
    ASSERT_TRUE(WritePointList(path, points));
    auto back = ReadPointList(path);
    ASSERT_EQ(3u, back.size());
    EXPECT_STREQ("Alpha", static_cast<const char*>(back[0].name));
    EXPECT_STREQ("", static_cast<const char*>(back[1].name));
    EXPECT_DOUBLE_EQ(-0.25, back[1].longitude);
    // The value is written with a leading blank for the empty name, but reading the profile trims
    // it, so the first character that comes back is the bracket. The parser therefore has to
    // accept a value without that blank.
    EXPECT_EQ(" <0:30.000000S   0:15.000000W>"[1], plat::ReadProfileString(path, "points", "point_1")[0]);

    // A shorter list replaces the longer one entirely.
    ASSERT_TRUE(WritePointList(path, {points[2]}));
    back = ReadPointList(path);
    ASSERT_EQ(1u, back.size());
    EXPECT_STREQ("Gamma", static_cast<const char*>(back[0].name));

    // The list ends at the first missing key; a value without position is passed over.
    plat::WriteProfileString("points", "point_1", "junk", path.c_str());
    plat::WriteProfileString("points", "point_2", "Delta <3:0.0N 4:0.0E>", path.c_str());
    // There is no point_3, so reading stops before this entry. Gamma and Delta remain, as point_1
    // has no position.
    plat::WriteProfileString("points", "point_4", "Late <5:0.0N 6:0.0E>", path.c_str());
    back = ReadPointList(path);
    ASSERT_EQ(2u, back.size());
    EXPECT_STREQ("Delta", static_cast<const char*>(back[1].name));
    // The folders are not created on the way, so the write fails and says so.
    EXPECT_FALSE(WritePointList(dir / "no/such/Points.txt", points));
}

// The list is per-user data: it lives beside the user's settings, never in the program
// folder, and a first write succeeds on a fresh account.
TEST(PointListTest, PathIsInTheUsersSettingsFolder) {
    TempDir home;
    // Has to be set before the paths are asked for. Being declared after home, it is put back
    // before the folder is removed.
    ScopedEnv settings("XDG_CONFIG_HOME", home.path.c_str());
    const std::string path = PointListPath();
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(plat::SettingsStore::UserStorePath()).parent_path());
    // Searching backwards from position 0 can match at the very start only, so this asks whether
    // path begins with the home folder.
    EXPECT_EQ(0u, path.rfind(home.path.string(), 0)) << path;
    EXPECT_EQ("Points.txt", std::filesystem::path(path).filename());
    // The test creates no folder below home itself, so the write has to succeed on the path as
    // PointListPath returned it.
    ASSERT_TRUE(WritePointList(path, {{"P", 1, 2}}));
    EXPECT_EQ(1u, ReadPointList(path).size());
}

}  // namespace
