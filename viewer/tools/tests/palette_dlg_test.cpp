// The palette tool driven through its controls: generation into a range with bins, the
// levels on the palette, painting entries with a chosen colour, loading and saving files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DialogLayout.h"
#include "PaletteExDlg.h"
#include "PaletteFile.h"
#include "Palettes.h"
#include "TempDir.h"
#include "ToolFakes.h"
#include "plat/ui/cursor.h"
#include "plat/ui/app.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// Drives CPaletteExDlg against a fake view that holds two colour tables: the reference entries,
// which generating, painting and loading change, and the shown palette, which is the reference
// seen through the levels. SetUp opens a fresh dialog for each test, and the members are declared
// so that view, owner and parent exist before it and outlive it. File, colour and message dialogs
// are answered by process-wide hooks, which a test installs before the press that opens the dialog
// and TearDown removes. The view's write counter shows whether an action touched the palette at
// all.
class PaletteTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        ASSERT_TRUE(dlg.Create(&parent));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // The hooks go first, before the dialog is hidden. A test's message hook may refer to a
        // local variable that no longer exists by now, so nothing may call it from here on.
        CFileDialog::SetTestHook({});
        CColorDialog::SetTestHook({});
        plat::ui::SetMessageBoxHook({});
        dlg.ShowWindow(SW_HIDE);
    }
    // Sends the button's click notification straight to the dialog, with no mouse position
    // involved, so the result does not depend on the layout.
    void Press(int id) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->GetSafeHwnd()));
    }
    void Click(CPoint p) {
        plat::ui::SendMouseInput(&dlg, WM_LBUTTONDOWN, p, MK_LBUTTON);
        plat::ui::SendMouseInput(&dlg, WM_LBUTTONUP, p, 0);
    }
    // Only moves the selection, without a notification. Nothing is generated until kUpdate is
    // pressed, whereas SelectPalette generates by itself.
    void ChooseKind(int kind) {
        dynamic_cast<CComboBox*>(dlg.GetDlgItem(CPaletteExDlg::kPaletteCombo))->SetCurSel(kind);
    }
    void AnswerFileDialog(const std::string& path) {
        // The path is captured by copy because the hook is called after this function has
        // returned. The same answer serves both loading and saving, and a later call replaces it.
        CFileDialog::SetTestHook([path](CFileDialog::Request& r) -> INT_PTR {
            r.chosen = {path};
            return IDOK;
        });
    }
    FakeView view{1, kInfoBrightness | kInfoPseudoColour | kInfoImageHistogram};
    FakeOwner owner{&view};
    RecordingParent parent;
    CPaletteExDlg dlg{&owner};
    TempDir dir;
};

}  // namespace

TEST_F(PaletteTool, GeneratesTheChosenKindIntoTheRangeWithBins) {
    EXPECT_EQ(dlg.GetWindowText(), CString("Histogram ( scene.tif )"));
    ChooseKind(kPaletteSpectrum);
    dlg.SetDlgItemText(CPaletteExDlg::kBinsEdit, "4");
    Press(CPaletteExDlg::kUpdate);
    COLORREF spectrum[256];
    GeneratePaletteKind(kPaletteSpectrum, spectrum);
    // Four bins over 256 entries are 64 entries wide, and each bin takes the colour of its first
    // entry. Entries 0..63 get colour 0, 64..127 get colour 64, and 192..255 get colour 192.
    EXPECT_EQ(view.palette.reference[63], spectrum[0]);
    EXPECT_EQ(view.palette.reference[64], spectrum[64]);
    EXPECT_EQ(view.palette.reference[255], spectrum[192]);
    EXPECT_EQ(view.palette.palette[255], spectrum[192]);  // levels 0..255: shown as generated
    EXPECT_EQ(view.palette.settings[kPalKind], kPaletteSpectrum);
    EXPECT_EQ(view.palette.settings[kPalBins], 4);
    // Range 10..20 with more bins than entries: lowered to 11.
    dlg.SetDlgItemText(CPaletteExDlg::kRangeStartEdit, "10");
    dlg.SetDlgItemText(CPaletteExDlg::kRangeEndEdit, "20");
    dlg.SetDlgItemText(CPaletteExDlg::kBinsEdit, "100");
    ChooseKind(kPaletteFring1);
    Press(CPaletteExDlg::kUpdate);
    // Range 10..20 has 11 entries, ends included, and there cannot be more bins than entries, so
    // 100 becomes 11.
    EXPECT_EQ(view.palette.settings[kPalBins], 11);
    EXPECT_EQ(view.palette.reference[9], spectrum[0]);  // outside the range: kept
    EXPECT_EQ(view.palette.reference[21], spectrum[0]);
    EXPECT_EQ(view.palette.reference[64], spectrum[64]);
    COLORREF fring[256];
    GeneratePaletteKind(kPaletteFring1, fring);
    // The new palette is squeezed into the range: its first colour lands on entry 10 and a later
    // one on entry 20, instead of entry 10 taking colour 10.
    EXPECT_EQ(view.palette.reference[10], fring[0]);
    EXPECT_NE(view.palette.reference[20], fring[0]);
    // With a single bin the whole range takes the first colour of the palette, so all entries from
    // 10 to 20 must be equal.
    dlg.SetDlgItemText(CPaletteExDlg::kBinsEdit, "1");
    dlg.SelectPalette(kPalettePhaseShift);
    COLORREF phase[256];
    GeneratePaletteKind(kPalettePhaseShift, phase);
    for (int i = 10; i <= 20; ++i) EXPECT_EQ(view.palette.reference[i], phase[0]) << i;
}

