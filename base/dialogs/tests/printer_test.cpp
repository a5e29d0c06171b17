/*
 * Checks CPrinter's stored settings, its printing into PDF files, and the page setup and preview
 * dialogs built on it. Those dialogs are modal, so the tests act from inside them: a hook answers
 * the print dialog, another drives page setup, and Preview runs its steps while it is being
 * initialised. Print functions write what they were given into a record passed as their data
 * pointer, and BoxRecorder collects message boxes. Hooks and records have to be in place before
 * Print, PageSetup or DoModal is called. Paper and margins are in hundredths of a millimetre, so
 * 21000 by 29700 is A4, and margins run left, top, right, bottom.
 */
#include "Printer.h"

#include <vector>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "PreViewDlg.h"
#include "dialog_support.h"
#include "plat/files.h"
#include "plat/ui/print.h"

using dialogs_test::BoxRecorder;
using dialogs_test::GuiTest;

namespace {

struct Calls {
    std::vector<int> pages;
    std::vector<double> scales;
};

// Notes the page and scale of a call in the Calls object given to SetPrintFunction. The rectangle
// reaches down to -100 because y grows upwards in the print function's coordinates.
void Record(CDC* dc, int page, double scale, int, int, int, int, void* data) {
    auto* c = static_cast<Calls*>(data);
    c->pages.push_back(page);
    c->scales.push_back(scale);
    if (dc) dc->Rectangle(0, 0, 100, -100);
}

class PrinterTest : public GuiTest {
protected:
    // The hook outlives the test that set it, and several hooks capture that test's locals by
    // reference, so it is cleared after each one.
    void TearDown() override { plat::ui::SetPrintDialogHook({}); }
};

TEST_F(PrinterTest, SaveWithoutPaperWritesNothing) {
    CPrinter p;
    p.SetRegistryPath("NoPaper");
    // Save answers 1 even though it writes nothing without a paper size, so its result does not
    // prove that the key exists.
    EXPECT_EQ(p.Save(), 1);
    CKZRegKey key;
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, p.GetRegistryPath().GetString()));
    EXPECT_STREQ(p.GetRegistryPath(),
                 (CString(AppRegKey) + "\\Viewer\\Printer\\NoPaper").GetString());
}

TEST_F(PrinterTest, SavedSettingsLoadBack) {
    CPrinter p;
    p.SetRegistryPath("RoundTrip");
    p.SetPaper(21000, 29700, {1000, 1500, 1000, 2000});
    p.SetOrientation(2);
    ASSERT_EQ(p.Save(), 1);
    CPrinter q;
    // A second printer shares only the registry path with the first, so what it reports can only
    // have come from the registry.
    q.SetRegistryPath("RoundTrip");
    ASSERT_EQ(q.Load(), 1);
    EXPECT_EQ(q.PaperWidth(), 21000);
    EXPECT_EQ(q.Margins().bottom, 2000);
    EXPECT_EQ(q.GetOrientation(), 2);
    // The page is the paper less its margins: 21000 - 2000 = 19000 by 29700 - 3500 = 26200.
    // Orientation 2 does not swap the two sides here.
    EXPECT_EQ(q.GetPageSize(), CSize(21000 - 2000, 29700 - 3500));
}

TEST_F(PrinterTest, APartialKeyLoadsWhatIsThereAndFails) {
    CPrinter p;
    p.SetRegistryPath("Partial");
    CKZRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, p.GetRegistryPath().GetString()));
    DWORD left = 700, top = 800;
    key.SetDWORDValue(&left, "LEFT");
    key.SetDWORDValue(&top, "TOP");
    key.Close();
    // Load takes over the values it finds before it reports failure, so after a 0 the printer may
    // hold a mix of loaded and earlier settings.
    EXPECT_EQ(p.Load(), 0);
    EXPECT_EQ(p.Margins().left, 700);
    EXPECT_EQ(p.Margins().top, 800);
    EXPECT_EQ(p.PaperWidth(), 0);
}

