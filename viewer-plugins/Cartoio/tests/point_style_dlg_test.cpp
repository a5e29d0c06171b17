// "Object style", offscreen: controls by id, notifications as the controls send them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogLayout.h"
#include "ScopedEnv.h"
#include "PointStyleDlg.h"
#include "plat/ui/app.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/fontdialog.h"
#include "plat/ui/messages.h"

namespace {

// Sends the "Object style" dialog the messages its controls would send, then checks the controls,
// the caller's GridSettings and the calls made on the image. The dialog writes straight into the
// record whose address it got, so tests read that record after each message, and it must outlive
// the dialog. RecordingImage turns every setter call into text such as "SetSize(0,5)", layer
// first, then value; layer 0 takes the pointer's calls and layer 1 those of the text. Typical()
// supplies the starting values, and the fixture's helpers pair each control change with its
// notification.
struct RecordingImage : PointStyleImage {
    std::vector<std::string> calls;
    // Widening to long long lets colours, signed heights and alignment words share one decimal
    // form: RGB(1, 2, 3) is 1 + 2*256 + 3*65536, logged as 197121.
    void Log(const char* what, int layer, long long v) { calls.push_back(std::string(what) + "(" + std::to_string(layer) + "," + std::to_string(v) + ")"); }
    void SetColor(int l, COLORREF c) override { Log("SetColor", l, c); }
    void SetColorBk(int l, COLORREF c) override { Log("SetColorBk", l, c); }
    void SetStyle(int l, int s) override { Log("SetStyle", l, s); }
    void SetSize(int l, int s) override { Log("SetSize", l, s); }
    // Just the height is logged, so a changed face name has to be checked in the record. The
    // pointer is dereferenced and must not be null.
    void SetFont(int l, const MapFont* f) override { Log("SetFont", l, f->height); }
    void SetTextAlign(int l, unsigned a) override { Log("SetTextAlign", l, a); }
    void SetHorzTab(int l, int p) override { Log("SetHorzTab", l, p); }
    void SetVertTab(int l, int p) override { Log("SetVertTab", l, p); }
};

// Style 2, horizontal 1 and vertical 8 are values the lists offer ("Square", "Centre", "Top"), so
// opening the dialog leaves them alone. SizeX and SizeY differ so that swapped axes would show.
// Transparent keeps its default, which appears as a ticked background box.
GridSettings Typical() {
    GridSettings s;
    s.GridActive = 1;
    s.ColorPointer = RGB(255, 0, 0);
    s.ColorBk = RGB(0, 0, 64);
    s.ColorText = RGB(255, 255, 0);
    s.StylePointer = 2;
    s.SizePointer = 5;
    s.SizeX = 3;
    s.SizeY = 4;
    s.HorzPos = 1;
    s.VertPos = 8;
    s.Font.height = -13;
    std::strcpy(s.Font.faceName, "Sans");
    return s;
}

class PointStyleDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    // The colour hook holds references to a test's local variables, so it has to be gone before
    // the next test runs.
    void TearDown() override {
        CColorDialog::SetTestHook({});
        plat::ui::ProcessEvents();
    }
    static CComboBox* Combo(CDialog& d, int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }
    static CString Selected(CDialog& d, int id) {
        CString t;
        Combo(d, id)->GetLBText(Combo(d, id)->GetCurSel(), t);
        return t;
    }
    // Setting a combo box's selection from code sends no CBN_SELCHANGE, so the notification
    // follows by hand. Index -1 clears the selection.
    static void Select(CDialog& d, int id, int index) {
        Combo(d, id)->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    // The callers look at the record and at the last image call, so a second EN_CHANGE caused by
    // setting the text would not alter their outcome.
    static void Type(CDialog& d, int id, const char* text) {
        d.SetDlgItemText(id, text);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
    }
};

TEST_F(PointStyleDlgTest, OpensWithTheRecordAndItsLists) {
    GridSettings s = Typical();
    CPointStyleDlg d(nullptr, &s, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_STREQ("Square", Selected(d, CPointStyleDlg::IDC_STYLE));
    EXPECT_STREQ("Centre", Selected(d, CPointStyleDlg::IDC_HORZ_POS));
    EXPECT_STREQ("Top", Selected(d, CPointStyleDlg::IDC_VERT_POS));
    EXPECT_EQ(5, Combo(d, CPointStyleDlg::IDC_STYLE)->GetCount());
    CString t;
    d.GetDlgItemText(CPointStyleDlg::IDC_SIZE, t);
    EXPECT_STREQ("5", t);
    d.GetDlgItemText(CPointStyleDlg::IDC_FONT_SIZE, t);
    // The height is -13; the edit shows its size without the sign.
    EXPECT_STREQ("13", t);
    EXPECT_EQ(1, dynamic_cast<CButton*>(d.GetDlgItem(CPointStyleDlg::IDC_BACKGROUND))->GetCheck());
    // The swatch control stays hidden and serves no clicks itself; the rectangle from
    // PointerSwatch() is what the mouse tests aim at.
    EXPECT_FALSE(d.GetDlgItem(CPointStyleDlg::IDC_SWATCH_POINTER)->IsWindowVisible());
    EXPECT_FALSE(d.PointerSwatch().IsRectEmpty());
    EXPECT_EQ("", dialog_layout::CheckAndShoot(d, "point_style"));
    d.DestroyWindow();
}

TEST_F(PointStyleDlgTest, LaidOutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // Must be set before Create(), which builds the controls in the language then in force,
        // and must last until the layout has been checked.
        ScopedEnv language("DARUR_LANG", lang);
        GridSettings s = Typical();
        CPointStyleDlg d(nullptr, &s, nullptr, nullptr);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ("", dialog_layout::CheckAndShoot(d, std::string("point_style_") + lang)) << lang;
        d.DestroyWindow();
    }
}

// Values missing from the lists are replaced in the record as the dialog opens: horizontal 3 shows
// as "Right" and becomes 0, style 9 lies past the five entries and becomes 0, and an empty font
// takes the dialog's own. OK keeps the replacements, Cancel undoes them.
TEST_F(PointStyleDlgTest, UnofferedValuesAreNormalisedAndCancelRestoresThem) {
    GridSettings s = Typical();
    s.HorzPos = 3;
    s.StylePointer = 9;
    s.Font = MapFont{};
    {
        CPointStyleDlg d(nullptr, &s, nullptr, nullptr);
        ASSERT_TRUE(d.Create());
        EXPECT_STREQ("Right", Selected(d, CPointStyleDlg::IDC_HORZ_POS));
        // No button has been pressed yet, so the replacement happens during Create().
        EXPECT_EQ(0, s.HorzPos);
        EXPECT_EQ(0, s.StylePointer);
        EXPECT_NE(0, s.Font.height);  // the dialog's own font
        EXPECT_STRNE("", s.Font.faceName);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(0, s.HorzPos);
        d.DestroyWindow();
    }
    // The first dialog has already replaced these values in the shared record, so they are put
    // back before the Cancel run.
    s.HorzPos = 3;
    s.Font = MapFont{};
    CPointStyleDlg d(nullptr, &s, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Getting 3 back, not 0, requires the dialog to save its copy of the record before it replaces
    // anything.
    EXPECT_EQ(3, s.HorzPos);
    const MapFont zero{};
    // Comparing bytes also covers whatever follows the face name's terminator, so the old font has
    // to come back whole.
    EXPECT_EQ(0, std::memcmp(&zero, &s.Font, sizeof zero));
    d.DestroyWindow();
}

TEST_F(PointStyleDlgTest, EditsAreClampedIntoTheirRanges) {
    GridSettings s = Typical();
    RecordingImage image;
    CPointStyleDlg d(nullptr, &s, nullptr, &image);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(image.calls.empty());  // opening writes nothing to the image
    // Each row names the edit, the typed text, the record's field, the value it must end with and
    // the image call expected. Sizes run from 1 to 255 and distances from 0 to 255, so empty text
    // gives 1 for the size but 0 for a distance.
    const struct {
        int id;
        const char* text;
        int32_t GridSettings::*field;
        int value;
        const char* call;
    } cases[] = {
        {CPointStyleDlg::IDC_SIZE, "300", &GridSettings::SizePointer, 255, "SetSize(0,255)"},
        {CPointStyleDlg::IDC_SIZE, "", &GridSettings::SizePointer, 1, "SetSize(0,1)"},
        {CPointStyleDlg::IDC_SIZE, "17", &GridSettings::SizePointer, 17, "SetSize(0,17)"},
        {CPointStyleDlg::IDC_HORZ_DIST, "", &GridSettings::SizeX, 0, "SetHorzTab(1,0)"},
        {CPointStyleDlg::IDC_VERT_DIST, "999", &GridSettings::SizeY, 255, "SetVertTab(1,255)"},
    };
    for (const auto& c : cases) {
        // Clearing first ties the call checked below to this edit; otherwise one left by the
        // previous row could satisfy it.
        image.calls.clear();
        Type(d, c.id, c.text);
        EXPECT_EQ(c.value, s.*c.field) << c.text;
        ASSERT_FALSE(image.calls.empty());
        EXPECT_EQ(c.call, image.calls.back());
    }
    d.DestroyWindow();
}

TEST_F(PointStyleDlgTest, FontSizeKeepsTheSignOfTheHeight) {
    // A negative font height means character height, a positive one cell height. The edit has no
    // sign, so the dialog must take it from the old value: typing 20 turns -13 into -20 and 13
    // into 20.
    for (int height : {-13, 13}) {
        GridSettings s = Typical();
        s.Font.height = height;
        CPointStyleDlg d(nullptr, &s, nullptr, nullptr);
        ASSERT_TRUE(d.Create());
        Type(d, CPointStyleDlg::IDC_FONT_SIZE, "20");
        EXPECT_EQ(height < 0 ? -20 : 20, s.Font.height);
        d.DestroyWindow();
    }
}

TEST_F(PointStyleDlgTest, ListsAndBackgroundGiveTheAlignmentWord) {
    GridSettings s = Typical();
    RecordingImage image;
    CPointStyleDlg d(nullptr, &s, nullptr, &image);
    ASSERT_TRUE(d.Create());
    Select(d, CPointStyleDlg::IDC_HORZ_POS, 2);  // Left
    EXPECT_EQ(2, s.HorzPos);
    // The word adds the two positions: horizontal 2 plus vertical 8 from Typical() gives 10.
    EXPECT_EQ("SetTextAlign(1,10)", image.calls.back());
    Select(d, CPointStyleDlg::IDC_VERT_POS, 2);  // Bottom
    // List index and stored value differ here: "Bottom" is item 2 but carries 0.
    EXPECT_EQ(0, s.VertPos);
    auto* check = dynamic_cast<CButton*>(d.GetDlgItem(CPointStyleDlg::IDC_BACKGROUND));
    // The handler reads the box's state, so the tick has to change before the click is reported.
    check->SetCheck(0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPointStyleDlg::IDC_BACKGROUND, BN_CLICKED), 0);
    EXPECT_EQ(1, s.Transparent);
    // Transparent adds 65536, bit 16: 65536 + 2 + 0 = 65538.
    EXPECT_EQ("SetTextAlign(1,65538)", image.calls.back());
    Select(d, CPointStyleDlg::IDC_STYLE, 4);
    EXPECT_EQ(4, s.StylePointer);
    EXPECT_EQ("SetStyle(0,4)", image.calls.back());
    // A notification without selection changes nothing.
    image.calls.clear();
    Select(d, CPointStyleDlg::IDC_STYLE, -1);
    EXPECT_EQ(4, s.StylePointer);
    EXPECT_TRUE(image.calls.empty());
    d.DestroyWindow();
}

TEST_F(PointStyleDlgTest, SwatchClicksChooseColours) {
    GridSettings s = Typical();
    RecordingImage image;
    CPointStyleDlg d(nullptr, &s, nullptr, &image);
    ASSERT_TRUE(d.Create());
    COLORREF offered = 0;
    // Stands in for the colour dialog: it notes the colour offered, replaces it through the
    // reference and answers OK.
    CColorDialog::SetTestHook([&](COLORREF& c, DWORD) {
        offered = c;
        c = RGB(1, 2, 3);
        return INT_PTR(IDOK);
    });
    const CRect p = d.PointerSwatch(), b = d.BackgroundSwatch();
    d.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(p.left + 1, p.top + 1));
    EXPECT_EQ(RGB(255, 0, 0), offered);
    EXPECT_EQ(RGB(1, 2, 3), s.ColorPointer);
    EXPECT_EQ("SetColor(0," + std::to_string(RGB(1, 2, 3)) + ")", image.calls.back());
    // CRect::PtInRect leaves out the right and bottom edges, so a hit test built on it alone would
    // miss this click.
    d.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(b.right, b.bottom));  // edges count
    EXPECT_EQ(RGB(1, 2, 3), s.ColorBk);
    image.calls.clear();
    d.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(b.right + 30, b.bottom + 30));
    EXPECT_TRUE(image.calls.empty());
    d.DestroyWindow();
}

