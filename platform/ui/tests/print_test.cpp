/*
 * Tests printing and what it rests on: the millimetre mapping of a DC, a print job from the dialog
 * to the finished file, and page setup. A hook answers in place of the print dialogs, so a job can
 * write to a PDF without a user. A job must be chosen before StartDoc succeeds, and its pages are
 * drawn between StartPage and EndPage. A last test checks that an edit control's key presses reach
 * OnKeyMessage before the control acts on them.
 */
#include "plat/ui/print.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/ui/app.h"

namespace {

TEST(MapMode, HimetricMapsHundredthsOfAMillimetreWithYUp) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CBitmap bmp;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 200, 200));
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 200, 200, RGB(255, 255, 255));
    // SetMapMode returns the mode it replaces, and a fresh DC starts in MM_TEXT.
    EXPECT_EQ(dc.SetMapMode(MM_HIMETRIC), MM_TEXT);
    EXPECT_EQ(dc.GetMapMode(), MM_HIMETRIC);
    // One centimetre square below the origin (negative y is down the page).
    dc.FillSolidRect(0, -1000, 1000, 1000, RGB(255, 0, 0));
    // Covers y from -3000 to -2000, which leaves a white gap of one centimetre under the red
    // square.
    dc.FillSolidRect(0, -3000, 2000, 1000, RGB(0, 0, 255));  // 2 cm wide, 2 cm further down
    // Back to pixels, because GetPixel takes its point in the current mapping.
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_HIMETRIC);
    // Counts pixels of one colour from the left edge of row y, stopping at the bitmap's width of
    // 200.
    const auto run = [&](int y, COLORREF c) {
        int n = 0;
        while (n < 200 && dc.GetPixel(n, y) == c) ++n;
        return n;
    };
    // The pixels in one centimetre, measured rather than assumed because they depend on the
    // resolution. At 96 dpi it is about 38.
    const int red = run(1, RGB(255, 0, 0));
    ASSERT_GT(red, 10);
    ASSERT_LT(red, 100);
    EXPECT_EQ(dc.GetPixel(1, red + 2), RGB(255, 255, 255));  // the square's height is its width
    // The row is 2.5 cm down, in the middle of the blue band: with red = 38 that is row 95, and
    // the band should be about 76 wide. The 2 allows for rounding.
    EXPECT_NEAR(run(2 * red + red / 2, RGB(0, 0, 255)), 2 * red, 2);
    // A pen of width 0 stays one full pixel in any mapping.
    CPen hair(PS_SOLID, 0, RGB(0, 0, 0));
    CGdiObject* old = dc.SelectObject(static_cast<CGdiObject*>(&hair));
    dc.SetMapMode(MM_HIMETRIC);
    // red / 1000 is the number of pixels per unit, so with red = 38 row 180 lies at -180 / 0.038,
    // about -4736.
    const int y = static_cast<int>(-180 / (1.0 * red / 1000));  // row 180 in pixels
    dc.MoveTo(0, y);
    dc.LineTo(5000, y);
    dc.SetMapMode(MM_TEXT);
    int dark = 0;
    // Rounding may move the line by a row or so, so nine rows are searched. A sum of 1 means it is
    // there and one pixel thick.
    for (int row = 176; row <= 184; ++row) dark += dc.GetPixel(10, row) == RGB(0, 0, 0);
    EXPECT_EQ(dark, 1);
    // The old pen goes back in before hair is destroyed at the end of the test.
    if (old) dc.SelectObject(old);
    EXPECT_EQ(dc.SetMapMode(7), 0);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

class PrintJobTest : public ::testing::Test {
protected:
    // The hook is shared state and may capture a test's locals by reference, so it must not
    // outlive the test.
    void TearDown() override { plat::ui::SetPrintDialogHook({}); }
};

