/*
 * Checks the page that chooses how an image is displayed: stretch mode, single band or RGB, and
 * the component of complex data. A fake format supplies the data type, the two lists and the
 * default selections, and SetFile makes the page ask for them. The tests then act on the controls
 * as a user would and read the outcome from the controls or from FillViewStruct. The fake's type
 * and flags are globals that SetUp restores, since a test may change them.
 */
#include "TabImageDlg.h"

#include <cstring>

#include "FileDialogSettings.h"
#include "FormatSupport.h"
#include "KZRegKey.h"
#include "dialog_support.h"

using dialogs_test::GuiTest;

namespace {

int g_type = 1;
unsigned long g_flags = 0x40 | 0x80;

// The command decides what data points to: the view structure, a count, one list entry or the
// defaults. Commands 2 and 4 give the lengths of the stretch and band lists, and commands 3 and 5
// fill the entry whose index the caller has set.
unsigned long FakeInfo(int, const char*, int command, void* data, int64_t, void*, int) {
    static const char* const entries[5] = {
        "Auto rejection", "No rejection", "Double deviation rejection", "Rejection under deviation",
        "Rejection under minimum-maximum"};
    // The first three entries share code 0, so a code does not identify an entry. Code 1 belongs
    // to the entry with a deviation field, code 6 to the one with minimum and maximum.
    static const int codes[5] = {0, 0, 0, 1, 6};
    switch (command) {
        case 1:
            // The type is copied bytewise into the middle of the command data, which needs no
            // alignment there.
            std::memcpy(static_cast<CreateViewStruct*>(data)->commandData + 8, &g_type, 4);
            return g_flags;
        case 2:
            *static_cast<int32_t*>(data) = 5;
            return g_flags;
        case 3: {
            auto* k = static_cast<ChannelKindInfo*>(data);
            std::strncpy(k->text, entries[k->index], sizeof k->text - 1);
            k->code = codes[k->index];
            return g_flags;
        }
        case 4:
            *static_cast<int32_t*>(data) = 3;
            return g_flags;
        case 5: {
            auto* k = static_cast<ChannelKindInfo*>(data);
            std::snprintf(k->text, sizeof k->text, "Band %d", k->index + 1);
            // Codes start at 100 so that a test can tell a band's code from its index.
            k->code = 100 + k->index;
            return g_flags;
        }
        case 7: {
            auto* d = static_cast<DisplayDefaults*>(data);
            d->stretchEntry = 1;
            d->firstBand = 2;
            d->secondBand = 1;
            d->thirdBand = 0;
            return g_flags;
        }
        default:
            return g_flags;
    }
}

class Mode : public GuiTest {
protected:
    void SetUp() override {
        g_type = 1;
        g_flags = 0x40 | 0x80;
        format.info = FakeInfo;
        view = {};
        view.pFormat = &format;
        ASSERT_TRUE(page.Create(&parent));
        page.SetDialogFlags(0x1);
    }
    void TearDown() override { page.DestroyWindow(); }
    // The cast is unchecked, so the id must be that of a combo box.
    CComboBox* Combo(int id) { return static_cast<CComboBox*>(page.GetDlgItem(id)); }
    bool Shown(int id) { return page.GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    void Click(int id) {
        page.CheckDlgButton(id, 1);
        page.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    // SetCurSel sends no CBN_SELCHANGE, so without the message the page would not learn of the new
    // selection.
    void Select(int id, int index) {
        Combo(id)->SetCurSel(index);
        page.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), CBN_SELCHANGE), 0);
    }
    dialogs_test::RecordingParent parent;
    CTabImageDlg page{nullptr};
    FormatItem format;
    CreateViewStruct view;
};

TEST_F(Mode, StretchEntriesShowTheirParameters) {
    // IsWindowVisible is true only if the ancestors are visible too, so without this every Shown
    // check would give false.
    parent.ShowWindow(SW_SHOW);  // the page sits inside it
    page.ShowWindow(SW_SHOW);
    page.SetFile(&view, "a.x");
    ASSERT_EQ(Combo(IDC_MODE_STRETCH)->GetCount(), 5);
    Click(IDC_MODE_HIST);
    Select(IDC_MODE_STRETCH, 3);
    EXPECT_TRUE(Shown(IDC_MODE_STDV));
    EXPECT_FALSE(Shown(IDC_MODE_MIN));
    EXPECT_FALSE(Shown(IDC_MODE_MAX));
    Select(IDC_MODE_STRETCH, 4);
    EXPECT_FALSE(Shown(IDC_MODE_STDV));
    EXPECT_TRUE(Shown(IDC_MODE_MIN));
    EXPECT_TRUE(Shown(IDC_MODE_MAX));
    page.SetDlgItemText(IDC_MODE_MIN, "5.5");
    page.SetDlgItemText(IDC_MODE_MAX, "99");
    CreateViewStruct out{};
    page.FillViewStruct(&out, "a.x");
    // The mode stored is the index 4 of the entry, not its code 6.
    EXPECT_EQ(out.iStretchMode, 4);
    EXPECT_EQ(out.dLower, 5.5);
    EXPECT_EQ(out.dUpper, 99);
    // The deviation field is hidden for this entry, so its value is stored as 0.
    EXPECT_EQ(out.dK, 0);
}

