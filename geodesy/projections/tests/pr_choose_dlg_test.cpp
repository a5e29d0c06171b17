// The projection choice dialog, offscreen: controls found by id, message boxes answered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KZRegKey.h"
#include "PrChooseDlg.h"
#include "catalogue_fixture.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

class PrChooseDlgTest : public CatalogueFolder {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        CatalogueFolder::SetUp();
        CopyProductFiles();
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
    }
    void TearDown() override {
        plat::ui::SetMessageBoxHook({});
        plat::ui::ProcessEvents();
        CatalogueFolder::TearDown();
    }
    static CComboBox* combo(CDialog& d, int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }
    static void select(CDialog& d, int id, const char* text) {
        CComboBox* c = combo(d, id);
        ASSERT_NE(c, nullptr);
        c->SetCurSel(c->FindStringExact(-1, text));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    static CString row(CDialog& d, int r) {
        CString t;
        d.GetDlgItemText(CPrChooseDlg::IDC_ROW1 + r, t);
        return t;
    }
    static CString label(CDialog& d, int r) {
        CString t;
        d.GetDlgItemText(CPrChooseDlg::IDC_LABEL1 + r, t);
        return t;
    }
    std::vector<std::string> boxes;
};

TEST_F(PrChooseDlgTest, ShowsTheSystemAndSavesTheChoice) {
    CGeoReferenceData g;
    g.CreateGeoInfo(3, 0);
    PrjParamTM gk{1, 39, 0, 7500000, 0};
    g.SetParam(&gk);
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    CString t;
    combo(d, CPrChooseDlg::IDC_PROJECTION)->GetLBText(combo(d, CPrChooseDlg::IDC_PROJECTION)->GetCurSel(), t);
    EXPECT_STREQ(t, "Gauss-Kruger");
    combo(d, CPrChooseDlg::IDC_DATUM)->GetLBText(combo(d, CPrChooseDlg::IDC_DATUM)->GetCurSel(), t);
    EXPECT_STREQ(t, "Pulkovo 1942");
    combo(d, CPrChooseDlg::IDC_ELLIPSOID)->GetLBText(combo(d, CPrChooseDlg::IDC_ELLIPSOID)->GetCurSel(), t);
    EXPECT_STREQ(t, "Krassowsky 1940");
    EXPECT_STREQ(row(d, 0), "039\xC2\xB0 00' 00.00'' E");
    EXPECT_STREQ(row(d, 2), "7500000");
    EXPECT_STREQ(label(d, 0), "Longitude of central meridian");
    d.GetDlgItemText(IDCANCEL, t);
    EXPECT_STREQ(t, "Cancel");
    d.GetDlgItemText(CPrChooseDlg::IDC_GROUP_PROPERTY, t);
    EXPECT_STREQ(t, "Property of projection");

    // Mercator: rows emptied, then the Mercator captions and initial texts.
    select(d, CPrChooseDlg::IDC_PROJECTION, "Mercator");
    EXPECT_STREQ(label(d, 1), "Latitude of true scale");
    EXPECT_STREQ(row(d, 0), "000\xC2\xB0 00' 00.00'' E");
    EXPECT_STREQ(row(d, 1), "000\xC2\xB0 00' 00.00'' N");
    EXPECT_STREQ(row(d, 2), "0");
    EXPECT_FALSE(d.GetDlgItem(CPrChooseDlg::IDC_ROW5)->IsWindowVisible());
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW1, "030\xC2\xB0 30' 00.00'' E");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW3, "500000.7");
    d.OnOK();
    EXPECT_TRUE(d.Accepted());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g.GetProjection(), 5);
    EXPECT_EQ(g.GetDatum(), 0);
    const auto* m = static_cast<PrjParamMercator*>(g.GetParam());
    EXPECT_DOUBLE_EQ(m->longitude, 30.5);
    EXPECT_EQ(m->falseEasting, 500000);
    EXPECT_STREQ(getRegistryStrKey("GeoData", "ProjectionIndex"), "5");
    d.DestroyWindow();
}

TEST_F(PrChooseDlgTest, UtmPresetAndHemisphereLetter) {
    CGeoReferenceData g;
    g.SetDefault();
    ProjectionParamTag preset{};
    std::strcpy(preset.name, "UTM");
    preset.iparam1 = -1;
    preset.iparam2 = 37;
    CPrChooseDlg d(nullptr, &g, CPrChooseDlg::IDD_PRCHOOSE, &preset);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.ProjectionCode(), 2);
    EXPECT_STREQ(row(d, 0), "37");
    EXPECT_STREQ(row(d, 1), "S");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW1, "33");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW2, "s");
    d.OnOK();
    ASSERT_TRUE(d.Accepted());
    EXPECT_EQ(static_cast<PrjParamUTM*>(g.GetParam())->hemisphere, -1);
    EXPECT_EQ(static_cast<PrjParamUTM*>(g.GetParam())->zone, 33);
    d.DestroyWindow();
}

TEST_F(PrChooseDlgTest, RefusalsKeepTheDialogOpenAndTheDataAlone) {
    CGeoReferenceData g;
    g.SetDefault();
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    // An empty UTM row no longer closes the dialog.
    select(d, CPrChooseDlg::IDC_PROJECTION, "UTM");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW1, "");
    d.OnOK();
    EXPECT_FALSE(d.Accepted());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back(), "Input parameters of projection");
    EXPECT_EQ(g.GetProjection(), 1);
    // Transverse Mercator with an empty false northing.
    select(d, CPrChooseDlg::IDC_PROJECTION, "Transverse Mercator");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW5, "");
    d.OnOK();
    EXPECT_FALSE(d.Accepted());
    EXPECT_EQ(boxes.back(), "Input parameters of projection");
    // A longitude that does not read.
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW5, "0");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW2, "east");
    d.OnOK();
    EXPECT_FALSE(d.Accepted());
    // No datum.
    combo(d, CPrChooseDlg::IDC_DATUM)->SetCurSel(-1);
    d.OnOK();
    EXPECT_EQ(boxes.back(), "Select datum");
    EXPECT_EQ(g.GetProjection(), 1);
    d.DestroyWindow();
}

TEST_F(PrChooseDlgTest, EmptyCatalogueGetsThePivotDatum) {
    Write("ellips.ini", "");
    Write("datum.ini", "");
    CGeoReferenceData g;
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    CComboBox* ell = combo(d, CPrChooseDlg::IDC_ELLIPSOID);
    ASSERT_EQ(ell->GetCount(), 1);
    CString t;
    ell->GetLBText(0, t);
    EXPECT_STREQ(t, "WGS 84");
    EXPECT_EQ(d.DatumIndex(), kPivotDatum);
    EXPECT_NE(Read("datum.ini").find("DatumIndex=3"), std::string::npos);
    d.OnOK();
    EXPECT_TRUE(d.Accepted());
    EXPECT_EQ(g.GetDatum(), kPivotDatum);
    d.DestroyWindow();
}

TEST_F(PrChooseDlgTest, DatumNamedTwiceTakesTheLaterIndex) {
    Write("datum.ini", "[Format 0]\nDatumIndex=3\nEllipsoidIndex=5\nDatumName=WGS 84\n"
                       "[Format 1]\nDatumIndex=7\nEllipsoidIndex=5\nDatumName=WGS 84\n");
    CGeoReferenceData g;
    g.SetDefault();
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    select(d, CPrChooseDlg::IDC_DATUM, "WGS 84");
    EXPECT_EQ(d.DatumIndex(), 7);
    d.DestroyWindow();
}

}  // namespace
