/*
 * Tests the file selection control inside a small host dialog, for input files that must exist and
 * for output names that are joined to a folder. The fixture creates the host, binds the control to
 * a frame in its template, and Make then builds the control's children in a temporary folder.
 * Names arrive through the edit, the setters or a hooked file dialog. The tests then read back the
 * path, image size and type, stored settings and the messages recorded by Host.
 */
#include "InFileCtrl.h"

#include "DialogIcons.h"
#include "plat/module.h"

#include <fstream>

#include <QLineEdit>

#include "FileDialogSettings.h"
#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "dialog_support.h"
#include "plat/ui/dialog.h"
#include "plat/ui/filedialog.h"
#include "raster_files.h"

using dialogs_test::GuiTest;
using dialogs_test::MakeRaster;
using dialogs_test::TempFolder;

namespace {

constexpr int kCtrlId = 500;

// The frame only marks the place and the id; DDX_Control binds ctrl to it.
const DlgTemplate kTemplate{"host", 240, 60, {{kCtrlId, DlgCtl::Frame, "", 8, 8, 160, 31}}};

class Host : public CDialog {
public:
    Host() : CDialog(&kTemplate) {}
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kCtrlId, ctrl); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Both notifications are logged and still passed to the base class. Only the parameters of
        // the latest one are kept.
        if (message == WM_INFILE_CHANGED || message == WM_INFILE_EDITED) {
            got.push_back(message);
            lastW = wParam;
            lastL = lParam;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    CInFileCtrl ctrl;
    std::vector<UINT> got;
    WPARAM lastW = 0;
    LPARAM lastL = 0;
};

class FileCtrl : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create(static_cast<CWnd*>(nullptr)));
        // UpdateData runs DoDataExchange, which binds ctrl to its window; Make relies on that
        // having happened.
        host.UpdateData(FALSE);
    }
    void TearDown() override {
        CFileDialog::SetTestHook({});
        host.DestroyWindow();
    }
    // openMode 1 makes an input control and 0 an output control. The temporary folder is the start
    // folder, so expected paths can be built from dir.
    void Make(int openMode, int mode = 0, const char* key = nullptr) {
        ASSERT_TRUE(host.ctrl.Create(openMode, dir.Dir().c_str(), nullptr, mode, key));
    }
    // Replaces the whole text at once, so one call stands for one edit, not one per character.
    void TypeName(const char* text) { host.ctrl.NameEdit()->SetWindowText(text); }
    Host host;
    TempFolder dir;
};

// Both slash kinds count as separators and the last of either wins: "C:\data\x/abc.rdp" splits at
// the slash, not at the earlier backslash. The folder part keeps its separator, and without one
// the folder is empty.
TEST(FileCtrlPath, SplitsAfterTheLaterSeparatorAndKeepsNamesWithout) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"abc.rdp", "", "abc.rdp"},
        {"/data/x/abc.rdp", "/data/x/", "abc.rdp"},
        {"C:\\data/x\\abc.rdp", "C:\\data/x\\", "abc.rdp"},
        {"C:\\data\\x/abc.rdp", "C:\\data\\x/", "abc.rdp"},
        {"dir/", "dir/", ""},
    };
    for (const auto& c : cases) {
        std::string f, n;
        CInFileCtrl::SplitPath(c.path, f, n);
        EXPECT_EQ(f, c.folder) << c.path;
        EXPECT_EQ(n, c.name) << c.path;
    }
    EXPECT_FALSE(CInFileCtrl::NameUsable(""));
    EXPECT_FALSE(CInFileCtrl::NameUsable(".hidden"));
    // Two leading dots are a step to the parent folder and are accepted, while a single leading
    // dot is refused.
    EXPECT_TRUE(CInFileCtrl::NameUsable("..\\up.rdp"));
    EXPECT_TRUE(CInFileCtrl::NameUsable("a.rdp"));
}

TEST_F(FileCtrl, CreateBuildsTheChildrenAndIsNotReady) {
    Make(1);
    EXPECT_NE(host.ctrl.NameEdit(), nullptr);
    EXPECT_NE(host.ctrl.BrowseButton(), nullptr);
    EXPECT_NE(host.ctrl.BottomLine(), nullptr);
    EXPECT_FALSE(host.ctrl.DataReady());
    EXPECT_STREQ(host.ctrl.GetOnlyPath(), dir.Dir().c_str());
    // A null key falls back to the common settings key.
    EXPECT_STREQ(host.ctrl.GetSettingsKey(), "\\CommonSettings");
    EXPECT_FALSE(host.ctrl.GetMode() & FDM_SAVE);
    EXPECT_TRUE(host.ctrl.GetPathName().IsEmpty());
}

