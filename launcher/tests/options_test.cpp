// The options sheet offscreen, driven by control id, with the settings store of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AboutDlg.h"
#include "ProgramPictures.h"
#include "DialogLayout.h"
#include "ScopedEnv.h"
#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "OptionsSheet.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/messages.h"
#include "plat/staged_file.h"
#include "plat/ui/msgbox.h"

namespace {

// Full key paths, written out here so that the tests read the stored values directly and not
// through the code that saved them.
constexpr char kViewer[] = "SOFTWARE\\Quorvane Darur\\Viewer";
constexpr char kSoftware[] = "SOFTWARE\\Quorvane Darur\\Darur\\Software";

// Reads one number from the current user's store. A missing key or value gives 0xFFFFFFFF, which
// is also how a stored -1 reads.
DWORD Dword(const char* key, const char* name) {
    CKZRegKey k;
    if (!k.Open(HKEY_CURRENT_USER, key)) return 0xFFFFFFFFu;
    DWORD* v = k.GetDWORDValue(name);
    if (!v) return 0xFFFFFFFFu;
    // GetDWORDValue hands over an array that the caller frees, so the number is copied out before
    // the delete.
    const DWORD out = *v;
    delete[] v;
    return out;
}

std::string Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s.GetString();
}

// An open options sheet for the length of a scope. The application object has to exist before
// Create makes windows, and the events are run so that the sheet has settled before a test touches
// it. Leaving the scope destroys the window, so a later Sheet starts from the stored settings.
struct Sheet {
    TuningPropSheet sheet{nullptr};
    Sheet() {
        plat::ui::EnsureApplication();
        sheet.Create(nullptr);
        plat::ui::ProcessEvents(20);
    }
    ~Sheet() { sheet.DestroyWindow(); }
};

}  // namespace

TEST(Options, GeneralPageLimitsItsNumbers) {
    Sheet s;
    CPage1& page = s.sheet.m_page1;
    // The percentage is held to 10..90: 5 becomes 10, 95 becomes 90 and 40 stays. Apply corrects
    // the edit as well as the stored value.
    struct Case {
        const char* percent;
        const char* shown;
        DWORD stored;
    } cases[] = {{"5", "10", 10}, {"95", "90", 90}, {"40", "40", 40}};
    for (const Case& c : cases) {
        page.CheckDlgButton(kOptPercentCheck, 1);
        page.SetDlgItemText(kOptPercentEdit, c.percent);
        page.CheckDlgButton(kOptBackgroundCheck, 1);
        // A negative background index is not kept: with the box ticked, -3 is stored as 255.
        page.SetDlgItemText(kOptBackgroundEdit, "-3");
        ASSERT_TRUE(s.sheet.Apply());
        EXPECT_EQ(Text(page, kOptPercentEdit), c.shown);
        EXPECT_EQ(Dword(kViewer, "NumberPointInStats"), c.stored);
        // The program's own accessor must agree with the store directly after Apply.
        EXPECT_EQ(NumberPointInStats(), static_cast<int>(c.stored));
        EXPECT_EQ(Dword(kViewer, "HistBackgroundIndex"), 255u);
    }
    // The box and the stored flag are opposites: unticked stores ScrollWORead as 1.
    page.CheckDlgButton(kOptScrollWORead, 0);
    page.CheckDlgButton(kOptBackgroundCheck, 0);
    ASSERT_TRUE(s.sheet.Apply());
    EXPECT_EQ(Dword(kViewer, "ScrollWORead"), 1u);
    // An unticked background box is stored as -1, which a DWORD holds as 0xFFFFFFFF; the cast
    // brings the sign back.
    EXPECT_EQ(static_cast<int32_t>(Dword(kViewer, "HistBackgroundIndex")), -1);
}

// Durable outputs: off when never set; Apply stores the box under General and sets it for this
// process at once; a sheet opened later shows what was stored.
TEST(Options, DurableOutputsAreStoredAndTakeEffectAtApply) {
    constexpr char kGeneral[] = "SOFTWARE\\Quorvane Darur\\General";
    // The order matters. The first pass expects an unticked box because nothing is stored yet, and
    // the second expects the tick the first one left. Ending on false also leaves the process-wide
    // setting off for later tests.
    for (const bool durable : {true, false}) {
        SCOPED_TRACE(durable);
        {
            // This sheet is gone before the next one opens, so what the later sheet shows can only
            // come from the stored value or the process setting, not from these controls.
            Sheet s;
            CPage1& page = s.sheet.m_page1;
            EXPECT_EQ(page.IsDlgButtonChecked(kOptDurableOutputs) != 0, !durable);
            page.CheckDlgButton(kOptDurableOutputs, durable ? 1 : 0);
            ASSERT_TRUE(s.sheet.Apply());
        }
        EXPECT_EQ(Dword(kGeneral, "DurableOutputs"), durable ? 1u : 0u);
        EXPECT_EQ(plat::DurableOutputs(), durable);
        Sheet again;
        EXPECT_EQ(again.sheet.m_page1.IsDlgButtonChecked(kOptDurableOutputs) != 0, durable);
    }
}