TEST_F(PrinterTest, TwoCopiesOfThreePagesDrawEachPageTwice) {
    std::string pdf;
    ASSERT_EQ(plat::CreateTempFile(pdf, "pages", ".pdf"), 0);
    // Stands in for the user: returning true accepts the dialog, and outputFile sends the pages to
    // a file instead of a device.
    plat::ui::SetPrintDialogHook([&](plat::ui::PrintDialogRequest& r) {
        r.copies = 2;
        r.outputFile = pdf;
        return true;
    });
    Calls calls;
    CPrinter p;
    p.SetPrintFunction(Record, &calls, "doc");
    p.SetNumPage(3);
    p.SetPaper(21000, 29700, {1000, 1000, 1000, 1000});
    BoxRecorder boxes;
    p.Print();
    EXPECT_TRUE(boxes.boxes.empty());
    // Page numbers start at 0, and copies are collated: the whole document runs through once per
    // copy, not each page twice in a row.
    EXPECT_EQ(calls.pages, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    // On paper the scale is 1, unlike in the page setup sample, where the page is shrunk.
    EXPECT_EQ(calls.scales.front(), 1.0);
    EXPECT_GT(plat::FileSize(pdf), 0);
    std::remove(pdf.c_str());
}

// A PDF file that cannot be written prints nothing and says so, naming the file.
TEST_F(PrinterTest, AnOutputThatCannotBeOpenedIsReported) {
    const std::string pdf = "/nonexistent-folder-of-darur/page.pdf";
    plat::ui::SetPrintDialogHook([&](plat::ui::PrintDialogRequest& r) {
        r.outputFile = pdf;
        return true;
    });
    Calls calls;
    CPrinter p;
    p.SetPrintFunction(Record, &calls, "doc");
    p.SetNumPage(2);
    p.SetPaper(21000, 29700, {1000, 1000, 1000, 1000});
    BoxRecorder boxes;
    p.Print();
    // The output has to open before the first page is drawn, so the print function is not called
    // at all.
    EXPECT_TRUE(calls.pages.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "PRINT");
    EXPECT_EQ(boxes.boxes[0].text, "The page could not be printed: " + pdf + " cannot be opened for writing.");
}

TEST_F(PrinterTest, APageBeyondThePrintableAreaAsksFirst) {
    std::string pdf;
    ASSERT_EQ(plat::CreateTempFile(pdf, "big", ".pdf"), 0);
    plat::ui::SetPrintDialogHook([&](plat::ui::PrintDialogRequest& r) {
        r.outputFile = pdf;
        return true;
    });
    Calls calls;
    CPrinter p;
    p.SetPrintFunction(Record, &calls, "doc");
    p.SetNumPage(1);
    p.SetPaper(42000, 59400, {0, 0, 0, 0});  // A2 on an A4 sheet
    // Answers the question with No. The recorder must exist before Print, which waits for that
    // answer.
    BoxRecorder boxes(IDNO);
    p.Print();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "PRINT");
    EXPECT_EQ(boxes.boxes[0].text,
              "Page sizes out of printable area !\n" + std::string(25, ' ') + "Continue ?");
    // The size question comes before any drawing, so No leaves no half-printed document.
    EXPECT_TRUE(calls.pages.empty());
    std::remove(pdf.c_str());
}

TEST_F(PrinterTest, NoPrinterChosenPrintsNothing) {
    // Returning false is the user cancelling the print dialog.
    plat::ui::SetPrintDialogHook([](plat::ui::PrintDialogRequest&) { return false; });
    Calls calls;
    CPrinter p;
    p.SetPrintFunction(Record, &calls, "doc");
    p.SetNumPage(2);
    p.SetPaper(21000, 29700, {0, 0, 0, 0});
    p.Print();
    EXPECT_TRUE(calls.pages.empty());
}

// Holds the arguments of the latest FillArea call. The page starts at -1 so that a real call for
// page 0 can be told from no call.
struct SampleCall {
    int page = -1, width = 0, height = 0, originX = 0, originY = 0;
    double scale = 0;
};

