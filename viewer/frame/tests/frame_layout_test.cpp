// The frame's status-bar layouts, its fit to the image, the kinds of vector files, the map
// project's theme and the stored look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FrameLayout.h"
#include "KmlArea.h"
#include "GlobalSettings.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

TEST(StatusLayouts, NormalAndProgress) {
    // The first four numbers are fixed; the last is the width passed in.
    EXPECT_EQ(NormalStatusWidths(640), (std::vector<int>{0, 50, 200, 300, 640}));
    const ProgressLayout wide = ComputeProgressLayout(640, 20);
    // Three equal parts by whole division: 640 / 3 = 213, so the edges lie at 213, 426 and 639,
    // and one pixel is left over.
    EXPECT_EQ(wide.widths, (std::vector<int>{0, 213, 426, 639}));
    // The bar sits in the second part: 2 pixels in from 213, 213 - 3 = 210 wide, and 20 - 4 = 16
    // high.
    EXPECT_EQ(wide.bar.left, 215);
    EXPECT_EQ(wide.bar.right - wide.bar.left, 210);
    EXPECT_EQ(wide.bar.bottom - wide.bar.top, 16);
    // The button starts 2 pixels after 426. It is 100 wide as long as its part has the room.
    EXPECT_EQ(wide.cancel.left, 428);
    EXPECT_EQ(wide.cancel.right - wide.cancel.left, 100);
    EXPECT_EQ(wide.cancel.bottom, 21);
    const ProgressLayout narrow = ComputeProgressLayout(300, 20);  // c = 100 < 118
    // Too narrow for the full button: 300 / 3 = 100, less 18, gives 82.
    EXPECT_EQ(narrow.cancel.right - narrow.cancel.left, 82);
}