TEST(Options, FoldersLoseTheirTrailingSeparator) {
    Sheet s;
    s.sheet.m_page1.SetDlgItemText(kOptWorkDir, "/data/work/");
    ASSERT_TRUE(s.sheet.Apply());
    // Apply writes the trimmed path back into the edit, so the page and the store show the same
    // text.
    EXPECT_EQ(Text(s.sheet.m_page1, kOptWorkDir), "/data/work");
    EXPECT_EQ(std::string(getRegistryStrKey("General", "WorkDir").GetString()), "/data/work");
}

TEST(Options, StyleDefaultsToWindows7UnderTheSingleRoot) {
    Sheet s;
    EXPECT_EQ(s.sheet.StyleId(), 2961);
    // Opening the sheet is enough to store the default; Apply has not been called yet.
    EXPECT_EQ(std::string(getRegistryStrKey("General", "TuningPropSheetLook").GetString()), "2961");
    // getRegistryStrKey takes a key relative to the program's root. This key would exist if a
    // caller passed a full path and the root were put in front a second time.
    CKZRegKey doubled;
    EXPECT_FALSE(doubled.Open(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\SOFTWARE\\Quorvane Darur\\General"));
    // The list begins at style 2951, so an entry's index is its id less 2951: 2953 is index 2. The
    // id is stored as decimal text.
    static_cast<CComboBox*>(s.sheet.m_page1.GetDlgItem(kOptStyles))->SetCurSel(2953 - 2951);
    ASSERT_TRUE(s.sheet.Apply());
    EXPECT_EQ(std::string(getRegistryStrKey("General", "TuningPropSheetLook").GetString()), "2953");
}

TEST(Options, ProgrammingPageIsSavedOnlyOnceShown) {
    Sheet s;
    // Apply on a fresh sheet must not even create the key, so this test needs a store in which
    // nobody has saved the programming page.
    ASSERT_TRUE(s.sheet.Apply());
    CKZRegKey none;
    EXPECT_FALSE(none.Open(HKEY_CURRENT_USER, kSoftware));  // the page was never shown

    // Page indices count from zero, so this is the third page; showing it is what makes the next
    // Apply save it.
    ASSERT_TRUE(s.sheet.SetActivePage(2));
    plat::ui::ProcessEvents(20);
    CPage3& page = s.sheet.m_page3;
    EXPECT_EQ(Text(page, kOptCoreFirst + 1), "1");  // a missing core number is one
    // The rows have consecutive control ids: the first id plus 0 is geocoding, plus 1 the mean
    // filter, plus 2 the median filter.
    page.SetDlgItemText(kOptCoreFirst, "8");
    // Index 2 in the instruction list is stored as the text AVX. A row left alone, such as
    // geocoding here, is stored as "none".
    static_cast<CComboBox*>(page.GetDlgItem(kOptInstrFirst + 2))->SetCurSel(2);
    ASSERT_TRUE(s.sheet.Apply());
    EXPECT_EQ(Dword(kSoftware, "Geocoding.CoreNumber"), 8u);
    EXPECT_EQ(std::string(getRegistryStrKey("Darur\\Software", "SpeckleFilters.MedianFilter.Instructions").GetString()), "AVX");
    EXPECT_EQ(std::string(getRegistryStrKey("Darur\\Software", "Geocoding.Instructions").GetString()), "none");

    std::vector<std::string> boxes;
    // The hook answers the message box in place of a user, so Apply does not wait for a click, and
    // it keeps the text for the check below.
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    // One above the upper limit of 64. Apply reports failure, and the 8 saved earlier must still
    // be there afterwards.
    page.SetDlgItemText(kOptCoreFirst, "65");
    EXPECT_FALSE(s.sheet.Apply());
    // Taken off before the first ASSERT: a failed ASSERT leaves the test, and the hook would go on
    // holding a reference to the dead list.
    plat::ui::SetMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Value must be between 1 and 64.");
    EXPECT_EQ(Dword(kSoftware, "Geocoding.CoreNumber"), 8u);
}

// Every page of the options sheet and the about box in both languages: each text fits its
// control, no two controls cover each other.
TEST(Options, LaidOutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        // Made after the language is set, so that its texts are created in that language; each
        // language gets a new sheet.
        Sheet s;
        for (int i = 0; i < 3; ++i) {
            s.sheet.SetActivePage(i);
            plat::ui::ProcessEvents(30);
            // An empty string means that the layout check found nothing; otherwise the text shown
            // in the failure says what is wrong. The picture names look like options_1_1033.
            EXPECT_EQ(dialog_layout::CheckAndShoot(
                          s.sheet, "options_" + std::to_string(i + 1) + "_" + lang),
                      "")
                << lang << " page " << i + 1;
        }
        CAboutDlg about;
        about.Create(static_cast<CWnd*>(nullptr));
        about.ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents(30);
        EXPECT_EQ(dialog_layout::CheckAndShoot(about, std::string("about_") + lang), "") << lang;
        about.DestroyWindow();
    }
}

TEST(AboutAndInput, TextsAndOneInputWindow) {
    plat::ui::EnsureApplication();
    EXPECT_NE(CAboutDlg::AboutText().find("Quorvane Darur, Version "), std::string::npos);
    {
        CAboutDlg about;
        ASSERT_TRUE(about.Create(static_cast<CWnd*>(nullptr)));
        auto* picture = static_cast<CStatic*>(about.GetDlgItem(kAboutPicture));
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->GetIcon(), nullptr);  // the program's About picture
        // Compares handles, not pixels: asking for the same picture with the same arguments must
        // give the same icon object again.
        EXPECT_EQ(picture->GetIcon(), ProgramPicture("about", false, 48));
        about.DestroyWindow();
    }
    ConInDlg input;
    ASSERT_TRUE(input.Create(static_cast<CWnd*>(nullptr)));
    EXPECT_EQ(Text(input, kInputDataText), "");
    input.ShowWindow(SW_SHOW);
    // Cancel only has to hide the input window; the test does not expect it to be destroyed.
    input.OnCancel();
    EXPECT_FALSE(input.IsWindowVisible());
}

