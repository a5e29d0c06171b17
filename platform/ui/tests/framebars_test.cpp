// Bars of a frame window: commands from menu items and tool buttons reach the frame, the
// style bits of the buttons, and the status bar's parts.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <vector>

#include "plat/ui/app.h"
#include "plat/ui/framebars.h"
#include "plat/ui/messages.h"

namespace {

class CommandFrame : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> commands;
};

TEST(FrameBars, CommandsStylesAndStatusParts) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CommandFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, "bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300), nullptr, 0));
    plat::ui::FrameBars bars;
    ASSERT_TRUE(bars.Install(&frame));
    bars.AddMenu("File", {{10, "Open \tCtrl+O"}, {0, ""}, {11, "Exit"}});
    bars.AddToolButton(20, nullptr, "First");
    bars.AddToolButton(21, nullptr, "Second");
    CWnd client;
    ASSERT_TRUE(client.Create(nullptr, "client", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 0));
    bars.SetClient(&client);
    frame.ShowWindow(SW_SHOW);

    frame.GetWidget()->findChild<QAction*>("11")->trigger();
    auto* first = frame.GetWidget()->findChild<QToolButton*>("20");
    ASSERT_NE(first, nullptr);
    first->click();
    EXPECT_EQ(frame.commands, (std::vector<UINT>{11, 20}));
    // A click does not press the button in; the style bit does.
    EXPECT_FALSE(first->isChecked());
    bars.SetButtonStyle(20, TBBS_PRESSED);
    EXPECT_TRUE(first->isChecked());
    first->click();
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(bars.GetButtonStyle(20), TBBS_PRESSED);
    // A disabled button sends nothing.
    bars.SetButtonStyle(21, TBBS_DISABLED);
    frame.GetWidget()->findChild<QToolButton*>("21")->click();
    EXPECT_EQ(frame.commands.size(), 3u);
    EXPECT_EQ(bars.GetButtonStyle(99), 0u);

    // The client fills the space between the bars.
    EXPECT_GT(client.GetWidget()->height(), 150);
    bars.SetStatusParts({50, 200, 300, -1});
    for (int i = 0; i < 5; ++i) plat::ui::ProcessEvents(2);
    ASSERT_EQ(bars.StatusPartCount(), 4);
    bars.SetStatusText(1, "7, 9");
    bars.SetStatusText(7, "ignored");
    EXPECT_EQ(bars.StatusText(1), "7, 9");
    EXPECT_EQ(bars.StatusText(7), "");
    EXPECT_NEAR(bars.StatusPartRight(0), 50, 4);
    EXPECT_NEAR(bars.StatusPartRight(1), 200, 4);
    EXPECT_NEAR(bars.StatusPartRight(2), 300, 4);
    EXPECT_GT(bars.StatusPartRight(3), 400);
    frame.DestroyWindow();
}

}  // namespace
