// Source-file grouping, dialog fields, task boxes, size estimate and output path rules.
#include <gtest/gtest.h>

#include "SubsetPlan.h"

TEST(SubsetSources, ThreeSingleBandFilesGiveThreeSourcesOneChannelEach) {
    const SubsetSources s = GroupSubsetSources(
        {{"Red", "/d/r.rdp", 1}, {"Green", "/d/g.rdp", 1}, {"Blue", "/d/b.rdp", 1}});
    ASSERT_EQ(s.files, (std::vector<std::string>{"/d/r.rdp", "/d/g.rdp", "/d/b.rdp"}));
    EXPECT_EQ(s.file, (std::vector<int>{0, 1, 2}));
    // Bit 1 of the selection is Green. In its own file Green is the only band, so the file's mask
    // is bit 0, that is 1.
    EXPECT_EQ(SubsetFileMask(s, 1, 0x7), 1u);
}

TEST(SubsetSources, MultiBandFileIsOneSourceAndItsMaskNamesTheSelectedBands) {
    const SubsetSources s = GroupSubsetSources(
        {{"HH", "/d/q.rdp", 9}, {"HV", "/d/q.rdp", 9}, {"VV", "/d/q.rdp", 9}});
    ASSERT_EQ(s.files.size(), 1u);
    // The third member of a channel is a type code, not a size: code 9 stands for 8 bytes per
    // pixel, as in the table of SubsetPixelBytes below.
    EXPECT_EQ(s.pixelBytes, (std::vector<int>{8, 8, 8}));
    // Bits 0 and 2 select HH and VV. All bands share file 0 in their listed order, so the mask
    // passes through unchanged.
    EXPECT_EQ(SubsetFileMask(s, 0, 0b101), 0b101u);
}

TEST(SubsetSources, RepeatedAndEmptyChannelsAreSkipped) {
    const SubsetSources s = GroupSubsetSources({{"A", "/d/a.rdp", 1},
                                                {"", "/d/a.rdp", 1},
                                                {"A", "/d/a.rdp", 1},
                                                {"B", "", 1},
                                                {"A", "/d/b.rdp", 3}});
    // The same name in another file is a channel of its own.
    ASSERT_EQ(s.names, (std::vector<std::string>{"A", "A"}));
    // viewChannel keeps each survivor's index in the list given to GroupSubsetSources. Entries 1
    // to 3 drop out (no name, a repeat, no path), which leaves 0 and 4.
    EXPECT_EQ(s.viewChannel, (std::vector<int>{0, 4}));
    EXPECT_EQ(s.file, (std::vector<int>{0, 1}));
    // Listed channel 1 is the first of file 1: its bit is bit 0 of that file's mask.
    EXPECT_EQ(SubsetFileMask(s, 1, 0b10), 1u);
    // The selection holds nothing from file 0, and a zero mask says so.
    EXPECT_EQ(SubsetFileMask(s, 0, 0b10), 0u);
}

TEST(SubsetSize, TableOfEstimates) {
    struct Case {
        int64_t bytes, w, h, step, kb;
    } cases[] = {
        {2, 1000, 800, 2, 390},   // two 1-byte channels at sampling 2
        {2, 1000, 800, 1, 1562},
        {2, 1000, 800, 0, 0},     // no step
        {16, 40000, 40000, 1, 25000000},  // beyond 32 bits in bytes
    };
    // Both sides are divided by the step and the kilobytes are cut down: 500 x 400 x 2 = 400000
    // bytes, and 400000 / 1024 = 390.6 gives 390. The last case is 25600000000 bytes, so the
    // product needs 64 bits. A step of 0 gives 0 instead of a division by zero.
    for (const Case& c : cases)
        EXPECT_EQ(SubsetSizeKB(c.bytes, c.w, c.h, c.step), c.kb) << c.w << "x" << c.h << "/" << c.step;
}

TEST(SubsetPixelBytes, EveryTypeCode) {
    // The index is the type code. Codes outside the known types, here 0, 17 and -1, have size 0.
    const int expected[] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 8, 16, 2, 2, 4, 4, 8, 8, 0};
    for (int t = 0; t < 18; ++t) EXPECT_EQ(SubsetPixelBytes(t), expected[t]) << t;
    EXPECT_EQ(SubsetPixelBytes(-1), 0);
}

