// The Import / Export tool window driven offscreen: its source and target lists over the
// registered formats, the remembered source, the logos, the checks of Run and the job it
// hands on; the worker's request to a format; the tool registration; the layout.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BitmapFormat.h"
#include "DialogLayout.h"
#include "FileDialogSettings.h"
#include "FormatProtocol.h"
#include "FormatSupport.h"
#include "HelpSystem.h"
#include "ImportPropertyDlg.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ResourceStrings.h"
#include "ScopedFiles.h"
#include "TempDir.h"
#include "TransvertDlg.h"
#include "bitmap_fixture.h"
#include "box_recorder.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "raster_fixture.h"

namespace {

using namespace transvertex;

// Drives the import/export dialog through its own controls and window messages and checks what it
// lists, shows, remembers and hands on. The ToolDialog fixture loads the format modules once, then
// replaces the dialog's job starter with Keep, so pressing Run only collects a TransvertJob and
// converts nothing. The conversion itself is tested by calling RunJob directly. The remaining
// tests cover the Help buttons, the record by which the tool is found in the module map, and the
// layout in each tested language.
TEST(ToolLogos, ByTheRegisteredName) {
    EXPECT_EQ(TargetLogo("Internal format (*.rdp)"), 1513);
    EXPECT_EQ(TargetLogo("Windows Bitmap (*.bmp)"), 1516);
    EXPECT_EQ(TargetLogo("Binary data (*.*)"), 1515);
    EXPECT_EQ(TargetLogo("Sentinel-1 (*.safe)"), 1512);  // not a target picture
    EXPECT_EQ(SourceLogo("Sentinel-1 (*.safe)"), 1532);
    // The TIFF formats as they register: "TIFF, BigTIFF " and "Geo TIFF format".
    EXPECT_EQ(SourceLogo("TIFF, BigTIFF  (*.tif)"), 1514);
    // The registered name ends in a space and the list adds another before the bracket, so the two
    // spaces belong to the text being matched.
    EXPECT_EQ(SourceLogo("TIFF, BigTIFF  (*.tif; *.tiff)"), 1514);
    EXPECT_EQ(TargetLogo("TIFF, BigTIFF  (*.tif; *.tiff)"), 1514);
    EXPECT_EQ(SourceLogo("Geo TIFF format (*.tif)"), 1514);
    EXPECT_EQ(SourceLogo("Something else (*.x)"), 1512);
}

// The first argument is the stored value, which is position + 1. So 3 gives position 2, 0 or no
// stored value gives 0, and 99 in a list of 5 gives the last position, 4.
TEST(ToolLogos, StoredSourceIsClamped) {
    EXPECT_EQ(SourcePosition(0, false, 5), 0);
    EXPECT_EQ(SourcePosition(0, true, 5), 0);
    EXPECT_EQ(SourcePosition(3, true, 5), 2);
    EXPECT_EQ(SourcePosition(99, true, 5), 4);
}

// Jobs the dialog handed to Keep. The test owns these pointers and TearDown deletes them.
std::vector<TransvertJob*> g_jobs;
void Keep(TransvertJob* job) {
    g_jobs.push_back(job);
}

// The format registry of this process from the module folder of this library, made once
// before the registry is first built.
void LoadThisLibrary() {
    // A function-local static runs its initialiser once per process, so the suites that call this
    // share one load and one result.
    static bool done = [] {
        // The address of a function that lives in the library identifies the library's module,
        // which is not the test program itself.
        HINSTANCE self = plat::ModuleFromAddress(reinterpret_cast<const void*>(&ModellesImportDlg));
        if (!self) return false;
        // The current folder is put back after the load, so a change made while loading cannot
        // affect relative paths in later tests.
        const std::string current = plat::CurrentFolder();
        GetLibAllMgr()->LoadLibrarysFrom(
            std::filesystem::path(self->Path()).parent_path().string());
        plat::SetCurrentFolder(current);
        GetFormatSupport()->Init();
        return true;
    }();
    // Checked on every call, so if the single load failed, each suite that needs the formats fails
    // here and not later with empty lists.
    ASSERT_TRUE(done);
}

class ToolDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        LoadThisLibrary();
    }
    // Without the remembered source each test starts from the first entry of the list. The starter
    // has to be in place before a dialog can run a job.
    void SetUp() override {
        plat::SettingsStore::User().DeleteValue(
            (SettingsKeyPath("\\Export") + "\\InfoFileDialogEx").GetString(), "LastFormatIndex");
        CTransvertDlg::SetStarter(Keep);
    }
    // Clears the starter, which is static and would otherwise outlive the test, then frees the
    // kept jobs and closes a window still open.
    void TearDown() override {
        CTransvertDlg::SetStarter(nullptr);
        for (TransvertJob* j : g_jobs) delete j;
        g_jobs.clear();
        if (dlg) dlg->DestroyWindow();
    }
    // Replaces the dialog of an earlier call. The fixture keeps ownership, and the reference is
    // valid until the next Open or the end of the test.
    CTransvertDlg& Open() {
        dlg = std::make_unique<CTransvertDlg>();
        EXPECT_TRUE(dlg->Create(static_cast<CWnd*>(nullptr)));
        return *dlg;
    }
    static CComboBox& List(CWnd& d, int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }
    static std::vector<std::string> Entries(CWnd& d, int id) {
        std::vector<std::string> out;
        for (int i = 0; i < List(d, id).GetCount(); ++i) {
            CString s;
            List(d, id).GetLBText(i, s);
            out.push_back(s.GetString());
        }
        return out;
    }
    // Matches the whole entry text, extension included, and gives -1 when it is not there.
    static int Position(CWnd& d, int id, const std::string& text) {
        const auto e = Entries(d, id);
        const auto it = std::find(e.begin(), e.end(), text);
        return it == e.end() ? -1 : static_cast<int>(it - e.begin());
    }
    // SetCurSel alone sends no notification, so the message a user's choice would cause is sent as
    // well. Without it the dialog would not react to the new source.
    static void Choose(CWnd& d, int id, int index) {
        List(d, id).SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    // Declared before dlg and so destroyed after it: the folder is still there while the dialog
    // goes.
    TempDir dir;
    std::unique_ptr<CTransvertDlg> dlg;
};

