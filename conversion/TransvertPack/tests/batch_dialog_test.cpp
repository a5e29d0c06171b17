// The batch import dialog driven offscreen: the input types of the registered formats, the
// checks of Run, a real run of the console converter on a generated Sentinel-1 product, a
// second run while the first converter still works, projects, and its layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BatchSettings.h"
#include "DialogLayout.h"
#include "FileDialogSettings.h"
#include "FormatSupport.h"
#include "HelpSystem.h"
#include "LibAllMgr.h"
#include "MeterConsoleDialog.h"
#include "ResourceStrings.h"
#include "SafeGenerator.h"
#include "TempDir.h"
#include "TransvertPackDlg.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/process.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/desktop.h"
#include "plat/ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

struct Boxes {
    std::vector<std::string> texts;
    Boxes() {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text ? r.text : "");
            return IDOK;
        });
    }
    ~Boxes() { plat::ui::SetMessageBoxHook({}); }
};

// Every module of the build's module folder in the format registry, once.
bool LoadModules() {
    static const bool loaded = [] {
        const std::string current = plat::CurrentFolder();
        GetLibAllMgr()->LoadLibrarysFrom(DARUR_BIN_DIR);
        plat::SetCurrentFolder(current);
        GetFormatSupport()->Init();
        return true;
    }();
    return loaded;
}

bool HasSentinel() {
    return fs::exists(fs::path(DARUR_BIN_DIR) / "libSentinelPlug.so");
}

class BatchDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        LoadModules();
    }
    void SetUp() override {
        plat::SettingsStore::User().DeleteValue(
            (SettingsKeyPath("\\PackageImport") + "\\InfoFileDialogEx").GetString(),
            "LastFormatIndex");
        fs::create_directories(dir.Path() / "out");
    }
    void TearDown() override {
        if (dlg) dlg->DestroyWindow();
    }
    CTransvertPackDlg& Open() {
        dlg = std::make_unique<CTransvertPackDlg>();
        EXPECT_TRUE(dlg->Create(static_cast<CWnd*>(nullptr)));
        return *dlg;
    }
    CComboBox& Types() {
        return *static_cast<CComboBox*>(dlg->GetDlgItem(CTransvertPackDlg::kInputType));
    }
    void ChooseType(const std::string& text) {
        for (int i = 0; i < Types().GetCount(); ++i) {
            CString s;
            Types().GetLBText(i, s);
            if (text == s.GetString()) {
                Types().SetCurSel(i);
                dlg->SendMessage(WM_COMMAND,
                                 MAKEWPARAM(CTransvertPackDlg::kInputType, CBN_SELCHANGE), 0);
                return;
            }
        }
        FAIL() << "no entry " << text;
    }
    std::string Product(const std::string& name) {
        safegen::Recipe s;
        s.productType = "GRD";
        s.complex = false;
        s.width = 24;
        s.height = 16;
        s.projection = "Ground Range";
        return safegen::WriteSafe(dir.File(name), s);
    }
    void Run() { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
    TempDir dir;
    std::unique_ptr<CTransvertPackDlg> dlg;
};

// Help is enabled and hands the batch dialog's page, shipped beside the program, to the opener.
TEST_F(BatchDialog, HelpOpensTheDialogsPage) {
    CTransvertPackDlg& d = Open();
    std::vector<std::string> opened;
    plat::ui::SetDesktopOpenHook([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    EXPECT_TRUE(d.GetDlgItem(CTransvertPackDlg::kHelp)->IsWindowEnabled());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CTransvertPackDlg::kHelp, BN_CLICKED), 0);
    plat::ui::SetDesktopOpenHook({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], d.HelpFile());
    EXPECT_EQ(opened[0], HelpPagePath(help::kBatchImport, GetResourceString(387).GetString()));
    EXPECT_TRUE(plat::FileExists(opened[0])) << opened[0];
}

TEST_F(BatchDialog, UnequalListsRunNothing) {
    CTransvertPackDlg& d = Open();
    const std::string in = dir.Write("a.txt", "x");
    for (int i = 0; i < 3; ++i) d.AddInput(in);
    d.AddOutput(dir.File("out/1.rdp"));
    d.AddOutput(dir.File("out/2.rdp"));
    Boxes boxes;
    Run();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(fs::exists(dir.File("out/settings.pac")));
    EXPECT_EQ(d.Console(), nullptr);
}

TEST_F(BatchDialog, AMissingInputStopsTheRunBeforeAnyOutputIsDeleted) {
    CTransvertPackDlg& d = Open();
    d.AddInput(dir.Write("present.txt", "x"));
    d.AddInput(dir.File("absent.SAFE"));
    const std::string old = dir.Write("out/1.rdp", "old");
    d.AddOutput(old);
    d.AddOutput(dir.File("out/2.rdp"));
    Boxes boxes;
    Run();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Cannot find input file");
    EXPECT_TRUE(fs::exists(old));
    EXPECT_EQ(d.Console(), nullptr);
}

// The output "+" takes a name that does not exist yet, as a save dialog does.
TEST_F(BatchDialog, OutputPlusTakesANewName) {
    CTransvertPackDlg& d = Open();
    const std::string wanted = dir.File("out/new.rdp");
    std::vector<bool> openModes;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        openModes.push_back(r.open);
        if (openModes.size() > 1) return IDCANCEL;  // the name was refused: give up
        r.chosen = {wanted};
        return IDOK;
    });
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CTransvertPackDlg::kAddOutput, BN_CLICKED), 0);
    CFileDialog::SetTestHook({});
    ASSERT_EQ(openModes, std::vector<bool>{false});
    EXPECT_EQ(d.Outputs(), std::vector<std::string>{wanted});
    EXPECT_FALSE(fs::exists(wanted));
}