TEST(SubsetFields, WholeImageStartsAtTheOriginWithStepTimesTheDisplay) {
    // The members are step, x and y of the origin in file pixels, then width and height in display
    // pixels: 400 x 300 at step 2 covers 800 x 600 file pixels.
    const SubsetDisplay d{2, 100, 50, 400, 300};
    const SubsetFields f = SubsetFieldsWhole(d);
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(f.y, 50);
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 600);
    EXPECT_EQ(f.rx.hi, 100 + 800 - 1);
    // The step may not exceed the shorter side, here the height of 600.
    EXPECT_EQ(f.rstep.hi, 600);
}

TEST(SubsetFields, FrameGivesFilePixelsAndRangesThatKeepItInside) {
    const SubsetDisplay d{2, 100, 50, 400, 300};
    // The corners are inclusive display pixels: 10 to 109 is 100 columns and 20 to 69 is 50 rows.
    // At step 2 the frame starts at 100 + 10 * 2 = 120 and is 200 file pixels wide.
    const SubsetFields f = SubsetFieldsFromFrame(d, 10, 20, 109, 69);
    EXPECT_EQ(f.x, 120);
    EXPECT_EQ(f.y, 90);
    EXPECT_EQ(f.width, 200);
    EXPECT_EQ(f.height, 100);
    // The frame may move right until its right edge meets the display's.
    EXPECT_EQ(f.rx.hi, 100 + (10 + 400 - 109 - 1) * 2);
    // From x = 120 to the display's last column 899 there are 780 pixels, which is (400 - 10) * 2.
    EXPECT_EQ(f.rw.hi, (400 - 10) * 2);
    EXPECT_EQ(f.rstep.hi, (50 - 1 + 1) * 2);

    // The dialog's box moves to the channel view's own origin.
    const SubsetBox b = SubsetDialogBox(f, d, 0, 0);
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.top, 40);
    EXPECT_EQ(b.right, 219);
    EXPECT_EQ(b.bottom, 139);
}

TEST(SubsetFields, FrameBoxUsesTheChannelViewsStepAndOrigin) {
    // Step 3 and origin (5, 7): left is 5 + 10 * 3 = 35 and top is 7 + 20 * 3 = 67. The right and
    // bottom edges are inclusive, hence the - 1.
    const SubsetBox b = SubsetFrameBox(10, 20, 109, 69, 3, 5, 7);
    EXPECT_EQ(b.left, 35);
    EXPECT_EQ(b.top, 67);
    EXPECT_EQ(b.right, 35 + 300 - 1);
    EXPECT_EQ(b.bottom, 67 + 150 - 1);
}

TEST(SubsetPaths, APathLongerThanItsFieldIsRefusedNotCut) {
    // A path of exactly the room's length still fits; one character more does not.
    const std::string fits(kSubsetPathRoom, 'a');
    EXPECT_TRUE(OutputPathFits(fits, kSubsetPathRoom));
    EXPECT_FALSE(OutputPathFits(fits + "b", kSubsetPathRoom));
    EXPECT_FALSE(OutputPathFits(std::string(256, 'a'), kSaveAsPathRoom));
    EXPECT_FALSE(OutputPathFits("", kSaveAsPathRoom));
    // The explicit length of 3 keeps the zero byte in the string. Code that takes the path as a C
    // string would see just "a", so such a path is refused.
    EXPECT_FALSE(OutputPathFits(std::string("a\0b", 3), kSaveAsPathRoom));
}

TEST(SubsetPaths, SaveAsKindByExtensionWithoutRegardToCase) {
    struct Case {
        const char* path;
        SaveAsKind kind;
    } cases[] = {
        {"/d/x.bmp", SaveAsKind::Bitmap}, {"/d/x.BMP", SaveAsKind::Bitmap},
        {"/d/x.Rdp", SaveAsKind::Raster}, {"/d/x.tif", SaveAsKind::None},
        {"/d/x", SaveAsKind::None},       {"/d.bmp/x", SaveAsKind::None},
        {"C:\\d\\x.bmp", SaveAsKind::Bitmap},
    };
    // The extension is looked for in the file name alone: "/d.bmp/x" has its dot in a folder and
    // yields None.
    for (const Case& c : cases) EXPECT_EQ(SaveAsKindOf(c.path), c.kind) << c.path;
}

TEST(SubsetPaths, FolderAndNameSplitAtTheLaterSeparator) {
    // Both kinds of slash separate, and the last one of either kind decides. The folder comes back
    // without its final separator.
    EXPECT_EQ(OutputFolderOf("C:\\a/b\\c.rdp"), "C:\\a/b");
    EXPECT_EQ(OutputFileNameOf("C:\\a\\b/c.rdp"), "c.rdp");
    EXPECT_EQ(OutputFolderOf("c.rdp"), "");
    EXPECT_EQ(OutputFileNameOf("c.rdp"), "c.rdp");
}
