// The raw binary parameter dialog driven through its controls offscreen: the checks of Open,
// the view record it fills, data types and sample lengths, the subset rules and the presets
// of a temporary BinaryFormats.ini; and its layout in both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "BinaryDlg.h"
#include "CreateViewStruct.h"
#include "DialogLayout.h"
#include "FileDialogSettings.h"
#include "FormatProtocol.h"
#include "TempDir.h"
#include "box_recorder.h"
#include "plat/profile.h"
#include "plat/ui/app.h"
#include "plat/settings.h"
#include "plat/ui/controls.h"

namespace {

// Each test gets its own directory, raw file, preset file and view record. The dialog is given the
// address of the record through the request, so both are members and outlive the dialogs a test
// opens. Tests type and click through the helpers and then read Result(), the record or the preset
// file.
class BinaryDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        // Each test starts without a remembered preset position.
        plat::SettingsStore::User().DeleteValue(
            SettingsKeyPath("\\Export\\Binary data\\LastOptions").GetString(), "FormatIndex");
        // The checks in the tests count on these 1000 bytes: 100 by 10 samples of one byte fill
        // the file exactly.
        raw = dir.Write("image.raw", std::string(1000, '\0'));
        ini = dir.File("BinaryFormats.ini");
    }
    // Creates the dialog without a modal loop, so the test keeps control and asks Result() itself;
    // it is 0 while the dialog is open. The record is not cleared between two calls in one test.
    std::unique_ptr<CBinaryDlg> Open(int mode = 0) {
        request = OpenViewRequest{mode, &view};
        auto d = std::make_unique<CBinaryDlg>(raw.c_str(), request, nullptr, ini);
        EXPECT_TRUE(d->Create(static_cast<CWnd*>(nullptr)));
        return d;
    }
    static void Type(CWnd& d, int id, const char* text) { d.GetDlgItem(id)->SetWindowText(text); }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return s.GetString();
    }
    static void Click(CWnd& d, int id) { static_cast<CButton*>(d.GetDlgItem(id))->Click(); }
    static void Describe(CWnd& d, const char* header, const char* line, const char* sample,
                         const char* width, const char* height) {
        Type(d, kBinHeaderEdit, header);
        Type(d, kBinLineEdit, line);
        Type(d, kBinSampleEdit, sample);
        Type(d, kBinWidthEdit, width);
        Type(d, kBinHeightEdit, height);
    }
    // Setting the selection from code sends no notification, so the one a user's click would cause
    // is sent by hand; without it the dialog would not load the preset.
    static void Select(CWnd& d, int list, int index) {
        static_cast<CListBox*>(d.GetDlgItem(list))->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0);
    }
    // Needs the same hand-sent notification as Select, here for a combo box.
    static void Choose(CWnd& d, int combo, int index) {
        static_cast<CComboBox*>(d.GetDlgItem(combo))->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
    }
    TempDir dir;
    std::string raw, ini;
    CreateViewStruct view{};
    OpenViewRequest request{};
};

