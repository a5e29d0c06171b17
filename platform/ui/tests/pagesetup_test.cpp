// The page-setup dialog worked through its controls, and its sample page.
#include "plat/ui/pagesetup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"

namespace {

// One call of OnDrawPage. The rectangle is copied because the caller passes a pointer, and the
// origin is read at the time of the call since the dialog may move it between calls.
struct DrawCall {
    UINT message;
    CRect rect;
    CPoint origin;
};

// Records what the sample asks for and fills the text area in red.
class RecordingSetup : public CPageSetupDialog {
public:
    // Returning 0 leaves the part to the dialog's own drawing, and 1 says it has been drawn.
    // Setting fill to false therefore brings out the default sample while the calls are still
    // recorded.
    UINT OnDrawPage(CDC* dc, UINT message, LPRECT rect) override {
        calls.push_back({message, CRect(*rect), dc->GetViewportOrg()});
        if (message != WM_PSD_GREEKTEXTRECT || !fill) return 0;
        dc->FillSolidRect(rect, RGB(255, 0, 0));
        return 1;
    }
    std::vector<DrawCall> calls;
    bool fill = true;
};

class PageSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    // Both hooks are static state, and the tests install lambdas that capture their locals by
    // reference. Left in place, a hook would reach into a finished test from the next one.
    void TearDown() override {
        CPageSetupDialog::SetStartHook({});
        plat::ui::SetMessageBoxHook({});
    }
    // The sample as it shows, in a bitmap of its size.
    static COLORREF SamplePixel(CPageSetupDialog& d, CPoint at) {
        CRect client;
        d.Sample()->GetClientRect(&client);
        CDC dc;
        CBitmap bmp;
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        // A memory DC needs a bitmap of the right size selected before anything drawn on it can be
        // read back.
        dc.SelectObject(&bmp);
        EXPECT_TRUE(d.Sample()->PrintClient(&dc));
        const COLORREF c = dc.GetPixel(at.x, at.y);
        // The bitmap is declared after the DC and so is destroyed first; it is deselected while
        // both still exist.
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        return c;
    }
};

TEST_F(PageSetup, TheUsersChoicesComeBackAndTheSampleFollowsThem) {
    RecordingSetup dlg;
    // Lengths are hundredths of a millimetre, margins run left, top, right, bottom: 21000 x 29700
    // is 210 x 297 mm, and the top margin of 2000 shows as "20".
    dlg.m_page = {21000, 29700, {1000, 2000, 1000, 2000}, DMORIENT_PORTRAIT, 9};
    bool ran = false;
    // The hook runs inside DoModal with the controls in place, and the click on OK at its end lets
    // DoModal return.
    CPageSetupDialog::SetStartHook([&](CPageSetupDialog& d) {
        ran = true;
        auto* paper = static_cast<CComboBox*>(d.GetDlgItem(IDC_PSD_PAPER));
        ASSERT_NE(paper, nullptr);
        EXPECT_STREQ(paper->GetWindowText(), "A4 (210 x 297 mm)");
        EXPECT_STREQ(d.GetDlgItem(IDC_PSD_TOP)->GetWindowText(), "20");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PSD_PORTRAIT), BST_CHECKED);
        // Portrait A4: the paper is taller than wide, the text area inside the margins.
        const CRect paperRect = d.SamplePaperRect();
        const CRect text = d.SampleMarginRect();
        EXPECT_GT(paperRect.Height(), paperRect.Width());
        EXPECT_TRUE(paperRect.PtInRect(text.TopLeft()));
        // Drops what earlier paints recorded, so the calls checked below come from SamplePixel.
        dlg.calls.clear();
        EXPECT_EQ(SamplePixel(d, text.CenterPoint()), RGB(255, 0, 0));
        EXPECT_EQ(SamplePixel(d, CPoint(paperRect.left + 2, paperRect.top + 2)),
                  RGB(255, 255, 255));  // the margin stays paper
        ASSERT_FALSE(dlg.calls.empty());
        // The order matters: the whole page is offered first and the text area last, so the text
        // lies on top of the page.
        EXPECT_EQ(dlg.calls.front().message, WM_PSD_FULLPAGERECT);
        EXPECT_EQ(dlg.calls.back().message, WM_PSD_GREEKTEXTRECT);
        // Drawn from the paper's corner.
        EXPECT_EQ(dlg.calls.back().origin, paperRect.TopLeft());
        // With the origin at the paper's corner the rectangle is relative to it: a paper left of
        // 10 and a text left of 14 would give 4.
        EXPECT_EQ(dlg.calls.back().rect,
                  CRect(text.left - paperRect.left, text.top - paperRect.top,
                        text.right - paperRect.left, text.bottom - paperRect.top));
        // The user turns the paper, takes A5 and types a left margin with a comma.
        static_cast<CButton*>(d.GetDlgItem(IDC_PSD_LANDSCAPE))->Click();
        EXPECT_GT(d.SamplePaperRect().Width(), d.SamplePaperRect().Height());
        paper->SetCurSel(2);
        // SetCurSel from code sends no CBN_SELCHANGE, so the notification a user's choice would
        // cause is sent by hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PSD_PAPER, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(paper->m_hWnd));
        d.SetDlgItemText(IDC_PSD_LEFT, "12,5");
        d.SetDlgItemText(IDC_PSD_RIGHT, "wide");  // no number: the old value stays
        // A5 upright is 148 x 210 mm. The paper is still turned, so the new size comes back as 210
        // wide and 148 high.
        EXPECT_EQ(d.GetPaperSize(), CSize(21000, 14800));
        RECT m;
        d.GetMargins(&m, nullptr);
        // "12,5" mm becomes 1250, while the right margin keeps the 1000 it started with.
        EXPECT_EQ(m.left, 1250);
        EXPECT_EQ(m.right, 1000);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Without this the test could pass with the hook not called and its checks not run.
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.m_page.paperCode, 11);
    EXPECT_EQ(dlg.m_page.orientation, DMORIENT_LANDSCAPE);
    // Width and height come back as turned, in step with the orientation, not as the upright
    // sheet.
    EXPECT_EQ(dlg.m_page.paperWidth, 21000);
    EXPECT_EQ(dlg.m_page.paperHeight, 14800);
    EXPECT_EQ(dlg.m_page.margins.left, 1250);
    EXPECT_EQ(dlg.m_page.margins.top, 2000);
}

