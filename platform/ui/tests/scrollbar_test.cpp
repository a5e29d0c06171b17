#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(WindowScrollBar, ThePageSizesTheThumbAndLimitsThePosition) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd wnd;
    ASSERT_TRUE(wnd.Create("DarurPaged", "s", WS_POPUP | WS_VSCROLL | WS_VISIBLE,
                           CRect(0, 0, 200, 100), nullptr, 0));
    auto* bar = wnd.GetWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    const struct {
        int min, max;
        UINT page;
        int pos;
        int expectPos;  // kept within min .. max - page + 1
        bool expectShown;
    } cases[] = {
        {1, 100, 10, 95, 91, true},                           // rows 1..100, ten visible
        {1, 100, 10, -3, 1, true},  {1, 8, 10, 5, 1, false},  // everything fits: no bar
        {1, 10, 10, 1, 1, false},   {1, 11, 10, 9, 2, true},
        {0, 50, 0, 70, 50, true},  // no page: the whole range
    };
    for (const auto& c : cases) {
        SCROLLINFO si{};
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = c.min;
        si.nMax = c.max;
        si.nPage = c.page;
        si.nPos = c.pos;
        EXPECT_EQ(wnd.SetScrollInfo(SB_VERT, &si), c.expectPos) << c.max << " " << c.page;
        EXPECT_EQ(wnd.GetScrollPos(SB_VERT), c.expectPos);
        EXPECT_EQ(!bar->isHidden(), c.expectShown) << c.max << " " << c.page;
        SCROLLINFO back{};
        ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &back));
        EXPECT_EQ(back.nMin, c.min);
        EXPECT_EQ(back.nMax, c.max);
        EXPECT_EQ(back.nPage, std::min<UINT>(c.page, static_cast<UINT>(c.max - c.min + 1)));
        EXPECT_EQ(back.nPos, c.expectPos);
        if (c.page > 0 && c.expectShown) {
            EXPECT_EQ(bar->pageStep(), static_cast<int>(c.page));
        }
    }
    // Greyed instead of hidden when asked.
    SCROLLINFO si{};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    si.nMin = 1;
    si.nMax = 5;
    si.nPage = 10;
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(bar->isEnabled());
    // The client area grows when the bar goes.
    si.fMask = SIF_RANGE | SIF_PAGE;
    wnd.SetScrollInfo(SB_VERT, &si);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200);
    EXPECT_FALSE(wnd.GetScrollInfo(SB_HORZ, &si));  // no such bar
    wnd.DestroyWindow();
}

}  // namespace
