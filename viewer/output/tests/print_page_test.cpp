// The printed page drawn into an offscreen bitmap and checked by its pixels; one page
// printed into a PDF through the printing class.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Printer.h"
#include "PrintLayout.h"
#include "PrintPage.h"
#include "plat/files.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/print.h"

namespace {

// Draws a page through DrawPrintPage or DrawPrintPageTiled onto a black canvas, so that a pixel
// still black was never painted, and compares sampled pixels with boxes from PrintPageLayout or
// worked out by hand. Page lengths are in hundredths of a millimetre; Pixels turns them into
// device pixels and leaves the canvas in MM_TEXT, where GetPixel takes plain pixels. A drawing
// test therefore sets MM_HIMETRIC just before it draws. The PDF test goes through CPrinter
// instead, which calls DrawForPdf back with the test's data.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC over a bitmap of one colour.
struct Canvas {
    CDC dc;
    CBitmap bmp;
    Canvas(int w, int h, COLORREF fill) {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bmp.CreateCompatibleBitmap(&dc, w, h));
        dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // Members are destroyed in reverse order, bmp before dc, so the bitmap is deselected here;
    // otherwise it would go while still selected into the DC.
    ~Canvas() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }
};

// Device pixels of a page length in the canvas's MM_HIMETRIC.
int Pixels(CDC& dc, int length) {
    dc.SetMapMode(MM_HIMETRIC);
    // Measured along x because y points up in MM_HIMETRIC and would come out negative. Heights go
    // through the same function, which relies on the canvas having equal resolution both ways.
    POINT p[2] = {{0, 0}, {length, 0}};
    dc.LPtoDP(p, 2);
    dc.SetMapMode(MM_TEXT);
    return p[1].x - p[0].x;
}

}  // namespace

TEST(PrintPage, PictureBoxAndWhiteBandsByPixels) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    Canvas picture(100, 50, kRed);
    Canvas page(900, 1100, kBlack);
    const int W = 18000, H = 25000;
    PrintPageInput in;
    in.picture = &picture.dc;
    in.pictureW = 100;
    in.pictureH = 50;
    // The box takes its proportions from the area, not from the bitmap: 1000 x 500 on a width of
    // 18000 gives a height of 9000, over which the 100 x 50 bitmap is stretched.
    in.areaW = 1000;
    in.areaH = 500;
    page.dc.SetMapMode(MM_HIMETRIC);
    DrawPrintPage(&page.dc, 1.0, W, H, 0, 0, in);
    EXPECT_EQ(page.dc.GetMapMode(), MM_HIMETRIC);
    page.dc.SetMapMode(MM_TEXT);

    const int pw = Pixels(page.dc, W), ph = Pixels(page.dc, H);
    // The canvas must be larger than the printable area, or the black checks just beyond its edges
    // would have no pixels to read.
    ASSERT_LT(pw, 900);
    ASSERT_LT(ph, 1100);
    const PrintPage layout = PrintPageLayout(W, H, 1000, 500, PrintBandsForFont(10));
    const int top = Pixels(page.dc, layout.picture.y);
    const int bottom = Pixels(page.dc, layout.picture.y + layout.picture.h);
    // The header band is white, then the picture runs the whole width down to its box's
    // bottom; below it the page is white again.
    EXPECT_EQ(page.dc.GetPixel(pw / 2, top / 2), kWhite);
    EXPECT_EQ(page.dc.GetPixel(pw / 2, (top + bottom) / 2), kRed);
    EXPECT_EQ(page.dc.GetPixel(2, top + 3), kRed);
    EXPECT_EQ(page.dc.GetPixel(pw - 3, top + 3), kRed);
    EXPECT_EQ(page.dc.GetPixel(pw / 2, bottom - 2), kRed);
    EXPECT_EQ(page.dc.GetPixel(pw / 2, bottom + 2), kWhite);
    EXPECT_EQ(page.dc.GetPixel(pw / 2, ph - 3), kWhite);
    // Nothing is drawn outside the printable area.
    EXPECT_EQ(page.dc.GetPixel(pw + 5, ph / 2), kBlack);
    EXPECT_EQ(page.dc.GetPixel(pw / 2, ph + 5), kBlack);
}

