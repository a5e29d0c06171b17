// The relief palette editor on the frame's view: what the first showing shows, the nearest
// marker rule, markers moved by typing and by the mouse, Update, painted entries, a loaded
// ".pal" file, and what Apply and Cancel leave in the view.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLineEdit>
#include <fstream>

#include "DialogLayout.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/cursor.h"
#include "plat/ui/msgbox.h"
#include "reliefgl/frame.h"
#include "reliefgl/palette_editor.h"
#include "reliefgl/palette_file.h"
#include "reliefgl/view.h"

using namespace reliefgl;

namespace {

// The lower marker wins only when it is strictly nearer: 49 lies 49 from 0 and 51 from 100, while
// the tie at 50 goes to the upper one. When both markers sit at 50 their distances are equal for
// any value, so the side decides: 20 takes the lower marker, 50 and 70 the upper.
TEST(PaletteEditorRule, NearestMarker) {
    const struct {
        int v, lo, hi;
        bool lower;
    } cases[] = {
        {10, 0, 100, true}, {90, 0, 100, false}, {50, 0, 100, false},  // midway: the upper one
        {49, 0, 100, true}, {20, 50, 50, true},  {50, 50, 50, false},  {70, 50, 50, false},
    };
    for (const auto& c : cases) EXPECT_EQ(C3DPaletteExDlg::NearerIsLower(c.v, c.lo, c.hi), c.lower) << c.v;
}

// The tests take frame, editor and view from the viewer instead of building their own, so what one
// test applies can meet the next. A test that presses Apply therefore has to put the palette back
// itself.
class PaletteEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Any message box raised through this layer is answered with IDOK at once, so no test
        // waits for a user.
        plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    }
    static void TearDownTestSuite() { plat::ui::SetMessageBoxHook({}); }
    void SetUp() override {
        frame = static_cast<lib3d::Frame*>(lib3d::Open3DViewer());
        ASSERT_NE(frame, nullptr);
        editor = frame->palette_editor();
        ASSERT_NE(editor, nullptr);
        view = frame->view();
    }
    void TearDown() override {
        // A test that leaves the window open is cancelled here, which takes its unapplied edits
        // out of the view. One that closed the window itself is not cancelled a second time.
        if (editor->IsWindowVisible()) editor->OnCancel();
    }
    // The field is found by its control number written in decimal, which is its Qt object name. A
    // failed ASSERT_NE leaves only this helper; the calling test runs on.
    void Type(int id, const char* text) {
        auto* e = editor->GetWidget()->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(e, nullptr);
        e->setText(text);
    }
    // The left button counts as held in each message sent here, the release included. A move
    // without a button has to go through SendMessage with 0 flags.
    void Mouse(UINT message, int x, int y) { editor->SendMessage(message, MK_LBUTTON, MAKELPARAM(x, y)); }
    lib3d::Frame* frame = nullptr;
    C3DPaletteExDlg* editor = nullptr;
    lib3d::View* view = nullptr;
    TempDir dir;
};

TEST_F(PaletteEditor, FirstShowingAgreesWithTheWhitePalette) {
    frame->OnButtonHist();
    EXPECT_TRUE(editor->IsWindowVisible());
    auto* schemes = static_cast<CComboBox*>(editor->GetDlgItem(C3DPaletteExDlg::kSchemes));
    CString name;
    schemes->GetLBText(schemes->GetCurSel(), name);
    EXPECT_EQ(name, "Constant");
    EXPECT_EQ(editor->CurrentColour(), 0xFFFFFFu);
    EXPECT_EQ(editor->Saved().output[0], 0xFFFFFFu);
    // Showing the window fills its fields and markers, and that must not count as an edit.
    EXPECT_FALSE(editor->Changed());
}

TEST_F(PaletteEditor, IntervalMarkersSendNothingAndCancelRestoresTheWorkingState) {
    // The copy is taken before the window opens, so it also catches a change made by the showing
    // itself.
    const auto before = view->get_palette();
    frame->OnButtonHist();
    Type(C3DPaletteExDlg::kIntervalMin, "10");
    Type(C3DPaletteExDlg::kIntervalMax, "300");  // clamped to 255, the text stays
    EXPECT_EQ(editor->MarkerValue(C3DPaletteExDlg::kMarkIntMin), 10);
    EXPECT_EQ(editor->MarkerValue(C3DPaletteExDlg::kMarkIntMax), 255);
    EXPECT_EQ(editor->GetDlgItem(C3DPaletteExDlg::kIntervalMax)->GetWindowText(), "300");
    EXPECT_FALSE(editor->Changed());
    EXPECT_EQ(view->get_palette(), before);
    editor->OnCancel();
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_EQ(view->get_palette(), before);
}

