/*
 * Runs CInfoFileDialogEx against three fake formats whose callbacks answer from fixed data, so the
 * tests can name paths without creating files. The hook given to CFileDialog::SetTestHook stands
 * in for the user: it is set before DoModal, may work the side panel through the request, and its
 * return value says how the dialog was closed. The callbacks report back through file-wide
 * globals, which the fixture or the test first sets to known values. Dialog tests use separate
 * settings keys, so what one test makes the dialog remember does not steer another.
 */
#include "InfoFileDialogEx.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "FileDialogSettings.h"
#include "RDPPixelTypes.h"
#include "TabImageDlg.h"
#include "dialog_support.h"
#include "plat/ui/controls.h"
#include "plat/settings.h"
#include "plat/ui/filedialog.h"

using dialogs_test::GuiTest;

namespace {

// Answer to command 11. Zero makes a format refuse the chosen file; SetUp puts it back to 1, so a
// test may leave it at 0.
int g_accept11 = 1;
int g_calls11 = 0;

// Recognises a file by the end of its path alone and with regard to case, so "scene.TIF" does not
// match ".tif" here. The size is compared first because a path shorter than the extension would
// make the unsigned subtraction wrap and compare throw. A null path counts as empty and matches
// nothing.
int TestByExtension(int index, const char* path) {
    const std::string p = path ? path : "";
    const std::string ext = index == 0 ? ".rdp" : index == 1 ? ".tif" : ".img";
    return p.size() >= ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0;
}

// One callback serves the three formats, with index choosing the capability word, so index must be
// 0 to 2. What data points to depends on the command, and null is fine only where no branch below
// uses it, as with command 0 in SetUp. Commands other than 11 end by returning the capability
// word.
unsigned long Info(int index, const char*, int command, void* data, int64_t, void*, int) {
    // The words come to 0x3100, 0x5828 and 0x8000. The tests lean on the differences: 0x2000 is in
    // the first alone, 0x800 in the second alone and 0x8000 in the third alone.
    const unsigned long caps[3] = {0x1000 | 0x2000 | 0x100, 0x1000 | 0x4000 | 0x800 | 0x8 | 0x20,
                                   0x8000};
    if (command == 1) {
        const int32_t answer[3] = {640, 480, 1};
        std::memcpy(static_cast<CreateViewStruct*>(data)->commandData, answer, sizeof answer);
    }
    if (command == 8) *static_cast<int32_t*>(data) = 2;
    if (command == 9) {
        // The record holds the wanted index in its first four bytes, the name from byte 4 and the
        // extension from byte 44, so a name may take 40 bytes with its terminator.
        auto* o = static_cast<char*>(data);
        const int32_t i = *reinterpret_cast<int32_t*>(o);
        std::strcpy(o + 4, i == 0 ? "Sub A" : "Sub B");
        std::strcpy(o + 44, i == 0 ? "sa" : "sb");
    }
    // Returns early, since falling through would hand back the nonzero capability word and a
    // refusal of 0 would be lost.
    if (command == 11) {
        ++g_calls11;
        return static_cast<unsigned long>(g_accept11);
    }
    return caps[index];
}

// A two-band format that describes the band command 1 names: width 100 + the band parameter.
std::vector<int64_t> g_bandParams;
// Handles the band commands for index 1 and passes the rest to Info. A parameter of 22 is recorded
// and answered as 122 x 50, so the size a test reads on the panel shows which band was asked for.
unsigned long BandInfo(int index, const char* path, int command, void* data, int64_t param,
                       void* extra, int flag) {
    if (index != 1) return Info(index, path, command, data, param, extra, flag);
    if (command == 1) {
        g_bandParams.push_back(param);
        const int32_t answer[3] = {static_cast<int32_t>(100 + param), 50, 1};
        std::memcpy(static_cast<CreateViewStruct*>(data)->commandData, answer, sizeof answer);
    }
    if (command == 4) *static_cast<int32_t*>(data) = 2;
    if (command == 5) {
        auto* k = static_cast<ChannelKindInfo*>(data);
        // The codes differ from the positions 0 and 1, so a test can tell whether a band's code or
        // its place in the list was passed on.
        k->code = k->index == 0 ? 11 : 22;
        std::snprintf(k->text, sizeof k->text, "Band %d", k->index + 1);
    }
    // Command 1 goes on as command 0 with no data, because Info would overwrite the band's size
    // with 640 x 480; the returned capability word stays the same.
    return Info(index, path, command == 1 ? 0 : command, command == 1 ? nullptr : data, param,
                extra, flag);
}

class InfoDialog : public GuiTest {
protected:
    void SetUp() override {
        const char* names[3] = {"Internal", "GeoTIFF", "Image"};
        const char* exts[3] = {"rdp", "tif", "img"};
        for (int i = 0; i < 3; ++i) {
            items[i].name = names[i];
            items[i].ext = exts[i];
            items[i].index = i;
            items[i].test = TestByExtension;
            items[i].info = Info;
            items[i].caps = Info(i, nullptr, 0, nullptr, 0, nullptr, 1);
        }
        g_accept11 = 1;
        g_calls11 = 0;
    }
    // Drops the hook, whose lambda may hold references to locals of the test that has just ended.
    void TearDown() override { CFileDialog::SetTestHook({}); }
    std::vector<FormatItem*> All() { return {&items[0], &items[1], &items[2]}; }
    FormatItem items[3];
};

TEST(InfoDialogWord, LevelsAndSaveDialogs) {
    EXPECT_EQ(InfoFileDialogOptionWord(1, false), 1u);
    // 4 becomes 0x4 + 0x40 + 0xE00 = 0xE44, and 8 below becomes 0x8 + 0xFE0 = 0xFE8, while 1 gains
    // nothing.
    EXPECT_EQ(InfoFileDialogOptionWord(4, false), 0xE44u);
    EXPECT_EQ(InfoFileDialogOptionWord(0x1001, false), 1u);
    EXPECT_EQ(InfoFileDialogOptionWord(1, true) & 0x1FE0u, 0x1FE0u);
    EXPECT_EQ(InfoFileDialogOptionWord(8, false), 0xFE8u);
}

TEST(InfoDialogMove, TheChosenChannelBecomesThePrimaryOne) {
    CreateViewStruct v{};
    v.aiBand[2] = 7;
    v.ai64RawOffset[2] = 1234;
    v.aiRawType[2] = 4;
    CreateViewStruct same = v;
    CreateViewStructIndexMove(&same, 0);
    EXPECT_EQ(std::memcmp(&same, &v, sizeof v), 0);
    CreateViewStructIndexMove(&v, 2);
    EXPECT_EQ(v.aiBand[0], 7);
    EXPECT_EQ(v.ai64RawOffset[0], 1234);
    EXPECT_EQ(v.aiRawType[0], 4);
}

TEST_F(InfoDialog, FiltersFollowTheLevel) {
    CInfoFileDialogEx open1(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest", 0);
    open1.SetFormats(All());
    open1.InitFilter();
    EXPECT_STREQ(open1.FilterText(),
                 "Internal (*.rdp)|*.rdp|GeoTIFF (*.tif)|*.tif|All formats (*.*)|*.*||");
    CInfoFileDialogEx save1(0, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest", 0);
    save1.SetFormats(All());
    save1.InitFilter();
    EXPECT_STREQ(save1.FilterText(),
                 "Internal (*.rdp)|*.rdp|All formats (*.*)|*.*||");  // 0x2000 only
    CInfoFileDialogEx open4(1, nullptr, nullptr, 0, nullptr, nullptr, 4, "\\InfoTest", 0);
    open4.SetFormats(All());
    open4.InitFilter();
    // rfind with position 0 can match only at the start, so this is a prefix test. At level 4 the
    // leading entry reads "Internal format" and not the name of the first item.
    EXPECT_EQ(std::string(open4.FilterText().GetString())
                  .rfind("Internal format (*.rdp)|*.rdp|GeoTIFF", 0),
              0u);
    open4.SetFormats({&items[0], &items[1]});  // nothing exports: no internal entry
    open4.InitFilter();
    // Without the third item, the one carrying 0x8000, the list starts at GeoTIFF even though the
    // Internal item is still supplied.
    EXPECT_EQ(std::string(open4.FilterText().GetString()).rfind("GeoTIFF", 0), 0u);
    CInfoFileDialogEx save4(0, nullptr, nullptr, 0, nullptr, nullptr, 4, "\\InfoTest", 1);
    save4.SetFormats(All());
    save4.InitFilter();
    // Here the entries come from the answers to commands 8 and 9, two names with their extensions,
    // with no entry for all formats and a single closing bar.
    EXPECT_STREQ(save4.FilterText(), "Sub A (*.sa)|*.sa|Sub B (*.sb)|*.sb|");
}

TEST_F(InfoDialog, AllFormatsRemembersTheRecognisedFormatsEntry) {
    CFileDialog::SetTestHook([](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {"/data/scene.tif"};
        r.chosenFilter = static_cast<int>(r.filters.size()) - 1;  // "All formats"
        return IDOK;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest2", 0);
    dlg.SetFormats(All());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.GetCreateViewStruct(), nullptr);
    EXPECT_EQ(dlg.GetCreateViewStruct()->pFormat, &items[1]);
    EXPECT_EQ(dlg.ImageWidth(), 640);
    // The remembered number counts from 1: the file was recognised as GeoTIFF, the second entry,
    // so 2 is kept and not the 3 of the entry that was chosen.
    EXPECT_EQ(GetLastFormatIndex("\\InfoTest2"), 2);
    EXPECT_STREQ(GetLastDir("\\InfoTest2"), "/data/");
    EXPECT_EQ(g_calls11, 1);
}

TEST_F(InfoDialog, AFormatNameWithATrailingSpaceIsStillItsOwnEntry) {
    // The TIFF registry names its format "TIFF, BigTIFF ": the entry holds a double space,
    // which the file dialog folds.
    items[1].name = "TIFF, BigTIFF ";
    std::string size;
    int shownEntry = -1;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (!r.panel) return IDCANCEL;
        r.select("/data/scene.tif", 1);
        CString text;
        r.panel->GetDlgItemText(425, text);
        size = text.GetString();
        r.chosen = {"/data/scene.tif"};
        r.chosenFilter = 1;
        return IDOK;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest9", 0);
    dlg.SetFormats(All());
    // nFilterIndex counts from 1, so 2 is the entry that the hook calls 1.
    dlg.m_ofn.nFilterIndex = 2;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    shownEntry = static_cast<int>(dlg.m_ofn.nFilterIndex);
    EXPECT_EQ(size, "640 x 480");
    EXPECT_EQ(shownEntry, 2);
    ASSERT_NE(dlg.GetCreateViewStruct(), nullptr);
    EXPECT_EQ(dlg.GetCreateViewStruct()->pFormat, &items[1]);
}

// A file described without the dialog (a name typed into a file-name control): the format of
// its extension's entry, or the first of the level whose test knows it, with the open options
// a confirmed dialog gives; nothing is remembered.
TEST_F(InfoDialog, AFileIsDescribedWithoutTheDialogAsAChoiceWouldBe) {
    // The GeoTIFF format is known by its filter alone (no test), so only by its extension.
    items[1].caps |= 0x10000;
    items[1].test = nullptr;
    const struct {
        const char* path;
        unsigned long level;
        int format;  // -1: none
        int calls11;
    } cases[] = {
        {"/data/scene.rdp", 1, 0, 0},
        {"/data/scene.TIF", 1, 1, 1},   // the extension's entry, whatever its case
        {"/data/scene.img", 1, -1, 0},  // a format that does not open images
        {"/data/notes.txt", 1, -1, 0},
        {"/data/scene.tif", 8, -1, 0},  // level 8: the internal format alone
        {"/data/scene.rdp", 8, 0, 0},
    };
    for (const auto& c : cases) {
        g_calls11 = 0;
        CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, c.level, "\\InfoTest10", 0);
        dlg.SetFormats(All());
        // The result is the position in the list given to SetFormats, or -1. The .img file gives
        // -1 although that item's own test would accept it, because the item is not among those of
        // the level.
        EXPECT_EQ(dlg.DescribeFile(c.path), c.format) << c.path;
        EXPECT_EQ(g_calls11, c.calls11) << c.path;
        EXPECT_STREQ(dlg.GetPathName(), c.path);
        if (c.format < 0) {
            EXPECT_EQ(dlg.GetCreateViewStruct(), nullptr) << c.path;
            continue;
        }
        ASSERT_NE(dlg.GetCreateViewStruct(), nullptr) << c.path;
        EXPECT_EQ(dlg.GetCreateViewStruct()->pFormat, &items[static_cast<size_t>(c.format)]);
        EXPECT_EQ(dlg.ImageWidth(), 640) << c.path;
        EXPECT_EQ(dlg.ImageHeight(), 480) << c.path;
        // Temporary file made, not kept, as the dialog's defaults are.
        EXPECT_EQ(dlg.GetCreateViewStruct()->uOptions & (CVS_NO_TEMP_FILE | CVS_KEEP_TEMP_FILE), 0u);
    }
    EXPECT_EQ(GetLastFormatIndex("\\InfoTest10"), 0);
    EXPECT_TRUE(GetLastDir("\\InfoTest10").IsEmpty());
    // A format that refuses the file in place gives no description.
    g_accept11 = 0;
    CInfoFileDialogEx refused(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest10", 0);
    refused.SetFormats(All());
    EXPECT_EQ(refused.DescribeFile("/data/scene.tif"), -1);
    EXPECT_EQ(refused.GetCreateViewStruct(), nullptr);
}

TEST_F(InfoDialog, AnUnknownFileHasNoDescription) {
    CFileDialog::SetTestHook([](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {"/data/notes.txt"};
        return IDOK;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest3", 0);
    dlg.SetFormats(All());
    // IDOK alone does not promise a description: an unrecognised file is accepted and leaves a
    // null structure, which callers have to test for.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetCreateViewStruct(), nullptr);
    EXPECT_STREQ(dlg.GetFileName(), "notes.txt");
}

TEST_F(InfoDialog, ARefusalOfTheFormatKeepsTheDialogOpen) {
    g_accept11 = 0;
    int shown = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        // The hook runs once for each showing. Without this cancel the refused file would be
        // chosen again and again and DoModal would not return.
        if (++shown > 1) return IDCANCEL;  // the user gives up on the refused file
        r.chosen = {"/data/scene.tif"};
        r.chosenFilter = 1;
        return IDOK;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest4", 0);
    dlg.SetFormats(All());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g_calls11, 1);
    // Accepted the second time round.
    g_calls11 = 0;
    shown = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        // Refuses on the first showing and accepts on the second, hence two showings and two
        // questions.
        g_accept11 = ++shown > 1;
        r.chosen = {"/data/scene.tif"};
        r.chosenFilter = 1;
        return IDOK;
    });
    CInfoFileDialogEx again(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest4", 0);
    again.SetFormats(All());
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g_calls11, 2);
    // A format without 0x800 is not asked.
    g_calls11 = 0;
    CFileDialog::SetTestHook([](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {"/data/a.rdp"};
        return IDOK;
    });
    CInfoFileDialogEx other(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest4", 0);
    other.SetFormats(All());
    EXPECT_EQ(other.DoModal(), IDOK);
    EXPECT_EQ(g_calls11, 0);
}

TEST_F(InfoDialog, ThePanelShowsTheFileAndItsTemporaryFileChoices) {
    std::string unknownSize, tifSize, tifType;
    // Each flag starts at the opposite of the value expected, so a hook that never reached the
    // panel fails the test.
    BOOL unknownCreateEnabled = TRUE, tifCreateEnabled = FALSE, tifSaveEnabled = FALSE;
    int tabs = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (!r.panel) return IDCANCEL;
        CString text;
        r.select("/data/notes.txt", 1);
        r.panel->GetDlgItemText(425, text);
        unknownSize = text.GetString();
        unknownCreateEnabled = r.panel->GetDlgItem(440)->IsWindowEnabled();
        r.select("/data/scene.tif", 1);
        r.panel->GetDlgItemText(425, text);
        tifSize = text.GetString();
        r.panel->GetDlgItemText(426, text);
        tifType = text.GetString();
        tabs = static_cast<CTabCtrl*>(r.panel->GetDlgItem(427))->GetItemCount();
        auto* create = static_cast<CButton*>(r.panel->GetDlgItem(440));
        auto* keep = static_cast<CButton*>(r.panel->GetDlgItem(441));
        tifCreateEnabled = create->IsWindowEnabled();
        tifSaveEnabled = keep->IsWindowEnabled();
        // Click toggles the box, so the state is read first; the outcome is then the same whatever
        // the box showed at the start. Clearing 440 sets CVS_NO_TEMP_FILE and ticking 441 sets
        // CVS_KEEP_TEMP_FILE.
        if (create->GetCheck()) create->Click();  // no temporary file
        if (!keep->GetCheck()) keep->Click();     // and keep it
        r.chosen = {"/data/scene.tif"};
        r.chosenFilter = 1;
        return IDOK;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest5", 0);
    dlg.SetFormats(All());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(unknownSize, "Data are unavailable");
    EXPECT_FALSE(unknownCreateEnabled);
    EXPECT_EQ(tifSize, "640 x 480");
    EXPECT_EQ(tifType, TellTypeInfo(1, 0));
    EXPECT_EQ(tabs, 3);
    EXPECT_TRUE(tifCreateEnabled);
    EXPECT_TRUE(tifSaveEnabled);
    ASSERT_NE(dlg.GetCreateViewStruct(), nullptr);
    EXPECT_TRUE(dlg.GetCreateViewStruct()->uOptions & CVS_NO_TEMP_FILE);
    EXPECT_TRUE(dlg.GetCreateViewStruct()->uOptions & CVS_KEEP_TEMP_FILE);

    // The check states are remembered for the format.
    bool createChecked = true, keepChecked = false;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (!r.panel) return IDCANCEL;
        r.select("/data/scene.tif", 1);
        createChecked = static_cast<CButton*>(r.panel->GetDlgItem(440))->GetCheck() != 0;
        keepChecked = static_cast<CButton*>(r.panel->GetDlgItem(441))->GetCheck() != 0;
        return IDCANCEL;
    });
    CInfoFileDialogEx next(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest5", 0);
    next.SetFormats(All());
    next.m_ofn.nFilterIndex = 2;
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_FALSE(createChecked);
    EXPECT_TRUE(keepChecked);
}

TEST_F(InfoDialog, OneChannelAsksTheFormatForTheChosenBand) {
    items[1].info = BandInfo;
    g_bandParams.clear();
    std::string rgbSize, oneSize, secondSize;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (!r.panel) return IDCANCEL;
        CString text;
        r.select("/data/scene.tif", 1);
        r.panel->GetDlgItemText(425, text);
        rgbSize = text.GetString();
        static_cast<CButton*>(r.panel->GetDlgItem(IDC_MODE_ONE))->Click();
        // The same file is selected again after the mode change, and the size read next is the one
        // for the first band: 100 + 11 = 111.
        r.select("/data/scene.tif", 1);
        r.panel->GetDlgItemText(425, text);
        oneSize = text.GetString();
        auto* bands = static_cast<CComboBox*>(r.panel->GetDlgItem(IDC_MODE_BAND));
        bands->SetCurSel(1);
        // A selection made by SetCurSel raises no CBN_SELCHANGE in Windows controls, so the
        // notification is sent to the parent by hand to make the panel ask for the second band.
        bands->GetParent()->SendMessage(
            WM_COMMAND, MAKELONG(static_cast<WORD>(IDC_MODE_BAND), CBN_SELCHANGE), 0);
        r.panel->GetDlgItemText(425, text);
        secondSize = text.GetString();
        return IDCANCEL;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest6", 0);
    dlg.SetFormats(All());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(rgbSize, "100 x 50");     // the file as a whole
    EXPECT_EQ(oneSize, "111 x 50");     // the first band's id
    EXPECT_EQ(secondSize, "122 x 50");  // the second band's id
    ASSERT_FALSE(g_bandParams.empty());
    EXPECT_EQ(g_bandParams.back(), 22);
}

TEST_F(InfoDialog, AnotherFilterEntryReloadsThatFormatsChoices) {
    // The remembered page of each format: Mode for the internal one, Options for GeoTIFF.
    plat::SettingsStore store = plat::SettingsStore::User();
    // Stored before the dialog is built, with a different page for each format, so that a switch
    // which failed to reload would show the wrong page.
    for (auto [name, page] : {std::pair{"Internal", 1u}, std::pair{"GeoTIFF", 2u}}) {
        const std::string key =
            (SettingsKeyPath("\\InfoTest7") + "\\" + name + "\\InfoFileDialogEx").GetString();
        ASSERT_EQ(store.SetDword(key, "TabCurSel", page), plat::kOk);
    }
    int first = -1, second = -1, back = -1;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (!r.panel) return IDCANCEL;
        auto* tabs = static_cast<CTabCtrl*>(r.panel->GetDlgItem(427));
        first = tabs->GetCurSel();
        r.changeType(1);
        second = tabs->GetCurSel();
        r.changeType(0);
        back = tabs->GetCurSel();
        return IDCANCEL;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\InfoTest7", 0);
    dlg.SetFormats(All());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(back, 1);
}

}  // namespace