TEST_F(PrintJobTest, PagesGoToTheChosenOutput) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::string pdf;
    ASSERT_EQ(plat::CreateTempFile(pdf, "print", ".pdf"), 0);
    int asked = 0;
    // Stands in for the dialog: it sees the orientation given to Choose, and the copies and file
    // it writes into the request go back to the job.
    plat::ui::SetPrintDialogHook([&](plat::ui::PrintDialogRequest& r) {
        ++asked;
        EXPECT_FALSE(r.pageSetup);
        EXPECT_EQ(r.page.orientation, DMORIENT_LANDSCAPE);
        r.copies = 2;
        r.outputFile = pdf;
        return true;
    });
    plat::ui::PrintJob job;
    ASSERT_TRUE(job.Choose(nullptr, DMORIENT_LANDSCAPE));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(job.Copies(), 2);
    EXPECT_GT(job.Dpi(), 0);
    EXPECT_GT(job.PrintableSize().cx, 0);
    ASSERT_TRUE(job.StartDoc("test"));
    for (int page = 0; page < 2; ++page) {
        CDC* dc = job.StartPage();
        ASSERT_NE(dc, nullptr);
        dc->SetMapMode(MM_HIMETRIC);
        // A square of 4 cm, 1 cm in from the top left; y is negative because it grows upwards in
        // this mapping.
        dc->Rectangle(1000, -1000, 5000, -5000);
        EXPECT_TRUE(job.EndPage());
    }
    EXPECT_TRUE(job.EndDoc());
    // Read after EndDoc, when the file is complete. A PDF begins with these four characters.
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    std::remove(pdf.c_str());
}

TEST_F(PrintJobTest, RefusedDialogsChooseNothing) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // Serves both kinds of request: page setup is accepted with a changed margin, and the print
    // dialog is refused.
    plat::ui::SetPrintDialogHook([](plat::ui::PrintDialogRequest& r) {
        if (r.pageSetup) r.page.margins.left = 1234;
        return r.pageSetup;
    });
    plat::ui::PrintJob job;
    EXPECT_FALSE(job.Choose(nullptr, DMORIENT_PORTRAIT));
    // A refused choice leaves the job with no output, so StartDoc must fail too.
    EXPECT_FALSE(job.StartDoc("x"));
    plat::ui::PrinterPage page;
    ASSERT_TRUE(plat::ui::GetDefaultPrinterPage(page));
    EXPECT_EQ(page.paperWidth, 21000);
    ASSERT_TRUE(plat::ui::ShowPageSetupDialog(nullptr, page));
    // Accepted changes are written into the page that was passed in.
    EXPECT_EQ(page.margins.left, 1234);
}

}  // namespace

// Key presses on standard controls reach OnKeyMessage first.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "plat/ui/controls.h"

namespace {

class KeyEdit : public CEdit {
public:
    // Returning TRUE consumes the message, so the control does not act on it.
    BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back({message, static_cast<UINT>(wParam)});
        lastFlags = HIWORD(lParam);
        return message == WM_CHAR && wParam == 'x';  // eats 'x', lets the rest through
    }
    std::vector<std::pair<UINT, UINT>> seen;
    UINT lastFlags = 0;
};

TEST(KeyMessages, StandardControlsSeeKeysFirstAndMayConsumeThem) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurKeyParent", "p", WS_POPUP, CRect(0, 0, 100, 40), nullptr, 0));
    KeyEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 5));
    const auto press = [&](Qt::Key key, const QString& text) {
        // sendEvent delivers at once and straight to the widget, so the window need not be shown
        // or have the focus.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit.GetWidget(), &e);
    };
    press(Qt::Key_A, "a");
    press(Qt::Key_X, "x");
    press(Qt::Key_Delete, QString());
    EXPECT_STREQ(edit.GetWindowText(), "a");
    // A and X each give a key-down and a character, Delete a key-down only because it has no text:
    // 2 + 2 + 1. The x is seen too, though its character was eaten and is missing from the text.
    ASSERT_EQ(edit.seen.size(), 5u);
    EXPECT_EQ(edit.seen[0], (std::pair<UINT, UINT>{WM_KEYDOWN, 'A'}));
    EXPECT_EQ(edit.seen[1], (std::pair<UINT, UINT>{WM_CHAR, 'a'}));
    EXPECT_EQ(edit.seen[3], (std::pair<UINT, UINT>{WM_CHAR, 'x'}));
    EXPECT_EQ(edit.seen[4], (std::pair<UINT, UINT>{WM_KEYDOWN, VK_DELETE}));
    EXPECT_EQ(edit.lastFlags, 0u);
}

}  // namespace