TEST(PrintPage, TallAreaLeavesAWhiteBandRightOfThePicture) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    Canvas picture(20, 200, kRed);
    Canvas page(900, 1100, kBlack);
    PrintPageInput in;
    in.picture = &picture.dc;
    in.pictureW = 20;
    in.pictureH = 200;
    in.areaW = 100;
    in.areaH = 1000;
    page.dc.SetMapMode(MM_HIMETRIC);
    DrawPrintPage(&page.dc, 1.0, 18000, 25000, 0, 0, in);
    page.dc.SetMapMode(MM_TEXT);
    // A height of 25000 - 938 = 24062 at 1:10 gives a width of 2406, so v is the picture's right
    // edge; y at 10000 lies well inside its height.
    const int v = Pixels(page.dc, 2406);
    const int y = Pixels(page.dc, 10000);
    EXPECT_EQ(page.dc.GetPixel(v / 2, y), kRed);
    EXPECT_EQ(page.dc.GetPixel(v + 4, y), kWhite);
    EXPECT_EQ(page.dc.GetPixel(Pixels(page.dc, 17000), y), kWhite);
}

namespace {
struct PdfPage {
    CDC* picture;
};
void DrawForPdf(CDC* dc, int, double scale, int W, int H, int X, int Y, void* data) {
    PrintPageInput in;
    in.picture = static_cast<PdfPage*>(data)->picture;
    in.pictureW = 100;
    in.pictureH = 100;
    in.areaW = 500;
    in.areaH = 500;
    PrintKeys keys;
    keys.fileName = PrintFileKey("/data/scene.rdp");
    keys.date = "27.12.2026";
    // Comes out as "scene.rdp 27.12.2026"; the lone slash ending the signature stays as it is.
    in.header = ReplacePrintKeys("/f /d", keys);
    in.signature = ReplacePrintKeys("Signed /", keys);
    DrawPrintPage(dc, scale, W, H, X, Y, in);
}
}  // namespace

TEST(PrintPage, OnePagePrintedIntoAPdf) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::string pdf;
    ASSERT_EQ(plat::CreateTempFile(pdf, "viewer_page", ".pdf"), 0);
    // The hook answers for the dialog and holds pdf by reference, so it is cleared again before
    // the test returns.
    plat::ui::SetPrintDialogHook([&](plat::ui::PrintDialogRequest& r) {
        r.outputFile = pdf;
        return true;
    });
    Canvas picture(100, 100, kRed);
    PdfPage data{&picture.dc};
    CPrinter p;
    p.SetPrintFunction(DrawForPdf, &data, "Print scene.rdp");
    p.SetNumPage(1);
    // A4 less 15 mm on each side leaves 18000 x 26700 to print on.
    p.SetPaper(21000, 29700, {1500, 1500, 1500, 1500});
    p.Print();
    plat::ui::SetPrintDialogHook({});
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
    if (const char* keep = std::getenv("DARUR_SHOTS"); keep && *keep)
        std::filesystem::copy_file(pdf, std::string(keep) + "/viewer_page.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    std::remove(pdf.c_str());
}

TEST(PrintPage, TilesAtPrinterResolutionCoverTheBox) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    Canvas page(900, 1100, kBlack);
    PrintPageInput in;
    in.areaW = 3000;
    in.areaH = 1500;
    struct Call {
        double k;
        int x, y, w, h;
    };
    std::vector<Call> calls;
    // Tiles alternate red and blue, starting with red. Neither is black, so a black pixel in the
    // box means that no tile reached it.
    const PrintTileRenderer render = [&](double k, int x, int y, int w, int h, CDC* tile) {
        calls.push_back({k, x, y, w, h});
        tile->FillSolidRect(0, 0, w, h, calls.size() % 2 ? kRed : RGB(0, 0, 255));
        return true;
    };
    page.dc.SetMapMode(MM_HIMETRIC);
    DrawPrintPageTiled(&page.dc, 1.0, 18000, 25000, 0, 0, in, 600, 300, 100, 80, render);
    page.dc.SetMapMode(MM_TEXT);
    const PrintPage layout = PrintPageLayout(18000, 25000, 3000, 1500, PrintBandsForFont(10));
    const int top = Pixels(page.dc, layout.picture.y);
    const int wd = Pixels(page.dc, layout.picture.w);
    const int hd = Pixels(page.dc, layout.picture.h) - 1;
    ASSERT_FALSE(calls.empty());
    // More source pixels than device pixels: k above 1, origin scaled by it.
    EXPECT_GT(calls[0].k, 1);
    // Were the box 750 pixels wide, k would be 3000 / 750 = 4 and the first tile would start at
    // 150, 75.
    EXPECT_EQ(calls[0].x, int(600 / calls[0].k));
    EXPECT_EQ(calls[0].y, int(300 / calls[0].k));
    // No pixel of the box is left unpainted by the tiles.
    int unpainted = 0;
    for (int y = top + 1; y < top + hd - Pixels(page.dc, 469) - 1; y += 3)
        for (int x = 1; x < wd - 1; x += 3) unpainted += page.dc.GetPixel(x, y) == kBlack;
    EXPECT_EQ(unpainted, 0);
    EXPECT_EQ(page.dc.GetPixel(wd / 2, top / 2), kWhite);
}