TEST_F(PointStyleDlgTest, FontButtonTakesTheChosenFontAndColour) {
    GridSettings s = Typical();
    RecordingImage image;
    CPointStyleDlg d(nullptr, &s, nullptr, &image);
    ASSERT_TRUE(d.Create());
    // Captured by reference, so one hook first cancels and later accepts. It changes font and
    // colour both times, which means the dialog must discard those changes on Cancel.
    INT_PTR answer = IDCANCEL;
    COLORREF offered = 0;
    CFontDialog::SetTestHook([&](FontRecord& f, COLORREF& c, DWORD flags) {
        EXPECT_EQ(CF_SCREENFONTS | CF_EFFECTS, flags);
        EXPECT_STREQ("Sans", f.faceName);
        offered = c;
        std::strcpy(f.faceName, "Serif");
        f.height = -20;
        c = RGB(0, 255, 0);
        return answer;
    });
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPointStyleDlg::IDC_FONT, BN_CLICKED), 0);
    EXPECT_STREQ("Sans", s.Font.faceName);  // cancelled: nothing changes
    EXPECT_TRUE(image.calls.empty());
    answer = IDOK;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPointStyleDlg::IDC_FONT, BN_CLICKED), 0);
    // TearDown clears the colour hook but not this one, and the lambda refers to local variables.
    CFontDialog::SetTestHook({});
    EXPECT_EQ(RGB(255, 255, 0), offered);
    EXPECT_STREQ("Serif", s.Font.faceName);
    EXPECT_EQ(-20, s.Font.height);
    EXPECT_EQ(RGB(0, 255, 0), s.ColorText);
    // The whole list is compared: colour before font, and no second SetFont when the size edit is
    // refreshed to 20.
    EXPECT_EQ((std::vector<std::string>{"SetColor(1," + std::to_string(RGB(0, 255, 0)) + ")", "SetFont(1,-20)"}),
              image.calls);
    CString t;
    d.GetDlgItemText(CPointStyleDlg::IDC_FONT_SIZE, t);
    EXPECT_STREQ("20", t);
    d.DestroyWindow();
}

