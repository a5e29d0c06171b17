/*
 * Checks a combo box that keeps its own list of codes and texts, first with no window, then in a
 * dialog built from a small template. What is added before the window exists is held in the object
 * and reaches the control once the dialog attaches it, so the fixture creates the dialog and
 * exchanges data before a test body runs. The later tests cover the selection, the disabled looks,
 * painting and the keys that pass the focus on.
 */
#include "KlassComboBox.h"

#include "dialog_support.h"
#include "plat/ui/dialog.h"

using dialogs_test::GuiTest;

namespace {

TEST(KlassComboNoWindow, ItemsAreKeptAndFound) {
    CKlassComboBox c;
    EXPECT_EQ(c.AddString(7, "a"), 0);
    // Without a window AddString returns 0 for the second item too; with one it returns the
    // position, as 2 for the third item further down.
    EXPECT_EQ(c.AddString(-3, "b"), 0);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetDCode(0), 7);
    // A position outside the list gives 0, while an unknown text gives -1; either could also be a
    // real code.
    EXPECT_EQ(c.GetDCode(5), 0);
    EXPECT_EQ(c.GetDCode(-1), 0);
    EXPECT_EQ(c.GetIndex("a"), 0);
    EXPECT_EQ(c.GetIndex(-3), 1);
    EXPECT_STREQ(c.GetDValue(7), "a");
    EXPECT_EQ(c.GetDCode("B"), -1);  // case-sensitive
    EXPECT_EQ(c.GetDCode("b"), -3);
    EXPECT_TRUE(c.GetDValueIndex(2).IsEmpty());
    c.ResetContent();
    EXPECT_EQ(c.GetCount(), 0);
}

const DlgTemplate kTemplate{"combo",
                            200,
                            80,
                            {{30, DlgCtl::DropList, "", 5, 5, 100, 60, WS_TABSTOP},
                             {31, DlgCtl::Edit, "", 5, 30, 100, 12, WS_TABSTOP}}};

class ComboDialog : public CDialog {
public:
    ComboDialog() : CDialog(&kTemplate) {
        combo.AddString(1, "one");  // before the window exists
        combo.AddString(-2, "minus two");
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 30, combo); }
    CKlassComboBox combo;
};

class KlassCombo : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create(static_cast<CWnd*>(nullptr)));
        dlg.UpdateData(FALSE);
    }
    void TearDown() override { dlg.DestroyWindow(); }
    ComboDialog dlg;
};

TEST_F(KlassCombo, ItemsAddedBeforeTheWindowReachIt) {
    CKlassComboBox& c = dlg.combo;
    ASSERT_NE(c.GetSafeHwnd(), nullptr);
    EXPECT_EQ(c.GetCount(), 2);
    // The qualified call asks the control and not the object's own list, so it shows that both
    // items arrived.
    EXPECT_EQ(c.CComboBox::GetCount(), 2);
    EXPECT_EQ(c.AddString(9, "nine"), 2);
    EXPECT_EQ(c.GetIndex(-2), 1);
    EXPECT_EQ(c.SetCurDCode(-2), 1);
    EXPECT_EQ(c.GetCurDCode(), -2);
    EXPECT_STREQ(c.GetCurDValue(), "minus two");
    CString kept;
    c.GetWindowText(kept);
    EXPECT_STREQ(kept, "minus two");
    c.SetCurDValue("nine");
    EXPECT_EQ(c.GetCurDCode(), 9);
}

TEST_F(KlassCombo, ClearingTheSelectionEmptiesTheKeptText) {
    CKlassComboBox& c = dlg.combo;
    c.SetCurSel(0);
    c.Enable(0);
    EXPECT_TRUE(c.IsReadOnlyLook());
    EXPECT_FALSE(c.IsWindowEnabled());
    c.SetCurSel(-1);
    CString kept;
    c.GetWindowText(kept);
    EXPECT_TRUE(kept.IsEmpty());
    EXPECT_EQ(c.GetCurDCode(), -1);
}

TEST_F(KlassCombo, EnableModes) {
    CKlassComboBox& c = dlg.combo;
    c.Enable(5);
    EXPECT_TRUE(c.IsStandardDisabled());
    EXPECT_FALSE(c.IsReadOnlyLook());
    EXPECT_FALSE(c.IsWindowEnabled());
    EXPECT_EQ(c.EnableWindow(1), 1);
    EXPECT_TRUE(c.IsWindowEnabled());
    EXPECT_FALSE(c.IsStandardDisabled());
}

TEST_F(KlassCombo, ReadOnlyLookPaintsAWhiteBoxWithTheText) {
    CKlassComboBox& c = dlg.combo;
    c.SetCurSel(0);
    c.Enable(0);
    CRect r;
    c.GetClientRect(&r);
    CBitmap bmp;  // outlives the DC that draws on it
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, r.Width(), r.Height()));
    mem.SelectObject(&bmp);
    // Filled with a colour that no check expects, so a pixel left unpainted cannot pass.
    mem.FillSolidRect(0, 0, r.Width(), r.Height(), RGB(1, 2, 3));
    c.Paint(&mem);
    EXPECT_EQ(mem.GetPixel(r.Width() - 4, 3), RGB(255, 255, 255));
    EXPECT_EQ(mem.GetPixel(0, 0), CKlassComboBox::kShadow);
    EXPECT_EQ(mem.GetPixel(1, 1), RGB(0, 0, 0));
}

TEST_F(KlassCombo, EveryEnterAndTabMovesTheFocusToTheNextWindow) {
    CKlassComboBox& c = dlg.combo;
    CWnd* next = dlg.GetDlgItem(31);
    c.SetNextWnd(next);
    // Focus is taken back on each round, as the key before gave it away; Return and Tab take
    // turns.
    for (int i = 0; i < 4; ++i) {
        c.SetFocus();
        EXPECT_TRUE(c.OnChainKey(i % 2 ? VK_TAB : VK_RETURN)) << i;
    }
    EXPECT_FALSE(c.OnChainKey('A'));
    c.SetNextWnd(nullptr);
    EXPECT_FALSE(c.OnChainKey(VK_TAB));  // Tab left to the dialog
    EXPECT_TRUE(c.OnChainKey(VK_RETURN));
}

}  // namespace