TEST_F(ToolDialog, SourceAndTargetListsFollowTheRegistry) {
    CTransvertDlg& d = Open();
    const auto sources = Entries(d, CTransvertDlg::kSource);
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources[0], "Internal format (*.rdp)");
    EXPECT_EQ(List(d, CTransvertDlg::kSource).GetItemData(0), 0u);
    const int bmp = Position(d, CTransvertDlg::kSource, "Windows Bitmap (*.bmp)");
    ASSERT_GT(bmp, 0);
    EXPECT_GE(Position(d, CTransvertDlg::kSource, "Binary data (*.*)"), 1);
    // The internal format as source: every export format, by registry index.
    const auto exportTargets = Entries(d, CTransvertDlg::kTarget);
    const int bmpTarget = Position(d, CTransvertDlg::kTarget, "Windows Bitmap (*.bmp)");
    ASSERT_GE(bmpTarget, 0);
    // Formats that cannot be a target are missing from the list, so list position and registry
    // index may differ. The entry's item data holds the registry index.
    const int registryIndex =
        static_cast<int>(List(d, CTransvertDlg::kTarget).GetItemData(bmpTarget));
    EXPECT_STREQ(GetFormatSupport()->FSGetFormatItem(registryIndex).name, "Windows Bitmap");
    // An import format as source: its output sub-formats.
    Choose(d, CTransvertDlg::kSource, bmp);
    EXPECT_EQ(Entries(d, CTransvertDlg::kTarget),
              std::vector<std::string>{"Internal format (*.rdp)"});
    // For an import source the item data means something else: the number of the output
    // sub-format, here 0.
    EXPECT_EQ(List(d, CTransvertDlg::kTarget).GetItemData(0), 0u);
    EXPECT_EQ(d.SourceLogoShown(), 1516);
    EXPECT_EQ(d.TargetLogoShown(), 1513);
    // The choice is remembered (position + 1) and selects the source of the next window.
    EXPECT_EQ(GetLastFormatIndex("\\Export"), bmp + 1);
    // The first window is closed and freed before the next is opened, so the selection found there
    // can only come from the stored setting.
    d.DestroyWindow();
    dlg.reset();
    CTransvertDlg& again = Open();
    EXPECT_EQ(List(again, CTransvertDlg::kSource).GetCurSel(), bmp);
}