TEST_F(PaletteTool, LevelsStretchThePaletteAndCancelRestores) {
    dlg.SetDlgItemText(CPaletteExDlg::kOutputLowEdit, "255");
    dlg.SetDlgItemText(CPaletteExDlg::kOutputHighEdit, "0");
    // Reversed output levels show white at index 0 and a colour without red at 255. The mask picks
    // the red part, the lowest byte of a COLORREF.
    EXPECT_EQ(view.palette.palette[0], RGB(255, 255, 255));
    EXPECT_EQ(view.palette.palette[255] & 0xFF, 0u);
    EXPECT_EQ(view.palette.reference[0], 0u);  // the entries themselves are untouched
    dlg.OnCancel();
    EXPECT_EQ(view.palette.palette[0], 0u);
    EXPECT_EQ(view.palette.settings[kPalOutputLow], 0);
    ASSERT_EQ(parent.closed.size(), 1u);
    EXPECT_EQ(parent.closed[0], kToolPalette);
}

TEST_F(PaletteTool, PaintsEntriesWithTheChosenColour) {
    // Stands in for the user: it writes the colour through the reference and returns IDOK. The
    // flag check runs only if the dialog is opened, which the CurrentColour check below confirms.
    CColorDialog::SetTestHook([](COLORREF& c, DWORD flags) -> INT_PTR {
        EXPECT_TRUE(flags & CC_FULLOPEN);
        c = RGB(0, 200, 0);
        return IDOK;
    });
    const RECT box = dlg.ColourBox();
    Click(CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    EXPECT_EQ(dlg.CurrentColour(), RGB(0, 200, 0));
    const RECT bar = dlg.PaletteBar();
    const int x = dlg.MarkerX(100);
    Click(CPoint(x, (bar.top + bar.bottom) / 2));
    // Converts the pixel back to an entry. On a strip 512 pixels wide, an offset of 200 gives 200
    // * 256 / 512 = 100. The comparison below allows one entry of rounding.
    const int entry = static_cast<int>((x - dlg.RangeStrip().left) * 256.0 /
                                       (dlg.InputStrip().right - dlg.InputStrip().left));
    int painted = -1;
    for (int i = 0; i < 256; ++i)
        if (view.palette.reference[i] == RGB(0, 200, 0)) painted = i;
    EXPECT_NEAR(painted, entry, 1);
    // The levels are still at their defaults, so the painted entry shows in the same colour.
    EXPECT_EQ(view.palette.palette[painted], RGB(0, 200, 0));
    // "max" paints the entry at range end.
    Press(CPaletteExDlg::kPaintRangeEnd);
    EXPECT_EQ(view.palette.reference[255], RGB(0, 200, 0));
    // Range markers only change what the next generation fills.
    const int writes = view.paletteWrites;
    Click(CPoint(dlg.MarkerX(200), dlg.RangeStrip().top + 2));
    EXPECT_NEAR(dlg.GetMarker(CPaletteExDlg::kRangeEnd), 200, 2);
    EXPECT_EQ(view.paletteWrites, writes);
}

TEST_F(PaletteTool, SaveAndLoadFiles) {
    ChooseKind(kPaletteSystem);
    Press(CPaletteExDlg::kUpdate);
    // A level other than the default makes the shown palette differ from the reference entries.
    // The checks below can then tell that the file keeps the entries and the levels apart.
    dlg.SetDlgItemText(CPaletteExDlg::kInputLowEdit, "12");
    const std::string path = dir.File("p.pal");
    AnswerFileDialog(path);
    Press(CPaletteExDlg::kSave);
    PaletteFileData saved;
    ASSERT_EQ(ReadPaletteFile(path, saved), 1);
    EXPECT_EQ(saved.inLow, 12);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(saved.palette[i], view.palette.reference[i]) << i;

    // A file with entry 7 red and other levels.
    PaletteFileData other = saved;
    other.palette[7] = RGB(255, 0, 0);
    other.inLow = 3;
    other.outHigh = 200;
    const std::string second = dir.File("q.pal");
    // Written directly, not through the dialog, so the load below is tested on values that the
    // dialog has never held.
    ASSERT_EQ(WritePaletteFile(second, other), 1);
    AnswerFileDialog(second);
    Press(CPaletteExDlg::kLoad);
    EXPECT_EQ(view.palette.reference[7], RGB(255, 0, 0));
    EXPECT_EQ(dlg.GetMarker(CPaletteExDlg::kInLow), 3);
    EXPECT_EQ(dlg.GetMarker(CPaletteExDlg::kOutHigh), 200);
    CString t;
    // Loading has to refresh the edit fields as well as the marker values.
    dlg.GetDlgItemText(CPaletteExDlg::kOutputHighEdit, t);
    EXPECT_EQ(t, CString("200"));

    // A refused file changes nothing.
    const std::string bad = dir.Write("bad.pal", "[Palette file]\r\ninHistmin = '999'\r\n");
    AnswerFileDialog(bad);
    // An unchanged count rules out even a write of the same colours, and input low must still be
    // the 3 from the file loaded before.
    const int writes = view.paletteWrites;
    Press(CPaletteExDlg::kLoad);
    EXPECT_EQ(view.paletteWrites, writes);
    EXPECT_EQ(dlg.GetMarker(CPaletteExDlg::kInLow), 3);

    // A save that fails is reported.
    std::string reported;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        reported = r.text;
        return IDOK;
    });
    // The folder does not exist, so the file cannot be created and the save has to fail.
    AnswerFileDialog(dir.File("missing/folder/x.pal"));
    Press(CPaletteExDlg::kSave);
    EXPECT_FALSE(reported.empty());
}