TEST_F(PageSetup, MarginsThatLeaveNoPaperKeepTheDialogOpen) {
    std::vector<std::string> boxes;
    // The hook answers in place of a real box, which would wait for a user.
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    CPageSetupDialog dlg;
    dlg.m_page = {21000, 29700, {0, 0, 0, 0}, DMORIENT_PORTRAIT, 9};
    CPageSetupDialog::SetStartHook([&](CPageSetupDialog& d) {
        // 110 + 100 is exactly the 210 mm of the paper, so no width is left for text and OK must
        // be refused.
        d.SetDlgItemText(IDC_PSD_LEFT, "110");
        d.SetDlgItemText(IDC_PSD_RIGHT, "100");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(d.IsWindowVisible() || d.GetSafeHwnd());
        // 110 + 99 leaves 1 mm, but the dialog is then cancelled. The count of boxes stays at one,
        // so Cancel complains about nothing.
        d.SetDlgItemText(IDC_PSD_RIGHT, "99");
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("margins"), std::string::npos);
}

TEST_F(PageSetup, APaperOfItsOwnIsKeptAndTheDefaultSampleIsGreyText) {
    RecordingSetup dlg;
    dlg.fill = false;
    // Code 0 with a size of 100 x 150 mm: the dialog lists it as "Other" and must give both back
    // unchanged on OK.
    dlg.m_page = {10000, 15000, {500, 500, 500, 500}, DMORIENT_PORTRAIT, 0};
    CPageSetupDialog::SetStartHook([&](CPageSetupDialog& d) {
        EXPECT_STREQ(d.GetDlgItem(IDC_PSD_PAPER)->GetWindowText(), "Other (100 x 150 mm)");
        const CRect text = d.SampleMarginRect();
        // A few pixels in from the corner, the point falls on the grey that stands for text, not
        // on the white around it.
        EXPECT_EQ(SamplePixel(d, CPoint(text.left + 3, text.top + 4)), RGB(160, 160, 160));
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_page.paperWidth, 10000);
    EXPECT_EQ(dlg.m_page.paperHeight, 15000);
    EXPECT_EQ(dlg.m_page.paperCode, 0);
}

}  // namespace
