// The projection and geoid dialog, offscreen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrAndGeoidDlg.h"
#include "plat/ui/filedialog.h"
#include "catalogue_fixture.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

class PrGeoidDlgTest : public CatalogueFolder {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        CatalogueFolder::SetUp();
        CopyProductFiles();
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        data.SetDefault();
    }
    void TearDown() override {
        plat::ui::SetMessageBoxHook({});
        plat::ui::ProcessEvents();
        CatalogueFolder::TearDown();
    }
    CGeoReferenceData data;
    std::vector<std::string> boxes;
};

TEST_F(PrGeoidDlgTest, CustomHeightIsShownAndTakenOnOk) {
    double height = 12.3456;
    CString file;
    CPrAndGeoidDlg d(nullptr, &data, &height, &file);
    ASSERT_TRUE(d.Create());
    CString t;
    d.GetDlgItemText(CPrAndGeoidDlg::IDC_GEOID_HEIGHT, t);
    EXPECT_STREQ(t, " 12.35");
    EXPECT_EQ(d.IsDlgButtonChecked(CPrAndGeoidDlg::IDC_CUSTOM), BST_CHECKED);
    EXPECT_FALSE(d.GetDlgItem(CPrAndGeoidDlg::IDC_GEOID_FILE)->IsWindowVisible());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPrAndGeoidDlg::IDC_CUSTOM, BN_CLICKED), 0);
    d.GetDlgItemText(CPrAndGeoidDlg::IDC_GEOID_HEIGHT, t);
    EXPECT_STREQ(t, "0.0");
    d.SetDlgItemText(CPrAndGeoidDlg::IDC_GEOID_HEIGHT, "21.5");
    d.OnOK();
    ASSERT_TRUE(d.Accepted());
    EXPECT_EQ(height, 21.5);
    EXPECT_TRUE(file.IsEmpty());
    d.DestroyWindow();
}

TEST_F(PrGeoidDlgTest, RefusedOrCancelledRunsLeaveTheCallersValues) {
    double height = 5;
    CString file = "/data/geoid.rdp";
    CPrAndGeoidDlg d(nullptr, &data, &height, &file);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.IsDlgButtonChecked(CPrAndGeoidDlg::IDC_FROM_FILE), BST_CHECKED);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPrAndGeoidDlg::IDC_CUSTOM, BN_CLICKED), 0);
    d.SetDlgItemText(CPrAndGeoidDlg::IDC_GEOID_HEIGHT, "7.5");
    dynamic_cast<CComboBox*>(d.GetDlgItem(CPrChooseDlg::IDC_DATUM))->SetCurSel(-1);
    d.OnOK();
    EXPECT_FALSE(d.Accepted());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Select datum");
    EXPECT_EQ(height, 5);
    EXPECT_STREQ(file, "/data/geoid.rdp");
    d.DestroyWindow();
}

TEST_F(PrGeoidDlgTest, FromFileKeepsTheHeightAndTakesTheReportedPath) {
    Write("a.grd", "geoid a");
    Write("b.grd", "geoid b");
    const CString a = (dir / "a.grd").string().c_str(), b = (dir / "b.grd").string().c_str();
    double height = 3;
    CString file = a;
    CPrAndGeoidDlg d(nullptr, &data, &height, &file);
    ASSERT_TRUE(d.Create());
    d.ShowWindow(SW_SHOW);
    auto* ctrl = dynamic_cast<CInFileCtrl*>(d.GetDlgItem(CPrAndGeoidDlg::IDC_GEOID_FILE));
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->GetOpenMode(), 1);
    EXPECT_STREQ(ctrl->GetSettingsKey(), "\\Processing");
    EXPECT_STREQ(ctrl->GetPathName(), a);
    EXPECT_TRUE(ctrl->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(CPrAndGeoidDlg::IDC_GEOID_HEIGHT)->IsWindowVisible());

    // The browse button's choice is reported with message 1594.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {b.GetString()};
        return IDOK;
    });
    ASSERT_NE(ctrl->BrowseButton(), nullptr);
    ctrl->BrowseButton()->Click();
    plat::ui::ProcessEvents();
    CFileDialog::SetTestHook({});
    EXPECT_STREQ(ctrl->GetPathName(), b);
    EXPECT_STREQ(file, a);  // not before OK
    d.OnOK();
    ASSERT_TRUE(d.Accepted());
    EXPECT_STREQ(file, b);
    EXPECT_EQ(height, 3);
    d.DestroyWindow();
}

TEST_F(PrGeoidDlgTest, TheOptionsSwitchBetweenHeightAndFileControl) {
    double height = 0;
    CString file;
    CPrAndGeoidDlg d(nullptr, &data, &height, &file);
    ASSERT_TRUE(d.Create());
    d.ShowWindow(SW_SHOW);
    CWnd* ctrl = d.GetDlgItem(CPrAndGeoidDlg::IDC_GEOID_FILE);
    EXPECT_FALSE(ctrl->IsWindowVisible());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPrAndGeoidDlg::IDC_FROM_FILE, BN_CLICKED), 0);
    EXPECT_TRUE(ctrl->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(CPrAndGeoidDlg::IDC_GEOID_CAPTION)->IsWindowVisible());
    EXPECT_EQ(d.IsDlgButtonChecked(CPrAndGeoidDlg::IDC_CUSTOM), BST_UNCHECKED);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPrAndGeoidDlg::IDC_CUSTOM, BN_CLICKED), 0);
    EXPECT_FALSE(ctrl->IsWindowVisible());
    EXPECT_TRUE(d.GetDlgItem(CPrAndGeoidDlg::IDC_GEOID_HEIGHT)->IsWindowVisible());
    d.DestroyWindow();
}

}  // namespace
