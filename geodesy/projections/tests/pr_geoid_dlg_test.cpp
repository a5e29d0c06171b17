// The projection and geoid dialog, offscreen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrAndGeoidDlg.h"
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
    double height = 3;
    CString file = "/data/a.rdp";
    CPrAndGeoidDlg d(nullptr, &data, &height, &file);
    ASSERT_TRUE(d.Create());
    CEdit source;
    source.Create(WS_CHILD, RECT{0, 0, 10, 10}, &d, 950);
    source.SetWindowText("/data/b.rdp");
    d.SendMessage(CPrAndGeoidDlg::WM_FILE_CHOSEN, 950, reinterpret_cast<LPARAM>(&source));
    EXPECT_STREQ(file, "/data/a.rdp");  // not before OK
    d.OnOK();
    ASSERT_TRUE(d.Accepted());
    EXPECT_STREQ(file, "/data/b.rdp");
    EXPECT_EQ(height, 3);
    d.DestroyWindow();
}

}  // namespace
