// The coordinate entry control on a placeholder of a dialog, offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "ListFrame.h"
#include "MaskEdit.h"
#include "PrjCoordCtrl.h"
#include "catalogue_fixture.h"
#include "plat/ui/app.h"
#include "plat/ui/dialog.h"
#include "ScopedEnv.h"

namespace {

const DlgTemplate kHost{"Host", 200, 120, {{900, DlgCtl::Frame, "", 5, 5, 190, 100}}};

class PrjCoordCtrlTest : public CatalogueFolder {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        CatalogueFolder::SetUp();
        CopyProductFiles();
        ASSERT_TRUE(host.Create());
        host.ShowWindow(SW_SHOW);
        ASSERT_TRUE(ctrl.SubclassDlgItem(900, &host));
        ASSERT_EQ(ctrl.Create(), 1);
    }
    void TearDown() override {
        host.DestroyWindow();
        plat::ui::ProcessEvents();
        CatalogueFolder::TearDown();
    }
    CString field(int f) {
        CString t;
        ctrl.GetDlgItemText(CPrjCoordCtrl::IDC_FIELD1 + f, t);
        return t;
    }
    CMaskEdit* edit(int f) {
        return dynamic_cast<CMaskEdit*>(ctrl.GetDlgItem(CPrjCoordCtrl::IDC_FIELD1 + f));
    }
    CDialog host{&kHost};
    CPrjCoordCtrl ctrl;
};

TEST_F(PrjCoordCtrlTest, FieldsFollowTheProjection) {
    EXPECT_EQ(ctrl.SetProjection(nullptr), 0);
    EXPECT_EQ(ctrl.GetProjection(), 0);
    CGeoReferenceData utm;
    utm.CreateGeoInfo(2, 3);
    ASSERT_EQ(ctrl.SetProjection(&utm), 1);
    EXPECT_TRUE(ctrl.GetDlgItem(3)->IsWindowVisible());
    EXPECT_FALSE(ctrl.GetDlgItem(CPrjCoordCtrl::IDC_DECIMAL)->IsWindowVisible());
    CString name;
    ctrl.GetDlgItemText(CPrjCoordCtrl::IDC_NAME, name);
    EXPECT_STREQ(name, "UTM");
    CGeoReferenceData gk;
    gk.CreateGeoInfo(3, 3);
    ctrl.SetProjection(&gk);
    EXPECT_FALSE(ctrl.GetDlgItem(3)->IsWindowVisible());
    CGeoReferenceData geo;
    geo.CreateGeoInfo(1, 3);
    ctrl.SetProjection(&geo);
    EXPECT_TRUE(ctrl.GetDlgItem(CPrjCoordCtrl::IDC_DECIMAL)->IsWindowVisible());
    EXPECT_EQ(ctrl.GetProjection(), 1);
}

// The caption before the projection's name names it, in the language of the moment.
TEST_F(PrjCoordCtrlTest, TheProjectionCaptionIsWorded) {
    const struct {
        const char* language;
        const char* caption;
    } cases[] = {{"1033", "Projection: "}, {"1049", "\u041F\u0440\u043E\u0435\u043A\u0446\u0438\u044F: "}};
    for (const auto& c : cases) {
        ScopedEnv language("DARUR_LANG", c.language);
        CGeoReferenceData geo;
        geo.CreateGeoInfo(1, 3);
        ASSERT_EQ(ctrl.SetProjection(&geo), 1);
        QStringList captions;
        for (const QLabel* l : ctrl.GetWidget()->findChildren<QLabel*>()) captions << l->text();
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c.caption)))
            << c.language << ": " << captions.join(" | ").toStdString();
    }
}

