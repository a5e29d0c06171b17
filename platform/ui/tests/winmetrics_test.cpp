// Bar sizes, what invalidating a window with bars repaints, opaque windows, scrolling a window's picture with a paint of the uncovered part only, and
// cursors by id.
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/winmetrics.h"
#include "plat/ui/wnd.h"

namespace {

// Creates CWnd windows backed by Qt widgets and checks what they report, paint and keep. The
// window classes here override OnPaint to record the paint box or to fill with one colour; the
// tests cause paints with Invalidate and UpdateWindow, PrintClient or ScrollWindowContent, then
// read the recorded boxes, a bitmap's pixels or a count of Qt paint events. EnsureApplication
// comes first in each test, since Qt widgets need an application object. Where paints are recorded
// or counted, those left over from creating the window are flushed before the measured step, or
// they would mix into its result.
class BoxRecorder : public CWnd {
public:
    std::vector<RECT> boxes;
    void OnPaint() override {
        CPaintDC dc(this);
        RECT box{};
        // Asked while the paint is running: outside one the answer is the whole client area, so a
        // partial repaint would look like a full one.
        GetPaintBox(this, &box);
        boxes.push_back(box);
        dc.FillSolidRect(0, 0, 400, 400, RGB(10, 20, 30));
    }
};

// Both bars shown, with a range larger than a page.
void ShowBoth(CWnd& wnd) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // nMin stays 0, so the range runs from 0 to 1000. In Win32 a page that covers the range hides
    // the bar.
    si.nMax = 1000;
    si.nPage = 10;
    wnd.SetScrollInfo(SB_VERT, &si);
    wnd.SetScrollInfo(SB_HORZ, &si);
}

TEST(WindowMetrics, BarSizesAreThoseTheWindowsGive) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd wnd;
    ASSERT_TRUE(wnd.Create("DarurBars", "b", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                           CRect(0, 0, 200, 100), nullptr, 0));
    ShowBoth(wnd);
    CRect c;
    wnd.GetClientRect(&c);
    // The popup has no border, so what the client area lacks in width is the vertical bar: with a
    // bar 17 wide, 200 - 183 = 17.
    EXPECT_EQ(200 - c.Width(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(100 - c.Height(), GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(99), 0);
    wnd.DestroyWindow();
}

// Counts the paints its object gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        // False lets the event go on to the bar, so counting does not change what is painted.
        return false;
    }
};

// Paints red over everything (its bars' corner too) while `red`, else nothing.
class RedOnce : public CWnd {
public:
    bool red = true;
    void OnPaint() override {
        CPaintDC dc(this);
        if (red) dc.FillSolidRect(0, 0, 400, 400, RGB(255, 0, 0));
    }
};

TEST(WindowMetrics, AnUpdateRepaintsTheClientAreaNotTheBars) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    BoxRecorder wnd;
    ASSERT_TRUE(wnd.Create("DarurBarsPaint", "b", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                           CRect(0, 0, 200, 100), nullptr, 0));
    ShowBoth(wnd);
    wnd.UpdateWindow();
    plat::ui::ProcessEvents();
    PaintCounter bars;
    const auto found = wnd.GetWidget()->findChildren<QScrollBar*>();
    ASSERT_EQ(found.size(), 2);
    for (QScrollBar* b : found) b->installEventFilter(&bars);
    CRect c;
    wnd.GetClientRect(&c);
    // Plain comes first because both passes share one window and the second switches it to opaque.
    for (const bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "plain");
        if (opaque) {
            ASSERT_TRUE(SetOpaquePaint(&wnd));
        }
        wnd.boxes.clear();
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
        ASSERT_EQ(wnd.boxes.size(), 1u);
        EXPECT_EQ(wnd.boxes[0].left, 0);
        EXPECT_EQ(wnd.boxes[0].top, 0);
        EXPECT_EQ(wnd.boxes[0].right, c.right);
        EXPECT_EQ(wnd.boxes[0].bottom, c.bottom);
        // A paint of the bars may still be queued after UpdateWindow, so events run before the
        // count is checked.
        plat::ui::ProcessEvents();
        EXPECT_EQ(bars.paints, 0);
    }
    for (QScrollBar* b : found) b->removeEventFilter(&bars);
    CWnd none;
    EXPECT_FALSE(SetOpaquePaint(&none));
    wnd.DestroyWindow();
}