TEST_F(ToolDialog, StoredIndexBeyondTheListSelectsTheLastEntry) {
    SetLastFormatIndex("\\Export", 10000);
    CTransvertDlg& d = Open();
    EXPECT_EQ(List(d, CTransvertDlg::kSource).GetCurSel(),
              List(d, CTransvertDlg::kSource).GetCount() - 1);
}

// Presses Run in four states: no input, no output, an existing output whose replacement is
// refused, and an input deleted after it was chosen. Each stops with its own message and
// RunsStarted stays 0.
TEST_F(ToolDialog, RunChecksBeforeAnythingStarts) {
    CTransvertDlg& d = Open();
    const int bmp = Position(d, CTransvertDlg::kSource, "Windows Bitmap (*.bmp)");
    Choose(d, CTransvertDlg::kSource, bmp);
    BoxRecorder boxes;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const std::string input = bmpfix::Write(dir, "in.bmp", bmpfix::Layout{});
    d.Input().SetPathName(input.c_str());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const std::string output = dir.Write("out.rdp", "old");
    d.Output().SetPathName(output.c_str());
    // Answer for the replace question of the third press.
    boxes.answers = {IDNO};
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts[0], "Type the name of input file !");
    EXPECT_EQ(boxes.texts[1], "Type the name of output file !");
    EXPECT_EQ(boxes.texts[2], "File with name out.rdp is existing .\nReplace file ?");
    EXPECT_EQ(d.RunsStarted(), 0);
    // The path stays in the control while the file goes, so Run itself must look for the file
    // again.
    std::filesystem::remove(input);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(boxes.texts.back(), "Cannot find input file");
    EXPECT_EQ(d.RunsStarted(), 0);
}

// The output name does not exist yet, so no question is asked and Run goes straight to the
// starter. The output field is empty afterwards, while the job has kept its own copy of the path.
TEST_F(ToolDialog, RunHandsTheJobOnAndClearsTheOutput) {
    CTransvertDlg& d = Open();
    const int bmp = Position(d, CTransvertDlg::kSource, "Windows Bitmap (*.bmp)");
    Choose(d, CTransvertDlg::kSource, bmp);
    const std::string input = bmpfix::Write(dir, "in.bmp", bmpfix::Layout{});
    d.Input().SetPathName(input.c_str());
    d.Output().SetPathName(dir.File("new.rdp").c_str());
    BoxRecorder boxes;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(g_jobs.size(), 1u);
    EXPECT_EQ(g_jobs[0]->isImport, 1);
    // The item data of the chosen target. For an import this is the sub-format; the format itself
    // travels in view.pFormat.
    EXPECT_EQ(g_jobs[0]->formatIndex, 0);
    EXPECT_EQ(g_jobs[0]->inputPath, input);
    EXPECT_EQ(g_jobs[0]->outputPath, dir.File("new.rdp"));
    ASSERT_NE(g_jobs[0]->view.pFormat, nullptr);
    EXPECT_STREQ(g_jobs[0]->view.pFormat->name, "Windows Bitmap");
    EXPECT_FALSE(d.Output().DataReady());
}

// The input name may be typed or pasted: the control then holds the file it names, and Run
// takes it as it takes a browsed one.
TEST_F(ToolDialog, ATypedInputNameIsTheInput) {
    CTransvertDlg& d = Open();
    Choose(d, CTransvertDlg::kSource, Position(d, CTransvertDlg::kSource, "Windows Bitmap (*.bmp)"));
    CEdit* edit = d.Input().NameEdit();
    ASSERT_NE(edit, nullptr);
    // The line edit behind the control, needed to see that the user can really type into it.
    auto* line = qobject_cast<QLineEdit*>(edit->GetWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isReadOnly());
    const std::string input = bmpfix::Write(dir, "typed.bmp", bmpfix::Layout{});
    // The text is tested as it changes: a name without a file is not ready, and correcting it
    // makes the input ready without any further step.
    edit->SetWindowText((input + ".x").c_str());  // no such file yet
    EXPECT_FALSE(d.Input().DataReady());
    edit->SetWindowText(input.c_str());
    EXPECT_TRUE(d.Input().DataReady());
    EXPECT_EQ(std::string(d.Input().GetPathName().GetString()), input);
    EXPECT_EQ(std::string(edit->GetWindowText().GetString()), input);  // the text as typed
    edit->SetWindowText(dir.Path().string().c_str());                   // a folder is no input
    EXPECT_FALSE(d.Input().DataReady());
    edit->SetWindowText(input.c_str());
    d.Output().SetPathName(dir.File("typed.rdp").c_str());
    BoxRecorder boxes;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(g_jobs.size(), 1u);
    EXPECT_EQ(g_jobs[0]->inputPath, input);
}

