// The SIR-C plug-in's commands through the CEOS frame: registration values, size, the dialog
// with its leader check, the product case it stores, and the import's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "CreateViewStruct.h"
#include "DialogLayout.h"
#include "GeneralImportCEOSDlg.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "SircClass.h"
#include "SircPlugin.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"
#include "sirc_fixture.h"

using namespace sircfix;

namespace {

// The plug-in answers this same word to the capability query, to a file-info request that succeeds
// and to an import that succeeds; the tests tell success from failure by it.
constexpr unsigned long kCaps = 0x14840;

// Collects message box texts for as long as it lives and answers OK to each box, so no test waits
// for a user. Create it before the command whose messages matter.
class Boxes {
public:
    Boxes() {
        // The value returned here is kept and handed back in the destructor, so the application
        // type set for the test does not leak into the next one.
        m_type = g_iSetTypeApp(0);
        // The hook captures this, so it must not outlive the object; the lock lets a box raised on
        // another thread be recorded too.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            std::lock_guard<std::mutex> l(m_lock);
            m_texts.push_back(r.text ? r.text : "");
            return IDOK;
        });
    }
    ~Boxes() {
        // The hook is removed first, before the list and the lock it uses are destroyed.
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(m_type);
    }
    // Empties the list as it returns it, so a second call reports just the boxes raised since the
    // first.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> l(m_lock);
        return std::exchange(m_texts, {});
    }

private:
    int m_type = 0;
    std::mutex m_lock;
    std::vector<std::string> m_texts;
};

// Installs the steps that drive the import dialog and removes them at the end of the scope. The
// steps capture locals by reference, so the hook must go before those locals do.
struct Hook {
    explicit Hook(std::function<INT_PTR(CGeneralImportCEOSDlg&)> steps) {
        CGeneralImportCEOSDlg::SetTestHook(std::move(steps));
    }
    ~Hook() { CGeneralImportCEOSDlg::SetTestHook({}); }
};

// Runs the import command without any dialog and returns the plug-in's answer: kCaps on success, 0
// on failure. No leader is passed, so the product case has to come from what the plug-in
// remembers.
unsigned long Import(const std::string& path, const std::string& out, int target = 0) {
    CreateViewStruct view{};
    ImportRequest r{out.c_str(), &view, nullptr, target};
    return SircPlugin().Command(0, path.c_str(), kCmdImport, &r, 0);
}

// Lets sample bytes be written as signed numbers: -127 is stored as 0x81.
Bytes G(std::initializer_list<int> bytes) {
    Bytes b;
    for (int v : bytes) b.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    return b;
}

// Picks a file in the parameter page's leader control, as the user does.
void PickLeader(CGeneralImportCEOSDlg& d, const std::string& path) {
    auto& p = d.ParametersPage();
    p.FileControl(0).SetPathName(path.c_str());
    // Setting the path alone does not tell the page. This message does, and it is handled before
    // the call returns, so the result can be checked on the next line.
    p.SendMessage(WM_INFILE_CHANGED, IDC_CEOS_LEADER, reinterpret_cast<LPARAM>(&p.FileControl(0)));
}

}  // namespace

TEST(SircPlugin, RegistrationAndFileInfo) {
    auto& p = SircPlugin();
    EXPECT_STREQ(p.FormatName(0), "CEOS SIR-C");
    EXPECT_STREQ(p.FormatExt(0), "*");
    EXPECT_EQ(p.Command(0, "", kCmdCapabilities, nullptr, 0), kCaps);
    TempDir dir;
    const std::string img = dir.File("sirc.dat");
    // The smallest useful product: 8 pixels by 3 lines, one channel, two zero bytes a pixel.
    Write(img, MakeImage(
                   8, 3, 1, "POWER DETECTED",
                   [](int, int) {
                       return G({0, 0});
                   },
                   2));
    FormatFileInfo info{};
    ASSERT_EQ(p.Command(0, img.c_str(), kCmdFileInfo, &info, 0), kCaps);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.type, 2);
    EXPECT_EQ(p.FormatTest(0, img.c_str()), 1);
    // A path that does not exist is answered with 0, not with an error.
    EXPECT_EQ(p.FormatTest(0, (img + ".none").c_str()), 0);
}