// The last text gets what the usual panes leave, and 50 + 200 + 300 = 550. At 810 that is exactly
// the 260 it needs, so nothing changes; at 600 only 50 would be left, so the first three shrink to
// their texts. A text never widens its pane: 260 in the pane of 200 stays at 200. Texts of zero
// width keep the usual panes even at 400.
TEST(StatusLayouts, NarrowWindowsGiveTheGeographicTextItsRoom) {
    struct Case {
        const char* what;
        int width;
        std::vector<int> texts, expected;
    };
    const std::vector<Case> cases = {
        {"wide: the usual widths", 900, {40, 120, 90, 260}, {0, 50, 200, 300, 900}},
        {"just room for the geographic text", 810, {40, 120, 90, 260}, {0, 50, 200, 300, 810}},
        {"narrow: the first three as wide as their texts", 600, {40, 120, 90, 260}, {0, 40, 120, 90, 600}},
        {"a text wider than its usual pane keeps that pane", 500, {40, 260, 90, 200}, {0, 40, 200, 90, 500}},
        {"no texts yet", 400, {0, 0, 0, 0}, {0, 50, 200, 300, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalStatusWidths(c.width, c.texts.data()), c.expected) << c.what;
}

// An image that fits the screen easily, in a frame of 640 by 480 placed at (400, 400). Each test
// changes only the fields it is about.
FitInput fitBase() {
    FitInput in{};
    in.imageWidth = 500;
    in.imageHeight = 400;
    in.zoom = 1.0;
    in.frame = RECT{400, 400, 1040, 880};
    in.client = RECT{0, 0, 620, 400};  // 20 and 80 pixels of frame around it
    in.borderWidth = 2;
    in.borderHeight = 2;
    in.screenWidth = 1920;
    in.screenHeight = 1080;
    in.hScrollHeight = 16;
    in.vScrollWidth = 16;
    return in;
}

TEST(FitWindow, FitsTheImageAndStaysOnTheScreen) {
    FitResult r = ComputeFitWindow(fitBase());
    // Image, border and the frame around the client area add up to 522 by 482. The 16 pixels of
    // the scroll bars are not added, because the whole image is shown.
    EXPECT_EQ(r.frame.right - r.frame.left, 500 + 2 + 20);
    EXPECT_EQ(r.frame.bottom - r.frame.top, 400 + 2 + 80);
    EXPECT_FALSE(r.clipped);
    // Larger than the screen both ways: the frame is cut to 1920 by 1080, which fits only with its
    // corner at (0, 0).
    FitInput big = fitBase();
    big.imageWidth = 5000;
    big.imageHeight = 3000;
    r = ComputeFitWindow(big);
    EXPECT_TRUE(r.clipped);
    EXPECT_EQ(r.frame.right - r.frame.left, 1920);
    EXPECT_EQ(r.frame.bottom - r.frame.top, 1080);
    EXPECT_EQ(r.frame.left, 0);  // shifted back onto the screen
    EXPECT_EQ(r.frame.top, 0);
    // By its image alone this frame would be 24 + 2 + 20 = 46 wide, so the lowest width of 450
    // decides, with keepInside on or off. The height has no lowest value yet and stays at 98.
    FitInput tiny = fitBase();
    tiny.imageWidth = 24;
    tiny.imageHeight = 16;
    tiny.minWidth = 450;
    for (bool keep : {false, true}) {
        tiny.keepInside = keep;
        r = ComputeFitWindow(tiny);
        EXPECT_EQ(r.frame.right - r.frame.left, 450) << "never narrower than the menu bar needs";
        EXPECT_EQ(r.frame.bottom - r.frame.top, 16 + 2 + 80);
    }
    // A lowest frame too, never past the screen.
    tiny.keepInside = false;
    tiny.minHeight = 480;
    r = ComputeFitWindow(tiny);
    EXPECT_EQ(r.frame.bottom - r.frame.top, 480);
    // The screen wins over the lowest height: 300 rows are available, so 480 is not reached.
    tiny.screenHeight = 300;
    tiny.frame = RECT{0, 0, 640, 300};
    r = ComputeFitWindow(tiny);
    EXPECT_EQ(r.frame.bottom - r.frame.top, 300);
    // With keepInside the large image does not move or grow the frame: it stays 640 wide at 400
    // and is reported as unchanged.
    big.keepInside = true;
    r = ComputeFitWindow(big);
    EXPECT_EQ(r.frame.right - r.frame.left, 640);
    EXPECT_EQ(r.frame.left, 400);
    EXPECT_FALSE(r.changed);
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("frame_layout_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
};

TEST_F(TempFolder, VectorKindsByExtensionInAnyCase) {
    EXPECT_EQ(VectorFileKindOf(write("roads.SHP", "")), VectorFileKind::Shape);
    // Only the file's own extension counts, not that of the folder a.map. This write also creates
    // the folder which the next check needs.
    EXPECT_EQ(VectorFileKindOf(write("a.map/roads.shp", "")), VectorFileKind::Shape);
    EXPECT_EQ(VectorFileKindOf((dir / "a.map").string()), VectorFileKind::None);  // a folder
    EXPECT_EQ(VectorFileKindOf(write("x.Mif", "")), VectorFileKind::MapInfo);
    EXPECT_EQ(VectorFileKindOf(write("p.MAP", "")), VectorFileKind::MapProject);
    EXPECT_EQ(VectorFileKindOf("/data/map.shp.txt"), VectorFileKind::None);
    EXPECT_EQ(VectorFileKindOf(""), VectorFileKind::None);
}

TEST_F(TempFolder, ProjectThemeStaysInsideTheProjectFolder) {
    // The theme is written with a backslash, and the path that comes back uses forward slashes
    // below the project's folder.
    const std::string good = write("proj/p.map", "[MAP 1]\nTheme=layers\\roads.shp\n");
    EXPECT_EQ(ProjectThemePath(good), (dir / "proj/layers/roads.shp").string());
    // A theme that climbs out of the folder, one with an absolute path and one under another
    // section all give an empty path.
    EXPECT_EQ(ProjectThemePath(write("proj/up.map", "[MAP 1]\nTheme=..\\..\\etc\\passwd\n")), "");
    EXPECT_EQ(ProjectThemePath(write("proj/abs.map", "[MAP 1]\nTheme=/etc/passwd\n")), "");
    EXPECT_EQ(ProjectThemePath(write("proj/none.map", "[MAP 2]\nTheme=x.shp\n")), "");
}

TEST(Looks, StoredTypeAndStyles) {
    const std::string key = std::string(AppRegKey) + "\\Viewer\\ApplicationLook";
    // A look stored earlier would hide the default, so the key is removed first.
    plat::SettingsStore::User().DeleteKey(key);
    EXPECT_EQ(StoredLookType(), 2251u);
    ASSERT_TRUE(StoreLookType(2257));
    EXPECT_EQ(StoredLookType(), 2257u);
    std::string raw;
    // The number is kept as decimal text, which is read back here past StoredLookType.
    ASSERT_EQ(plat::SettingsStore::User().GetString(key, "LookType", raw), plat::kOk);
    EXPECT_EQ(raw, "2257");
    EXPECT_EQ(LookStyleIndex(2251), 0);
    // The index is not the distance from the first look: 2257 lies six above 2251 and yet has
    // index 4.
    EXPECT_EQ(LookStyleIndex(2257), 4);
    EXPECT_EQ(LookStyleIndex(2260), -1);  // names no look
}

TEST(Paths, HelpAndMapViewer) {
    // The quotes around the program path and the program's name are dropped; the flag chooses
    // between the Eng and Rus folders.
    EXPECT_EQ(HelpFilePath("\"/opt/darur/bin/Darur\"", true),
              "/opt/darur/bin/Auxiliary Data/Help/Eng/viewer.html");
    EXPECT_EQ(HelpFilePath("/opt/darur/bin/Darur", false),
              "/opt/darur/bin/Auxiliary Data/Help/Rus/viewer.html");
    EXPECT_EQ(MapViewerArchive("/opt/darur/bin"), "/opt/darur/bin/Mapglance/tovrik-r-liteNew.jar");
}

}  // namespace
