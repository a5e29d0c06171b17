/*
 * Exercises the modeless fill dialog by acting on its controls and examining the record it sends
 * to its owner. The fixture creates the dialog on an Owner window; Choose changes the fill type,
 * Apply clicks the apply button, and Owner keeps a copy of the parameters that arrive with
 * WM_FILL_PARAMETERS. Tests then compare that copy, the enabled state of the edits and the number
 * of times the colour picker was shown.
 */
#include "FillShapeDlg.h"

#include "dialog_support.h"
#include "plat/ui/colordialog.h"

using dialogs_test::GuiTest;

namespace {

// The owner: copies the record it gets during the call.
class Owner : public CWnd {
public:
    Owner() { Create("DarurFillOwner", "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_FILL_PARAMETERS) {
            // lParam is only a pointer to the sender's record, so the contents are copied here and
            // the tests can read them after the call has ended.
            got = *reinterpret_cast<const CFillParameters*>(lParam);
            ++count;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CFillParameters got;
    int count = 0;
};

class Fill : public GuiTest {
protected:
    void SetUp() override {
        dlg = std::make_unique<CFillShapeDlg>(&owner);
        ASSERT_TRUE(dlg->Create(&owner));
    }
    void TearDown() override {
        // The tests' hooks capture locals by reference, and those locals are gone once the test
        // body has returned; the hook must not outlive them.
        CColorDialog::SetTestHook({});
        dlg->DestroyWindow();
    }
    void Choose(int index) {
        static_cast<CComboBox*>(dlg->GetDlgItem(IDC_FILL_TYPE))->SetCurSel(index);
        // SetCurSel does not send a selection-change notification, so the handler is called by
        // hand.
        dlg->OnSelchangeTypeFill();
    }
    bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled(); }
    void Apply() {
        dialogs_test::Pump(0), static_cast<CButton*>(dlg->GetDlgItem(IDC_FILL_APPLY))->Click();
    }
    CPoint InPreview() const { return dlg->PreviewRect().CenterPoint(); }
    // Declared before dlg, so the dialog object is destroyed while its owner still exists.
    Owner owner;
    std::unique_ptr<CFillShapeDlg> dlg;
};

TEST(FillParameters, StartsZeroedAndCopiesEverything) {
    CFillParameters p;
    EXPECT_TRUE(p.function.IsEmpty());
    EXPECT_EQ(p.constRed + p.constGreen + p.constBlue + p.upper[0] + p.upper[1] + p.upper[2] + p.lower[0] + p.lower[1] +
                  p.lower[2] + p.outsideRed + p.outsideGreen + p.outsideBlue,
              0);
    p.function = "Mean";
    p.lower[1] = 7;
    p.outsideBlue = 9;
    // Values are set in three different members so that a copy leaving one of them out would be
    // noticed.
    CFillParameters q(p);
    EXPECT_STREQ(q.function, "Mean");
    EXPECT_EQ(q.lower[1], 7);
    EXPECT_EQ(q.outsideBlue, 9);
}

TEST_F(Fill, AFreshDialogSendsConstantWithItsDefaults) {
    Apply();
    ASSERT_EQ(owner.count, 1);
    const CFillParameters& p = owner.got;
    EXPECT_STREQ(p.function, "Constant");
    EXPECT_EQ(p.constRed, 0);
    EXPECT_EQ(p.upper[0], 255);
    EXPECT_EQ(p.upper[1], 255);
    EXPECT_EQ(p.upper[2], 255);
    EXPECT_EQ(p.lower[0], 0);
    EXPECT_EQ(p.outsideRed + p.outsideGreen + p.outsideBlue, 0);
    EXPECT_EQ(static_cast<CComboBox*>(dlg->GetDlgItem(IDC_FILL_TYPE))->GetCount(), 8);
    // The placeholder control stays hidden; clicks on the preview are aimed at PreviewRect
    // instead.
    EXPECT_FALSE(dlg->GetDlgItem(IDC_FILL_PREVIEW)->IsWindowVisible());
}

TEST_F(Fill, TheTypeDecidesWhichEditsAreEnabled) {
    EXPECT_TRUE(Enabled(IDC_FILL_RED));
    EXPECT_FALSE(Enabled(IDC_FILL_RED_MAX));
    // Three kinds of type are covered: constant uses the colour edits, Perimeter Mean the minimum
    // and maximum edits, and Median neither.
    Choose(7);  // Perimeter Mean
    EXPECT_FALSE(Enabled(IDC_FILL_RED));
    EXPECT_TRUE(Enabled(IDC_FILL_RED_MAX));
    EXPECT_TRUE(Enabled(IDC_FILL_BLUE_MIN));
    EXPECT_TRUE(Enabled(IDC_FILL_RMIN_LABEL));
    Choose(4);  // Median
    for (int id :
         {IDC_FILL_RED, IDC_FILL_GREEN, IDC_FILL_BLUE, IDC_FILL_RED_MAX, IDC_FILL_BLUE_MIN})
        EXPECT_FALSE(Enabled(id)) << id;
    Apply();
    EXPECT_STREQ(owner.got.function, "Median");
}

TEST_F(Fill, TypingChangesOnlyItsValue) {
    // Setting the text is enough for the value to reach the record; the neighbouring maxima keep
    // their 255.
    dlg->SetDlgItemText(IDC_FILL_GREEN_MAX, "128");
    Apply();
    EXPECT_EQ(owner.got.upper[1], 128);
    EXPECT_EQ(owner.got.upper[0], 255);
    EXPECT_EQ(owner.got.upper[2], 255);
}

// There are two levels: the main switch enables the group, and a channel's own button then acts on
// that channel's edit alone, so blue stays enabled when green goes off.
TEST_F(Fill, TheOutsideColourNeedsOn) {
    for (int id : {IDC_FILL_OUT_RED_ON, IDC_FILL_OUT_RED, IDC_FILL_OUT_GREEN, IDC_FILL_OUT_BLUE})
        EXPECT_FALSE(Enabled(id)) << id;
    static_cast<CButton*>(dlg->GetDlgItem(IDC_FILL_OUT_ON))->Click();
    EXPECT_TRUE(Enabled(IDC_FILL_OUT_RED_ON));
    EXPECT_TRUE(Enabled(IDC_FILL_OUT_GREEN));
    static_cast<CButton*>(dlg->GetDlgItem(IDC_FILL_OUT_GREEN_ON))->Click();
    EXPECT_FALSE(Enabled(IDC_FILL_OUT_GREEN));
    EXPECT_TRUE(Enabled(IDC_FILL_OUT_BLUE));
}

TEST_F(Fill, APickedColourSetsTheThreeValues) {
    int shown = 0;
    CColorDialog::SetTestHook([&](COLORREF& c, DWORD flags) -> INT_PTR {
        ++shown;
        EXPECT_TRUE(flags & CC_FULLOPEN);
        // The chosen colour goes back through the reference, and IDOK makes the dialog take it.
        c = RGB(10, 20, 30);
        return IDOK;
    });
    dlg->OnLButtonDown(0, CPoint(0, 0));  // outside the preview
    EXPECT_EQ(shown, 0);
    dlg->OnLButtonDown(0, InPreview());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dlg->PreviewColor(), RGB(10, 20, 30));
    // The pick must show in the edits as well as in the preview, and then in the record that is
    // sent.
    EXPECT_STREQ(dlg->GetDlgItem(IDC_FILL_GREEN)->GetWindowText(), "20");
    Apply();
    EXPECT_EQ(owner.got.constRed, 10);
    EXPECT_EQ(owner.got.constGreen, 20);
    EXPECT_EQ(owner.got.constBlue, 30);
}

TEST_F(Fill, ThePickerWorksAgainAfterReturningToConstant) {
    int shown = 0;
    CColorDialog::SetTestHook([&](COLORREF&, DWORD) -> INT_PTR {
        ++shown;
        return IDCANCEL;
    });
    // The picker belongs to the constant type: a click in the preview is ignored under Mean and
    // works again after index 0 is selected.
    Choose(3);  // Mean
    dlg->OnLButtonDown(0, InPreview());
    EXPECT_EQ(shown, 0);
    Choose(0);
    dlg->OnLButtonDown(0, InPreview());
    EXPECT_EQ(shown, 1);
}

}  // namespace
