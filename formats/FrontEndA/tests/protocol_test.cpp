#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <fstream>

#include "CreateViewStruct.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "fixtures.h"
#include "plat/files.h"

using namespace fea_test;

namespace {

class Protocol : public GuiTest {
protected:
    void SetUp() override {
        log = std::make_shared<Log>();
        plugin.module = plat::ThisModule();
        plugin.create = [this](const std::string& p) -> std::shared_ptr<IFormat> {
            opened.push_back(p);
            if (!plat::FileExists(p)) return nullptr;
            auto f = std::make_shared<FakeFormat>(100, 50, log);
            f->secondState = secondState;
            f->cancelFirst = cancelFirst;
            f->withTree = withTree;
            return f;
        };
    }
    FamilyPlugin plugin;
    std::shared_ptr<Log> log;
    std::vector<std::string> opened;
    int secondState = 0;
    bool cancelFirst = false;
    bool withTree = false;
};

TEST_F(Protocol, CommandZeroAndUnansweredCommandsGiveTheCapabilityWordAndTouchNothing) {
    EXPECT_EQ(FamilyInfoProc(plugin, 0, nullptr, 0, nullptr, 0), 0x14840u);
    for (int command : {2, 3, 4, 5, 6, 7, 10, 12, 14, 0x40000}) {
        unsigned char data[64];
        std::memset(data, 0xAB, sizeof data);
        EXPECT_EQ(FamilyInfoProc(plugin, 0, "x", command, data, 0), 0x14840u) << command;
        for (unsigned char b : data) ASSERT_EQ(b, 0xAB) << command;
    }
}

TEST_F(Protocol, CommandOneReadsABareNameInTheCurrentFolder) {
    TempDir dir;
    dir.Write("scene.xml", "x");
    const std::string before = plat::CurrentFolder();
    plat::SetCurrentFolder(dir.Path().string());
    FormatFileInfo info{};
    EXPECT_EQ(FamilyInfoProc(plugin, 0, "scene.xml", 1, &info, 0), 0x14840u);
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(info.height, 50);
    EXPECT_EQ(info.type, 9);
    FormatFileInfo none{};
    EXPECT_EQ(FamilyInfoProc(plugin, 0, "missing.xml", 1, &none, 0), 0x14840u);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.type, 0);
    plat::SetCurrentFolder(before);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(plat::PathFolder(opened[0]), plat::NormalizePath(dir.Path().string()));
}

TEST_F(Protocol, OutputCommandsListTheInternalFormatOnly) {
    int count = 0;
    EXPECT_EQ(FamilyInfoProc(plugin, 0, nullptr, 8, &count, 0), 0x14840u);
    EXPECT_EQ(count, 1);
    OutputFormatInfo info{};
    FamilyInfoProc(plugin, 0, nullptr, 9, &info, 0);
    EXPECT_STREQ(info.name, "Internal format");
    EXPECT_STREQ(info.ext, "rdp");
    OutputFormatInfo other{};
    other.index = 1;
    FamilyInfoProc(plugin, 0, nullptr, 9, &other, 0);
    EXPECT_STREQ(other.name, "");
    EXPECT_STREQ(other.ext, "");
}

TEST_F(Protocol, CommandElevenAcceptsAtOnceAndWritesNothing) {
    CreateViewStruct view{};
    view.aiRawType[0] = 77;
    OpenViewRequest request{1, &view};
    EXPECT_EQ(FamilyInfoProc(plugin, 0, "x", 11, &request, 0), 1u);
    EXPECT_EQ(view.aiRawType[0], 77);
}

TEST_F(Protocol, NamesComeInPairsFromTheModulesString) {
    LoadFormatNames(plugin);
    ASSERT_EQ(plugin.names.size(), 2u);
    EXPECT_EQ(plugin.names[0], "Test XML");
    EXPECT_EQ(plugin.exts[0], "XML");
    EXPECT_EQ(plugin.names[1], "Other");
    EXPECT_EQ(plugin.exts[1], "");
}

TEST_F(Protocol, ImportOfAnUnreadableFileShowsNothing) {
    int starts = 0;
    Dlg_property::SetStartHook([&](Dlg_property& s) {
        ++starts;
        s.EndDialog(IDCANCEL);
    });
    RecordingMeter meter;
    ImportRequest request{"/tmp/out.rdp", nullptr, &meter, 0};
    EXPECT_EQ(FamilyInfoProc(plugin, 0, "/no/such/file.xml", 13, &request, 0), 0x14840u);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(log->converts.empty());
}

class Import : public Protocol {
protected:
    void SetUp() override {
        Protocol::SetUp();
        input = dir.Write("ICEYE_SLC_1.xml", "x");
    }
    void Run(const std::function<void(Dlg_property&)>& steps) {
        Dlg_property::SetStartHook(steps);
        ImportRequest request{"/out/scene.rdp", nullptr, &meter, 0};
        const HINSTANCE before = plat::GetResourceModule();
        EXPECT_EQ(FamilyInfoProc(plugin, 0, input.c_str(), 13, &request, 0), 0x14840u);
        EXPECT_EQ(plat::GetResourceModule(), before);
    }
    TempDir dir;
    std::string input;
    RecordingMeter meter;
};