TEST_F(PaletteEditor, UpdateWithAReversedIntervalStillSendsThePalette) {
    frame->OnButtonHist();
    const ColourTable scheme = editor->Working().scheme;
    Type(C3DPaletteExDlg::kIntervalMin, "200");
    Type(C3DPaletteExDlg::kIntervalMax, "100");
    editor->Update();
    // With 200 to 100 no entry lies in the interval, so Update leaves the scheme as it was; it
    // still marks a change and sends the palette.
    EXPECT_EQ(editor->Working().scheme, scheme);
    EXPECT_TRUE(editor->Changed());
    const auto sent = view->get_palette();
    ASSERT_EQ(sent.size(), 256u);
    // The view gets the output table, which is the scheme after the levels, not the scheme itself.
    EXPECT_EQ(sent[5], editor->Working().output[5]);
}

TEST_F(PaletteEditor, GreyUpdateThenCancelGivesTheViewItsPaletteBack) {
    const auto before = view->get_palette();
    frame->OnButtonHist();
    auto* schemes = static_cast<CComboBox*>(editor->GetDlgItem(C3DPaletteExDlg::kSchemes));
    schemes->SetCurSel(kSchemeGrey);
    editor->Update();
    // Fits entry 128 only: the three channels must be equal and the level must be 127, 128 or 129,
    // leaving one step for rounding.
    const auto isGrey = [](unsigned long c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF) &&
               std::abs(int(c & 0xFF) - 128) <= 1;
    };
    EXPECT_TRUE(isGrey(view->get_palette()[128])) << std::hex << view->get_palette()[128];
    // Update has already sent the grey table, so Cancel must send the saved palette to the view as
    // well as reset the working state.
    editor->OnCancel();
    EXPECT_EQ(view->get_palette(), before);
    // The working state is the saved one again: the grey table is gone from it too.
    EXPECT_EQ(editor->Working().scheme, editor->Saved().scheme);
    EXPECT_EQ(editor->Working().output, editor->Saved().output);
    // Applied, it stays.
    frame->OnButtonHist();
    schemes->SetCurSel(kSchemeGrey);
    editor->Update();
    // OnOK makes the working state the saved one, which is why grey is looked for in Saved() too.
    editor->OnOK();
    EXPECT_TRUE(isGrey(view->get_palette()[128]));
    EXPECT_TRUE(isGrey(editor->Saved().scheme[128]));
    // Restore the white palette for the other tests.
    frame->OnButtonHist();
    schemes->SetCurSel(kSchemeConstant);
    editor->SetCurrentColour(0xFFFFFF);
    editor->Update();
    // Cancel would not do here: the saved state is grey by now, and Cancel would bring it back.
    editor->OnOK();
}

TEST_F(PaletteEditor, DraggingOverTheStripPaintsEveryEntryPassed) {
    frame->OnButtonHist();
    editor->SetCurrentColour(MakeColour(255, 0, 0));
    const CRect strip = editor->PaletteStripRect();
    const int y = strip.CenterPoint().y;
    // One pixel column at a time from entry 20 on: every entry under the pointer is painted.
    const int x0 = editor->ValueX(20), x1 = editor->ValueX(30);
    Mouse(WM_LBUTTONDOWN, x0, y);
    for (int x = x0 + 1; x <= x1; ++x) Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONUP, x1, y);
    // The range is read back from the pixels, since several pixels may share an entry or one pixel
    // may skip some; ValueAt need not return exactly 20 and 30.
    const int first = editor->ValueAt(x0), last = editor->ValueAt(x1);
    // Keeps the loop below from passing on a handful of entries, and keeps first + 3 inside the
    // painted range.
    ASSERT_GE(last - first, 8);
    for (int v = first; v <= last; ++v) EXPECT_EQ(editor->Working().scheme[v], MakeColour(255, 0, 0)) << v;
    EXPECT_EQ(view->get_palette()[first + 3], MakeColour(255, 0, 0));
    EXPECT_NE(editor->Working().scheme[last + 1], MakeColour(255, 0, 0));
    editor->SetCurrentColour(0xFFFFFF);
    // Without a drag: an I-beam over the strip, the arrow elsewhere.
    editor->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x0, y));
    EXPECT_EQ(plat::ui::GetWindowCursor(editor), plat::ui::CursorShape::IBeam);
    editor->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x0, strip.bottom + 30));
    EXPECT_EQ(plat::ui::GetWindowCursor(editor), plat::ui::CursorShape::Arrow);
}

