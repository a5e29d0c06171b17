#include "MeterConsoleDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui_support.h"
#include "plat/process.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"

namespace {

using namespace progress_test;

class ConsoleDialogTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(dlg_.Create(508, nullptr)); }
    std::shared_ptr<plat::Process> Child(std::vector<std::string> argv) {
        auto p = std::make_shared<plat::Process>();
        plat::ProcessOptions o;
        o.mergeStderr = true;
        EXPECT_EQ(p->Start(argv, o), plat::kOk);
        return p;
    }
    // The edit control may keep line ends its own way.
    CString Shown() { return NoCr(dlg_.GetDlgItem(509)->GetWindowText()); }
    static CString NoCr(CString s) {
        s.Remove('\r');
        return s;
    }

    CMeterConsoleDialog dlg_;
};

TEST_F(ConsoleDialogTest, OutputWrittenJustBeforeTheEndIsKept) {
    auto child = Child({"/bin/echo", "converted 3 files"});
    dlg_.Start(child);
    ASSERT_EQ(child->Wait(5000), plat::kOk);
    // The end is seen before any read: the output still comes first.
    dlg_.CheckEnded();
    EXPECT_EQ(dlg_.GetText(), "converted 3 files\n\r\nEnd!\r\n");
    EXPECT_EQ(Shown(), NoCr(dlg_.GetText()));
    EXPECT_FALSE(dlg_.GetDlgItem(420)->IsWindowEnabled());
}

TEST_F(ConsoleDialogTest, TimersShowTheOutputAndTheEnd) {
    auto child = Child({"/bin/echo", "line"});
    dlg_.Start(child);
    ASSERT_TRUE(PumpUntil([&] { return dlg_.GetText().Find("End!") >= 0; }, 10000));
    EXPECT_EQ(dlg_.GetText(), "line\n\r\nEnd!\r\n");
}

TEST_F(ConsoleDialogTest, SilentChildShowsOnlyTheEnd) {
    auto child = Child({"/bin/true"});
    dlg_.Start(child);
    ASSERT_EQ(child->Wait(5000), plat::kOk);
    dlg_.ReadOutput();
    EXPECT_EQ(Shown(), "");
    dlg_.CheckEnded();
    EXPECT_EQ(dlg_.GetText(), "\r\nEnd!\r\n");
}

TEST_F(ConsoleDialogTest, AbortStopsTheChild) {
    auto child = Child({"/bin/sleep", "30"});
    dlg_.Start(child);
    ClickButton(&dlg_, 420);
    EXPECT_FALSE(child->Running());
    EXPECT_NE(child->ExitCode(), 259);  // not the "still active" code
    EXPECT_EQ(child->State(), plat::ProcessState::Signalled);
    EXPECT_EQ(dlg_.GetText(), "\r\nProcess stopped!\r\n");
    EXPECT_FALSE(dlg_.GetDlgItem(420)->IsWindowEnabled());
}

TEST(ConsoleDialogLanguage, AbortSaysSoInTheInterfacesLanguage) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    const struct {
        const char* lang;
        const char* text;
    } cases[] = {{"1033", "\r\nProcess stopped!\r\n"}, {"1049", "\r\nПроцесс остановлен!\r\n"}};
    for (const auto& c : cases) {
        const char* old = std::getenv("DARUR_LANG");
        const std::string saved = old ? old : "";
        setenv("DARUR_LANG", c.lang, 1);
        CMeterConsoleDialog dlg;
        ASSERT_TRUE(dlg.Create(508, nullptr));
        auto p = std::make_shared<plat::Process>();
        ASSERT_EQ(p->Start({"/bin/sleep", "30"}, plat::ProcessOptions{}), plat::kOk);
        dlg.Start(p);
        dlg.Abort();
        EXPECT_EQ(dlg.GetText(), c.text) << c.lang;
        if (old)
            setenv("DARUR_LANG", saved.c_str(), 1);
        else
            unsetenv("DARUR_LANG");
        dlg.DestroyWindow();
    }
}

TEST_F(ConsoleDialogTest, SetButtonsGivesBothButtonsImagesOnALighterFace) {
    auto* abort = dynamic_cast<CButton*>(dlg_.GetDlgItem(420));
    auto* ok = dynamic_cast<CButton*>(dlg_.GetDlgItem(424));
    ASSERT_NE(abort, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(abort->HasImage());
    dlg_.SetButtons();
    EXPECT_EQ(abort->GetImage(), CButton::Image::Stop);
    EXPECT_EQ(ok->GetImage(), CButton::Image::Ok);
    EXPECT_TRUE(abort->HasImage());
    EXPECT_TRUE(ok->HasImage());
    EXPECT_EQ(abort->GetWindowText(), "Abort");
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto up = [](BYTE c) { return c > 243 ? 255 : c + 12; };
    const COLORREF want = RGB(up(GetRValue(face)), up(GetGValue(face)), up(GetBValue(face)));
    EXPECT_EQ(abort->GetFaceColor(), want);
    EXPECT_EQ(ok->GetFaceColor(), want);
}

TEST_F(ConsoleDialogTest, AbortAfterTheEndOnlyStopsTheTimers) {
    auto child = Child({"/bin/true"});
    dlg_.Start(child);
    ASSERT_EQ(child->Wait(5000), plat::kOk);
    dlg_.Abort();
    EXPECT_EQ(dlg_.GetText(), "");
    EXPECT_TRUE(dlg_.GetDlgItem(420)->IsWindowEnabled());
}

TEST_F(ConsoleDialogTest, AppendMessageTakesTheBuffer) {
    char* buffer = CMeterConsoleDialog::s_pcGetBuffer(16);
    std::strcpy(buffer, "from a worker");
    dlg_.SendMessage(WM_CONSOLE_APPEND, 0, reinterpret_cast<LPARAM>(buffer));
    dlg_.SendMessage(WM_CONSOLE_APPEND, 0, 0);
    EXPECT_EQ(dlg_.GetText(), "from a worker");
    EXPECT_EQ(Shown(), "from a worker");
}

TEST_F(ConsoleDialogTest, CloseMessageAbortsAndDestroys) {
    auto child = Child({"/bin/sleep", "30"});
    dlg_.Start(child);
    dlg_.SendMessage(WM_CONSOLE_CLOSE, 0, 0);
    EXPECT_FALSE(child->Running());
    EXPECT_FALSE(dlg_.IsWindow());
}

TEST_F(ConsoleDialogTest, OkAbortsAndHides) {
    auto child = Child({"/bin/sleep", "30"});
    dlg_.Start(child);
    dlg_.ShowWindow(SW_SHOW);
    ClickButton(&dlg_, 424);
    EXPECT_FALSE(child->Running());
    EXPECT_TRUE(dlg_.IsWindow());
    EXPECT_FALSE(dlg_.IsWindowVisible());
}

}  // namespace