TEST_F(PaletteTool, LayoutInBothLanguages) {
    // The fixture's dialog was created before the language is set below, so it is hidden and each
    // pass creates its own.
    dlg.ShowWindow(SW_HIDE);
    for (const char* lang : {"1033", "1049"}) {
        setenv("DARUR_LANG", lang, 1);
        FakeView v(1, kInfoPseudoColour | kInfoImageHistogram | kInfoDisplayHistogram);
        for (int i = 0; i < 256; ++i) v.hist[0][i] = static_cast<uint32_t>(100 + 80 * std::sin(i / 12.0));
        for (int i = 0; i < 256; ++i) v.display[0][i] = static_cast<uint32_t>(60 + i % 50);
        FakeOwner o(&v);
        CPaletteExDlg d(&o);
        ASSERT_TRUE(d.Create(&parent));
        d.ShowWindow(SW_SHOW);
        d.SelectPalette(kPaletteSpectrum);
        EXPECT_EQ(dialog_layout::CheckAndShoot(d, std::string("palette_") + lang), "") << lang;
        d.ShowWindow(SW_HIDE);
    }
    setenv("DARUR_LANG", "1033", 1);
}

// The pointer over the palette bar is the I-beam, and the arrow again once it leaves.
TEST_F(PaletteTool, IBeamOverThePaletteBar) {
    const RECT bar = dlg.PaletteBar();
    // No button is held in these moves, so the pointer only hovers and paints nothing. MAKELPARAM
    // packs x into the low word and y into the high word.
    const auto moveTo = [&](int x, int y) { dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(plat::ui::GetWindowCursor(&dlg), plat::ui::CursorShape::Arrow);
    moveTo((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    EXPECT_EQ(plat::ui::GetWindowCursor(&dlg), plat::ui::CursorShape::IBeam);
    // A second move inside the bar checks that the I-beam stays and is not set only on entry.
    moveTo((bar.left + bar.right) / 2 + 1, (bar.top + bar.bottom) / 2);
    EXPECT_EQ(plat::ui::GetWindowCursor(&dlg), plat::ui::CursorShape::IBeam);
    moveTo(2, 2);
    EXPECT_EQ(plat::ui::GetWindowCursor(&dlg), plat::ui::CursorShape::Arrow);
}
