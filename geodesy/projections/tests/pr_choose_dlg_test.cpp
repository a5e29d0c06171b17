// The projection choice dialog, offscreen: controls found by id, message boxes answered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KZRegKey.h"
#include "MaskEdit.h"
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
    static CComboBox* combo(CDialog& d, int id) {
        return dynamic_cast<CComboBox*>(d.GetDlgItem(id));
    }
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
    static CMaskEdit* masked(CDialog& d, int r) {
        return dynamic_cast<CMaskEdit*>(d.GetDlgItem(CPrChooseDlg::IDC_ROW1 + r));
    }
    // Characters as the keyboard delivers them, from caret position at.
    static void type(CDialog& d, int r, int at, const char* text) {
        CEdit* e = dynamic_cast<CEdit*>(d.GetDlgItem(CPrChooseDlg::IDC_ROW1 + r));
        ASSERT_NE(e, nullptr);
        e->SetSel(at, at);
        for (const char* p = text; *p; ++p)
            e->SendMessage(WM_CHAR, static_cast<unsigned char>(*p), MAKELPARAM(1, 1));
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
    combo(d, CPrChooseDlg::IDC_PROJECTION)
        ->GetLBText(combo(d, CPrChooseDlg::IDC_PROJECTION)->GetCurSel(), t);
    EXPECT_STREQ(t, "Gauss-Kruger");
    combo(d, CPrChooseDlg::IDC_DATUM)->GetLBText(combo(d, CPrChooseDlg::IDC_DATUM)->GetCurSel(), t);
    EXPECT_STREQ(t, "Pulkovo 1942");
    combo(d, CPrChooseDlg::IDC_ELLIPSOID)
        ->GetLBText(combo(d, CPrChooseDlg::IDC_ELLIPSOID)->GetCurSel(), t);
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
    Write("datum.ini",
          "[Format 0]\nDatumIndex=3\nEllipsoidIndex=5\nDatumName=WGS 84\n"
          "[Format 1]\nDatumIndex=7\nEllipsoidIndex=5\nDatumName=WGS 84\n");
    CGeoReferenceData g;
    g.SetDefault();
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    select(d, CPrChooseDlg::IDC_DATUM, "WGS 84");
    EXPECT_EQ(d.DatumIndex(), 7);
    d.DestroyWindow();
}

TEST_F(PrChooseDlgTest, RowMasksFollowTheProjection) {
    CGeoReferenceData g;
    g.SetDefault();
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    for (int r = 0; r < 3; ++r) ASSERT_NE(masked(d, r), nullptr) << r;
    EXPECT_EQ(masked(d, 3), nullptr);  // rows 4 and 5 are plain edits
    struct Case {
        const char* projection;
        const char* masks[3];
        const char* valid[3];
    } cases[] = {
        {"UTM", {"%%%%%%%%%%%%%%", "$", nullptr}, {"", "NSns", nullptr}},
        {"Gauss-Kruger",
         {"900__90__90_00___$", "900__90__90_00___$", "%%%%%%%%%%%%%%"},
         {"WEwe", "NSns", ""}},
        {"Transverse Mercator",
         {"%%%%%%%%%%%%%%", "900__90__90_00___$", "900__90__90_00___$"},
         {"", "WEwe", "NSns"}},
        {"Polar Stereographic",
         {"900__90__90_00___$", "900__90__90_00___$", "%%%%%%%%%%%%%%"},
         {"WEwe", "NSns", ""}},
    };
    for (const auto& c : cases) {
        select(d, CPrChooseDlg::IDC_PROJECTION, c.projection);
        for (int r = 0; r < 3; ++r) {
            if (!c.masks[r]) continue;
            EXPECT_TRUE(masked(d, r)->IsMaskActive()) << c.projection << r;
            EXPECT_STREQ(masked(d, r)->GetMask(), c.masks[r]) << c.projection << r;
            EXPECT_STREQ(masked(d, r)->GetValidChars(), c.valid[r]) << c.projection << r;
        }
    }
    EXPECT_STREQ(masked(d, 0)->GetLiteral(), "___\xC2\xB0 __' __.__'' _");
}

TEST_F(PrChooseDlgTest, TypedRowsPassTheirMasksAndAreSaved) {
    CGeoReferenceData g;
    g.SetDefault();
    CPrChooseDlg d(nullptr, &g);
    ASSERT_TRUE(d.Create());
    select(d, CPrChooseDlg::IDC_PROJECTION, "UTM");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW2, "");
    type(d, 1, 0, "xs");  // only a hemisphere letter goes in
    EXPECT_STREQ(row(d, 1), "s");
    d.SetDlgItemText(CPrChooseDlg::IDC_ROW1, "");
    type(d, 0, 0, "3a3");
    EXPECT_STREQ(row(d, 0), "33");
    d.OnOK();
    ASSERT_TRUE(d.Accepted());
    EXPECT_EQ(static_cast<PrjParamUTM*>(g.GetParam())->hemisphere, -1);
    EXPECT_EQ(static_cast<PrjParamUTM*>(g.GetParam())->zone, 33);

    // Mercator: the degree form is overwritten in place; letters are refused on digits.
    CPrChooseDlg m(nullptr, &g);
    ASSERT_TRUE(m.Create());
    select(m, CPrChooseDlg::IDC_PROJECTION, "Mercator");
    type(m, 0, 0, "0x3");
    type(m, 0, 17, "W");
    EXPECT_STREQ(row(m, 0), "030\xC2\xB0 00' 00.00'' W");
    type(m, 1, 1, "45");
    type(m, 1, 17, "E");  // not a latitude letter
    EXPECT_STREQ(row(m, 1), "045\xC2\xB0 00' 00.00'' N");
    m.OnOK();
    ASSERT_TRUE(m.Accepted());
    const auto* p = static_cast<PrjParamMercator*>(g.GetParam());
    EXPECT_DOUBLE_EQ(p->longitude, -30);
    EXPECT_DOUBLE_EQ(p->trueScaleLatitude, 45);
    d.DestroyWindow();
    m.DestroyWindow();
}

}  // namespace
