#include "plat/ui/filedialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/ui/app.h"
#include "plat/ui/controls.h"

namespace {

// A dialog with a check box in its side panel that refuses names ending in ".bad" while the
// box is unchecked.
class PanelDialog : public CFileDialog {
public:
    PanelDialog() : CFileDialog(TRUE, nullptr, nullptr, 0, "Images (*.img)|*.img|All (*.*)|*.*||") {
        EnablePanel();
    }
    std::vector<std::string> seen;
    std::vector<std::string> asked;
    bool destroyed = false;
    CButton box;

protected:
    void OnInitPanel(CWnd* panel) override {
        box.CreateKind(CButton::Check, "Allow", WS_CHILD | WS_VISIBLE, CRect(4, 4, 120, 24), panel,
                       440);
    }
    void OnDestroyPanel() override {
        destroyed = box.GetSafeHwnd() != nullptr;
        box.DestroyWindow();
    }
    void OnFileNameChange(const CString& path, int filter) override {
        seen.push_back(path.str() + "#" + std::to_string(filter));
    }
    BOOL OnFileNameOK(const CString& path, int) override {
        asked.push_back(path.str());
        const std::string p = path.str();
        return p.size() > 4 && p.compare(p.size() - 4, 4, ".bad") == 0 && !box.GetCheck();
    }
};

TEST(FileDialogPanel, ARefusedFileKeepsTheDialogOpenUntilThePanelAllowsIt) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    int calls = 0;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        ++calls;
        EXPECT_NE(r.panel, nullptr);
        if (!r.panel) return IDCANCEL;
        r.select("/data/a.bad", 0);
        if (calls == 2) static_cast<CButton*>(r.panel->GetDlgItem(440))->Click();
        r.chosen = {"/data/a.bad"};
        r.chosenFilter = 1;
        return IDOK;
    });
    PanelDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CFileDialog::SetTestHook({});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dlg.GetPathName(), "/data/a.bad");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    // The opening state (no file), then one selection per showing.
    EXPECT_EQ(dlg.seen, (std::vector<std::string>{"#0", "/data/a.bad#0", "/data/a.bad#0"}));
    EXPECT_EQ(dlg.asked, (std::vector<std::string>{"/data/a.bad", "/data/a.bad"}));
    EXPECT_TRUE(dlg.destroyed);
}

TEST(FileDialogPanel, CancelAsksNothingAndAPlainDialogHasNoPanel) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CFileDialog::SetTestHook([](CFileDialog::Request& r) -> INT_PTR {
        r.chosen = {"/data/x.img"};
        return IDCANCEL;
    });
    PanelDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.asked.empty());
    EXPECT_TRUE(dlg.destroyed);

    CWnd* panel = reinterpret_cast<CWnd*>(1);
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        panel = r.panel;
        r.chosen = {"/data/x.img"};
        return IDOK;
    });
    CFileDialog plain(TRUE);
    EXPECT_EQ(plain.DoModal(), IDOK);
    CFileDialog::SetTestHook({});
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(plain.GetPathName(), "/data/x.img");
}

}  // namespace