TEST_F(Mode, RememberedIndexesAreClampedToTheLists) {
    const CString key = SettingsKeyPath("\\ModeTest") + "\\InfoFileDialogEx\\TabImageInfo";
    CKZRegKey reg;
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, key.GetString()));
    DWORD cut = 7, on = 1, red = 9;
    reg.SetDWORDValue(&cut, "ComboCut");
    reg.SetDWORDValue(&on, "ChCutImage");
    reg.SetDWORDValue(&red, "ComboRed");
    // The values are written and the key is closed before the page reads them.
    reg.Close();
    page.LoadOptions("\\ModeTest", &format);
    page.SetFile(&view, "a.x");
    // The stored 7 is beyond the five entries and becomes the last index, 4. In the same way the
    // red band 9 becomes 2 of three. Green has no stored value.
    EXPECT_EQ(Combo(IDC_MODE_STRETCH)->GetCurSel(), 4);
    EXPECT_EQ(Combo(IDC_MODE_RED)->GetCurSel(), 2);    // clamped
    EXPECT_EQ(Combo(IDC_MODE_GREEN)->GetCurSel(), 1);  // the format's default
}

TEST_F(Mode, RgbBandsAreStored) {
    page.SetFile(&view, "a.x");
    Click(IDC_MODE_RGB);
    Select(IDC_MODE_RED, 2);
    Select(IDC_MODE_GREEN, 1);
    Select(IDC_MODE_BLUE, 0);
    EXPECT_EQ(page.GetChannelCount(), 3);
    CreateViewStruct out{};
    page.FillViewStruct(&out, "a.x");
    // Band codes are stored, not list indexes, in the order red, green, blue: index 2 gives 102.
    EXPECT_EQ(out.aiBand[0], 102);
    EXPECT_EQ(out.aiBand[1], 101);
    EXPECT_EQ(out.aiBand[2], 100);
    EXPECT_TRUE(out.uOptions & CVS_RGB);
}

TEST_F(Mode, ALevelTwoDialogKeepsOneChannel) {
    page.SetDialogFlags(0x40 | 0x2);
    page.SetFile(&view, "a.x");
    // Both choices are locked with the single channel checked, yet the band itself can still be
    // picked.
    EXPECT_FALSE(Enabled(IDC_MODE_RGB));
    EXPECT_FALSE(Enabled(IDC_MODE_ONE));
    EXPECT_TRUE(page.IsDlgButtonChecked(IDC_MODE_ONE));
    EXPECT_TRUE(Enabled(IDC_MODE_BAND));
    EXPECT_EQ(page.GetChannelCount(), 1);
}

TEST_F(Mode, ComponentsOnlyForComplexData) {
    g_type = 10;
    page.SetFile(&view, "a.x");
    EXPECT_TRUE(Enabled(IDC_MODE_PHASE));
    Click(IDC_MODE_IMAGINARY);
    EXPECT_EQ(page.Component(), 3);
    CreateViewStruct out{};
    page.FillViewStruct(&out, "a.x");
    EXPECT_TRUE(out.uOptions & CVS_IMAGINARY);
    g_type = 4;
    // A changed g_type reaches the page only when SetFile asks the format again, so each change is
    // followed by this call.
    page.SetFile(&view, "a.x");
    EXPECT_FALSE(Enabled(IDC_MODE_PHASE));
    g_type = 10;
    // The data is complex again, so here it is the dialog word that disables the components.
    page.SetDialogFlags(0x80 | 0x1);
    page.SetFile(&view, "a.x");
    EXPECT_FALSE(Enabled(IDC_MODE_PHASE));
}

TEST_F(Mode, WithoutAFormatEverythingIsDisabled) {
    page.SetFile(nullptr, "a.x");
    for (int id : {IDC_MODE_HIST, IDC_MODE_STRETCH, IDC_MODE_ONE, IDC_MODE_RGB, IDC_MODE_PHASE})
        EXPECT_FALSE(Enabled(id)) << id;
}

}  // namespace