TEST(Options, MissingCoreNumberIsOneAndInstructionCodesAreRead) {
    {
        // The key object is closed at the end of this block, before the sheet reads the values.
        CKZRegKey key;
        ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kSoftware));
        DWORD eight = 8;
        ASSERT_TRUE(key.SetDWORDValue(&eight, "Geocoding.CoreNumber"));
        ASSERT_TRUE(key.SetStringValue("SSE", "Geocoding.Instructions"));
        // The stored text may also be the Russian wording for "not used". It is read as entry 0,
        // and the next Apply replaces it with the language-neutral code "none".
        ASSERT_TRUE(key.SetStringValue("Не используются", "SpeckleFilters.MeanFilter.Instructions"));
    }
    Sheet s;
    ASSERT_TRUE(s.sheet.SetActivePage(2));
    plat::ui::ProcessEvents(20);
    CPage3& page = s.sheet.m_page3;
    EXPECT_EQ(Text(page, kOptCoreFirst), "8");
    EXPECT_EQ(Text(page, kOptCoreFirst + 1), "1");  // not the geocoding value read before it
    // SSE is entry 1 of the list, after "none" at 0 and before AVX at 2.
    EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(kOptInstrFirst))->GetCurSel(), 1);
    EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(kOptInstrFirst + 1))->GetCurSel(), 0);
    ASSERT_TRUE(s.sheet.Apply());
    EXPECT_EQ(std::string(getRegistryStrKey("Darur\\Software", "SpeckleFilters.MeanFilter.Instructions").GetString()), "none");
}

// The first page shows as the sheet opens, with its browse buttons beside the folders and the
// help file and the current projection with its button; every control lies inside the page.
TEST(Options, GeneralPageShowsOnOpeningWithItsButtons) {
    Sheet s;
    CPropertyPage* page = s.sheet.GetPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->GetSafeHwnd());
    EXPECT_TRUE(page->IsWindowVisible());
    RECT pr;
    page->GetWindowRect(&pr);
    // A page can count as visible and still have no real size, so a minimum is asked for before
    // the controls are compared with it.
    EXPECT_GT(pr.right - pr.left, 100);
    EXPECT_GT(pr.bottom - pr.top, 100);
    for (int id : {kOptTempDir, kOptBrowseTemp, kOptWorkDir, kOptBrowseWork, kOptHelpFile, kOptBrowseHelp,
                   kOptShapefilesDir, kOptBrowseShapefiles, kOptProjection, kOptChooseProjection}) {
        CWnd* c = page->GetDlgItem(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->IsWindowVisible()) << id;
        RECT r;
        // Both rectangles come from GetWindowRect and so are in screen coordinates; they can be
        // compared without conversion.
        c->GetWindowRect(&r);
        EXPECT_GT(r.right - r.left, 0) << id;
        EXPECT_GE(r.left, pr.left) << id;
        EXPECT_LE(r.right, pr.right) << id;
        EXPECT_LE(r.bottom, pr.bottom) << id;
    }
    // The current projection is shown, read-only.
    EXPECT_FALSE(Text(*page, kOptProjection).empty());
    // Writes a picture of the sheet only when DARUR_SHOTS is set and not empty; nothing is checked
    // here.
    if (const char* shots = std::getenv("DARUR_SHOTS"); shots && *shots)
        dialog_layout::Shot(s.sheet, "options-opened");
}