// Relative names are appended to the folder as typed, backslash included. A drive, a leading slash
// or a double backslash makes the name absolute, and the folder is then left out.
TEST_F(FileCtrl, OutputNamesResolveAgainstTheFolder) {
    Make(0);
    EXPECT_TRUE(host.ctrl.GetMode() & FDM_SAVE);
    struct Case {
        const char* typed;
        std::string path;
    } cases[] = {
        {"data\\out.rdp", dir.Dir() + "data\\out.rdp"},
        {"out.rdp", dir.Dir() + "out.rdp"},
        {"D:\\x\\out.rdp", "D:\\x\\out.rdp"},
        {"/abs/out.rdp", "/abs/out.rdp"},
        {"\\\\server\\share\\o.rdp", "\\\\server\\share\\o.rdp"},
        {"out:1.rdp", ""},
    };
    for (const auto& c : cases) {
        TypeName(c.typed);
        // DataReady looks at the name alone: "out:1.rdp" counts as ready although its path comes
        // back empty, so a caller has to look at the path too.
        EXPECT_TRUE(host.ctrl.DataReady()) << c.typed;
        EXPECT_EQ(std::string(host.ctrl.GetPathName().GetString()), c.path) << c.typed;
    }
    TypeName("data\\out.rdp");
    // Only the last part is returned, although the typed text also held a folder.
    EXPECT_STREQ(host.ctrl.GetFileName(), "out.rdp");
    EXPECT_EQ(host.got.back(), WM_INFILE_EDITED);
    EXPECT_EQ(host.lastW, static_cast<WPARAM>(kCtrlId));
    EXPECT_EQ(host.lastL, reinterpret_cast<LPARAM>(&host.ctrl));
}

TEST_F(FileCtrl, ASingleLeadingDotMakesAnOutputNameUnusable) {
    Make(0);
    TypeName(".x");
    EXPECT_FALSE(host.ctrl.DataReady());
    TypeName("..\\x.rdp");
    EXPECT_TRUE(host.ctrl.DataReady());
    TypeName("");
    EXPECT_FALSE(host.ctrl.DataReady());
}

TEST_F(FileCtrl, InputSetPathNameReadsTheImageTag) {
    Make(1);
    // Width and height differ, so swapped values would be noticed.
    const std::string img = MakeRaster(dir, "a.rdp", 31, 17, RDP_SINT16);
    host.ctrl.SetPathName(img.c_str());
    ASSERT_TRUE(host.ctrl.DataReady());
    EXPECT_STREQ(host.ctrl.GetPathName(), img.c_str());
    EXPECT_STREQ(host.ctrl.GetFileName(), "a.rdp");
    EXPECT_STREQ(host.ctrl.GetOnlyPath(), dir.Dir().c_str());
    EXPECT_EQ(host.ctrl.Width(), 31);
    EXPECT_EQ(host.ctrl.Height(), 17);
    EXPECT_EQ(host.ctrl.Type(), RDP_SINT16);
    EXPECT_NE(std::string(host.ctrl.GetInfoText().GetString()).find(", 31x17"), std::string::npos);
    EXPECT_STREQ(host.ctrl.BottomLine()->GetWindowText(), host.ctrl.GetInfoText());
    EXPECT_EQ(host.ctrl.IsFileExist(), 1);
    // A missing file changes nothing.
    host.ctrl.SetPathName(dir.File("missing.rdp").c_str());
    EXPECT_STREQ(host.ctrl.GetPathName(), img.c_str());
}