TEST_F(PrjCoordCtrlTest, CoordinatesInAndOutAndTheDecimalSwitch) {
    CGeoReferenceData geo;
    geo.CreateGeoInfo(1, 3);
    ctrl.SetProjection(&geo);
    CGeoCoord c;
    c.SetProjection(1);
    *c.GetCoord() = CoordStruct{-33.9, 18.4, 12, 0};
    ctrl.SetCoord(&c);
    EXPECT_STREQ(field(1), "033\xC2\xB0 54' 00.00'' S");
    ctrl.SetDlgItemText(CPrjCoordCtrl::IDC_FIELD1 + 2, "99");
    CGeoCoord out;
    out.SetProjection(1);
    ctrl.GetCoord(&out);
    EXPECT_NEAR(out.GetCoord()->first, -33.9, 1e-6);
    EXPECT_EQ(out.GetCoord()->third, 99);
    // The decimal form shows the coordinate last given, replacing what was typed.
    CButton* box = dynamic_cast<CButton*>(ctrl.GetDlgItem(CPrjCoordCtrl::IDC_DECIMAL));
    ASSERT_NE(box, nullptr);
    box->Click();
    plat::ui::ProcessEvents();
    EXPECT_STREQ(field(1), "033.9000000 S");
    EXPECT_STREQ(field(2), "12.00");
    ctrl.GetCoord(&out);
    EXPECT_DOUBLE_EQ(out.GetCoord()->first, -33.9);
    EXPECT_EQ(ctrl.IsFocused(), 0);
    ctrl.ModifyStyleEx(0, 6);
    ctrl.ModifyStyleEx(2, 0);
    EXPECT_EQ(ctrl.StyleWord(), 4);
}

TEST_F(PrjCoordCtrlTest, FieldMasksFollowTheSystemAndTheDecimalForm) {
    CGeoReferenceData geo;
    geo.CreateGeoInfo(1, 3);
    ctrl.SetProjection(&geo);
    for (int f = 0; f < 3; ++f) ASSERT_NE(edit(f), nullptr);
    EXPECT_STREQ(edit(0)->GetMask(), "900__90__90_00___$");
    EXPECT_STREQ(edit(0)->GetValidChars(), "WEwe");
    EXPECT_STREQ(edit(1)->GetValidChars(), "NSns");
    EXPECT_STREQ(edit(2)->GetMask(), "%%%%%%%%%%%%%%");
    CGeoCoord c;
    c.SetProjection(1);
    *c.GetCoord() = CoordStruct{10.5, 20.25, 0, 0};
    ctrl.SetCoord(&c);
    // A letter on a digit position is refused; a digit overwrites.
    edit(1)->SetSel(1, 1);
    for (char ch : {'x', '3'})
        edit(1)->SendMessage(WM_CHAR, static_cast<unsigned char>(ch), MAKELPARAM(1, 1));
    EXPECT_STREQ(field(1), "030\xC2\xB0 30' 00.00'' N");
    dynamic_cast<CButton*>(ctrl.GetDlgItem(CPrjCoordCtrl::IDC_DECIMAL))->Click();
    plat::ui::ProcessEvents();
    EXPECT_STREQ(edit(0)->GetMask(), "900_9000000_$");
    EXPECT_STREQ(edit(0)->GetLiteral(), "___._________");
    EXPECT_STREQ(field(1), "010.5000000 N");  // the kept coordinate, typing replaced
    // A plane system: every field numeric.
    CGeoReferenceData utm;
    utm.CreateGeoInfo(2, 3);
    ctrl.SetProjection(&utm);
    for (int f = 0; f < 3; ++f) EXPECT_STREQ(edit(f)->GetMask(), "%%%%%%%%%%%%%%") << f;
    EXPECT_TRUE(edit(0)->GetValidChars().IsEmpty());
}

TEST_F(PrjCoordCtrlTest, GridColumnsTakeTheDegreeFormAlways) {
    CListFrame grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 100), &host, 901));
    ASSERT_EQ(grid.InitList(&host, 3, 0, 0), 1);
    grid.AddRow();
    CGeoReferenceData geo;
    geo.CreateGeoInfo(1, 3);
    geo.SetCoordFieldMaskNum(1, &grid, 1);
    geo.SetCoordFieldMaskNum(1, &grid, 3);  // no mask for field 3: the column keeps its own
    geo.SetCoordFieldMaskNum(0, nullptr, 0);
    geo.SetCoordFieldMask(nullptr, 0, false);
    const int y = grid.HeaderHeight() + 2;
    grid.OnLButtonDown(0, CPoint(grid.ColumnWidth(0) + 10, y));
    grid.OnLButtonDblClk(0, CPoint(grid.ColumnWidth(0) + 10, y));
    int col = -1, row = -1;
    ASSERT_TRUE(grid.GetEditItem(&col, &row));
    ASSERT_EQ(col, 1);
    EXPECT_TRUE(grid.Editor().IsMaskActive());
    EXPECT_STREQ(grid.Editor().GetMask(), "900__90__90_00___$");
    EXPECT_STREQ(grid.Editor().GetValidChars(), "NSns");
    EXPECT_STREQ(grid.Editor().GetLiteral(), "___\xC2\xB0 __' __.__'' _");
    grid.DestroyWindow();
}

}  // namespace
