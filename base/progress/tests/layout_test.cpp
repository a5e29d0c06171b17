// The progress windows laid out in both languages: each text fits its control and no two
// visible controls cover each other.
#include <cstdlib>
#include <string>

#include "DialogLayout.h"
#include "MeterConsoleDialog.h"
#include "MeterInfo.h"
#include "MeterInfoDlg.h"
#include "ThreadList.h"
#include "gui_support.h"

namespace {

using namespace progress_test;

class ProgressLayout : public GuiTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { setenv("DARUR_LANG", GetParam(), 1); }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(ProgressLayout, MeterWindow) {
    auto* meter = new CMeterInfo("Import");
    ASSERT_TRUE(meter->Create());
    meter->ShowWindow(SW_SHOW);
    meter->SetText("Reading");
    EXPECT_EQ(dialog_layout::CheckAndShoot(*meter->GetCWND(), std::string("meter_") + GetParam()),
              "");
    meter->ThreadParent(nullptr);
    meter->SendMessageA(WM_METER_CLOSE);
}

// The finished window of an import or a calculation: the bar full, "100.0%" above it, the
// completion text and the OK button, or View and OK when there is a result to show.
TEST_P(ProgressLayout, FinishedMeterWindowAtOneHundredPercent) {
    for (const bool withResult : {false, true}) {
        SCOPED_TRACE(withResult ? "with View" : "with OK");
        auto* meter = withResult ? new CMeterInfo("Import", [](void*) {}, nullptr, 0)
                                 : new CMeterInfo("Import");
        ASSERT_TRUE(meter->Create());
        meter->ShowWindow(SW_SHOW);
        meter->SetText("Reading");
        meter->SetRange(0, 100);
        meter->SetPos(100);
        meter->ShowCancel(SW_HIDE);
        meter->ShowOK(SW_SHOW);
        if (withResult) meter->ShowResButton();
        meter->SetText(MeterOutcomeText(MeterOutcome::kCompleted));
        CString percent;
        meter->GetCWND()->GetDlgItemText(IDC_METER_PERCENT, percent);
        EXPECT_STREQ(percent, "100.0%");
        EXPECT_EQ(dialog_layout::CheckAndShoot(
                      *meter->GetCWND(),
                      std::string("meter_finished") + (withResult ? "_view_" : "_") + GetParam()),
                  "");
        meter->SendMessageA(WM_METER_CLOSE);
    }
}

TEST_P(ProgressLayout, ConsoleWindow) {
    CMeterConsoleDialog dlg;
    ASSERT_TRUE(dlg.Create(508, nullptr));
    EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, std::string("console_") + GetParam()), "");
    dlg.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ProgressLayout, ::testing::Values("1033", "1049"));

}  // namespace