TEST_F(PaletteEditor, InputRowKeepsItsOrderOutputRowMayCross) {
    frame->OnButtonHist();
    const int yIn = editor->Row(0).CenterPoint().y, yOut = editor->Row(1).CenterPoint().y;
    // Press near in-min and drag beyond in-max: it stops at in-max.
    Mouse(WM_LBUTTONDOWN, editor->ValueX(10), yIn);
    Mouse(WM_MOUSEMOVE, editor->ValueX(250), yIn);
    Mouse(WM_LBUTTONUP, editor->ValueX(250), yIn);
    EXPECT_LE(editor->MarkerValue(C3DPaletteExDlg::kMarkInMin), editor->MarkerValue(C3DPaletteExDlg::kMarkInMax));
    // out-min passes out-max: the palette is reversed.
    Mouse(WM_LBUTTONDOWN, editor->ValueX(5), yOut);
    // The pointer goes 20 pixels past the last entry, so the value has to be clamped to 255.
    Mouse(WM_MOUSEMOVE, editor->ValueX(255) + 20, yOut);
    Mouse(WM_LBUTTONUP, editor->ValueX(255), yOut);
    EXPECT_EQ(editor->MarkerValue(C3DPaletteExDlg::kMarkOutMin), 255);
    EXPECT_TRUE(editor->Changed());
}

TEST_F(PaletteEditor, LoadedFileSetsLevelsAndTable) {
    frame->OnButtonHist();
    ColourTable table{};
    // Red rises, green falls and blue stays at 7, so a reversed table or swapped channels would
    // not compare equal.
    for (int i = 0; i < 256; ++i) table[i] = MakeColour(i, 255 - i, 7);
    const std::string path = dir.File("p.pal");
    {
        // Binary mode keeps the line ends as formatted, and the block closes the file before
        // LoadFile opens it.
        std::ofstream out(path, std::ios::binary);
        out << FormatPaletteFile(10, 200, 5, 250, table);
    }
    ASSERT_TRUE(editor->LoadFile(path));
    EXPECT_EQ(editor->MarkerValue(C3DPaletteExDlg::kMarkInMin), 10);
    EXPECT_EQ(editor->MarkerValue(C3DPaletteExDlg::kMarkOutMax), 250);
    EXPECT_EQ(editor->GetDlgItem(C3DPaletteExDlg::kInMax)->GetWindowText(), "200");
    EXPECT_EQ(editor->Working().scheme, table);
    EXPECT_TRUE(editor->Changed());
    // A header without levels or table is refused. The copy saved next still has in-min 10 and the
    // same table, so the refusal left them alone.
    EXPECT_FALSE(editor->LoadFile(dir.Write("bad.pal", "[Palette file]\r\n")));
    // Saved and read back.
    const std::string copy = dir.File("copy.pal");
    ASSERT_TRUE(editor->SaveFile(copy));
    const auto back = LoadPaletteFile(copy);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->inMin, 10);
    EXPECT_EQ(back->table, table);
}

// The same window in each interface language.
class PaletteEditorInLanguage : public PaletteEditor, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Set before the base SetUp, which may open the viewer, because windows take their
        // language when they are made.
        setenv("DARUR_LANG", GetParam(), 1);
        PaletteEditor::SetUp();
    }
    void TearDown() override {
        PaletteEditor::TearDown();
        // Goes back to "1033" instead of unsetting the variable, so tests run later have a fixed
        // language.
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(PaletteEditorInLanguage, Layout) {
    // The viewer's own editor was made in the language of its first opening: a new one.
    C3DPaletteExDlg own(frame, view);
    ASSERT_TRUE(own.Create(frame));
    own.Show();
    // An empty string means the layout check found nothing; the parameter in the name keeps the
    // pictures of the two languages apart.
    EXPECT_EQ(dialog_layout::CheckAndShoot(own, std::string("relief_palette_") + GetParam()), "");
    own.DestroyWindow();
}
INSTANTIATE_TEST_SUITE_P(BothLanguages, PaletteEditorInLanguage, ::testing::Values("1033", "1049"));

}  // namespace
