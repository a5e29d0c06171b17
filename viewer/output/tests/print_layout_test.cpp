// Bands, picture box, preview size, tiling and keys of the printed page.
#include <gtest/gtest.h>

#include "PrintLayout.h"

TEST(PrintBands, TenPointFont) {
    const PrintBands b = PrintBandsForFont(10);
    EXPECT_EQ(b.g, 352);
    EXPECT_EQ(b.header, 469);
    EXPECT_EQ(b.text, 938);
    // A negative record height (character height) gives the same bands.
    const PrintBands n = PrintBandsForFont(-10);
    EXPECT_EQ(n.header, 469);
    EXPECT_EQ(n.text, 938);
}

TEST(PrintBox, SquareAreaOnAnA4LikePage) {
    const PrintBox box = PrintPictureBox(18000, 25000, 500, 500, PrintBandsForFont(10));
    EXPECT_EQ(box.top, 469);
    EXPECT_EQ(box.width, 18000);
    EXPECT_EQ(box.height, 18000);
    EXPECT_EQ(box.signature, 18938);
}

TEST(PrintBox, TallAreaTakesThePageHeightLessTheTextBand) {
    const PrintBox box = PrintPictureBox(18000, 25000, 100, 1000, PrintBandsForFont(10));
    EXPECT_EQ(box.height, 25000 - 938);
    EXPECT_EQ(box.width, 2406);
    EXPECT_EQ(box.signature, 25000);
    EXPECT_EQ(PrintPictureBox(18000, 25000, 0, 10, PrintBandsForFont(10)).width, 0);
}

TEST(PrintPage, WhiteBandsLeaveOnlyThePictureBetweenHeaderAndSignature) {
    const PrintBands b = PrintBandsForFont(10);
    const PrintPage p = PrintPageLayout(18000, 25000, 1000, 500, b);
    // Wide area: the picture is the page's width, half as high.
    EXPECT_EQ(p.picture.w, 18000);
    EXPECT_EQ(p.picture.h, 9000);
    EXPECT_EQ(p.header.h, 469);
    EXPECT_EQ(p.bottom.y, 469 + 9000);  // the picture's bottom
    EXPECT_EQ(p.bottom.y + p.bottom.h, 25000);
    EXPECT_EQ(p.right.x, 18000);
    EXPECT_EQ(p.right.w, 0);
    EXPECT_EQ(p.signatureBottom, 9938);
    // Every point of the page outside the bands lies in the picture,
    auto in = [](const PrintRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    // and no band covers any of the picture.
    for (int y = 0; y < 25000; y += 50)
        for (int x = 0; x < 18000; x += 250) {
            const bool white = in(p.header, x, y) || in(p.bottom, x, y) || in(p.right, x, y);
            EXPECT_NE(white, in(p.picture, x, y)) << x << "," << y;
        }
    // Tall area: a white band to the right of the picture.
    const PrintPage t = PrintPageLayout(18000, 25000, 100, 1000, b);
    EXPECT_EQ(t.right.x, 2406);
    EXPECT_EQ(t.right.w, 18000 - 2406);
}

TEST(PrintPreview, PictureSizesInsideTheScreen) {
    struct Case {
        int aw, ah, sw, sh, w, h;
    } cases[] = {
        {1000, 500, 1280, 1024, 1280, 640},
        {500, 1000, 1280, 1024, 512, 1024},
        {1000, 900, 1280, 1024, 1137, 1024},  // wide, but too tall at full width
        {1000, 1000, 800, 1024, 800, 800},    // square on a narrow screen
        {0, 10, 1280, 1024, 0, 0},
    };
    for (const Case& c : cases) {
        const PrintSize p = PrintPreviewSize(c.aw, c.ah, c.sw, c.sh);
        EXPECT_EQ(p.width, c.w) << c.aw << "x" << c.ah;
        EXPECT_EQ(p.height, c.h) << c.aw << "x" << c.ah;
    }
}

TEST(PrintTiles, TilesCoverTheDeviceBoxWithoutOverrun) {
    // 3000 x 2000 source pixels onto a 1500 x 1000 device box: two source pixels each.
    const PrintTiling t = PrintTiles(3000, 2000, 1500, 1000, 1280, 1024);
    EXPECT_DOUBLE_EQ(t.k, 2);
    EXPECT_EQ(t.scaledW, 1500);
    EXPECT_EQ(t.scaledH, 1000);
    ASSERT_EQ(t.tiles.size(), 2u);
    EXPECT_EQ(t.tiles[1].srcX, 1280);
    EXPECT_EQ(t.tiles[1].srcW, 220);
    EXPECT_EQ(t.tiles[1].devX + t.tiles[1].devW, 1500);
    // A small area is never enlarged beyond one source pixel per device pixel.
    const PrintTiling small = PrintTiles(100, 50, 4000, 2000, 1280, 1024);
    EXPECT_DOUBLE_EQ(small.k, 1);
    ASSERT_EQ(small.tiles.size(), 1u);
    EXPECT_EQ(small.tiles[0].devW, 4000);
}

TEST(PrintKeys, ReplacedInOneForwardPass) {
    PrintKeys k;
    k.date = "27.12.2026";
    k.time = "13:00";
    k.satellite = "Sat/s/f";  // holds keys itself: must come out as it is
    k.fileName = PrintFileKey("C:\\data/run\\scene.rdp");
    struct Case {
        const char* text;
        std::string out;
    } cases[] = {
        {"/f /d", "scene.rdp 27.12.2026"},
        {"Header /", "Header /"},
        {"/s", "Sat/s/f"},
        {"a/xb", "ab"},
        {"//d", "d"},  // the second slash is the first's key character, not a key
        {"/t/", "13:00/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplacePrintKeys(c.text, k), c.out) << c.text;
}

TEST(PrintFont, StoredRecordUsedOnlyAtItsExactSize) {
    EXPECT_TRUE(PrintFontRecordUsable(60));
    EXPECT_FALSE(PrintFontRecordUsable(59));
    EXPECT_FALSE(PrintFontRecordUsable(61));
    EXPECT_FALSE(PrintFontRecordUsable(0));
}
