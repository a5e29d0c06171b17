// The Envisat pages in the Import / Export tool's own property dialog: command 17 gives the
// size provider the dialog reads, command 16 adds the pages and rows through the dialog's
// interface, and the dialog takes the pages and deletes them with itself.
#include <gtest/gtest.h>

#include <string>

#include "EnvisatPlug.h"
#include "ImportPropertyDlg.h"
#include "TempDir.h"
#include "asar_fixture.h"
#include "plat/ui/app.h"

namespace {

unsigned long Envisat(int index, const char* path, int command, void* data, int64_t param, void*,
                      int) {
    return EnvisatFormatInfo(index, path, command, data, param);
}

TEST(EnvisatInToolDialog, PagesRowsAndSizeThroughTheDialogsInterfaces) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    const std::string product =
        n1::Write(dir.File("ASA.N1"), asar_fixture::Product(asar_fixture::Options{}).Build());
    auto dlg = std::make_unique<CPropertyDlg>(Envisat, 0, product, nullptr);
    ASSERT_TRUE(dlg->AskFormat());
    ASSERT_TRUE(dlg->Create(static_cast<CWnd*>(nullptr)));
    CTabCtrl& tabs = dlg->Tabs();
    ASSERT_EQ(tabs.GetItemCount(), 5);
    EXPECT_STREQ(tabs.GetItemText(2), "Nought");
    EXPECT_STREQ(tabs.GetItemText(3), "MPH");
    EXPECT_STREQ(tabs.GetItemText(4), "SPH");
    // The subset page took the product's size from the format's provider: 12 x 6.
    CString width;
    dlg->Parameters().GetDlgItemText(CParamDlg::kWidth, width);
    EXPECT_STREQ(width, "12");
    EXPECT_GT(dlg->Information().List().GetItemCount(), 5);
    dlg->DestroyWindow();
    dlg.reset();  // the format's pages go with the dialog (the sanitizers see a double delete)
}

}  // namespace