// An input name typed into the control: it holds the file while the text names one, with its
// size and type, and tells the parent of each change; the edit takes typing only for one
// file with typed input allowed (three channel names are chosen by their dialog).
TEST_F(FileCtrl, ATypedInputNameIsTakenWhileItNamesAFile) {
    Make(1);
    // Asks the Qt widget itself, so the test sees the state the user would meet.
    const auto readOnly = [&] {
        return static_cast<QLineEdit*>(host.ctrl.NameEdit()->GetWidget())->isReadOnly();
    };
    EXPECT_TRUE(readOnly());
    host.ctrl.AllowTypedInput();
    EXPECT_FALSE(readOnly());
    const std::string img = MakeRaster(dir, "typed.rdp", 12, 9, RDP_SINT16);
    // Drops earlier messages, so the comparison below covers just the two names typed next.
    host.got.clear();
    TypeName("typed.rd");
    EXPECT_FALSE(host.ctrl.DataReady());
    TypeName("typed.rdp");
    ASSERT_TRUE(host.ctrl.DataReady());
    EXPECT_STREQ(host.ctrl.GetPathName(), img.c_str());
    EXPECT_EQ(host.ctrl.Width(), 12);
    EXPECT_EQ(host.ctrl.Height(), 9);
    EXPECT_EQ(host.ctrl.Type(), RDP_SINT16);
    EXPECT_NE(std::string(host.ctrl.BottomLine()->GetWindowText().GetString()).find(", 12x9"),
              std::string::npos);
    // One message per edit, also for the unfinished name that matches no file.
    EXPECT_EQ(host.got, (std::vector<UINT>{WM_INFILE_EDITED, WM_INFILE_EDITED}));
    EXPECT_EQ(host.lastL, reinterpret_cast<LPARAM>(&host.ctrl));
    TypeName(img.c_str());  // a full path stands as it is
    EXPECT_STREQ(host.ctrl.GetPathName(), img.c_str());
    TypeName("");
    EXPECT_FALSE(host.ctrl.DataReady());
    // Clearing the name drops the size of the previous file too.
    EXPECT_EQ(host.ctrl.Width(), 0);
    host.ctrl.SetRGBMode(1);
    EXPECT_TRUE(readOnly());
    // The permission given by AllowTypedInput survives three-file mode and takes effect again when
    // that mode ends.
    host.ctrl.SetRGBMode(0);
    EXPECT_FALSE(readOnly());
    host.ctrl.SetOpenMode(0);  // an output name is always typed
    EXPECT_FALSE(readOnly());
}

TEST_F(FileCtrl, ATextFileHasNoSize) {
    Make(1);
    const std::string p = dir.File("notes.txt");
    // The content is not an image, yet the file is accepted as input; size and type stay 0 and the
    // info text stays empty.
    std::ofstream(p) << "RDPR but not really";
    host.ctrl.SetPathName(p.c_str());
    ASSERT_TRUE(host.ctrl.DataReady());
    EXPECT_EQ(host.ctrl.Width(), 0);
    EXPECT_EQ(host.ctrl.Type(), 0);
    EXPECT_TRUE(host.ctrl.GetInfoText().IsEmpty());
}

TEST_F(FileCtrl, APathWithoutSeparatorIsAllName) {
    Make(0);
    const CString before = host.ctrl.GetOnlyPath();
    host.ctrl.SetPathName("abc.rdp");
    EXPECT_TRUE(host.ctrl.DataReady());
    // With no separator in the path there is no folder to take over, so the current one stays.
    EXPECT_STREQ(host.ctrl.GetOnlyPath(), before);
    EXPECT_STREQ(host.ctrl.GetFileName(), "abc.rdp");
    EXPECT_STREQ(host.ctrl.GetPathName(), (before + "abc.rdp").GetString());
}

TEST_F(FileCtrl, OutputSetPathNameTakesOnlyAnExistingFolder) {
    Make(0);
    host.ctrl.SetPathName("/no/such/folder/x.rdp");
    EXPECT_STREQ(host.ctrl.GetOnlyPath(), dir.Dir().c_str());
    // Only the folder is rejected; the name is still taken and joined to the folder that was there
    // before.
    EXPECT_STREQ(host.ctrl.GetPathName(), (dir.Dir() + "x.rdp").c_str());
    host.ctrl.SetOnlyPath("/no/such/folder");
    EXPECT_STREQ(host.ctrl.GetOnlyPath(), dir.Dir().c_str());
}

TEST_F(FileCtrl, SetFileNameNeedsAnExistingFileForInput) {
    Make(1);
    MakeRaster(dir, "b.rdp", 4, 4);
    // The name is looked up in the current folder, and a name with no file there leaves the
    // control not ready.
    host.ctrl.SetFileName("nope.rdp");
    EXPECT_FALSE(host.ctrl.DataReady());
    host.ctrl.SetFileInfo("b.rdp");
    EXPECT_TRUE(host.ctrl.DataReady());
    EXPECT_EQ(host.ctrl.Width(), 4);
}

