// The RADARSAT-1 plug-in's commands through the CEOS frame: registration values, size,
// refusals, the remembered record rebuilt for another product, and the dialog offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include <condition_variable>
#include <thread>

#include "CreateViewStruct.h"
#include "NullMeter.h"
#include "DialogLayout.h"
#include "GeneralImportCEOSDlg.h"
#include "RDPTagFunctions.h"
#include "RadarsatClass.h"
#include "RadarsatPlugin.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"
#include "rsat_fixture.h"

using namespace rsatfix;

namespace {

const std::string kR1 = "ceos/radarsat1/";
constexpr unsigned long kCaps = 0x14840;
constexpr int kSgfRecord = 192 + 1790 * 2;

// Message boxes answered at once, their texts kept.
class Boxes {
public:
    Boxes() {
        m_type = g_iSetTypeApp(0);
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            std::lock_guard<std::mutex> l(m_lock);
            m_texts.push_back(r.text ? r.text : "");
            return IDOK;
        });
    }
    ~Boxes() {
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(m_type);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> l(m_lock);
        return std::exchange(m_texts, {});
    }

private:
    int m_type = 0;
    std::mutex m_lock;
    std::vector<std::string> m_texts;
};

struct Hook {
    explicit Hook(std::function<INT_PTR(CGeneralImportCEOSDlg&)> steps) {
        CGeneralImportCEOSDlg::SetTestHook(std::move(steps));
    }
    ~Hook() { CGeneralImportCEOSDlg::SetTestHook({}); }
};

unsigned long Import(const std::string& path, const std::string& out, int target = 0) {
    CreateViewStruct view{};
    ImportRequest r{out.c_str(), &view, nullptr, target};
    return RadarsatPlugin().Command(0, path.c_str(), kCmdImport, &r, 0);
}

// The four whole lines of the SGF sample, record count 4, dated at the real leader's scene
// centre, in folder/name.
std::string DatedCopy(const TempDir& dir, const std::string& folder) {
    Bytes b = Read(SamplePath(kR1 + "ottawa_patch.img"), 16252 + 4 * kSgfRecord);
    Text(b, 180, "     4");
    for (int i = 0; i < 4; ++i) {
        const size_t pre = 16252 + static_cast<size_t>(i) * kSgfRecord;
        Be32(b, pre + 36, 2000);
        Be32(b, pre + 40, 313);
        Be32(b, pre + 44, 5486000 + i);
    }
    std::filesystem::create_directories(dir.File(folder));
    const std::string p = dir.File(folder + "/IMG_01.001");
    Write(p, b);
    return p;
}

bool Samples() {
    return std::ifstream(SamplePath(kR1 + "ottawa_patch.img")).good() &&
           std::ifstream(SamplePath(kR1 + "R1_26161_FN1_F164.L")).good();
}

}  // namespace

TEST(RadarsatPlugin, RegistrationValues) {
    auto& p = RadarsatPlugin();
    EXPECT_EQ(p.FormatCount(), 1);
    EXPECT_STREQ(p.FormatName(0), "CEOS Radarsat");
    EXPECT_STREQ(p.FormatExt(0), "001");
    EXPECT_EQ(p.Command(0, "", kCmdCapabilities, nullptr, 0), kCaps);
    EXPECT_EQ(p.Command(1, "", kCmdCapabilities, nullptr, 0), 0u);
    int outputs = 0;
    EXPECT_EQ(p.Command(0, "", kCmdOutputCount, &outputs, 0), kCaps);
    EXPECT_EQ(outputs, 1);
}

TEST(RadarsatPlugin, FileInfoAndTestOfTheSample) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    if (!std::ifstream(img)) GTEST_SKIP() << "sample missing: " << img;
    auto& p = RadarsatPlugin();
    FormatFileInfo info{};
    ASSERT_EQ(p.Command(0, img.c_str(), kCmdFileInfo, &info, 0), kCaps);
    EXPECT_EQ(info.width, 1790);
    EXPECT_EQ(info.height, 1827);
    EXPECT_EQ(info.type, 3);
    EXPECT_EQ(p.FormatTest(0, img.c_str()), 1);
    const std::string other = SamplePath(kR1 + "R1_26161_FN1_F164.D");
    EXPECT_EQ(p.FormatTest(0, other.c_str()), 0);
    FormatFileInfo none{};
    EXPECT_EQ(p.Command(0, other.c_str(), kCmdFileInfo, &none, 0), 0u);
}

