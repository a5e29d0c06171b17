// Row metrics, stored geometry and the value limits of the options sheet.
#include <gtest/gtest.h>

#include "PanelRules.h"

TEST(PanelRules, RowsAt96Dpi) {
    const PanelRows r = ComputePanelRows(96, 96, 19);
    EXPECT_EQ(r.groupButtonH, 65);
    EXPECT_EQ(r.toolButtonH, 65);
    EXPECT_EQ(r.groupButtonW, 90);
    EXPECT_EQ(r.toolButtonW, 74);
    EXPECT_EQ(r.menuHeight, 23);
    EXPECT_EQ(r.groupRowY, 23);
    EXPECT_EQ(r.toolRowY, 23 + 65 + 2);  // rows 2 and 3 overlap by 2 pixels
    EXPECT_EQ(r.clientHeight, 19 + 65 + 65 + 10);
}

TEST(PanelRules, RowsScaleAndKeepTheirMinimum) {
    const PanelRows big = ComputePanelRows(144, 144, 19);
    EXPECT_EQ(big.groupButtonH, 48 + 33);
    EXPECT_EQ(big.groupButtonW, 135);
    EXPECT_EQ(big.toolButtonW, 111);
    const PanelRows tiny = ComputePanelRows(10, 10, 19);
    EXPECT_EQ(tiny.groupButtonW, 38);
    EXPECT_EQ(tiny.toolButtonW, 38);
    EXPECT_EQ(tiny.groupButtonH, 38);  // 3 + 33 is below the minimum
}

TEST(PanelRules, StoredGeometry) {
    const Rect4 screen{0, 0, 1920, 1080};
    struct Case {
        int32_t sizeX, posX, posY;
        int wantSize;
        bool stored;
    } cases[] = {
        {0, 0, 0, 204, false},         // nothing stored
        {99, 0, 0, 204, false},        // too narrow
        {100, 0, 0, 100, false},
        {1920, 0, 0, 204, false},      // the screen width or more
        {500, 300, 200, 500, true},    // a position on the screen is used
        {500, 5000, 200, 500, false},  // off the screen
        {500, -20, 200, 500, false},
    };
    for (const Case& c : cases) {
        const PanelPlacement p = PlacePanel(c.sizeX, c.posX, c.posY, 200, screen);
        EXPECT_EQ(p.sizeX, c.wantSize) << c.sizeX;
        EXPECT_EQ(p.stored, c.stored) << c.posX << "," << c.posY;
        if (c.stored) {
            EXPECT_EQ(p.clientX, c.posX);
            EXPECT_EQ(p.clientY, c.posY);
        }
    }
}

TEST(PanelRules, DefaultWidthShowsTheWidestRow) {
    const Rect4 screen{0, 0, 1024, 768};
    struct Case {
        int32_t sizeX;
        int rowsWidth;
        int wantSize;
    } cases[] = {
        {0, 0, 204},       // no rows measured: the menu bar's width
        {0, 150, 204},     // rows narrower than the menu bar
        {0, 379, 379},     // the tool row wider: all of it shows
        {0, 5000, 1024},   // never wider than the screen
        {500, 900, 500},   // a width the user chose is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePanel(c.sizeX, 0, 0, 200, screen, c.rowsWidth).sizeX, c.wantSize) << c.rowsWidth;
}

TEST(PanelRules, PercentOfPixelsIsLimited) {
    const std::pair<const char*, int> cases[] = {{"5", 10}, {"95", 90}, {"50", 50}, {"10", 10},
                                                 {"90", 90}, {"", 10},  {"x", 10},  {"-3", 10},
                                                 {"99999999999999999999", 10}};
    for (auto [text, want] : cases) EXPECT_EQ(PercentOfPixels(text), want) << text;
}

TEST(PanelRules, BackgroundIndex) {
    EXPECT_EQ(BackgroundIndex(true, "-3"), 255);
    EXPECT_EQ(BackgroundIndex(true, "0"), 0);
    EXPECT_EQ(BackgroundIndex(true, "254"), 254);
    EXPECT_EQ(BackgroundIndex(true, "255"), 255);
    EXPECT_EQ(BackgroundIndex(true, "4294967297"), 255);
    EXPECT_EQ(BackgroundIndex(false, "12"), -1);
}

TEST(PanelRules, StyleAndInstructionValues) {
    EXPECT_EQ(StyleIdFromText(""), 2961);
    EXPECT_EQ(StyleIdFromText("abc"), 2961);
    EXPECT_EQ(StyleIdFromText("0"), 2961);
    EXPECT_EQ(StyleIdFromText("2953"), 2953);
    EXPECT_EQ(StyleIdFromText("2962"), 2961);
    // Codes are the same whatever the language; older language texts are still read.
    EXPECT_EQ(InstructionIndexFromStored("SSE"), 1);
    EXPECT_EQ(InstructionIndexFromStored("AVX"), 2);
    EXPECT_EQ(InstructionIndexFromStored("none"), 0);
    EXPECT_EQ(InstructionIndexFromStored("Не используются"), 0);
    EXPECT_EQ(InstructionIndexFromStored("MMX"), -1);
    EXPECT_STREQ(InstructionCode(2), "AVX");
    EXPECT_EQ(TrimFolder("/data/work/"), "/data/work");
    EXPECT_EQ(TrimFolder("/"), "/");
}