TEST_F(FileCtrl, AMultipleSelectionIsKeptUntilTheNextChoice) {
    Make(1, FDM_MULTI | FDM_PLAIN);
    const std::string a = MakeRaster(dir, "a.rdp", 2, 2), b = MakeRaster(dir, "b.rdp", 2, 2),
                      c = MakeRaster(dir, "c.rdp", 2, 2);
    // Stands in for the user picking three files; the request also shows that FDM_MULTI was passed
    // on to the file dialog.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        EXPECT_TRUE(r.multiple);
        r.chosen = {a, b, c};
        r.chosenFilter = 0;
        return IDOK;
    });
    host.ctrl.OnButton();
    EXPECT_EQ(host.ctrl.GetNumSelectedFiles(), 3);
    EXPECT_STREQ(host.ctrl.GetSelectedFile(2), c.c_str());
    EXPECT_STREQ(host.ctrl.GetSelectedFile(0), a.c_str());
    // Valid indexes are 0 to 2 here; one past the end gives an empty string.
    EXPECT_TRUE(host.ctrl.GetSelectedFile(3).IsEmpty());
    // Events are pumped before the log is read, so that a queued notification can reach Host.
    dialogs_test::Pump();
    ASSERT_FALSE(host.got.empty());
    EXPECT_EQ(host.got.back(), WM_INFILE_CHANGED);
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {b};
        return IDOK;
    });
    host.ctrl.OnButton();
    // A single choice counts as no multiple selection, so the number is 0, not 1; the file is
    // found through GetPathName.
    EXPECT_EQ(host.ctrl.GetNumSelectedFiles(), 0);
    EXPECT_STREQ(host.ctrl.GetPathName(), b.c_str());
}

TEST_F(FileCtrl, ACancelledDialogChangesNothing) {
    Make(1, FDM_PLAIN);
    CFileDialog::SetTestHook([](CFileDialog::Request&) -> INT_PTR { return IDCANCEL; });
    host.ctrl.OnButton();
    EXPECT_FALSE(host.ctrl.DataReady());
    // Without the pump an empty log would prove little, since a message might still be waiting in
    // the queue.
    dialogs_test::Pump();
    EXPECT_TRUE(host.got.empty());
}

TEST_F(FileCtrl, ThePlainDialogRemembersFolderAndFilterOnce) {
    Make(0, FDM_PLAIN, "\\DialogTest");
    host.ctrl.SetFileFilter("Text (*.txt)|*.txt|Raster (*.rdp)|*.rdp||");
    // The default extension comes from the first pattern of the filter, here *.txt.
    EXPECT_STREQ(host.ctrl.DefaultExtension(), "txt");
    int calls = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        ++calls;
        EXPECT_FALSE(r.open);
        r.chosen = {dir.File("o.txt")};
        // chosenFilter counts from 0 and the stored index from 1, so the first call stores 2. The
        // second call picks 0, which would be stored as 1.
        r.chosenFilter = calls == 1 ? 1 : 0;
        return IDOK;
    });
    host.ctrl.OnButton();
    // An output control remembers its values under the given key with "\Save" added.
    EXPECT_EQ(GetLastFormatIndex("\\DialogTest\\Save"), 2);
    EXPECT_STREQ(GetLastDir("\\DialogTest\\Save"), dir.Dir().c_str());
    EXPECT_EQ(host.ctrl.GetSelectedFilter(), 2);
    host.ctrl.OnButton();  // defaultFilter is set now: the index is not stored again
    EXPECT_EQ(GetLastFormatIndex("\\DialogTest\\Save"), 2);
    host.ctrl.SetFileFilter("Anything|*||");
    // A pattern without an extension falls back to rdp.
    EXPECT_STREQ(host.ctrl.DefaultExtension(), "rdp");
}

TEST_F(FileCtrl, TheRememberedFolderIsReadByCreate) {
    const TempFolder other;
    // Here the key has no "\Save" suffix, because the control is created for input.
    SetLastDir(other.Dir().c_str(), "\\DialogTest2");
    ASSERT_TRUE(host.ctrl.Create(1, nullptr, nullptr, 0, "\\DialogTest2"));
    EXPECT_STREQ(host.ctrl.GetOnlyPath(), other.Dir().c_str());
}

