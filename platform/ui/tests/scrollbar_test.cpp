#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "plat/ui/app.h"
#include "plat/ui/messages.h"
#include "plat/ui/wnd.h"

namespace {

TEST(WindowScrollBar, UsingTheBarSendsItsCodeAndOnlySetScrollPosMovesTheThumb) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd wnd;
    ASSERT_TRUE(
        wnd.Create("DarurScrolled", "s", WS_POPUP | WS_VSCROLL, CRect(0, 0, 200, 100), nullptr, 0));
    std::vector<std::pair<UINT, int>> seen;
    wnd.OnMessage(WM_VSCROLL, [&](WPARAM w, LPARAM) -> LRESULT {
        seen.emplace_back(LOWORD(w), HIWORD(w));
        if (LOWORD(w) == SB_LINEDOWN) wnd.SetScrollPos(SB_VERT, wnd.GetScrollPos(SB_VERT) + 5);
        return 0;
    });
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_LT(client.Width(), 200);  // the bar takes its width
    EXPECT_EQ(client.Height(), 100);
    wnd.SetScrollRange(SB_VERT, 0, 50);
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 70), 0);  // kept within the range
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 50);
    wnd.SetScrollPos(SB_VERT, 10);

    auto* bar = wnd.GetWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);  // not followed: the thumb stays
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, SB_LINEDOWN);
    EXPECT_EQ(seen[1].first, SB_PAGEUP);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 15);
    EXPECT_EQ(bar->value(), 15);

    // No bar of the other kind.
    int lo = -1, hi = -1;
    wnd.GetScrollRange(SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(wnd.SetScrollPos(SB_HORZ, 3), 0);
    wnd.DestroyWindow();
}

}  // namespace
