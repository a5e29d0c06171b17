// Command 11 in dialog mode, the CEOS import dialog driven offscreen through its controls:
// what it is given, what OK keeps for the next conversion, what Cancel leaves, and the
// file checks of the plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "InFileCtrl.h"
#include "support.h"

namespace fakeceos {
namespace {

using Steps = std::function<INT_PTR(CGeneralImportCEOSDlg&)>;

class DialogTest : public FrameTest {
protected:
    // Command 11 (dialog mode) with the dialog answered by steps.
    unsigned long Open(const std::string& image, Steps steps) {
        // The hook answers the dialog in place of a user, and the value that the steps return
        // decides between OK and Cancel.
        CGeneralImportCEOSDlg::SetTestHook(std::move(steps));
        CreateViewStruct view{};
        // Mode 0 leads to the dialog; the in-place branch is taken only for mode 1.
        OpenViewRequest open{0, &view};
        const unsigned long r = Send(PluginA(), image, kCmdOpenView, &open);
        // Removed again so that these steps, which refer to locals of one test, can't answer a
        // dialog opened later.
        CGeneralImportCEOSDlg::SetTestHook({});
        return r;
    }
    static void Pick(CGeneralImportCEOSParametersDlg& p, int which, int id,
                     const std::string& path) {
        // The path is set first and the change message sent second, because the page has to find
        // the new path in the control when it handles the message.
        p.FileControl(which).SetPathName(path.c_str());
        p.SendMessage(WM_INFILE_CHANGED, id, reinterpret_cast<LPARAM>(&p.FileControl(which)));
    }
};

TEST_F(DialogTest, OkKeepsTheChoicesForTheNextConversion) {
    const std::string image = Product("ok", 1, 100, 50, {"LEA_01.001"});
    // Lies outside the product's folder and under another name, so the lookup beside the image
    // could never produce this path.
    const std::string trailer = dir.Write("elsewhere/my_trailer", "TRA\n");
    // Proves that the steps ran; without it the expectations inside them could be skipped
    // unnoticed.
    bool shown = false;
    ASSERT_EQ(Open(image,
                   [&](CGeneralImportCEOSDlg& d) {
                       shown = true;
                       EXPECT_STREQ(d.GetWindowText(), "CEOS Fake");
                       EXPECT_EQ(d.Tabs().GetItemCount(), 3);
                       EXPECT_STREQ(d.Tabs().GetItemText(2), "Fake features");
                       EXPECT_EQ(d.ThirdPage(), nullptr);
                       auto& p = d.ParametersPage();
                       EXPECT_STREQ(p.FileControl(0).GetPathName(),
                                    dir.File("ok/LEA_01.001").c_str());
                       // The trailer control is enabled and the null control is not, which follows
                       // the checks that the plug-in's family asks for.
                       EXPECT_TRUE(p.GetDlgItem(IDC_CEOS_TRAILER)->IsWindowEnabled());
                       EXPECT_FALSE(p.GetDlgItem(IDC_CEOS_NULL)->IsWindowEnabled());
                       Pick(p, 1, IDC_CEOS_TRAILER, trailer);
                       p.CheckDlgButton(IDC_CEOS_SUBSET, 1);
                       // CheckDlgButton changes the mark but sends no notification, so the click
                       // is sent by hand for the page to react to it.
                       p.SendMessage(WM_COMMAND, MAKELONG(IDC_CEOS_SUBSET, BN_CLICKED), 0);
                       p.SetDlgItemText(IDC_CEOS_X, "10");
                       p.SetDlgItemText(IDC_CEOS_Y, "5");
                       p.SetDlgItemText(IDC_CEOS_WIDTH, "30");
                       p.SetDlgItemText(IDC_CEOS_HEIGHT, "20");
                       return IDOK;
                   }),
              1u);
    ASSERT_TRUE(shown);
    // Same path as the dialog's, so Import keeps the remembered window. Had it prepared the record
    // afresh, the window would be 0, 0, 100, 50 and not 10, 5, 30, 20.
    ASSERT_EQ(Import(PluginA(), image, dir.File("ok.rdp")), kCaps);
    ASSERT_EQ(TheLog().conversions.size(), 1u);
    const CEOSImportStruct& r = TheLog().conversions[0].record;
    EXPECT_EQ(r.m_Subset, 1);
    EXPECT_EQ(r.m_SubsetLeft, 10);
    EXPECT_EQ(r.m_SubsetTop, 5);
    EXPECT_EQ(r.m_SubsetWidth, 30);
    EXPECT_EQ(r.m_SubsetHeight, 20);
    EXPECT_STREQ(r.m_TrailerFile, trailer.c_str());
    EXPECT_STREQ(r.m_LeaderFile, dir.File("ok/LEA_01.001").c_str());
    EXPECT_EQ(r.m_PictureId, kPicture);
    EXPECT_TRUE(boxes.Take().empty());

    // Opened again: the chosen trailer is kept while it exists, then dropped.
    std::string seen;
    // Opening runs the preparation again even though this dialog is cancelled; the chosen trailer
    // still exists and is therefore kept.
    Open(image, [&](CGeneralImportCEOSDlg& d) {
        seen = d.ParametersPage().FileControl(1).GetPathName().GetString();
        return IDCANCEL;
    });
    EXPECT_EQ(seen, trailer);
    // With the file gone, the next preparation empties the path. The family's own trailer name is
    // tried only for a path that was empty beforehand, so nothing replaces it in that pass.
    std::filesystem::remove(trailer);
    Open(image, [&](CGeneralImportCEOSDlg& d) {
        seen = d.ParametersPage().FileControl(1).GetPathName().GetString();
        return IDCANCEL;
    });
    EXPECT_EQ(seen, "");
}

TEST_F(DialogTest, CancelLeavesTheRememberedChoices) {
    const std::string image = Product("cancel", 1, 100, 50, {"LEA_01.001"});
    // A first OK stores a known state, with the leader found beside the image and the whole image
    // as window, against which the cancelled edits are compared.
    ASSERT_EQ(Open(image, [](CGeneralImportCEOSDlg&) { return IDOK; }), 1u);
    const std::string other = dir.Write("cancel/other_leader", "LEA\n");
    EXPECT_EQ(Open(image,
                   [&](CGeneralImportCEOSDlg& d) {
                       auto& p = d.ParametersPage();
                       // This leader exists and differs from the remembered one, so a leak from
                       // the dialog's copy into the plug-in would show in the path below.
                       Pick(p, 0, IDC_CEOS_LEADER, other);
                       p.CheckDlgButton(IDC_CEOS_SUBSET, 1);
                       p.SendMessage(WM_COMMAND, MAKELONG(IDC_CEOS_SUBSET, BN_CLICKED), 0);
                       p.SetDlgItemText(IDC_CEOS_X, "40");
                       return IDCANCEL;
                   }),
              0u);
    // Read straight from the plug-in and not through a conversion, so that nothing but the two
    // dialogs can have shaped the record.
    const CEOSImportStruct r = PluginA().Remembered();
    EXPECT_STREQ(r.m_LeaderFile, dir.File("cancel/LEA_01.001").c_str());
    EXPECT_EQ(r.m_Subset, 0);
    EXPECT_EQ(r.m_SubsetLeft, 0);
    EXPECT_EQ(r.m_SubsetWidth, 100);
}

TEST_F(DialogTest, RefusedFilesShowThePluginsMessages) {
    // Written without companion files, so the record has no leader and the size callback fails
    // after each pick.
    const std::string image = Product("refuse", 1, 100, 50);
    const std::string junk = dir.Write("refuse/junk", "JUNK\n");
    std::vector<std::string> texts;
    std::string leaderAfter = "?";
    Open(image, [&](CGeneralImportCEOSDlg& d) {
        auto& p = d.ParametersPage();
        // Drops any message shown while the dialog was opening; only those caused by the three
        // picks are compared.
        boxes.Take();
        Pick(p, 0, IDC_CEOS_LEADER, junk);
        // Read right after the first pick, before the later ones can affect the page.
        leaderAfter = p.FileControl(0).GetPathName().GetString();
        Pick(p, 1, IDC_CEOS_TRAILER, junk);
        Pick(p, 2, IDC_CEOS_VDF, junk);
        // Collected while the dialog is still open, so a message shown on closing would not count.
        texts = boxes.Texts();
        return IDCANCEL;
    });
    // A refused path does not stay in the control, so it can't reach the record on OK.
    EXPECT_EQ(leaderAfter, "");
    // Each refusal, then the size callback that finds no leader.
    const std::vector<std::string> want = {
        "Input correct LEADER file name !",  "Input correct CEOS file names !",
        "Input correct TRAILER file name !", "Input correct CEOS file names !",
        "Input correct VDF file name !",     "Input correct CEOS file names !"};
    // Order matters: each pick gives the message of its own file check first and that of the size
    // check second, six texts for three picks.
    EXPECT_EQ(texts, want);
}

TEST_F(DialogTest, UnreadableProductShowsNoDialog) {
    // The file exists under a usual image name, so the refusal has to come from its content and
    // not from a missing file.
    const std::string alien = dir.Write("alien/DAT_01.001", "NOT FAKE\n");
    bool shown = false;
    EXPECT_EQ(Open(alien,
                   [&](CGeneralImportCEOSDlg&) {
                       shown = true;
                       return IDOK;
                   }),
              0u);
    // The query fails before the dialog is built, so the steps never run, and the 0 above does not
    // come from a cancelled dialog.
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace fakeceos
