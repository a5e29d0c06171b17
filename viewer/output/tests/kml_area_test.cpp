// Corners, centre, date, reduction, 8-bit stretch and map-viewer command of the KML export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KmlArea.h"
#include "TempDir.h"

// The last column is 10 + 100 - 1 = 109 and the last row 20 + 50 - 1 = 69, so corners are the
// outermost pixels inside the area, not one past it. Rows grow downwards, which is why the ring
// begins at row 69, runs along the bottom edge and returns along the top.
TEST(KmlArea, FrameFrom10_20To109_69GivesA100By50AreaInRingOrder) {
    const auto c = KmlAreaCorners(10, 20, 100, 50);
    EXPECT_EQ(c[0].x, 10);
    EXPECT_EQ(c[0].y, 69);
    EXPECT_EQ(c[1].x, 109);
    EXPECT_EQ(c[1].y, 69);
    EXPECT_EQ(c[2].x, 109);
    EXPECT_EQ(c[2].y, 20);
    EXPECT_EQ(c[3].x, 10);
    EXPECT_EQ(c[3].y, 20);
    // The centre is origin plus half the size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. With odd
    // sizes the half is cut off, so 101 by 51 gives 50 and 25.
    const KmlPixel m = KmlAreaCentre(10, 20, 100, 50);
    EXPECT_EQ(m.x, 60);
    EXPECT_EQ(m.y, 45);
    const KmlPixel w = KmlImageCentre(101, 51);
    EXPECT_EQ(w.x, 50);
    EXPECT_EQ(w.y, 25);
}

TEST(KmlDate, GregorianDaysFrom1January1900AsDay1) {
    struct Case {
        double day;
        const char* text;
    } cases[] = {
        {1, "1.1.1900"},
        {1.99, "1.1.1900"},
        {59, "28.2.1900"},
        {60, "1.3.1900"},       // 1900 is no leap year
        {36524, "31.12.1999"},
        {36525, "1.1.2000"},
        {36584, "29.2.2000"},   // 2000 is
        {45657, "1.1.2025"},
        {0, ""},
        {-5, ""},
    };
    // The fraction of a day is dropped, so 1.99 is still day 1. Day 59 is 31 + 28, the last of
    // February.
    for (const Case& c : cases) EXPECT_EQ(KmlObservationDate(c.day), c.text) << c.day;
    // A day number far outside any calendar gives empty text, as zero and negative days do.
    EXPECT_EQ(KmlObservationDate(1e300), "");
    EXPECT_EQ(KmlDateOfRecord(std::nullopt), "");  // no record: no date is said
    EXPECT_EQ(KmlDateOfRecord(36525.5), "1.1.2000");
}

TEST(KmlArea, ReductionIsAPowerOfTwoOfTheEntry) {
    EXPECT_EQ(KmlReduction(0), 1);
    EXPECT_EQ(KmlReduction(2), 4);
    EXPECT_EQ(KmlReduction(9), 512);
    // Entries above 9 stay at 512 instead of going on to 4096.
    EXPECT_EQ(KmlReduction(12), 512);
}

TEST(MapViewerStretch, TheWindowFromMeanMinusOneToPlusFiveDeviationsFillsTheBytes) {
    // Mean 100 and deviation 10 give the window 90 to 150, a gain of 255 / 60 = 4.25 per unit.
    // Values outside it are clamped to 0 or 255.
    const ByteStretch st = MapViewerStretch(100, 10);
    EXPECT_EQ(StretchRealToByte(90, st), 0);
    EXPECT_EQ(StretchRealToByte(80, st), 0);
    EXPECT_EQ(StretchRealToByte(150, st), 255);
    EXPECT_EQ(StretchRealToByte(1e9, st), 255);
    // 4.25 * 30 is 127.5, and the byte is cut to 127, not rounded up.
    EXPECT_EQ(StretchRealToByte(120, st), 127);  // 255 * 30 / 60
    // A flat image maps to 0 rather than dividing by zero.
    const ByteStretch flat = MapViewerStretch(5, 0);
    EXPECT_EQ(flat.gain, 0);
    EXPECT_EQ(StretchRealToByte(5, flat), 0);
    EXPECT_EQ(StretchComplexFactor(1e-9, st), 0);
    // The factor multiplies the sample itself, so factor times magnitude gives the stretched value
    // before it is cut to a byte. A magnitude below the window gets factor 0.
    EXPECT_NEAR(StretchComplexFactor(120, st) * 120, 127.5, 1e-9);
}

TEST(MapViewerFiles, CopyAndTiffShareTheImageStemWithAnUnderscore) {
    EXPECT_EQ(MapViewerCopyPath("/d/scene.rdp"), "/d/scene_.rdp");
    EXPECT_EQ(MapViewerTiffPath("/d/scene_.rdp"), "/d/scene_.tif");
    // The dot in the folder name is not taken for an extension; the name has none, so only the
    // suffix is added.
    EXPECT_EQ(MapViewerCopyPath("/d.x/scene"), "/d.x/scene_.rdp");
}

TEST(MapViewerFiles, CommandIsAnArgumentVectorWithItsOwnFolder) {
    // The second argument picks the run time: 9 takes the jre/64 folder and 0 the jre/32 one,
    // while 12 gives an empty launch.
    const MapViewerLaunch l64 = MapViewerCommand("/opt/darur", 9, "/d/a b\"c.tif");
    EXPECT_EQ(l64.program, "/opt/darur/Mapglance/jre/64/bin/java");
    EXPECT_EQ(l64.workingFolder, "/opt/darur/Mapglance");
    // The path is one argument as it stands: no quoting for a shell to undo.
    EXPECT_EQ(l64.args, (std::vector<std::string>{"-jar", "tovrik-r-liteNew.jar", "/d/a b\"c.tif"}));
    EXPECT_EQ(MapViewerCommand("/opt/darur", 0, "x").program, "/opt/darur/Mapglance/jre/32/bin/java");
    EXPECT_TRUE(MapViewerCommand("/opt/darur", 12, "x").empty());
    EXPECT_EQ(MapViewerArchive("/opt/darur"), "/opt/darur/Mapglance/tovrik-r-liteNew.jar");
}

TEST(MapViewerFiles, StartsOnlyWhenTheArchiveAndTheRunTimeExist) {
    TempDir dir;
    const std::string lib = dir.File("lib");
    int starts = 0;
    std::string folder;
    // This starter stands in for a real process: it only counts calls and keeps the working folder
    // it was given.
    const ProcessStarter start = [&](const std::string&, const std::vector<std::string>&,
                                     const std::string& wd) {
        ++starts;
        folder = wd;
        return true;
    };
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_FALSE(StartMapViewer(lib, 9, "/d/x.tif", start));
    std::filesystem::create_directories(lib + "/Mapglance/jre/64/bin");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next call looks for it.
    std::ofstream(MapViewerArchive(lib)) << "jar";
    EXPECT_FALSE(StartMapViewer(lib, 9, "/d/x.tif", start));  // no run time yet
    std::ofstream(lib + "/Mapglance/jre/64/bin/java") << "#!";
    EXPECT_FALSE(StartMapViewer(lib, 0, "/d/x.tif", start));  // the 32-bit one is missing
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(StartMapViewer(lib, 9, "/d/x.tif", start));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(folder, lib + "/Mapglance");
    // The viewer's folder reaches the starter as an argument; the current folder of the calling
    // process must stay as it was.
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
}
