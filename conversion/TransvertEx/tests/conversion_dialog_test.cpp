// The tabbed conversion dialog driven offscreen through Launch: its tabs by the caller's data,
// the tab icon rule, the subset handed to the ticked outputs, Cancel; and its layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "DialogLayout.h"
#include "TransvertExDlg.h"
#include "TransvertExPages.h"
#include "plat/ui/app.h"

namespace {

struct Output final : ITransvertExOutput {
    Output(std::string n, bool t) : name(std::move(n)), ticked(t) {}
    std::string Name() const override { return name; }
    bool InitiallyTicked() const override { return ticked; }
    void Convert(const CRect& subset, CMeterInfoBase*) override {
        ++converted;
        last = subset;
    }
    std::string name;
    bool ticked;
    int converted = 0;
    CRect last{0, 0, 0, 0};
};

std::function<INT_PTR(CTransvertExDlg&)> g_steps;
INT_PTR RunSteps(CTransvertExDlg& d) {
    return g_steps(d);
}

class ConversionDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        data.name = "product.xml";
        data.width = 1000;
        data.height = 500;
        a = std::make_shared<Output>("HH", true);
        b = std::make_shared<Output>("HV", false);
        data.outputs = {a, b};
        CTransvertExDlg::SetTestHook(RunSteps);
    }
    void TearDown() override { CTransvertExDlg::SetTestHook(nullptr); }
    CTransvertExDlg::Data data;
    std::shared_ptr<Output> a, b;
};

TEST(ConversionTabs, IconRule) {
    EXPECT_EQ(CTransvertExDlg::TabIcon(0, 2, false), 0);
    EXPECT_EQ(CTransvertExDlg::TabIcon(1, 2, false), 4);
    EXPECT_EQ(CTransvertExDlg::TabIcon(1, 2, true), 9);
    const int four[4] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CTransvertExDlg::TabIcon(i, 4, false), four[i]);
    EXPECT_EQ(CTransvertExDlg::TabIcon(4, 6, false), 3);
}

TEST_F(ConversionDialog, TabsFollowTheData) {
    int tabs = 0;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        tabs = d.Tabs().GetItemCount();
        EXPECT_STREQ(d.Tabs().GetItemText(0), "Main");
        EXPECT_STREQ(d.Tabs().GetItemText(tabs - 1), "Output");
        return IDCANCEL;
    };
    EXPECT_EQ(CTransvertExDlg::Launch(data, nullptr), IDCANCEL);
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(a->converted + b->converted, 0);  // nothing after Cancel
    BXMLElement root;
    ASSERT_EQ(iParseXML(BFStringA("<a><b>1</b></a>"), root), 0);
    data.table = {{"Mission", "TSX-1"}};
    data.xml = &root;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        tabs = d.Tabs().GetItemCount();
        EXPECT_STREQ(d.Tabs().GetItemText(1), "Format table");
        EXPECT_STREQ(d.Tabs().GetItemText(2), "Format XML");
        return IDCANCEL;
    };
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_EQ(tabs, 4);
}

TEST_F(ConversionDialog, TickedOutputsGetTheSubset) {
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        CPageMainDlg& m = d.Main();
        m.CheckDlgButton(CParamDlg::kSubset, 1);
        m.SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
        m.GetDlgItem(CParamDlg::kX)->SetWindowText("1200");  // clamps to 999, width 1
        m.GetDlgItem(CParamDlg::kY)->SetWindowText("100");
        return IDOK;
    };
    EXPECT_EQ(CTransvertExDlg::Launch(data, nullptr), IDOK);
    EXPECT_EQ(a->converted, 1);
    EXPECT_EQ(a->last, CRect(999, 100, 1000, 500));
    EXPECT_EQ(b->converted, 0);  // left unticked
}

TEST_F(ConversionDialog, NoSubsetAllowedPassesTheWholeImage) {
    data.subsetAllowed = false;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        EXPECT_FALSE(d.Main().GetDlgItem(CParamDlg::kSubset)->IsWindowEnabled());
        d.Outputs().List().SetCheck(1, TRUE);
        return IDOK;
    };
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_EQ(a->last, CRect(0, 0, 1000, 500));
    EXPECT_EQ(b->converted, 1);
}

class ConversionLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override {
        setenv("DARUR_LANG", "1033", 1);
        CTransvertExDlg::SetTestHook(nullptr);
    }
};

TEST_P(ConversionLayout, TextsFit) {
    setenv("DARUR_LANG", GetParam(), 1);
    CTransvertExDlg::Data data;
    data.name = "TSX1_SAR__SSC.xml";
    data.width = 800;
    data.height = 600;
    data.table = {{"Mission", "TSX-1"}};
    data.outputs = {std::make_shared<Output>("HH", true)};
    static std::string faults, lang;
    faults.clear();
    lang = GetParam();
    g_steps = [](CTransvertExDlg& d) -> INT_PTR {
        d.ShowWindow(SW_SHOW);
        faults += dialog_layout::CheckAndShoot(d, "conversion_" + lang);
        d.SelectTab(2);
        faults += dialog_layout::CheckAndShoot(d, "conversion_output_" + lang);
        return IDCANCEL;
    };
    CTransvertExDlg::SetTestHook(RunSteps);
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ConversionLayout, ::testing::Values("1033", "1049"));

}  // namespace