// Each case breaks one rule against the 1000-byte file. Eleven lines of 100 need 1100 bytes. A
// header of 1000 leaves nothing for data, and a line of 1000 is refused as well, so equality
// already fails in both. A line of 150 cannot hold 100 samples of 2 bytes, which take 200.
TEST_F(BinaryDialog, OpenChecksTheDescriptionAgainstTheFile) {
    struct Case {
        const char *header, *line, *sample, *width, *height;
        const char* message;  // empty: accepted
    } cases[] = {
        {"0", "100", "1", "100", "10", ""},
        {"0", "100", "1", "100", "11", "Parameters on input do not conform with the file size !"},
        {"1000", "100", "1", "100", "1", "The file header size exceeds  the file size !"},
        {"0", "1000", "1", "100", "1", "The line length exceeds the file size !"},
        {"0", "150", "2", "100", "1", "The line length is too small !"},
        {"0", "0", "1", "100", "1", "Enter a length of string !"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, because an accepted description ends it. The recorder is new
        // too, so its count of boxes starts at zero.
        auto d = Open();
        BoxRecorder boxes;
        Describe(*d, c.header, c.line, c.sample, c.width, c.height);
        Click(*d, IDOK);
        if (*c.message) {
            ASSERT_EQ(boxes.texts.size(), 1u) << c.height;
            EXPECT_EQ(boxes.texts[0], c.message);
            EXPECT_EQ(d->Result(), 0) << "stays open";
        } else {
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(d->Result(), IDOK);
            EXPECT_EQ(view.iWidth, 100);
            EXPECT_EQ(view.iHeight, 10);
            EXPECT_EQ(view.aiRawRowStride[0], 100);
            EXPECT_EQ(view.aiRawType[0], 1);
            EXPECT_EQ(view.uOptions, unsigned(CVS_RAW_FILLED));
        }
        d->DestroyWindow();
    }
}

// The image is 100 by 10 and the subset starts at x 10, so 90 columns remain: 90 passes and 91 is
// refused. The refusal leaves the dialog open, which lets the test correct the width and go on.
TEST_F(BinaryDialog, SubsetGivesItsOffsetAndIsCheckedAgainstTheImage) {
    auto d = Open();
    BoxRecorder boxes;
    Describe(*d, "0", "100", "1", "100", "10");
    Type(*d, kBinSubsetX, "10");
    Type(*d, CBinaryDlg::kSubsetWidth, "0");
    Click(*d, CBinaryDlg::kSubset);
    EXPECT_EQ(Text(*d, CBinaryDlg::kSubsetWidth), "90");  // 0 becomes the remaining width
    Type(*d, CBinaryDlg::kSubsetWidth, "91");
    Click(*d, IDOK);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error of subset size !");
    Type(*d, CBinaryDlg::kSubsetWidth, "90");
    Type(*d, kBinSubsetY, "2");
    Type(*d, CBinaryDlg::kSubsetHeight, "3");
    Click(*d, IDOK);
    EXPECT_EQ(d->Result(), IDOK);
    // Ten samples into the line plus two whole lines of 100 bytes gives 210.
    EXPECT_EQ(view.ai64RawOffset[0], 10 + 2 * 100);
    EXPECT_EQ(view.iWidth, 90);
    EXPECT_EQ(view.iHeight, 3);
}

// Choosing a type fills in the sample length as long as the user has not typed one: a complex
// 16-bit value takes 2 + 2 = 4 bytes. After 6 is typed by hand, another type leaves it alone.
TEST_F(BinaryDialog, DataTypeSetsTheSampleLengthUntilTheUserTypesOne) {
    auto d = Open();
    EXPECT_EQ(Text(*d, kBinSampleEdit), "1");
    Click(*d, CBinaryDlg::kComplex);
    Choose(*d, CBinaryDlg::kDataType, 1);  // signed integer, 16 bit: code 14
    EXPECT_EQ(Text(*d, kBinSampleEdit), "4");
    Type(*d, kBinSampleEdit, "6");
    Choose(*d, CBinaryDlg::kDataType, 2);
    EXPECT_EQ(Text(*d, kBinSampleEdit), "6");
    Click(*d, CBinaryDlg::kMotorola);
    // 40 samples of 6 bytes make the line of 240, and four lines take 960 of the 1000 bytes, so
    // Open accepts it.
    Describe(*d, "0", "240", "6", "40", "4");
    Click(*d, IDOK);
    EXPECT_EQ(view.aiRawType[0], 16);
    EXPECT_EQ(view.aiRawPixelStride[0], 6);
    // Motorola byte order is big-endian, hence the second option bit.
    EXPECT_EQ(view.uOptions, unsigned(CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN));
}

// Width to line multiplies by the sample length, 30 * 2 = 60. The way back divides and rounds
// down, 75 / 2 = 37. The size is in whole kilobytes: 75 * 20 = 1500 bytes show as 1.
TEST_F(BinaryDialog, LineLengthFromWidthAndBack) {
    auto d = Open();
    Describe(*d, "0", "0", "2", "30", "1");
    Click(*d, CBinaryDlg::kFromWidth);
    EXPECT_EQ(Text(*d, kBinLineEdit), "60");
    Type(*d, kBinLineEdit, "75");
    Click(*d, CBinaryDlg::kFromLine);
    EXPECT_EQ(Text(*d, kBinWidthEdit), "37");
    Type(*d, kBinHeightEdit, "20");
    EXPECT_EQ(Text(*d, CBinaryDlg::kSize), "1");  // 75 * 20 / 1024
}

TEST_F(BinaryDialog, PresetsAreAddedSavedReloadedAndDeleted) {
    {
        // The inner block ends the first dialog before the file is read and the second dialog
        // opened, so what the second shows must come from storage.
        auto d = Open();
        BoxRecorder boxes;
        Click(*d, CBinaryDlg::kAdd);
        EXPECT_EQ(Text(*d, CBinaryDlg::kPresetName), "New");
        Type(*d, CBinaryDlg::kPresetName, "Sensor A");
        Describe(*d, "16", "200", "2", "100", "4");
        Click(*d, CBinaryDlg::kSave);
        Click(*d, CBinaryDlg::kAdd);
        Type(*d, CBinaryDlg::kPresetName, "Sensor B");
        Click(*d, CBinaryDlg::kSave);
        // 0 is the built-in "User" entry; the two added presets take the next numbers.
        EXPECT_EQ(d->PresetIds(), (std::vector<int>{0, 1, 2}));
        Select(*d, CBinaryDlg::kPresetList, 1);
        Click(*d, IDOK);
        EXPECT_EQ(d->Result(), IDOK);
        EXPECT_EQ(view.ai64RawOffset[0], 16);
    }
    // This is the highest preset number given, not the one selected, which was 1. The selected one
    // is remembered elsewhere and is checked through CurrentPreset() below.
    EXPECT_EQ(plat::ReadProfileString(ini, "General", "LastFormatIndex"), "2");
    EXPECT_EQ(plat::ReadProfileString(ini, "Format 1", "FormatName"), "Sensor A");
    EXPECT_EQ(plat::ReadProfileString(ini, "Format 1", "LineSize"), "200");
    // The next dialog starts with the preset last opened.
    auto d = Open();
    EXPECT_EQ(d->CurrentPreset(), 1);
    EXPECT_EQ(Text(*d, kBinHeaderEdit), "16");
    EXPECT_EQ(Text(*d, CBinaryDlg::kPresetName), "Sensor A");
    BoxRecorder boxes;
    Select(*d, CBinaryDlg::kPresetList, 2);
    Click(*d, CBinaryDlg::kDelete);  // the last named preset: the one before it is selected
    EXPECT_EQ(d->PresetIds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(d->CurrentPreset(), 1);
    // Getting the default back shows that the name is gone from the file, not merely from the
    // list.
    EXPECT_EQ(plat::ReadProfileString(ini, "Format 2", "FormatName", "QQ"), "QQ");
    Select(*d, CBinaryDlg::kPresetList, 0);
    Click(*d, CBinaryDlg::kDelete);
    EXPECT_EQ(d->PresetIds(), (std::vector<int>{0, 1}));  // "User" stays
    // Numbers of deleted presets are not given again.
    Click(*d, CBinaryDlg::kAdd);
    // Number 2 was deleted with "Sensor B", yet the new preset gets 3.
    EXPECT_EQ(d->PresetIds().back(), 3);
}

// Cancel must undo the new selection and keep the typed 301. No goes on to the other preset and
// leaves the 300 in the file untouched.
TEST_F(BinaryDialog, ChangedPresetAsksBeforeAnotherIsLoaded) {
    // Written before Open, so that the preset is already in the file when the dialog reads it.
    plat::WriteProfileString("General", "LastFormatIndex", "1", ini.c_str());
    plat::WriteProfileString("Format 1", "FormatName", "Kept", ini.c_str());
    plat::WriteProfileString("Format 1", "LineSize", "300", ini.c_str());
    auto d = Open();
    Select(*d, CBinaryDlg::kPresetList, 1);
    EXPECT_EQ(Text(*d, kBinLineEdit), "300");
    EXPECT_EQ(Text(*d, kBinSampleEdit), "1");  // no TypeData: position 0 of the reset
    Type(*d, kBinLineEdit, "301");
    BoxRecorder boxes;
    // The answer is set before the selection, because the question is asked and answered inside
    // Select.
    boxes.answers = {IDCANCEL};
    Select(*d, CBinaryDlg::kPresetList, 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Data were changed ! Save it ?");
    EXPECT_EQ(static_cast<CListBox*>(d->GetDlgItem(CBinaryDlg::kPresetList))->GetCurSel(), 1);
    EXPECT_EQ(Text(*d, kBinLineEdit), "301");
    boxes.answers = {IDNO};
    Select(*d, CBinaryDlg::kPresetList, 0);
    EXPECT_EQ(d->CurrentPreset(), 0);
    EXPECT_EQ(plat::ReadProfileString(ini, "Format 1", "LineSize"), "300");
}

// The preset list is what the file holds, in order, whatever count its header claims (a
// count of two thousand million was walked one section read at a time).
TEST(BinaryPresets, AreTheFilesNumberedSectionsUpToTheLastIndex) {
    TempDir dir;
    // Two sections qualify. The section name is matched without regard to case, so "format 2"
    // counts, while 3 has no name, 07 a leading zero, 9x a letter, and the last number does not
    // fit an int. The result is sorted by number although 5 comes first in the file.
    const std::string ini = dir.Write("BinaryFormats.ini",
                                      "[General]\nLastFormatIndex=2000000000\n"
                                      "[Format 5]\nFormatName=five\n"
                                      "[format 2]\nFormatName=two\n"
                                      "[Format 3]\nWidth=7\n"
                                      "[Format 07]\nFormatName=leading zero\n"
                                      "[Format 9x]\nFormatName=not a number\n"
                                      "[Format 99999999999]\nFormatName=past the range\n");
    const std::vector<std::pair<int, std::string>> want = {{2, "two"}, {5, "five"}};
    EXPECT_EQ(BinaryPresets(ini), want);
    // The index is an upper limit: with 4, preset 5 drops out although its section is still there.
    plat::WriteProfileString("General", "LastFormatIndex", "4", ini.c_str());
    EXPECT_EQ(BinaryPresets(ini), (std::vector<std::pair<int, std::string>>{{2, "two"}}));
    EXPECT_TRUE(BinaryPresets(dir.File("missing.ini")).empty());
}

TEST_F(BinaryDialog, ViewModeControlsOnlyInViewMode) {
    auto plain = Open(0);
    EXPECT_FALSE(plain->GetDlgItem(CBinaryDlg::kStretch)->IsWindowVisible());
    plain->DestroyWindow();
    auto d = Open(1);
    // IsWindowVisible also asks for visible parents, so the dialog has to be shown before its
    // controls can count as visible.
    d->ShowWindow(SW_SHOW);
    EXPECT_TRUE(d->GetDlgItem(CBinaryDlg::kStretch)->IsWindowVisible());
    EXPECT_FALSE(d->GetDlgItem(CBinaryDlg::kK)->IsWindowVisible());
    Choose(*d, CBinaryDlg::kStretch, 3);  // rejection under deviation: the factor
    EXPECT_TRUE(d->GetDlgItem(CBinaryDlg::kK)->IsWindowVisible());
    EXPECT_FALSE(d->GetDlgItem(CBinaryDlg::kMin)->IsWindowVisible());
    Click(*d, CBinaryDlg::kComplex);
    Click(*d, CBinaryDlg::kPhase);
    EXPECT_FALSE(d->GetDlgItem(CBinaryDlg::kStretch)->IsWindowEnabled());
    // The sample length is 4 here, so 25 samples fill the line of 100, and ten lines fill the
    // file.
    Describe(*d, "0", "100", "4", "25", "10");
    Click(*d, IDOK);
    EXPECT_EQ(view.uOptions, unsigned(CVS_RAW_FILLED | CVS_PHASE));
    // Phase display disables the stretch list but does not reset it: the choice made earlier still
    // reaches the record.
    EXPECT_EQ(view.iStretchMode, 3);
}

TEST_F(BinaryDialog, MissingFileEndsAsCancelled) {
    // Changed before Open, since the dialog takes the path in its constructor. It is still created
    // successfully, but has ended itself by the time Open returns.
    raw = dir.File("absent.raw");
    auto d = Open();
    EXPECT_EQ(d->Result(), IDCANCEL);
}

// Runs once per interface language. The variable belongs to the whole process, so TearDown puts
// English back; the other tests here compare English messages.
class BinaryDialogLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(BinaryDialogLayout, TextsFitInViewMode) {
    // Set before the dialog is constructed, as its texts depend on the language in force by then.
    setenv("DARUR_LANG", GetParam(), 1);
    TempDir dir;
    const std::string raw = dir.Write("image.raw", std::string(100, '\0'));
    CreateViewStruct view{};
    OpenViewRequest request{1, &view};
    CBinaryDlg d(raw.c_str(), request, nullptr, dir.File("BinaryFormats.ini"));
    ASSERT_TRUE(d.Create(static_cast<CWnd*>(nullptr)));
    d.ShowWindow(SW_SHOW);
    // The stretch choice decides which controls are visible, so one is made, with its
    // notification, before the layout is measured.
    static_cast<CComboBox*>(d.GetDlgItem(CBinaryDlg::kStretch))->SetCurSel(4);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CBinaryDlg::kStretch, CBN_SELCHANGE), 0);
    EXPECT_EQ(dialog_layout::CheckAndShoot(d, std::string("binary_") + GetParam()), "");
    d.DestroyWindow();
}

// The Windows language ids of English (1033) and Russian (1049), passed on as the text of the
// variable and as part of the screenshot name.
INSTANTIATE_TEST_SUITE_P(Languages, BinaryDialogLayout, ::testing::Values("1033", "1049"));

}  // namespace