// Choosing the input keeps the target format the user picked while the source stays.
TEST_F(ToolDialog, ChoosingTheInputKeepsTheTarget) {
    CTransvertDlg& d = Open();
    ASSERT_EQ(List(d, CTransvertDlg::kSource).GetCurSel(), 0);  // the internal format
    ASSERT_GE(List(d, CTransvertDlg::kTarget).GetCount(), 2);
    // The last of at least two targets, so a list refilled and set back to its first entry would
    // be noticed.
    const int target = List(d, CTransvertDlg::kTarget).GetCount() - 1;
    Choose(d, CTransvertDlg::kTarget, target);
    const int logo = d.TargetLogoShown();
    d.Input().SetPathName(dir.Write("in.rdp", "x").c_str());
    // What the control tells its dialog after an accepted browse dialog.
    d.SendMessage(WM_INFILE_CHANGED, CTransvertDlg::kInput, reinterpret_cast<LPARAM>(&d.Input()));
    EXPECT_EQ(List(d, CTransvertDlg::kTarget).GetCurSel(), target);
    EXPECT_EQ(d.TargetLogoShown(), logo);
}

// Calls RunJob without a dialog, first from bitmap to internal format and then back. A width of 4
// must survive both directions.
TEST_F(ToolDialog, WorkerSendsCommand13Or14) {
    const std::string bmp = bmpfix::Write(dir, "w.bmp", bmpfix::Layout{});
    CFormatSupport* formats = GetFormatSupport();
    formats->Init();
    // The bitmap format is looked up by name, because its index depends on which modules were
    // loaded and in what order.
    int bitmap = -1;
    for (int i = 0; i < formats->FSGetNumFormat(); ++i)
        if (formats->FSGetFormatItem(i).name == CString("Windows Bitmap")) bitmap = i;
    ASSERT_GE(bitmap, 0);
    TransvertJob job;
    job.inputPath = bmp;
    job.outputPath = dir.File("w.rdp");
    job.isImport = 1;
    job.view.pFormat = &formats->FSGetFormatItem(bitmap);
    // An import needs its view opened by the format first; the test sends that request itself. The
    // export below gets no view.
    OpenViewRequest open{1, &job.view};
    ASSERT_EQ(BitmapFormatInfo(bmp.c_str(), kCmdOpenView, &open, 0), 1u);
    CTransvertDlg::RunJob(job, nullptr);
    EXPECT_EQ(rasterfix::Load(job.outputPath).width, 4);
    TransvertJob back;
    back.inputPath = job.outputPath;
    back.outputPath = dir.File("back.bmp");
    back.isImport = 0;
    // For an export formatIndex is the registry index of the target format, not a sub-format as in
    // an import.
    back.formatIndex = bitmap;
    CTransvertDlg::RunJob(back, nullptr);
    BitmapHeader h;
    ASSERT_TRUE(bReadBitmapHeader(back.outputPath.c_str(), h));
    EXPECT_EQ(h.width, 4);
}

// A format of the test that offers the size of its products, so that its properties can be shown.
struct FixedSize final : IImageSize {
    void GetImageSize(const char*, int size[2]) override {
        size[0] = 100;
        size[1] = 50;
    }
} g_fixedSize;
unsigned long SizedFormat(int, const char*, int command, void* data, int64_t, void*, int) {
    // The answer goes out through the data pointer. Command 17 gets the address of a static
    // object, so the pointer stays valid after the call.
    if (command == 17) *static_cast<IImageSize**>(data) = &g_fixedSize;
    return 0;
}