// The dialog's leader check refuses a file without a product case; the accepted leader's case
// is stored, and the import of the same product uses it with the dialog's window.
TEST(SircPlugin, DialogLeaderCaseAndImport) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    Leader l;
    l.productType = "MULTI-LOOK COMPLEX";
    // This channel pair makes one power file, SHVSHV, and one cross-product file, SHVSVV, which
    // are looked for at the end.
    l.channels = {"L-VH", "L-VV"};
    const std::string img = dir.File("sirc.dat"), lea = dir.File("sirc.lea"),
                      bad = dir.File("bad.lea");
    Write(img, MakeImage(
                   8, 3, 2, "COMPRESSED CROSS-PRODUCTS",
                   [](int, int) {
                       return G({1, 0, 127, 127, -127});
                   },
                   5));
    Write(lea, MakeLeader(l));
    // The bad leader differs from the good one in its product type alone, so the refusal can have
    // no other cause.
    l.productType = "UNKNOWN";
    Write(bad, MakeLeader(l));
    Boxes boxes;
    {
        // The braces end the hook before the import below, which must run from the remembered
        // record without the dialog steps.
        Hook hook([&](CGeneralImportCEOSDlg& d) {
            EXPECT_STREQ(d.Tabs().GetItemText(2), "SIR-C feature");
            EXPECT_FALSE(d.ParametersPage().FileControl(1).IsWindowEnabled());
            PickLeader(d, bad);
            // A refused leader is also cleared from its control, so the path cannot be accepted
            // later by pressing OK.
            EXPECT_STREQ(d.ParametersPage().FileControl(0).GetPathName(), "");
            PickLeader(d, lea);
            EXPECT_STREQ(d.ParametersPage().m_LeaderPath, lea.c_str());
            auto& p = d.ParametersPage();
            p.CheckDlgButton(IDC_CEOS_SUBSET, 1);
            // CheckDlgButton changes the box without a click notification, so the click is sent by
            // hand for the page to react to it.
            p.SendMessage(WM_COMMAND, MAKELONG(IDC_CEOS_SUBSET, BN_CLICKED), 0);
            // Only the left edge and the width are typed in; the other two window values stay as
            // the dialog filled them.
            p.SetDlgItemText(IDC_CEOS_X, "2");
            p.SetDlgItemText(IDC_CEOS_WIDTH, "3");
            return IDOK;
        });
        OpenViewRequest request{0, nullptr};
        // The steps end with IDOK, which makes the command answer 1; the IDCANCEL in
        // DialogPictures gives 0.
        EXPECT_EQ(SircPlugin().Command(0, img.c_str(), kCmdOpenView, &request, 0), 1u);
    }
    const auto texts = boxes.Take();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Select correct LEADER File !"), texts.end());
    // The case was read from the accepted leader; the import below depends on it.
    EXPECT_EQ(SircPlugin().Remembered().m_ProductFlags, kSircMlc);
    ASSERT_EQ(Import(img, dir.File("out.rdp")), kCaps);
    const std::string power = dir.File("out_SHVSHV.rdp");
    ASSERT_TRUE(std::filesystem::exists(power));
    ASSERT_TRUE(std::filesystem::exists(dir.File("out_SHVSVV.rdp")));
    std::vector<int32_t> t0(6);
    ASSERT_EQ(GetTag(power.c_str(), 0, 24, t0.data()), 1);
    // The second word of tag 0 is the output width: 3 instead of 8 shows that the dialog's window
    // reached the import.
    EXPECT_EQ(t0[1], 3);
}

// A failed conversion answers 0 (not the capability word).
TEST(SircPlugin, FailedImportAnswersZero) {
    TempDir dir;
    const std::string img = dir.File("sirc.dat");
    Write(img, MakeImage(
                   8, 3, 1, "POWER DETECTED",
                   [](int, int) {
                       return G({0, 0});
                   },
                   2));
    Boxes boxes;
    // With target 1 the import fails without a message. The Take below also empties the list, so
    // the box expected after the second import must come from that import.
    EXPECT_EQ(Import(img, dir.File("o.rdp"), 1), 0u);
    EXPECT_TRUE(boxes.Take().empty());
    // No dialog, no leader: no product case.
    EXPECT_EQ(Import(img, dir.File("o.rdp")), 0u);
    EXPECT_FALSE(boxes.Take().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("o.rdp")));
}

// Pictures of the dialog with the SIR-C page (DARUR_SHOTS; once per language).
TEST(SircPlugin, DialogPictures) {
    if (!std::getenv("DARUR_SHOTS")) GTEST_SKIP() << "DARUR_SHOTS not set";
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    Leader l;
    const std::string img = dir.File("sirc.dat"), lea = dir.File("sirc.lea");
    Write(img, MakeImage(
                   8, 3, 1, "POWER DETECTED",
                   [](int, int) {
                       return G({0, 0});
                   },
                   2));
    Write(lea, MakeLeader(l));
    // The language is used here just to name the pictures; "1033" stands in when DARUR_LANG is not
    // set.
    const std::string lang = std::getenv("DARUR_LANG") ? std::getenv("DARUR_LANG") : "1033";
    Hook hook([&](CGeneralImportCEOSDlg& d) {
        PickLeader(d, lea);
        dialog_layout::Shot(d, "sirc_parameters_" + lang);
        // Tab 2 is the one the plug-in adds, named "SIR-C feature" in the dialog test; tabs 0 and
        // 1 are the parameter and information pages.
        d.SelectTab(1);
        dialog_layout::Shot(d, "sirc_information_" + lang);
        d.SelectTab(2);
        dialog_layout::Shot(d, "sirc_feature_" + lang);
        return IDCANCEL;
    });
    OpenViewRequest request{0, nullptr};
    EXPECT_EQ(SircPlugin().Command(0, img.c_str(), kCmdOpenView, &request, 0), 0u);
}
