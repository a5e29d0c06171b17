// The affine transform dialog on a real image window with a small byte image.
#include <gtest/gtest.h>

#include "GeometricTransformDlg.h"
#include "ViewRectAffine.h"
#include "WindowFixture.h"

using namespace wintest;

TEST(ViewRectAffine, QuarterTurnSwapsTheSizesAndInitialStateSwitchesItOff) {
    // An image of unequal sides makes the swap visible. The image and the rig are declared before
    // the dialog, so they outlive it.
    ByteImage img(40, 20, [](int x, int) { return x; });
    WindowRig rig(120, 120);
    rig.Load(img.MakeView());
    ViewRectAffine target(rig.window);
    CGeometricTransformDlg dlg(target, &rig.parent);
    ASSERT_TRUE(dlg.Create(&rig.parent));
    dlg.Show(true);
    CString text;
    dlg.GetDlgItemText(CGeometricTransformDlg::IDC_SIZE_BEFORE, text);
    EXPECT_STREQ(text.GetString(), "40 x 20");

    // The click applies the transform to the window at once, without a separate confirmation.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CGeometricTransformDlg::IDC_ANGLE_90, BN_CLICKED), 0);
    EXPECT_EQ(rig.window.IsAffineActive(), 1);
    // A quarter turn exchanges the sides, 40 x 20 to 20 x 40, in the window itself and not just in
    // the dialog's text.
    EXPECT_EQ(rig.window.AffineImageWidth(), 20);
    EXPECT_EQ(rig.window.AffineImageHeight(), 40);
    dlg.GetDlgItemText(CGeometricTransformDlg::IDC_SIZE_AFTER, text);
    EXPECT_STREQ(text.GetString(), "20 x 40");

    // Shown again, the dialog starts from the transform in force.
    dlg.Show(false);
    // Hiding and showing makes the dialog read the window's angle again, and the quarter turn must
    // come back as its own button.
    dlg.Show(true);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CGeometricTransformDlg::IDC_ANGLE_90), BST_CHECKED);

    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CGeometricTransformDlg::IDC_INITIAL_STATE, BN_CLICKED), 0);
    EXPECT_EQ(rig.window.IsAffineActive(), 0);
    dlg.GetDlgItemText(CGeometricTransformDlg::IDC_SIZE_AFTER, text);
    // Once the transform is off, the size after it equals the size before it.
    EXPECT_STREQ(text.GetString(), "40 x 20");
    dlg.DestroyWindow();
}