class CountingMeter : public RecordingMeter {
public:
    void DeleteOnClose() override { ++closes; }
    int closes = 0;
};

TEST_F(Import, CancelConvertsNothingAndClosesTheProgressByItself) {
    CountingMeter counting;
    Dlg_property::SetStartHook([&](Dlg_property& s) {
        EXPECT_EQ(plat::GetResourceModule(), plugin.module);
        s.EndDialog(IDCANCEL);
    });
    ImportRequest request{"/out/scene.rdp", nullptr, &counting, 0};
    FamilyInfoProc(plugin, 0, input.c_str(), 13, &request, 0);
    EXPECT_EQ(counting.closes, 1);
    EXPECT_TRUE(log->converts.empty());
    EXPECT_EQ(log->destroyed, 2);
}

TEST_F(Import, OkConvertsOnlyTheCheckedUnitOverTheWholeImage) {
    int tabs = 0;
    Run([&](Dlg_property& s) {
        auto* tab = dynamic_cast<CTabCtrl*>(s.GetDlgItem(27823));
        ASSERT_NE(tab, nullptr);
        tabs = tab->GetItemCount();
        s.EndDialog(IDOK);
    });
    EXPECT_EQ(tabs, 3);
    ASSERT_EQ(log->converts.size(), 1u);
    EXPECT_EQ(log->converts[0].name, "first");
    EXPECT_EQ(log->converts[0].window.x, 0);
    EXPECT_EQ(log->converts[0].window.width, 100);
    EXPECT_EQ(log->converts[0].window.height, 50);
    EXPECT_EQ(log->destroyed, 2);
}

TEST_F(Import, TheSubsetShownOnTheMainPageReachesTheUnitsAndTheOutputChecksDecide) {
    Run([&](Dlg_property& s) {
        CWnd* area = s.GetDlgItem(27824);
        ASSERT_NE(area, nullptr);
        auto* main = dynamic_cast<Dlg_prop_main*>(s.ShownPage());
        ASSERT_NE(main, nullptr);
        CString name;
        main->GetDlgItemText(27822, name);
        EXPECT_STREQ(name, "ICEYE_SLC_1.xml");
        auto* check = dynamic_cast<CButton*>(main->GetDlgItem(27830));
        ASSERT_NE(check, nullptr);
        check->Click();
        main->SetDlgItemText(27828, "30");
        main->SetDlgItemText(27829, "-4");  // clamped to 1
        main->SetDlgItemText(27826, "10");
        main->SetDlgItemText(27827, "5");
        s.SelectTab(2);
        auto* out = dynamic_cast<Dlg_prop_output*>(s.ShownPage());
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->List().GetCount(), 2);
        EXPECT_STREQ(out->List().GetText(0), "first -> \"scene.rdp_a\"");
        EXPECT_TRUE(out->List().GetCheck(0));
        EXPECT_FALSE(out->List().GetCheck(1));
        out->List().SetCheck(0, FALSE);
        out->List().SetCheck(1, TRUE);
        s.EndDialog(IDOK);
    });
    ASSERT_EQ(log->converts.size(), 1u);
    EXPECT_EQ(log->converts[0].name, "second");
    EXPECT_EQ(log->converts[0].window.x, 10);
    EXPECT_EQ(log->converts[0].window.y, 5);
    EXPECT_EQ(log->converts[0].window.width, 30);
    EXPECT_EQ(log->converts[0].window.height, 1);
}

TEST_F(Import, AfterACancelDuringTheFirstUnitNoFurtherUnitRuns) {
    secondState = 1;
    cancelFirst = true;
    meter.cancelled = true;
    Run([&](Dlg_property& s) { s.EndDialog(IDOK); });
    ASSERT_EQ(log->converts.size(), 1u);
    EXPECT_EQ(log->converts[0].name, "first");
}

TEST_F(Import, TheTablePageGetsTheReadersRowsAndTheHelpFollowsTheLanguageString) {
    Run([&](Dlg_property& s) {
        s.SelectTab(1);
        auto* table = dynamic_cast<Dlg_prop_table*>(s.ShownPage());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->Grid().GetItemCount(), 1);
        EXPECT_EQ(table->Grid().Row(0)->colour, kRowHeadingColour);
        EXPECT_NE(s.HelpFile().find("/Auxiliary Data/Help/Eng/format-import-sheet.html"),
                  std::string::npos);
        // Enabled also where the page is missing: the click says so.
        EXPECT_TRUE(s.GetDlgItem(IDHELP)->IsWindowEnabled());
        s.EndDialog(IDCANCEL);
    });
}

}  // namespace

namespace {

TEST_F(Import, TheSheetRunsModallyForACommandSentFromAWorkerThread) {
    bool onUi = false;
    Dlg_property::SetStartHook([&](Dlg_property& s) {
        onUi = plat::ui::IsUiThread();
        s.EndDialog(IDOK);
    });
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ImportRequest request{"/out/scene.rdp", nullptr, &meter, 0};
        FamilyInfoProc(plugin, 0, input.c_str(), 13, &request, 0);
        done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < end) plat::ui::ProcessEvents(10);
    worker.join();
    EXPECT_TRUE(onUi);
    ASSERT_EQ(log->converts.size(), 1u);
    EXPECT_EQ(log->converts[0].name, "first");
}

}  // namespace
