// The import properties dialog driven offscreen with a format of the test: command 17 and
// its size provider, the pages and rows of command 16, the subset clamps, drags, Help topics
// and Copy; and its layout in both languages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DialogLayout.h"
#include "ImportPropertyDlg.h"
#include "PropertyRules.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/clipboard.h"

namespace {

using namespace transvertex;

struct Size final : IImageSize {
    void GetImageSize(const char*, int size[2]) override {
        size[0] = 1000;
        size[1] = 500;
    }
} g_size;

// When false, Format leaves the size pointer of command 17 unset, as a format without a size
// provider would.
bool g_offer = true;
std::vector<CDialog*> g_pages;  // the format's pages, which the dialog takes
// Pages now alive: raised by the constructor and lowered by the destructor, so a test can see the
// dialog delete what it took.
int g_alive = 0;
// Built by a lambda called at once. It has to outlive the pages, since each one is constructed
// with its address. WS_CHILD is set because the pages sit inside the dialog.
DlgTemplate g_pageTemplate = [] {
    DlgTemplate t;
    t.cx = 100;
    t.cy = 50;
    t.style = WS_CHILD;
    return t;
}();

struct CountedPage final : CDialog {
    CountedPage() : CDialog(&g_pageTemplate, nullptr) { ++g_alive; }
    ~CountedPage() override { --g_alive; }
};

// The format under test, called by the dialog: command 17 hands out the image size, command 16
// fills in the name, three pages and the information rows.
unsigned long Format(int, const char*, int command, void* data, int64_t, void*, int) {
    if (command == 17 && g_offer) *static_cast<IImageSize**>(data) = &g_size;
    if (command == 16) {
        auto* face = static_cast<ITransvert*>(data);
        face->GetParamPage()->SetDlgItemText(CParamDlg::kName, "ASA_IMP_1P");
        for (const char* name : {"Calibration", "MPH", "SPH"}) {
            auto page = std::make_unique<CountedPage>();
            page->Create(static_cast<CWnd*>(nullptr));
            // The plain pointer is noted before release() passes the page to the dialog; from then
            // on g_pages only observes.
            g_pages.push_back(page.get());
            face->InsertPage(name, page.release());
        }
        // A null value makes a heading. It becomes row 0, so "name1" to "name6" land on rows 1 to
        // 6.
        face->AddInfoRow("Header", nullptr);
        for (int i = 1; i <= 6; ++i)
            face->AddInfoRow(("name" + std::to_string(i)).c_str(),
                             ("value" + std::to_string(i)).c_str());
    }
    return 0x4000;
}

class PropertyDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override { g_offer = true; }
    void TearDown() override {
        // The dialog goes first and deletes its pages; the pointers in g_pages dangle after that
        // and are dropped.
        dlg.reset();
        g_pages.clear();
    }
    // Asks the format before creating the window, and keeps the dialog in the fixture so that
    // TearDown destroys it. EXPECT is used because ASSERT needs a function returning void.
    CPropertyDlg& Open() {
        dlg = std::make_unique<CPropertyDlg>(Format, 0, "/data/product.N1", nullptr);
        EXPECT_TRUE(dlg->AskFormat());
        EXPECT_TRUE(dlg->Create(static_cast<CWnd*>(nullptr)));
        return *dlg;
    }
    static std::string Text(CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s.GetString();
    }
    std::unique_ptr<CPropertyDlg> dlg;
};

TEST_F(PropertyDialog, TabsOfTheFormatFollowTheFixedOnes) {
    CPropertyDlg& d = Open();
    // Two fixed tabs and the three of the format.
    ASSERT_EQ(d.Tabs().GetItemCount(), 5);
    EXPECT_STREQ(d.Tabs().GetItemText(0), "Parameters");
    EXPECT_STREQ(d.Tabs().GetItemText(1), "Information");
    EXPECT_STREQ(d.Tabs().GetItemText(3), "MPH");
    EXPECT_EQ(d.CurrentPage(), &d.Parameters());
    EXPECT_EQ(Text(d.Parameters(), CParamDlg::kName), "ASA_IMP_1P");
    // SetCurSel alone sends no notification, so the page changes only with the message that
    // follows.
    d.Tabs().SetCurSel(3);
    d.SendMessage(WM_NOTIFY, CPropertyDlg::kTab,
                  reinterpret_cast<LPARAM>(
                      &(const NMHDR&)NMHDR{d.Tabs().m_hWnd, CPropertyDlg::kTab, TCN_SELCHANGE}));
    // Tab 3 less the two fixed tabs is the format's page 1, "MPH".
    EXPECT_EQ(d.CurrentPage(), g_pages[1]);
}