TEST_F(PointStyleDlgTest, CancelRestoresEveryFieldAndReappliesTheImage) {
    const GridSettings before = Typical();
    GridSettings s = before;
    RecordingImage image;
    CPointStyleDlg d(nullptr, &s, nullptr, &image);
    ASSERT_TRUE(d.Create());
    Type(d, CPointStyleDlg::IDC_SIZE, "40");
    Type(d, CPointStyleDlg::IDC_HORZ_DIST, "9");
    Type(d, CPointStyleDlg::IDC_FONT_SIZE, "30");
    Select(d, CPointStyleDlg::IDC_STYLE, 0);
    Select(d, CPointStyleDlg::IDC_VERT_POS, 1);
    s.GridActive = 0;  // a grid field changed behind the dialog's back
    // Drops the calls made by the edits, leaving those that Cancel sends.
    image.calls.clear();
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(0, std::memcmp(&before, &s, sizeof s));
    // Order counts as well. All nine settings are sent again, even the colours nobody changed; the
    // alignment word is 1 + 8 = 9.
    const std::vector<std::string> expected = {
        "SetColor(1," + std::to_string(before.ColorText) + ")", "SetFont(1,-13)",
        "SetColor(0," + std::to_string(before.ColorPointer) + ")", "SetColorBk(1," + std::to_string(before.ColorBk) + ")",
        "SetTextAlign(1,9)", "SetStyle(0,2)", "SetSize(0,5)", "SetHorzTab(1,3)", "SetVertTab(1,4)"};
    EXPECT_EQ(expected, image.calls);
    d.DestroyWindow();
}

// Not run through the fixture, so it has to ensure the application itself before creating a
// dialog.
TEST(FindComboItemByDataTest, FirstItemWithTheData) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    GridSettings s = Typical();
    CPointStyleDlg d(nullptr, &s, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    auto* vert = dynamic_cast<CComboBox*>(d.GetDlgItem(CPointStyleDlg::IDC_VERT_POS));
    EXPECT_EQ(0, FindComboItemByData(*vert, 8));
    // Searching by the item's data finds "Bottom" (0) at index 2, while data that no item carries
    // gives -1.
    EXPECT_EQ(2, FindComboItemByData(*vert, 0));
    EXPECT_EQ(-1, FindComboItemByData(*vert, 5));
    d.DestroyWindow();
}

}  // namespace
