/*
 * Checks the page that offers a subset, a sampling step, a header view and a size estimate for an
 * image about to be opened. The estimate is tested as a plain static function, the rest through a
 * live page inside a recording parent. A fake format callback stands in for the file format:
 * SetFile hands it to the page through the view structure, and its answer decides which controls
 * are enabled. Two globals carry the answer in and the call count out, so SetUp resets both before
 * each test.
 */
#include "TabDopInfoDlg.h"

#include "FormatSupport.h"
#include "GlobalSettings.h"
#include "dialog_support.h"

using dialogs_test::GuiTest;

namespace {

unsigned long g_caps = 0;
int g_headerCalls = 0;

// Answers with the bits in g_caps whatever the command is, so a test changes them and calls
// SetFile again. The data pointer is read as an OpenViewRequest for command 10 alone, because its
// type depends on the command.
unsigned long FakeInfo(int, const char*, int command, void* data, int64_t, void*, int) {
    if (command == 10) {
        ++g_headerCalls;
        EXPECT_NE(static_cast<OpenViewRequest*>(data)->view, nullptr);
    }
    return g_caps;
}

// The estimate adds up halved levels: 1000 x 800, 500 x 400 and 250 x 200 give 800000 + 200000 +
// 50000 = 1050000 bytes, and whole division by 1024 gives 1025.
TEST(SizeEstimate, LevelsOfTheDisplayPyramid) {
    // 1000 x 800, whole image, no sampling, one channel, not an import.
    EXPECT_EQ(CTabDopInfoDlg::EstimateKilobytes(0, 0, 0, false, false, 0, 1000, 800, 1, 1, false),
              1025);
    // A true last argument leaves out the 800000 bytes of the full size, and 250000 / 1024 gives
    // 244.
    EXPECT_EQ(CTabDopInfoDlg::EstimateKilobytes(0, 0, 0, false, false, 0, 1000, 800, 1, 1, true),
              244);
    EXPECT_EQ(CTabDopInfoDlg::EstimateKilobytes(0, 0, 0, false, false, 0, 200, 200, 1, 1, true), 9);
    // An import keeps the full data of every channel.
    EXPECT_EQ(CTabDopInfoDlg::EstimateKilobytes(0, 0, 0, false, false, 0x4, 1024, 1024, 2, 3, true),
              6144);
    // Sampling by 2 halves both sides; a subset replaces the image size.
    EXPECT_EQ(CTabDopInfoDlg::EstimateKilobytes(0, 0, 2, false, true, 0, 512, 512, 1, 1, true),
              CTabDopInfoDlg::EstimateKilobytes(0, 0, 0, false, false, 0, 256, 256, 1, 1, false));
    // The 100 x 100 subset counts alone: 10000 / 1024 is cut to 9, whatever the size of the image.
    EXPECT_EQ(
        CTabDopInfoDlg::EstimateKilobytes(100, 100, 0, true, false, 0, 5000, 5000, 1, 1, false), 9);
    EXPECT_EQ(CTabDopInfoDlg::EstimateKilobytes(0, 0, 0, false, false, 0, 0, 0, 1, 1, false), 0);
}

class Options : public GuiTest {
protected:
    void SetUp() override {
        g_caps = 0x100 | 0x200 | 0x400;
        g_headerCalls = 0;
        format.info = FakeInfo;
        view = {};
        view.pFormat = &format;
        ASSERT_TRUE(page.Create(&parent));
        page.SetImage(1000, 800, 1);
    }
    // The window goes while its parent, the format and the view still exist; the members are
    // destroyed after this.
    void TearDown() override { page.DestroyWindow(); }
    bool Enabled(int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    // CheckDlgButton sets the mark without notifying the dialog, so the click message has to be
    // sent as well for the page to react.
    void Check(int id, bool on) {
        page.CheckDlgButton(id, on ? 1 : 0);
        page.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    dialogs_test::RecordingParent parent;
    CTabDopInfoDlg page{nullptr};
    FormatItem format;
    CreateViewStruct view;
};

TEST_F(Options, TheFormatAndTheDialogWordDecideWhatIsOffered) {
    page.SetFile(&view, "a.rdp");
    EXPECT_TRUE(Enabled(IDC_DOP_SUBSET));
    EXPECT_TRUE(Enabled(IDC_DOP_SAMPLING));
    EXPECT_TRUE(Enabled(IDC_DOP_HEADER));
    g_caps = 0x200;
    page.SetFile(&view, "a.rdp");
    EXPECT_FALSE(Enabled(IDC_DOP_SUBSET));
    EXPECT_FALSE(Enabled(IDC_DOP_X));
    EXPECT_FALSE(Enabled(IDC_DOP_HEADER));
    g_caps = 0x300;
    page.SetDialogFlags(0x1FF0);  // a save dialog
    page.SetFile(&view, "a.rdp");
    EXPECT_FALSE(Enabled(IDC_DOP_SUBSET));
    EXPECT_FALSE(Enabled(IDC_DOP_SAMPLING));
    page.SetDialogFlags(0);
    page.SetFile(nullptr, "a.rdp");
    EXPECT_FALSE(Enabled(IDC_DOP_SUBSET));
}

TEST_F(Options, TypedValuesAreClampedAndWrittenBack) {
    page.SetFile(&view, "a.rdp");
    Check(IDC_DOP_SUBSET, true);
    page.SetDlgItemText(IDC_DOP_WIDTH, "100");
    // A width of 100 in a 1000 wide image leaves 900 as the largest X. The correction happens
    // inside this call, so the edit can be read right after it.
    page.SetDlgItemText(IDC_DOP_X, "5000");
    EXPECT_STREQ(page.GetDlgItem(IDC_DOP_X)->GetWindowText(), "900");
    EXPECT_EQ(page.SubsetX(), 900);
    // With X at 900 just 100 columns remain, so the width falls back to 100.
    page.SetDlgItemText(IDC_DOP_WIDTH, "400");
    EXPECT_STREQ(page.GetDlgItem(IDC_DOP_WIDTH)->GetWindowText(), "100");
    page.SetDlgItemText(IDC_DOP_STEP, "-3");
}

TEST_F(Options, AcceptingStoresTheSubsetWithinTheImage) {
    page.SetFile(&view, "a.rdp");
    Check(IDC_DOP_SUBSET, true);
    Check(IDC_DOP_SAMPLING, true);
    // Width and X limit each other, so the order of these edits matters: 300 and 600 fit into
    // 1000, then 900 is cut to 1000 - 600 = 400.
    page.SetDlgItemText(IDC_DOP_WIDTH, "300");
    page.SetDlgItemText(IDC_DOP_X, "600");
    page.SetDlgItemText(IDC_DOP_WIDTH, "900");  // more than is left right of X
    EXPECT_STREQ(page.GetDlgItem(IDC_DOP_WIDTH)->GetWindowText(), "400");
    page.SetDlgItemText(IDC_DOP_HEIGHT, "100");
    page.SetDlgItemText(IDC_DOP_Y, "10");
    page.SetDlgItemText(IDC_DOP_STEP, "3");
    CreateViewStruct out{};
    page.FillViewStruct(&out, "a.rdp");
    EXPECT_EQ(out.iStep, 3);
    EXPECT_EQ(out.iLeft, 600);
    EXPECT_EQ(out.iWidth, 400);  // what is left right of X
    EXPECT_EQ(out.iTop, 10);
    EXPECT_EQ(out.iHeight, 100);
    Check(IDC_DOP_SUBSET, false);
    Check(IDC_DOP_SAMPLING, false);
    // The structure still holds the 400 and the 3 of the first call, so the zeros prove that
    // unchecked options are overwritten and not just skipped.
    page.FillViewStruct(&out, "a.rdp");
    EXPECT_EQ(out.iWidth, 0);
    EXPECT_EQ(out.iStep, 0);
}

TEST_F(Options, OptionsAreRememberedPerKey) {
    page.SetFile(&view, "a.rdp");
    Check(IDC_DOP_SUBSET, true);
    // The width goes first because it bounds X: 100 leaves room up to 900, so 20 is kept.
    page.SetDlgItemText(IDC_DOP_WIDTH, "100");
    page.SetDlgItemText(IDC_DOP_X, "20");
    page.SaveOptions("\\OptionsTest");
    CTabDopInfoDlg other(nullptr);
    ASSERT_TRUE(other.Create(&parent));
    other.SetImage(1000, 800, 1);
    other.LoadOptions("\\OptionsTest");
    // The options are loaded before the file is set, and they must survive SetFile.
    other.SetFile(&view, "a.rdp");
    EXPECT_TRUE(other.IsDlgButtonChecked(IDC_DOP_SUBSET));
    EXPECT_STREQ(other.GetDlgItem(IDC_DOP_X)->GetWindowText(), "20");
    other.DestroyWindow();
}

TEST_F(Options, HeaderAsksTheFormat) {
    page.SetFile(&view, "a.rdp");
    page.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(IDC_DOP_HEADER), BN_CLICKED), 0);
    EXPECT_EQ(g_headerCalls, 1);
}

TEST_F(Options, TheSizeEditShowsTheEstimate) {
    page.SetChannelFactor(1);
    page.SetFile(&view, "a.rdp");
    // The expected text follows the global setting that drops the full-size level; both numbers
    // are those of the direct estimates for 1000 x 800.
    EXPECT_STREQ(page.GetDlgItem(IDC_DOP_SIZE)->GetWindowText(), NoFirstLavel() ? "244" : "1025");
}

}  // namespace