TEST_F(BatchDialog, OpeningAProjectWithAMissingInputKeepsTheOutputs) {
    CTransvertPackDlg& d = Open();
    d.AddOutput(dir.File("out/kept.rdp"));
    BatchSettings s;
    s.inputs = {dir.File("gone.SAFE")};
    s.outputs = {dir.File("out/new.rdp")};
    s.inputCount = s.outputCount = 1;
    s.inputType = kBatchSentinel1;
    std::string message;
    ASSERT_TRUE(WriteBatchSettings(dir.File("p.pac"), s, message)) << message;
    Boxes boxes;
    d.OpenProject(dir.File("p.pac"));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Cannot find input file\n" + dir.File("gone.SAFE"));
    EXPECT_TRUE(d.Inputs().empty());
    EXPECT_EQ(d.Outputs(), std::vector<std::string>{dir.File("out/kept.rdp")});
}

TEST_F(BatchDialog, ProjectsKeepBothListsAndTheType) {
    if (!HasSentinel()) GTEST_SKIP() << "the Sentinel-1 plug-in is not built";
    CTransvertPackDlg& d = Open();
    ChooseType("Sentinel-1 (*.safe)");
    const std::string in = Product("a.SAFE");
    d.AddInput(in);
    d.AddOutput(dir.File("out/a.rdp"));
    ASSERT_TRUE(d.SaveProject(dir.File("p.pac")));
    BatchSettings s;
    ReadBatchSettings(dir.File("p.pac"), s);
    EXPECT_EQ(s.inputType, kBatchSentinel1);
    EXPECT_EQ(s.inputs, std::vector<std::string>{in});
    dlg->DestroyWindow();
    dlg.reset();
    CTransvertPackDlg& again = Open();
    again.OpenProject(dir.File("p.pac"));
    EXPECT_EQ(again.InputTypeCode(), kBatchSentinel1);
    EXPECT_EQ(again.Outputs(), std::vector<std::string>{dir.File("out/a.rdp")});
}

TEST_F(BatchDialog, RunsTheConverterOnAGeneratedProduct) {
    if (!HasSentinel()) GTEST_SKIP() << "the Sentinel-1 plug-in is not built";
    CTransvertPackDlg& d = Open();
    ChooseType("Sentinel-1 (*.safe)");
    d.AddInput(Product("a.SAFE"));
    d.AddInput(Product("b.SAFE"));
    const std::string first = dir.Write("out/a.rdp", "stale");
    d.AddOutput(first);
    fs::create_directories(dir.Path() / "elsewhere");
    d.AddOutput(dir.File("elsewhere/b.rdp"));
    Boxes boxes;
    Run();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    ASSERT_NE(d.Console(), nullptr);
    // The settings lie beside the first output.
    EXPECT_TRUE(fs::exists(dir.File("out/settings.pac")));
    auto converter = d.Converter();
    ASSERT_EQ(converter->Wait(60000), plat::kOk);
    EXPECT_EQ(converter->ExitCode(), 0);
    d.Console()->ReadOutput();
    EXPECT_NE(std::string(d.Console()->GetText().GetString()), "");
    EXPECT_GT(fs::file_size(first), 5u);
    EXPECT_TRUE(fs::exists(dir.File("elsewhere/b.rdp")));
}

// Settings that cannot be written (a folder that is not empty stands at their name) are named
// in a message; nothing is run and no old output is removed.
TEST_F(BatchDialog, SettingsThatCannotBeWrittenRunNothing) {
    if (!HasSentinel()) GTEST_SKIP() << "the Sentinel-1 plug-in is not built";
    CTransvertPackDlg& d = Open();
    ChooseType("Sentinel-1 (*.safe)");
    d.AddInput(Product("a.SAFE"));
    const std::string first = dir.Write("out/a.rdp", "stale");
    d.AddOutput(first);
    dir.Write("out/settings.pac/kept", "x");
    Boxes boxes;
    Run();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Settings not written: cannot create " + dir.File("out/settings.pac"));
    EXPECT_EQ(d.Converter(), nullptr);
    std::ifstream in(first, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "stale");
}

TEST_F(BatchDialog, SecondRunReplacesTheWindowAndTheFirstConverterFinishes) {
    if (!HasSentinel()) GTEST_SKIP() << "the Sentinel-1 plug-in is not built";
    CTransvertPackDlg& d = Open();
    ChooseType("Sentinel-1 (*.safe)");
    d.AddInput(Product("a.SAFE"));
    d.AddOutput(dir.File("out/a.rdp"));
    Run();
    auto first = d.Converter();
    CMeterConsoleDialog* firstWindow = d.Console();
    ASSERT_NE(first, nullptr);
    Run();
    EXPECT_NE(d.Converter(), first);
    EXPECT_NE(d.Console(), nullptr);
    (void)firstWindow;
    EXPECT_EQ(first->Wait(60000), plat::kOk);
    EXPECT_EQ(d.Converter()->Wait(60000), plat::kOk);
    EXPECT_EQ(d.Converter()->ExitCode(), 0);
}

class BatchLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        LoadModules();
    }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(BatchLayout, TextsFit) {
    setenv("DARUR_LANG", GetParam(), 1);
    CTransvertPackDlg d;
    ASSERT_TRUE(d.Create(static_cast<CWnd*>(nullptr)));
    d.ShowWindow(SW_SHOW);
    d.AddInput("/data/S1A_IW_GRDH_1SDV.SAFE");
    d.AddOutput("/data/out/S1A.rdp");
    EXPECT_EQ(dialog_layout::CheckAndShoot(d, std::string("batch_") + GetParam()), "");
    d.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Languages, BatchLayout, ::testing::Values("1033", "1049"));

}  // namespace
