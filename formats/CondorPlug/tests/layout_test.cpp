// The CEOS import dialog as command 11 shows it for a Condor product, in both languages:
// title, third tab and the companion files found, each text fitting its control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CreateViewStruct.h"
#include "DialogLayout.h"
#include "FormatProtocol.h"
#include "GeneralImportCEOSDlg.h"
#include "ResourceStrings.h"
#include "condor_fixture.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

extern "C" unsigned long CondorInfoProc(const char* path, int command, void* data, int64_t param);

namespace {

using namespace condorfix;

// Runs once per language identifier. SetUp changes state shared by the whole process, the
// application type, the message box hook and the language variable, so TearDown has to put it back
// for the tests that follow.
class CondorLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The call hands back the type that was set before, and TearDown passes it in again.
        m_type = g_iSetTypeApp(0);
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Answers a message box at once, so that an unattended run does not wait for a click.
        plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
        setenv("DARUR_LANG", GetParam(), 1);
    }
    void TearDown() override {
        setenv("DARUR_LANG", "1033", 1);
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(m_type);
    }
    int m_type = 1;
};

TEST_P(CondorLayout, ImportDialog) {
    const std::string lang = GetParam();
    TempDir dir;
    const std::string image = Write(dir, "p/DAT_01.001", ImageBytes(SlcImage(true)));
    const std::string lea = Write(dir, "p/LEA_01.001", LeaderBytes(Leader{}, true));
    Write(dir, "p/TRA_01.001", TrailerBytes(Leader{}));
    // The starting text makes the final comparison with an empty string fail if the hook never
    // ran.
    std::string faults = "not shown", title, third, leader;
    // The hook captures locals by reference and reads the controls while the dialog exists. Its
    // IDCANCEL ends the dialog, which the command reports as 0. The hook is cleared straight after
    // the call, before those locals go away.
    CGeneralImportCEOSDlg::SetTestHook([&](CGeneralImportCEOSDlg& d) -> INT_PTR {
        d.ShowWindow(SW_SHOW);
        title = d.GetWindowText().GetString();
        third = d.Tabs().GetItemText(2).GetString();
        leader = d.ParametersPage().FileControl(0).GetPathName().GetString();
        faults = dialog_layout::CheckAndShoot(d, "condor_dialog_" + lang);
        d.SelectTab(1);
        faults += dialog_layout::CheckAndShoot(d.InformationPage(), "condor_info_" + lang);
        return IDCANCEL;
    });
    CreateViewStruct v{};
    OpenViewRequest open{0, &v};
    EXPECT_EQ(CondorInfoProc(image.c_str(), 11, &open, 0), 0u);  // cancelled
    CGeneralImportCEOSDlg::SetTestHook({});
    EXPECT_EQ(faults, "");
    EXPECT_EQ(title, lang == "1049" ? "CEOS Кондор" : "CEOS Condor");
    EXPECT_EQ(third, lang == "1049" ? "Особенности Кондор" : "Condor features");
    EXPECT_EQ(leader, lea);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CondorLayout, ::testing::Values("1033", "1049"));

}  // namespace