TEST_F(PropertyDialog, PagesOfTheFormatDieWithTheDialog) {
    Open();
    EXPECT_EQ(g_alive, 3);
    dlg.reset();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(PropertyDialog, HelpIsThePageOfTheWindow) {
    CPropertyDlg& d = Open();
    EXPECT_NE(d.HelpFile().find("/Auxiliary Data/Help/Eng/import-properties.html"), std::string::npos);
}

TEST_F(PropertyDialog, SubsetEditsAreClampedToTheImage) {
    CParamDlg& p = Open().Parameters();
    p.CheckDlgButton(CParamDlg::kSubset, 1);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
    EXPECT_TRUE(p.GetDlgItem(CParamDlg::kX)->IsWindowEnabled());
    // The clamp acts on each edit at once: the last column of 1000 is 999, which leaves a width of
    // 1.
    p.GetDlgItem(CParamDlg::kX)->SetWindowText("1200");
    EXPECT_EQ(Text(p, CParamDlg::kX), "999");
    EXPECT_EQ(Text(p, CParamDlg::kWidth), "1");
    // X goes back to 0 first, or the width of 100 set below would be cut to 1 again.
    p.GetDlgItem(CParamDlg::kX)->SetWindowText("0");
    p.GetDlgItem(CParamDlg::kHeight)->SetWindowText("600");
    EXPECT_EQ(Text(p, CParamDlg::kHeight), "500");
    p.GetDlgItem(CParamDlg::kWidth)->SetWindowText("100");
    EXPECT_EQ(p.Frame().GetSelection(), CRect(0, 0, 100, 500));
    // Clearing Subset gives the whole image back.
    p.CheckDlgButton(CParamDlg::kSubset, 0);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
    // The edits made before no longer count: the choice is 0 and 1000 x 500, and the frame shows
    // no selection.
    const SubsetChoice c = p.Choice();
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.width, 1000);
    EXPECT_EQ(c.height, 500);
    EXPECT_TRUE(p.Frame().GetSelection().IsRectEmpty());
}

TEST(PropertyRules, DragStaysInsideTheImageAndTruncatesTowardZero) {
    // 100 x 100 dragged far right in a 1000-wide image stops at the right edge.
    EXPECT_EQ(DragSelection({800, 10, 900, 110}, 500, 0, 0.5, 1000, 500),
              (Selection{900, 10, 1000, 110}));
    // -3 at scale 0.5 is -6 image pixels, so 10 becomes 4 and the size stays 100.
    EXPECT_EQ(DragSelection({10, 10, 110, 110}, -3, 0, 0.5, 1000, 500),
              (Selection{4, 10, 104, 110}));
    // -7 at scale 2 is -3.5, cut to -3, so the top goes from 10 to 7; rounding down would give 6.
    EXPECT_EQ(DragSelection({10, 10, 110, 110}, 0, -7, 2.0, 1000, 500),
              (Selection{10, 7, 110, 107}));
    // A drag past the top left corner stops at 0 on both axes without shrinking the selection.
    EXPECT_EQ(DragSelection({10, 10, 110, 110}, -1000, -1000, 1.0, 1000, 500),
              (Selection{0, 0, 100, 100}));
}

TEST_F(PropertyDialog, CopyJoinsTheSelectedRows) {
    CPropList& info = Open().Information();
    ASSERT_EQ(info.List().GetItemCount(), 7);
    EXPECT_EQ(info.List().Row(0)->colour, kRowHeadingColour);
    EXPECT_EQ(info.List().Row(1)->colour, kRowValueColour);
    // Rows 2 and 5 are "name2" and "name5", as the heading takes row 0.
    info.List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    info.List().SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    info.SendMessage(WM_COMMAND, MAKEWPARAM(CPropList::kCopy, 0), 0);
    // A tab separates name and value, and a line break stands between rows but not after the last.
    EXPECT_EQ(plat::ui::ClipboardText(), "name2\tvalue2\r\nname5\tvalue5");
}

TEST_F(PropertyDialog, NoSizeProviderMeansNoDialog) {
    g_offer = false;
    // Values unlike any default, so a write to the choice would show.
    SubsetChoice c{1, 2, 3, 4};
    EXPECT_EQ(RunImportProperties(Format, 0, "/data/x", nullptr, c), 0);
    EXPECT_EQ(c.x, 1);
}

class PropertyLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override {
        setenv("DARUR_LANG", "1033", 1);
        // The dialog is a local of the test and has already deleted its pages, so only dangling
        // pointers are left to drop.
        g_pages.clear();
    }
};

TEST_P(PropertyLayout, TextsFit) {
    // The language has to be set before the dialog is built, so that its texts are made in it.
    setenv("DARUR_LANG", GetParam(), 1);
    g_offer = true;
    CPropertyDlg d(Format, 0, "/data/product.N1", nullptr);
    ASSERT_TRUE(d.AskFormat());
    ASSERT_TRUE(d.Create(static_cast<CWnd*>(nullptr)));
    d.ShowWindow(SW_SHOW);
    d.Parameters().CheckDlgButton(CParamDlg::kSubset, 1);
    d.Parameters().SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
    // 300 + 400 stays within the 1000 columns, so both values are kept as typed.
    d.Parameters().GetDlgItem(CParamDlg::kX)->SetWindowText("300");
    d.Parameters().GetDlgItem(CParamDlg::kWidth)->SetWindowText("400");
    const std::string lang = GetParam();
    std::string faults = dialog_layout::CheckAndShoot(d, "property_" + lang);
    faults += dialog_layout::CheckAndShoot(d.Parameters(), "property_params_" + lang);
    d.SelectTab(1);
    faults += dialog_layout::CheckAndShoot(d, "property_info_" + lang);
    EXPECT_EQ(faults, "");
    d.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Languages, PropertyLayout, ::testing::Values("1033", "1049"));

}  // namespace