TEST(WindowMetrics, AnOpaqueWindowKeepsItsPicturePlainOnesAreClearedFirst) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    for (const bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "plain");
        RedOnce wnd;
        ASSERT_TRUE(wnd.Create("DarurOpaque", "o", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                               CRect(0, 0, 120, 90), nullptr, 0));
        ShowBoth(wnd);
        plat::ui::ProcessEvents();
        if (opaque) {
            ASSERT_TRUE(SetOpaquePaint(&wnd));
        }
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
        // From here OnPaint draws nothing, so red found in the bitmap can only come from the
        // picture kept from the paint before.
        wnd.red = false;
        CBitmap shot;
        ASSERT_TRUE(shot.CreateCompatibleBitmap(nullptr, 120, 90));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&shot);
        ASSERT_TRUE(wnd.PrintClient(&dc));
        dc.SelectObject(static_cast<CGdiObject*>(nullptr));
        CRect c;
        wnd.GetClientRect(&c);
        // Makes sure that pixel (119, 89), read below, lies outside the client area on both axes.
        ASSERT_LT(c.right, 118);
        ASSERT_LT(c.bottom, 88);
        const COLORREF red = RGB(255, 0, 0);
        EXPECT_EQ(shot.GetPixel(3, 3) == red, opaque);
        EXPECT_EQ(shot.GetPixel(c.right - 1, c.bottom - 1) == red, opaque);
        EXPECT_NE(shot.GetPixel(119, 89), red);  // the corner between the bars is cleared
        wnd.DestroyWindow();
    }
}

TEST(WindowMetrics, ScrollingPaintsOnlyTheUncoveredStrip) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    BoxRecorder wnd;
    ASSERT_TRUE(wnd.Create("DarurScrollBox", "s", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0));
    wnd.UpdateWindow();
    plat::ui::ProcessEvents();
    wnd.boxes.clear();
    ASSERT_TRUE(ScrollWindowContent(&wnd, -10, 0, RECT{0, 0, 100, 50}));
    ASSERT_FALSE(wnd.boxes.empty());
    // Moving columns 0 to 100 left by 10 uncovers 90 to 100; moving rows down by 7, further on,
    // uncovers 0 to 7.
    EXPECT_EQ(wnd.boxes[0].left, 90);
    EXPECT_EQ(wnd.boxes[0].right, 100);
    EXPECT_EQ(wnd.boxes[0].top, 0);
    EXPECT_EQ(wnd.boxes[0].bottom, 50);
    wnd.boxes.clear();
    ScrollWindowContent(&wnd, 0, 7, RECT{0, 0, 100, 50});
    ASSERT_FALSE(wnd.boxes.empty());
    EXPECT_EQ(wnd.boxes[0].top, 0);
    EXPECT_EQ(wnd.boxes[0].bottom, 7);
    RECT outside{};
    EXPECT_TRUE(GetPaintBox(&wnd, &outside));  // outside a paint: the whole client area
    EXPECT_EQ(outside.right, 120);
    CWnd none;
    EXPECT_FALSE(ScrollWindowContent(&none, 1, 1, RECT{0, 0, 5, 5}));
    wnd.DestroyWindow();
}

TEST(WindowMetrics, CursorsById) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    for (int id : {1841, 1844, 1846, 1848, 1850, 1858, 1868, IDC_SIZEALL, IDC_SIZENS, IDC_SIZEWE,
                   IDC_SIZENWSE, IDC_SIZENESW, IDC_ARROW}) {
        HCURSOR c = LoadCursorById(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(CursorId(c), id);
        EXPECT_EQ(LoadCursorById(id), c);  // one handle per id
    }
    EXPECT_EQ(LoadCursorById(1842), nullptr);
    EXPECT_EQ(CursorId(nullptr), 0);
    CWnd wnd;
    ASSERT_TRUE(wnd.Create("DarurCursor", "c", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    // No expectation follows: the calls only have to return, the second one with a null cursor.
    SetWindowCursor(&wnd, LoadCursorById(1846));
    SetWindowCursor(&wnd, nullptr);
    wnd.DestroyWindow();
}

}  // namespace
