// Tooltips of dialog controls: the Qt widget's own tip, switched off and on as a set.
#include <QWidget>

#include <gtest/gtest.h>

#include "plat/ui/app.h"
#include "plat/ui/dialog.h"
#include "plat/ui/tooltip.h"

namespace {

constexpr int kLoad = 1001, kSave = 1002, kPlain = 1003;

const DlgTemplate kTemplate{"Tips",
                            160,
                            40,
                            {
                                {kLoad, DlgCtl::Button, "L", 4, 4, 20, 12},
                                {kSave, DlgCtl::Button, "S", 28, 4, 20, 12},
                                {kPlain, DlgCtl::Button, "Plain", 52, 4, 40, 12},
                            }};

class ToolTips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override { ASSERT_TRUE(dlg.Create()); }
    void TearDown() override {
        dlg.DestroyWindow();
        plat::ui::ProcessEvents();
    }
    std::string qtTip(int id) { return dlg.GetDlgItem(id)->GetWidget()->toolTip().toStdString(); }
    CDialog dlg{&kTemplate};
};

TEST_F(ToolTips, ASetShowsOnTheWidgetsAndSwitchesOffAndOnAsOne) {
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&dlg));
    ASSERT_TRUE(tips.AddTool(dlg.GetDlgItem(kLoad), "Загрузить файл"));
    ASSERT_TRUE(tips.AddTool(dlg.GetDlgItem(kSave), "Save file"));
    ASSERT_TRUE(tips.AddTool(dlg.GetDlgItem(kSave), "Save tie points file"));  // replaces
    EXPECT_EQ(qtTip(kLoad), "Загрузить файл");
    EXPECT_EQ(qtTip(kSave), "Save tie points file");
    EXPECT_EQ(plat::ui::ToolTipOf(dlg.GetDlgItem(kLoad)), "Загрузить файл");
    EXPECT_EQ(qtTip(kPlain), "");

    tips.Activate(FALSE);
    EXPECT_EQ(qtTip(kLoad), "");
    EXPECT_EQ(qtTip(kSave), "");
    // Added while off: kept for later, not shown.
    ASSERT_TRUE(tips.AddTool(dlg.GetDlgItem(kPlain), "Plain tip"));
    EXPECT_EQ(qtTip(kPlain), "");
    tips.Activate(TRUE);
    EXPECT_EQ(qtTip(kLoad), "Загрузить файл");
    EXPECT_EQ(qtTip(kSave), "Save tie points file");
    EXPECT_EQ(qtTip(kPlain), "Plain tip");
}

TEST_F(ToolTips, ControlsWithoutWindowsAreRefusedAndDestroyedOnesPassedOver) {
    CToolTipCtrl tips;
    tips.Create(&dlg);
    CWnd unmade;
    EXPECT_FALSE(tips.AddTool(nullptr, "x"));
    EXPECT_FALSE(tips.AddTool(&unmade, "x"));
    EXPECT_FALSE(plat::ui::SetToolTip(&unmade, "x"));
    EXPECT_EQ(plat::ui::ToolTipOf(&unmade), "");
    EXPECT_EQ(plat::ui::ToolTipOf(nullptr), "");

    ASSERT_TRUE(tips.AddTool(dlg.GetDlgItem(kLoad), "Load"));
    ASSERT_TRUE(tips.AddTool(dlg.GetDlgItem(kSave), "Save"));
    dlg.GetDlgItem(kLoad)->DestroyWindow();
    plat::ui::ProcessEvents();
    tips.Activate(FALSE);
    tips.Activate(TRUE);
    EXPECT_EQ(qtTip(kSave), "Save");

    ASSERT_TRUE(plat::ui::SetToolTip(dlg.GetDlgItem(kPlain), "One"));
    EXPECT_EQ(qtTip(kPlain), "One");
    ASSERT_TRUE(plat::ui::SetToolTip(dlg.GetDlgItem(kPlain), nullptr));
    EXPECT_EQ(qtTip(kPlain), "");
}

}  // namespace