// Each dialog's Help button hands the import/export help file to the one help rule, which
// gives it to the desktop's opener.
TEST_F(ToolDialog, HelpButtonsReachTheHelpRule) {
    std::vector<std::string> opened;
    plat::ui::SetDesktopOpenHook([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    // Lives outside the lambda that fills it, because the loop goes on using the raw pointer the
    // lambda returns.
    std::unique_ptr<CPropertyDlg> properties;
    const struct {
        const char* dialog;
        std::function<CDialog*()> open;
        int help;
        const char* topic;
    } cases[] = {
        {"import/export tool", [&]() -> CDialog* { return &Open(); }, CTransvertDlg::kHelp,
         help::kImportExport},
        {"import properties",
         [&]() -> CDialog* {
             properties = std::make_unique<CPropertyDlg>(SizedFormat, 0, "/data/product.N1", nullptr);
             // The format is asked before the window is made. If either step fails the null
             // pointer ends the test with the dialog's name.
             if (!properties->AskFormat() || !properties->Create(static_cast<CWnd*>(nullptr))) return nullptr;
             return properties.get();
         },
         CPropertyDlg::kHelp, help::kImportProperties},
    };
    for (const auto& c : cases) {
        opened.clear();
        CDialog* d = c.open();
        ASSERT_NE(d, nullptr) << c.dialog;
        // Controls carry their numeric id, written in decimal, as the Qt object name.
        auto* button = d->GetWidget()->findChild<QPushButton*>(QString::number(c.help));
        ASSERT_NE(button, nullptr) << c.dialog;
        ASSERT_TRUE(button->isEnabled()) << c.dialog;
        button->click();
        ASSERT_EQ(opened.size(), 1u) << c.dialog;
        // The page of the interface language, as shipped beside the program.
        EXPECT_EQ(opened[0], HelpPagePath(c.topic, GetResourceString(387).GetString())) << c.dialog;
        EXPECT_TRUE(plat::FileExists(opened[0])) << opened[0];
    }
    // The hook refers to the local vector opened, which ends with this test.
    plat::ui::SetDesktopOpenHook({});
}

// Entry 0 is the function that opens the tool and entry 1 is null, which agrees with the count of
// 1. In the info call, kind 3 gives the name and kind 4 the group; an index past the end or an
// unknown kind gives 0.
TEST(ToolModule, RegistersOneTool) {
    BGlobalMapModuls* tool = BGlobalMapModuls::Find(plat::ThisModule());
    // The test binary is not the library: look the library up through its record.
    if (!tool)
        for (auto& [module, record] : BGlobalMapModuls::ms_map)
            if (record && record->m_pEntry(0) == reinterpret_cast<void*>(&ModellesImportDlg))
                tool = record;
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_pCount(), 1);
    EXPECT_EQ(tool->m_pEntry(1), nullptr);
    char name[64] = {};
    EXPECT_EQ(tool->m_pInfo(0, 3, name, sizeof name), 1);
    EXPECT_STREQ(name, "Import / Export");
    int32_t group = -1;
    EXPECT_EQ(tool->m_pInfo(0, 4, &group, 4), 1);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(tool->m_pInfo(1, 3, name, sizeof name), 0);
    EXPECT_EQ(tool->m_pInfo(0, 9, name, sizeof name), 0);
}

// Runs once for each language id. The language comes from an environment variable of the whole
// process, so TearDown sets it back to 1033 for the tests that follow.
class ToolLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        LoadThisLibrary();
    }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(ToolLayout, TextsFit) {
    // Set before the dialog is constructed, so that its texts are made in this language.
    setenv("DARUR_LANG", GetParam(), 1);
    CTransvertDlg d;
    ASSERT_TRUE(d.Create(static_cast<CWnd*>(nullptr)));
    d.ShowWindow(SW_SHOW);
    // An empty string means no fault was found; otherwise the text becomes the failure message.
    EXPECT_EQ(dialog_layout::CheckAndShoot(d, std::string("tool_") + GetParam()), "");
    // The file fields' folder lines lie inside their groups, below the frames' top lines.
    EXPECT_EQ(dialog_layout::FrameLineFaults(d), "");
    d.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolLayout, ::testing::Values("1033", "1049"));

}  // namespace