TEST_F(FileCtrl, ALongFolderIsShortenedInTheMiddle) {
    Make(1);
    std::string deep = dir.Dir();
    // Adds 230 characters: ten names of 19 and two of 20, slashes included, which is too long for
    // the control's line.
    for (int i = 0; i < 12; ++i) deep += "subfolder_number_" + std::to_string(i) + "/";
    ASSERT_EQ(std::system(("mkdir -p '" + deep + "'").c_str()), 0);
    host.ctrl.SetOnlyPath(deep.c_str());
    const std::string shown = host.ctrl.GetShownFolder().GetString();
    const size_t mid = shown.find(" ... ");
    ASSERT_NE(mid, std::string::npos) << shown;
    EXPECT_EQ(deep.compare(0, mid, shown, 0, mid), 0);
    // The separator is 5 characters long, so the tail begins at mid + 5. Head and tail must be the
    // true start and end of the folder.
    const std::string tail = shown.substr(mid + 5);
    EXPECT_EQ(deep.compare(deep.size() - tail.size(), tail.size(), tail), 0);
    EXPECT_STREQ(host.ctrl.TopLine()->GetWindowText(), shown.c_str());
}

TEST_F(FileCtrl, ModeChanges) {
    Make(0);
    // The first argument holds the flags to remove and the second those to add.
    host.ctrl.ModifyStyleEx(0, FDM_RGB);
    EXPECT_TRUE(host.ctrl.GetRGBMode());
    EXPECT_TRUE(host.ctrl.GetOpenMode());  // three-file mode makes an input control
    EXPECT_TRUE(host.ctrl.GetMode() & FDM_RGB);
    host.ctrl.ModifyStyleEx(FDM_RGB, FDM_SAVE);
    EXPECT_FALSE(host.ctrl.GetRGBMode());
    EXPECT_FALSE(host.ctrl.GetOpenMode());
    // Unlike adding FDM_RGB above, this call sets both modes separately, so three-file mode can go
    // with output.
    host.ctrl.SetOpenModeEx(0, 1);
    EXPECT_TRUE(host.ctrl.GetRGBMode());
    EXPECT_FALSE(host.ctrl.GetOpenMode());
    EXPECT_EQ(host.ctrl.SetOpenMode(1), 1);
    EXPECT_FALSE(host.ctrl.GetMode() & FDM_SAVE);
}

TEST_F(FileCtrl, TheBrowseButtonShowsTheIconOfItsMode) {
    Make(1);
    ASSERT_NE(host.ctrl.BrowseButton(), nullptr);
    HICON input = LoadIcon(nullptr, kIconBrowseInput);
    HICON output = LoadIcon(nullptr, kIconBrowseOutput);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_NE(input, output);
    // LoadIcon gives the same shared handle for the same icon, so comparing handles is enough to
    // tell which one is shown.
    EXPECT_EQ(host.ctrl.BrowseButton()->GetIcon(), input);
    EXPECT_STREQ(host.ctrl.BrowseButton()->GetWindowText(), "");
    host.ctrl.SetOpenMode(0);
    EXPECT_EQ(host.ctrl.BrowseButton()->GetIcon(), output);
    host.ctrl.SetOpenMode(1);
    EXPECT_EQ(host.ctrl.BrowseButton()->GetIcon(), input);
}

TEST_F(FileCtrl, TheWorkFolderIsTheFirstDefault) {
    const TempFolder work;
    CKZRegKey reg;
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, SettingsKeyPath("\\General").GetString()));
    ASSERT_TRUE(reg.SetStringValue(work.Dir().c_str(), "WorkDir"));
    // The setting is written before the control is created, since Create is where the start folder
    // is chosen.
    reg.Close();
    Host other;
    ASSERT_TRUE(other.Create(static_cast<CWnd*>(nullptr)));
    other.UpdateData(FALSE);
    // With neither a folder nor a key given, the start folder comes from the WorkDir setting.
    ASSERT_TRUE(other.ctrl.Create(1, nullptr, nullptr, 0, nullptr));
    EXPECT_STREQ(other.ctrl.GetOnlyPath(), work.Dir().c_str());
    other.DestroyWindow();
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, SettingsKeyPath("\\General").GetString()));
    // The setting outlives this test, so it is emptied to keep later controls from starting in a
    // temporary folder.
    reg.SetStringValue("", "WorkDir");
}

}  // namespace
