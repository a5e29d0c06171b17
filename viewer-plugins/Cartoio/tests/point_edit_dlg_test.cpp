// "Object description", offscreen: controls by id, buttons clicked through their commands.
#include <gtest/gtest.h>

#include "DialogLayout.h"
#include "ScopedEnv.h"
#include "PointEditDlg.h"
#include "plat/ui/app.h"

namespace {

class PointEditDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override { plat::ui::ProcessEvents(); }
    static CString Text(CDialog& d, int id) {
        CString t;
        d.GetDlgItemText(id, t);
        return t;
    }
    static void Click(CDialog& d, int id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(PointEditDlgTest, ShowsThePointInDegreesMinutesSeconds) {
    CString name = "Alpha";
    double lon = -37.25, lat = 55.5;
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    EXPECT_STREQ("Alpha", Text(d, CPointEditDlg::IDC_NAME));
    EXPECT_STREQ("055\xC2\xB0 30' 00.00'' N", Text(d, CPointEditDlg::IDC_LATITUDE));
    EXPECT_STREQ("037\xC2\xB0 15' 00.00'' W", Text(d, CPointEditDlg::IDC_LONGITUDE));
    EXPECT_STREQ("Save", Text(d, IDOK));
    EXPECT_STREQ("Close", Text(d, IDCANCEL));
    EXPECT_EQ("", dialog_layout::CheckAndShoot(d, "point_edit"));
    d.DestroyWindow();
}

TEST_F(PointEditDlgTest, LaidOutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        CString name = "Alpha";
        double lon = -37.25, lat = 55.5;
        CPointEditDlg d(nullptr, &name, &lon, &lat);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ("", dialog_layout::CheckAndShoot(d, std::string("point_edit_") + lang)) << lang;
        d.DestroyWindow();
    }
}

TEST_F(PointEditDlgTest, SaveKeepsUneditedCoordinatesAndParsesEditedOnes) {
    CString name = "Alpha";
    double lon = 37.123456789, lat = 55.987654321;  // finer than the text shows
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    d.SetDlgItemText(CPointEditDlg::IDC_NAME, "Beta");
    Click(d, IDOK);
    EXPECT_STREQ("Beta", name);
    EXPECT_DOUBLE_EQ(37.123456789, lon);
    EXPECT_DOUBLE_EQ(55.987654321, lat);
    d.DestroyWindow();

    CPointEditDlg e(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(e.Create());
    e.SetDlgItemText(CPointEditDlg::IDC_LATITUDE, "010\xC2\xB0 30' 36.00'' s");
    Click(e, IDOK);
    EXPECT_DOUBLE_EQ(-10.51, lat);
    EXPECT_DOUBLE_EQ(37.123456789, lon);
    e.DestroyWindow();
}

TEST_F(PointEditDlgTest, CloseWritesNothing) {
    CString name = "Alpha";
    double lon = 1, lat = 2;
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    d.SetDlgItemText(CPointEditDlg::IDC_NAME, "Changed");
    d.SetDlgItemText(CPointEditDlg::IDC_LONGITUDE, "100\xC2\xB0 00' 00.00'' E");
    Click(d, IDCANCEL);
    EXPECT_STREQ("Alpha", name);
    EXPECT_EQ(1, lon);
    EXPECT_EQ(2, lat);
    d.DestroyWindow();
}

}  // namespace