// Fills the printable area blue.
void FillArea(CDC* dc, int page, double scale, int width, int height, int originX, int originY,
              void* data) {
    *static_cast<SampleCall*>(data) = {page, width, height, originX, originY, scale};
    // With y growing upwards the area lies below zero, and its lowest edge is passed as the start.
    // At scale 0.01, a top margin of 2000 and a height of 23700 fill y from -257 to -20.
    dc->FillSolidRect(
        static_cast<int>(originX * scale), static_cast<int>(-(originY + height) * scale),
        static_cast<int>(width * scale), static_cast<int>(height * scale), RGB(0, 0, 255));
}

// Draws the sample window into a bitmap and returns one pixel. The drawing calls the print
// function again, which is also how the tests refresh their SampleCall.
COLORREF SamplePixel(CWnd* sample, CPoint at) {
    CRect client;
    sample->GetClientRect(&client);
    CDC dc;
    CBitmap bmp;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    dc.SelectObject(&bmp);
    sample->PrintClient(&dc);
    const COLORREF c = dc.GetPixel(at.x, at.y);
    // The bitmap is declared after the dc and so is destroyed first; it is taken out of the dc
    // before that happens.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    return c;
}

TEST_F(PrinterTest, ThePageSetupSampleIsThePrintFunctionsFirstPage) {
    plat::ui::SetPrintDialogHook([](plat::ui::PrintDialogRequest&) { return true; });
    SampleCall call;
    CPrinter p;
    p.SetPrintFunction(FillArea, &call, "doc");
    p.SetPaper(21000, 29700, {3000, 2000, 1000, 4000});
    p.SetOrientation(DMORIENT_PORTRAIT);
    // Shows that the hook was really called; without it the test would pass even if the dialog
    // never opened.
    bool ran = false;
    CPageSetupDialog::SetStartHook([&](CPageSetupDialog& d) {
        ran = true;
        CWnd* sample = d.Sample();
        ASSERT_NE(sample, nullptr);
        const CRect text = d.SampleMarginRect();
        const CRect paper = d.SamplePaperRect();
        // The points below lie up to three pixels inside the corners, so the area must be large
        // enough to hold them.
        ASSERT_GT(text.Height(), 20);
        // The printable area fills the sample's text area and leaves the margins white.
        for (CPoint at : {text.CenterPoint(), CPoint(text.left + 2, text.top + 2),
                          CPoint(text.right - 3, text.bottom - 3)})
            EXPECT_EQ(SamplePixel(sample, at), RGB(0, 0, 255)) << at.x << "," << at.y;
        // These points lie just outside the text area on the left and below, and near the paper's
        // corner, so a sample that ignored the margins would turn them blue.
        for (CPoint at :
             {CPoint(text.left - 3, text.CenterPoint().y),
              CPoint(text.CenterPoint().x, text.bottom + 3), CPoint(paper.left + 2, paper.top + 2)})
            EXPECT_EQ(SamplePixel(sample, at), RGB(255, 255, 255)) << at.x << "," << at.y;
        EXPECT_EQ(call.page, 0);
        EXPECT_EQ(call.width, 21000 - 3000 - 1000);
        EXPECT_EQ(call.height, 29700 - 2000 - 4000);
        EXPECT_EQ(call.originX, 3000);
        EXPECT_EQ(call.originY, 2000);
        EXPECT_GT(call.scale, 0.0);
        EXPECT_LT(call.scale, 1.0);
        // A changed margin is drawn at once.
        d.SetDlgItemText(IDC_PSD_BOTTOM, "10");
        // Called only to make the sample draw again; the colour is not needed. The field is in
        // millimetres, so 10 becomes 1000 and the height 29700 - 2000 - 1000 = 26700.
        SamplePixel(sample, text.CenterPoint());
        EXPECT_EQ(call.height, 29700 - 2000 - 1000);
        // OK ends the modal loop, so that PageSetup returns, and hands the edited margin to the
        // printer.
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    p.PageSetup();
    // TearDown clears only the print dialog hook, so this one, which refers to locals of the test,
    // is removed here.
    CPageSetupDialog::SetStartHook({});
    EXPECT_TRUE(ran);
    EXPECT_EQ(p.Margins().bottom, 1000);
    EXPECT_EQ(p.Margins().left, 3000);
    EXPECT_EQ(p.PaperWidth(), 21000);
    // 9 is the Windows code for A4. The test gave only the size, never a code.
    EXPECT_EQ(p.PaperCode(), 9);
}

TEST_F(PrinterTest, ACancelledPageSetupKeepsThePage) {
    plat::ui::SetPrintDialogHook([](plat::ui::PrintDialogRequest&) { return true; });
    CPrinter p;
    p.SetPaper(21000, 29700, {1000, 1000, 1000, 1000});
    // Changes both the orientation and a margin before cancelling, so the checks below cover two
    // kinds of edit that must be thrown away.
    CPageSetupDialog::SetStartHook([](CPageSetupDialog& d) {
        static_cast<CButton*>(d.GetDlgItem(IDC_PSD_LANDSCAPE))->Click();
        d.SetDlgItemText(IDC_PSD_LEFT, "30");
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    p.PageSetup();
    CPageSetupDialog::SetStartHook({});
    EXPECT_EQ(p.Margins().left, 1000);
    EXPECT_EQ(p.PaperWidth(), 21000);
}

// The preview, driven from inside its modal loop.
class Preview : public CPreViewDlg {
public:
    using CPreViewDlg::CPreViewDlg;
    // Runs the steps once the base class has filled the dialog, then closes it so that DoModal
    // returns. The window and the page label are checked first because the base class may already
    // have closed the dialog.
    BOOL OnInitDialog() override {
        CPreViewDlg::OnInitDialog();
        if (steps && GetSafeHwnd() && GetDlgItem(IDC_PREVIEW_PAGE)) steps(*this);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CString PageText() { return GetDlgItem(IDC_PREVIEW_PAGE)->GetWindowText(); }
    bool Enabled(int id) { return GetDlgItem(id)->IsWindowEnabled(); }
    CComboBox* Box() { return static_cast<CComboBox*>(GetDlgItem(IDC_PREVIEW_SCALE)); }
    std::function<void(Preview&)> steps;
};

TEST_F(PrinterTest, ASinglePageHasNoPageButtons) {
    CPrinter p;
    p.SetNumPage(1);
    p.SetPaper(21000, 29700, {0, 0, 0, 0});
    bool ran = false;
    Preview dlg(nullptr, &p);
    dlg.steps = [&](Preview& d) {
        ran = true;
        EXPECT_STREQ(d.PageText(), "Page 1 of 1");
        EXPECT_FALSE(d.Enabled(IDC_PREVIEW_PREV));
        EXPECT_FALSE(d.Enabled(IDC_PREVIEW_NEXT));
        // Of the nine zoom entries, the tests rely on 0 for 200 %, 7 for page width and 8 for the
        // full page.
        EXPECT_EQ(d.Box()->GetCount(), 9);
        EXPECT_EQ(d.Box()->GetCurSel(), 7);  // fit to page width
    };
    dlg.DoModal();
    EXPECT_TRUE(ran);
}

TEST_F(PrinterTest, PageButtonsWalkThePages) {
    CPrinter p;
    p.SetNumPage(3);
    p.SetPaper(21000, 29700, {0, 0, 0, 0});
    Preview dlg(nullptr, &p);
    dlg.steps = [&](Preview& d) {
        EXPECT_TRUE(d.Enabled(IDC_PREVIEW_NEXT));
        d.NextPage();
        d.NextPage();
        d.NextPage();  // beyond the last: nothing
        // CurrentPage counts from 0 and the label from 1, so page 2 reads as "Page 3 of 3".
        EXPECT_EQ(d.CurrentPage(), 2);
        EXPECT_STREQ(d.PageText(), "Page 3 of 3");
        EXPECT_FALSE(d.Enabled(IDC_PREVIEW_NEXT));
        EXPECT_TRUE(d.Enabled(IDC_PREVIEW_PREV));
        d.PrevPage();
        EXPECT_STREQ(d.PageText(), "Page 2 of 3");
    };
    dlg.DoModal();
}

TEST_F(PrinterTest, ZoomChoices) {
    CPrinter p;
    p.SetNumPage(1);
    p.SetPaper(21000, 29700, {0, 0, 0, 0});
    Preview dlg(nullptr, &p);
    dlg.steps = [&](Preview& d) {
        d.Box()->SetCurSel(0);
        d.ApplyZoom();
        EXPECT_DOUBLE_EQ(d.Zoom(), 2.0);
        // Clears the selection first, so that the typed text decides the zoom and not a list
        // entry.
        d.Box()->SetCurSel(-1);
        d.Box()->SetWindowText("0");
        d.OnOK();  // Enter in the zoom box
        EXPECT_DOUBLE_EQ(d.Zoom(), 1.0);
        // A typed zero is not used as a zoom; the box falls back to the full page entry.
        EXPECT_EQ(d.Box()->GetCurSel(), 8);
        d.Box()->SetCurSel(-1);
        d.Box()->SetWindowText("33 %");
        d.OnOK();
        // The number is read as a percentage and the trailing sign is accepted: 33 / 100 = 0.33.
        EXPECT_DOUBLE_EQ(d.Zoom(), 0.33);
        d.Box()->SetCurSel(8);
        d.ApplyZoom();  // full page: the whole page fits the view
        CRect view;
        d.View().GetClientRect(&view);
        EXPECT_LE(d.PageExtent().cx, view.Width());
        EXPECT_LE(d.PageExtent().cy, view.Height());
        // Fitting inside the view is not enough: one side must also reach its edge, give or take a
        // pixel of rounding, which shows the zoom is the largest that fits.
        EXPECT_TRUE(d.PageExtent().cx >= view.Width() - 1 ||
                    d.PageExtent().cy >= view.Height() - 1);
    };
    dlg.DoModal();
}

TEST_F(PrinterTest, ALargePageScrollsAndASmallOneIsCentred) {
    CPrinter p;
    p.SetNumPage(1);
    p.SetPaper(21000, 29700, {0, 0, 0, 0});
    Preview dlg(nullptr, &p);
    dlg.steps = [&](Preview& d) {
        d.Box()->SetCurSel(0);  // 200 %: larger than the view
        d.ApplyZoom();
        CRect view;
        d.View().GetClientRect(&view);
        ASSERT_GT(d.PageExtent().cy, view.Height());
        int lo = -1, hi = -1;
        d.View().GetScrollRange(SB_VERT, &lo, &hi);
        EXPECT_EQ(lo, 0);
        // The range is the part of the page that does not fit: a page 2000 high in a view of 600
        // scrolls from 0 to 1400.
        EXPECT_EQ(hi, d.PageExtent().cy - view.Height());
        EXPECT_EQ(d.View().PageOffset().y, 0);
        d.View().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        // The offset is the negated scroll position, and one line is 20 pixels.
        EXPECT_EQ(d.View().PageOffset().y, -20);
        EXPECT_EQ(d.View().GetScrollPos(SB_VERT), 20);
        d.View().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 65000),
                             0);  // kept at the end
        EXPECT_EQ(d.View().PageOffset().y, -hi);
        d.Box()->SetCurSel(8);  // full page: centred, nothing to scroll
        d.ApplyZoom();
        d.View().GetScrollRange(SB_VERT, &lo, &hi);
        EXPECT_EQ(hi, 0);
        // A page smaller than the view gets an offset of zero or more, the margin that centres it,
        // while a scrolled page has a negative one.
        EXPECT_GE(d.View().PageOffset().y, 0);
    };
    dlg.DoModal();
}

TEST_F(PrinterTest, APageWithoutSizeClosesThePreview) {
    CPrinter p;
    p.SetNumPage(1);
    // No paper was set, so the page has no size and the base class ends the dialog before the page
    // label gets its text.
    Preview dlg(nullptr, &p);
    bool ran = false;
    dlg.steps = [&](Preview& d) { ran = !d.PageText().IsEmpty(); };  // closed before filling
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(ran);
}

}  // namespace