TEST(RadarsatPlugin, ImportRefusalsAndFailure) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    if (!std::ifstream(img)) GTEST_SKIP() << "sample missing: " << img;
    Boxes boxes;
    TempDir dir;
    // Another target sub-format: refused without a message.
    EXPECT_EQ(Import(img, dir.File("a.rdp"), 1), 0u);
    EXPECT_TRUE(boxes.Take().empty());
    // The cut last record: the read message, then the import's own.
    EXPECT_EQ(Import(img, dir.File("b.rdp")), 0u);
    EXPECT_EQ(boxes.Take(),
              (std::vector<std::string>{"Error data read: the image file ends within line record "
                                        "5 of the 1827 its descriptor announces !",
                                        "Unable create output file !"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.rdp")));
}

// A file the plug-in does not take says why at the import; the file test stays silent.
TEST(RadarsatPlugin, AnImportRefusedBeforeTheConversionNamesItsReason) {
    const std::string asf = SamplePath(kR1 + "R1_26161_FN1_F164.D");
    if (!std::ifstream(asf)) GTEST_SKIP() << "sample missing: " << asf;
    Boxes boxes;
    TempDir dir;
    const std::string blank = dir.File("blank.001");
    Write(blank, Bytes(20000, 0));
    const struct {
        std::string path, said;
    } cases[] = {
        {asf, "The image file is no RADARSAT-1 product: its descriptor names the file "
              "'R1_26161_FN1_F16', not RSAT-1-SAR- and a product code !"},
        {blank, "The image file begins with no CEOS file descriptor record !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RadarsatPlugin().FormatTest(0, c.path.c_str()), 0);
        EXPECT_TRUE(boxes.Take().empty());
        EXPECT_EQ(Import(c.path, dir.File("r.rdp")), 0u);
        EXPECT_EQ(boxes.Take(), std::vector<std::string>{c.said});
        EXPECT_FALSE(std::filesystem::exists(dir.File("r.rdp")));
    }
}

// An import of another product rebuilds the remembered record: the second product takes
// neither the first one's leader nor its window.
TEST(RadarsatPlugin, AnotherProductRebuildsTheRecord) {
    if (!Samples()) GTEST_SKIP() << "samples missing";
    TempDir dir;
    const std::string a = DatedCopy(dir, "a"), b = DatedCopy(dir, "b");
    Write(dir.File("a/LEA_01.001"), Read(SamplePath(kR1 + "R1_26161_FN1_F164.L")));
    ASSERT_EQ(Import(a, dir.File("a.rdp")), kCaps);
    EXPECT_EQ(GetSizeTag(dir.File("a.rdp").c_str(), 309), 984);
    EXPECT_STREQ(RadarsatPlugin().Remembered().m_LeaderFile, dir.File("a/LEA_01.001").c_str());
    ASSERT_EQ(Import(b, dir.File("b.rdp")), kCaps);
    const CEOSImportStruct r = RadarsatPlugin().Remembered();
    EXPECT_STREQ(r.m_ImageFile, b.c_str());
    EXPECT_STREQ(r.m_LeaderFile, "");
    EXPECT_EQ(r.m_SubsetWidth, 1790);
    EXPECT_EQ(r.m_SubsetHeight, 4);
    EXPECT_EQ(GetSizeTag(dir.File("b.rdp").c_str(), 309), 0);
}

// Command 11: the dialog with the RADARSAT page; its window and report options reach the
// following import of the same product.
TEST(RadarsatPlugin, DialogChoicesReachTheImport) {
    if (!Samples()) GTEST_SKIP() << "samples missing";
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    const std::string a = DatedCopy(dir, "a");
    Write(dir.File("a/LEA_01.001"), Read(SamplePath(kR1 + "R1_26161_FN1_F164.L")));
    {
        Hook hook([&](CGeneralImportCEOSDlg& d) {
            EXPECT_EQ(d.Tabs().GetItemCount(), 3);
            EXPECT_STREQ(d.Tabs().GetItemText(2), "Radarsat features");
            auto& p = d.ParametersPage();
            EXPECT_STREQ(p.FileControl(0).GetPathName(), dir.File("a/LEA_01.001").c_str());
            p.CheckDlgButton(IDC_CEOS_SUBSET, 1);
            p.SendMessage(WM_COMMAND, MAKELONG(IDC_CEOS_SUBSET, BN_CLICKED), 0);
            p.SetDlgItemText(IDC_CEOS_X, "100");
            p.SetDlgItemText(IDC_CEOS_Y, "1");
            p.SetDlgItemText(IDC_CEOS_WIDTH, "50");
            p.SetDlgItemText(IDC_CEOS_HEIGHT, "2");
            return IDOK;
        });
        OpenViewRequest request{0, nullptr};
        EXPECT_EQ(RadarsatPlugin().Command(0, a.c_str(), kCmdOpenView, &request, 0), 1u);
    }
    const CEOSImportStruct r = RadarsatPlugin().Remembered();
    EXPECT_EQ(r.m_PictureId, kRsatStrBitmap);
    EXPECT_NE(r.m_CheckLeader, nullptr);
    EXPECT_NE(r.m_ReadSize, nullptr);
    EXPECT_EQ(r.m_SubsetLeft, 100);
    ASSERT_EQ(Import(a, dir.File("w.rdp")), kCaps);
    const int size = GetSizeTag(dir.File("w.rdp").c_str(), 0);
    std::vector<int32_t> t0(6);
    ASSERT_EQ(size, 24);
    GetTag(dir.File("w.rdp").c_str(), 0, 24, t0.data());
    EXPECT_EQ(t0[1], 50);
    EXPECT_EQ(t0[2], 2);
}

// Pictures of the dialog with the RADARSAT page for a person to look at (DARUR_SHOTS; run once
// per language with DARUR_LANG 1033 and 1049).
TEST(RadarsatPlugin, DialogPictures) {
    if (!std::getenv("DARUR_SHOTS")) GTEST_SKIP() << "DARUR_SHOTS not set";
    if (!Samples()) GTEST_SKIP() << "samples missing";
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    const std::string a = DatedCopy(dir, "a");
    Write(dir.File("a/LEA_01.001"), Read(SamplePath(kR1 + "R1_26161_FN1_F164.L")));
    const std::string lang = std::getenv("DARUR_LANG") ? std::getenv("DARUR_LANG") : "1033";
    Hook hook([&](CGeneralImportCEOSDlg& d) {
        dialog_layout::Shot(d, "radarsat_parameters_" + lang);
        d.SelectTab(2);
        dialog_layout::Shot(d, "radarsat_features_" + lang);
        d.SelectTab(1);
        dialog_layout::Shot(d, "radarsat_information_" + lang);
        return IDCANCEL;
    });
    OpenViewRequest request{0, nullptr};
    EXPECT_EQ(RadarsatPlugin().Command(0, a.c_str(), kCmdOpenView, &request, 0), 0u);
}

namespace {

// A progress object that holds the conversion at its first step until released.
class HoldingMeter : public NullMeter {
public:
    void StepIt() override {
        std::unique_lock<std::mutex> l(m_lock);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(l, [this] { return m_released; });
    }
    void WaitHeld() {
        std::unique_lock<std::mutex> l(m_lock);
        m_changed.wait(l, [this] { return m_held; });
    }
    void Release() {
        std::lock_guard<std::mutex> l(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false, m_released = false;
};

}  // namespace

// While an import runs, file inspection and a second import get the busy message and 0.
TEST(RadarsatPlugin, BusyWhileAnImportRuns) {
    TempDir dir;
    Bytes f = Descriptor("RAW", 2);
    RawLine l;
    Append(f, RawRecord(l));
    l.sequence = 3;
    Append(f, RawRecord(l));
    const std::string img = dir.File("raw.001");
    Write(img, f);
    Boxes boxes;
    HoldingMeter meter;
    unsigned long first = 0;
    const std::string one = dir.File("one.rdp");
    std::thread worker([&] {
        CreateViewStruct view{};
        ImportRequest r{one.c_str(), &view, &meter, 0};
        first = RadarsatPlugin().Command(0, img.c_str(), kCmdImport, &r, 0);
    });
    meter.WaitHeld();
    EXPECT_EQ(Import(img, dir.File("two.rdp")), 0u);
    FormatFileInfo info{};
    EXPECT_EQ(RadarsatPlugin().Command(0, img.c_str(), kCmdFileInfo, &info, 0), 0u);
    EXPECT_EQ(RadarsatPlugin().FormatTest(0, img.c_str()), 0);
    meter.Release();
    worker.join();
    EXPECT_EQ(first, kCaps);
    EXPECT_EQ(boxes.Take(),
              std::vector<std::string>(3, "Import process should be finished first !"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("two.rdp")));
    EXPECT_EQ(RadarsatPlugin().FormatTest(0, img.c_str()), 1);
}

// The RADARSAT page's report choices reach the import of the same raw product; a second
// product opened in the dialog starts without them.
TEST(RadarsatPlugin, ReportChoicesFollowTheProduct) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    const auto product = [&](const std::string& folder) {
        Bytes f = Descriptor("RAW", 2);
        RawLine l;
        l.sampleRate = 2, l.replica = true;
        Append(f, RawRecord(l));
        l.sequence = 3;
        Append(f, RawRecord(l));
        std::filesystem::create_directories(dir.File(folder));
        const std::string p = dir.File(folder + "/RAW_01.001");
        Write(p, f);
        return p;
    };
    const std::string a = product("a"), b = product("b"), replica = dir.File("replica.rdp"),
                      report = dir.File("report");
    {
        Hook hook([&](CGeneralImportCEOSDlg& d) {
            auto& r = d.RadarSatPage();
            EXPECT_TRUE(r.GetDlgItem(IDC_CEOS_SAVE_REPLICA)->IsWindowEnabled());
            r.CheckDlgButton(IDC_CEOS_SAVE_REPLICA, 1);
            r.SendMessage(WM_COMMAND, MAKELONG(IDC_CEOS_SAVE_REPLICA, BN_CLICKED), 0);
            r.ReplicaControl().SetPathName(replica.c_str());
            r.SendMessage(WM_INFILE_CHANGED, IDC_CEOS_REPLICA_FILE,
                          reinterpret_cast<LPARAM>(&r.ReplicaControl()));
            r.CheckDlgButton(IDC_CEOS_SAVE_AUX, 1);
            r.SendMessage(WM_COMMAND, MAKELONG(IDC_CEOS_SAVE_AUX, BN_CLICKED), 0);
            r.AuxControl().SetPathName(report.c_str());
            r.SendMessage(WM_INFILE_CHANGED, IDC_CEOS_AUX_FILE,
                          reinterpret_cast<LPARAM>(&r.AuxControl()));
            return IDOK;
        });
        OpenViewRequest request{0, nullptr};
        ASSERT_EQ(RadarsatPlugin().Command(0, a.c_str(), kCmdOpenView, &request, 0), 1u);
    }
    ASSERT_EQ(Import(a, dir.File("a.rdp")), kCaps);
    EXPECT_TRUE(std::filesystem::exists(replica));
    EXPECT_EQ(GetSizeTag(replica.c_str(), 0), 24);
    EXPECT_TRUE(std::filesystem::exists(report + ".txt"));
    {
        Hook hook([&](CGeneralImportCEOSDlg& d) {
            auto& r = d.RadarSatPage();
            EXPECT_EQ(r.IsDlgButtonChecked(IDC_CEOS_SAVE_REPLICA), 0u);
            EXPECT_EQ(r.IsDlgButtonChecked(IDC_CEOS_SAVE_AUX), 0u);
            return IDCANCEL;
        });
        OpenViewRequest request{0, nullptr};
        EXPECT_EQ(RadarsatPlugin().Command(0, b.c_str(), kCmdOpenView, &request, 0), 0u);
    }
}
