// "Object description", offscreen: controls by id, buttons clicked through their commands.
#include <gtest/gtest.h>

#include "DialogLayout.h"
#include "ScopedEnv.h"
#include "PointEditDlg.h"
#include "plat/ui/app.h"

namespace {

// Drives the point dialog without a user: each test hands it pointers to a name, a longitude and a
// latitude, edits the controls by id and sends the button's command. Save writes the controls back
// through those pointers, and Close leaves the variables as they were. The coordinates are shown
// as text coarser than the doubles, so much of the checking is about when that text may replace a
// value.
class PointEditDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override { plat::ui::ProcessEvents(); }
    static CString Text(CDialog& d, int id) {
        CString t;
        d.GetDlgItemText(id, t);
        return t;
    }
    // Sends the dialog the message a button sends when clicked, so the real command handlers run.
    static void Click(CDialog& d, int id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(PointEditDlgTest, ShowsThePointInDegreesMinutesSeconds) {
    CString name = "Alpha";
    double lon = -37.25, lat = 55.5;
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    EXPECT_STREQ("Alpha", Text(d, CPointEditDlg::IDC_NAME));
    EXPECT_STREQ("055\xC2\xB0 30' 00.00'' N", Text(d, CPointEditDlg::IDC_LATITUDE));
    // The sign moves into the hemisphere letter: -37.25 is shown as 37 degrees 15 minutes W.
    // \xC2\xB0 is the degree sign in UTF-8.
    EXPECT_STREQ("037\xC2\xB0 15' 00.00'' W", Text(d, CPointEditDlg::IDC_LONGITUDE));
    EXPECT_STREQ("Save", Text(d, IDOK));
    EXPECT_STREQ("Close", Text(d, IDCANCEL));
    EXPECT_EQ("", dialog_layout::CheckAndShoot(d, "point_edit"));
    d.DestroyWindow();
}

TEST_F(PointEditDlgTest, LaidOutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // Set before the dialog is created and restored at the end of each pass, so one language
        // does not leak into the next.
        ScopedEnv language("DARUR_LANG", lang);
        CString name = "Alpha";
        double lon = -37.25, lat = 55.5;
        CPointEditDlg d(nullptr, &name, &lon, &lat);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ("", dialog_layout::CheckAndShoot(d, std::string("point_edit_") + lang)) << lang;
        d.DestroyWindow();
    }
}

TEST_F(PointEditDlgTest, SaveKeepsUneditedCoordinatesAndParsesEditedOnes) {
    CString name = "Alpha";
    double lon = 37.123456789, lat = 55.987654321;  // finer than the text shows
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    d.SetDlgItemText(CPointEditDlg::IDC_NAME, "Beta");
    Click(d, IDOK);
    EXPECT_STREQ("Beta", name);
    // Parsing the shown text would give 37 degrees 7 minutes 24.44 seconds, about 37.1234556, and
    // lose the last digits.
    EXPECT_DOUBLE_EQ(37.123456789, lon);
    EXPECT_DOUBLE_EQ(55.987654321, lat);
    d.DestroyWindow();

    CPointEditDlg e(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(e.Create());
    e.SetDlgItemText(CPointEditDlg::IDC_LATITUDE, "010\xC2\xB0 30' 36.00'' s");
    Click(e, IDOK);
    // 10 + 30/60 + 36/3600 = 10.51, negative for south; the lower-case letter is accepted. The
    // longitude checked next shows that each field is judged on its own.
    EXPECT_DOUBLE_EQ(-10.51, lat);
    EXPECT_DOUBLE_EQ(37.123456789, lon);
    e.DestroyWindow();
}

TEST_F(PointEditDlgTest, CloseWritesNothing) {
    CString name = "Alpha";
    double lon = 1, lat = 2;
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    d.SetDlgItemText(CPointEditDlg::IDC_NAME, "Changed");
    d.SetDlgItemText(CPointEditDlg::IDC_LONGITUDE, "100\xC2\xB0 00' 00.00'' E");
    Click(d, IDCANCEL);
    EXPECT_STREQ("Alpha", name);
    EXPECT_EQ(1, lon);
    EXPECT_EQ(2, lat);
    d.DestroyWindow();
}

// Both coordinates typed as they read, degree sign and apostrophes included, by the keys of
// the keyboard: one hemisphere letter each, and Save takes the typed values.
TEST_F(PointEditDlgTest, CoordinatesTypedAsTheyReadKeepOneHemisphereLetter) {
    CString name = "Alpha";
    double lon = 0, lat = 0;
    CPointEditDlg d(nullptr, &name, &lon, &lat);
    ASSERT_TRUE(d.Create());
    const auto type = [&](int id, const std::string& text) {
        CWnd* edit = d.GetDlgItem(id);
        edit->SetFocus();
        // Puts the caret at the start with nothing selected, so the typed text has to replace what
        // is shown character by character.
        static_cast<CEdit*>(edit)->SetSel(0, 0);
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned int ch = static_cast<unsigned char>(text[i]);
            // The keyboard delivers the degree sign as one character, so the UTF-8 lead byte is
            // skipped and only 0xB0 is sent.
            if (ch == 0xC2) ch = static_cast<unsigned char>(text[++i]);  // the degree key
            // The control sees the key in OnKeyMessage first; only a key it does not take there
            // goes on as an ordinary WM_CHAR.
            if (!edit->OnKeyMessage(WM_CHAR, ch, MAKELPARAM(1, 1)))
                edit->SendMessage(WM_CHAR, ch, MAKELPARAM(1, 1));
        }
    };
    type(CPointEditDlg::IDC_LATITUDE, "055\xC2\xB0 30' 15.24'' S");
    type(CPointEditDlg::IDC_LONGITUDE, "037\xC2\xB0 15' 00.00'' E");
    EXPECT_STREQ("055\xC2\xB0 30' 15.24'' S", Text(d, CPointEditDlg::IDC_LATITUDE));
    EXPECT_STREQ("037\xC2\xB0 15' 00.00'' E", Text(d, CPointEditDlg::IDC_LONGITUDE));
    Click(d, IDOK);
    EXPECT_NEAR(-(55 + 30 / 60.0 + 15.24 / 3600), lat, 1e-12);
    EXPECT_NEAR(37.25, lon, 1e-12);
    d.DestroyWindow();
}

}  // namespace