// The browse buttons: a chosen folder goes into the edit beside its button without a trailing
// separator, the help file dialog lists help files, and a cancelled choice changes nothing.
TEST(Options, BrowseButtonsFillTheirFields) {
    Sheet s;
    CPropertyPage* page = s.sheet.GetPage(0);
    std::vector<CFileDialog::Request> seen;
    INT_PTR answer = IDOK;
    std::string chosen;
    // Stands in for the file dialog. It records the request before filling in the choice, so seen
    // holds what the page asked for. The answer and the path are captured by reference, and the
    // test changes them between clicks.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) {
        seen.push_back(r);
        r.chosen = {chosen};
        return answer;
    });
    // Folders lose a trailing separator, "/data/tmp/" giving "/data/tmp", but the root stays "/"
    // because trimming it would leave nothing. The help entry must stay last: the check after the
    // loop takes the last request to be the help file's.
    const struct {
        int button, edit;
        const char* chosen;
        const char* shown;
    } cases[] = {
        {kOptBrowseTemp, kOptTempDir, "/data/tmp/", "/data/tmp"},
        {kOptBrowseWork, kOptWorkDir, "/data/work", "/data/work"},
        {kOptBrowseShapefiles, kOptShapefilesDir, "/", "/"},
        {kOptBrowseHelp, kOptHelpFile, "/opt/help/Darur.chm", "/opt/help/Darur.chm"},
    };
    for (const auto& c : cases) {
        chosen = c.chosen;
        // A WM_COMMAND with the button's id in the low word and zero in the high word is what a
        // click sends.
        page->SendMessage(WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        plat::ui::ProcessEvents(10);
        EXPECT_EQ(Text(*page, c.edit), c.shown) << c.button;
    }
    ASSERT_FALSE(seen.empty());
    // The help file chooser offers the program's own help (HTML pages) first, and every file.
    const CFileDialog::Request help = seen.back();
    EXPECT_TRUE(help.open);
    ASSERT_EQ(help.filters.size(), 2u);
    EXPECT_EQ(help.filters[0].second, "*.html;*.htm;*.chm");
    EXPECT_EQ(help.filters[1].second, "*.*");
    chosen = "/opt/darur/Auxiliary Data/Help/Eng/master-panel.html";
    page->SendMessage(WM_COMMAND, static_cast<WPARAM>(kOptBrowseHelp), 0);
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(Text(*page, kOptHelpFile), chosen);
    // The hook still fills in "/elsewhere", so this shows that the page goes by the dialog's
    // result and not by whether a path came back.
    answer = IDCANCEL;
    chosen = "/elsewhere";
    page->SendMessage(WM_COMMAND, static_cast<WPARAM>(kOptBrowseWork), 0);
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(Text(*page, kOptWorkDir), "/data/work");
    // The Geo data page's folder has its button too, and Apply stores what it chose.
    ASSERT_TRUE(s.sheet.SetActivePage(1));
    plat::ui::ProcessEvents(20);
    CPropertyPage* geo = s.sheet.GetPage(1);
    CWnd* browse = geo->GetDlgItem(kOptBrowseBinary);
    ASSERT_NE(browse, nullptr);
    EXPECT_TRUE(browse->IsWindowVisible());
    answer = IDOK;
    chosen = "/data/binary/";
    geo->SendMessage(WM_COMMAND, static_cast<WPARAM>(kOptBrowseBinary), 0);
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(Text(*geo, kOptBinaryDir), "/data/binary");
    // Browsing only fills the edit; the folder reaches the store with Apply, already without its
    // separator.
    ASSERT_TRUE(s.sheet.Apply());
    EXPECT_EQ(std::string(getRegistryStrKey("Darur\\Geospatial Data", "BinaryDir").GetString()),
              "/data/binary");
    answer = IDCANCEL;
    chosen = "/elsewhere";
    geo->SendMessage(WM_COMMAND, static_cast<WPARAM>(kOptBrowseBinary), 0);
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(Text(*geo, kOptBinaryDir), "/data/binary");
    // The hook is static and refers to locals of this test, so it has to be removed before they go
    // out of scope.
    CFileDialog::SetTestHook({});
}
