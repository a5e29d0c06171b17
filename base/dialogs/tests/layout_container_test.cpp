/*
 * Checks how a container divides its area among views and how a view leaves that tiling for a
 * floating frame and returns. The first tests call the static rectangle calculations with plain
 * numbers; the rest create real windows under a 300 x 200 parent. Hooks counts the container's
 * callbacks, and the Tearing fixture sends mouse input as press, move and release in the order a
 * user would. View rectangles are compared in the container's coordinates, while mouse moves are
 * given as screen points.
 */
#include "LayoutContainer.h"

#include "DialogLayout.h"
#include "dialog_support.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

using dialogs_test::GuiTest;

namespace {

// Cells run down a column and then on to the next, and the surplus goes to the last columns: 5
// cells in 3 columns are 1, 2 and 2, and 10 in 4 columns are 2, 2, 3 and 3. That is why cell 4 of
// the ten is the top of column 2.
TEST(LayoutCalc, GridColumnsAndCells) {
    const auto five = CLayoutContainer::CalcGrid(300, 200, 5);
    const std::vector<CRect> want = {{0, 0, 100, 200},
                                     {100, 0, 200, 100},
                                     {100, 100, 200, 200},
                                     {200, 0, 300, 100},
                                     {200, 100, 300, 200}};
    EXPECT_EQ(five, want);
    EXPECT_EQ(CLayoutContainer::CalcGrid(300, 200, 3).size(), 3u);
    EXPECT_EQ(CLayoutContainer::CalcGrid(300, 200, 3)[0], CRect(0, 0, 150, 200));
    EXPECT_EQ(CLayoutContainer::CalcGrid(200, 200, 4)[3], CRect(100, 100, 200, 200));
    const auto ten = CLayoutContainer::CalcGrid(400, 300, 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten[0], CRect(0, 0, 100, 150));    // 2 cells in column 0
    EXPECT_EQ(ten[4], CRect(200, 0, 300, 100));  // 3 cells in column 2
    EXPECT_TRUE(CLayoutContainer::CalcGrid(10, 10, 0).empty());
}

// Edges fall at 100 * i / 3 cut to whole numbers, 33, 66 and 100, so the last strip is one pixel
// wider. Each right edge is the next left edge, which leaves no gap.
TEST(LayoutCalc, StripsTruncateTheirEdges) {
    const auto v = CLayoutContainer::CalcVertical(100, 50, 3);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], CRect(0, 0, 33, 50));
    EXPECT_EQ(v[1], CRect(33, 0, 66, 50));
    EXPECT_EQ(v[2], CRect(66, 0, 100, 50));
    EXPECT_EQ(CLayoutContainer::CalcHorizontal(80, 100, 3)[1], CRect(0, 33, 80, 66));
}

class Hooks : public CLayoutContainer {
public:
    int added = 0, removed = 0, activated = 0, closed = 0;

protected:
    void OnViewAdd(CLayoutView*) override { ++added; }
    void OnViewRemove(CLayoutView*) override { ++removed; }
    void OnViewActivated(CLayoutView*) override { ++activated; }
    void OnViewClosed(CLayoutView*) override { ++closed; }
};

class Layout : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            parent.Create("DarurLayoutParent", "p", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(box.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 1));
    }
    // Gives the view's place relative to the container, so the expected rectangles do not depend
    // on where the windows stand on the screen.
    CRect Where(CLayoutView& v) {
        CRect r;
        v.GetWindowRect(&r);
        box.ScreenToClient(&r);
        return r;
    }
    CWnd parent;
    Hooks box;
};

TEST_F(Layout, ViewsAreTiledByOrder) {
    CLayoutView a(&box, 5), b(&box, 1), c(&box, 3), d(&box, 3);
    for (CLayoutView* v : {&a, &b, &c, &d}) ASSERT_TRUE(v->Create("v"));
    EXPECT_EQ(box.added, 4);
    box.SetLayoutType(LAYOUT_VERTICAL);
    for (CLayoutView* v : {&a, &b, &c, &d}) box.EmbedView(v);
    // Sorted by the order number given to each view, 1, 3, 3, 5; c comes before d because it was
    // embedded first.
    EXPECT_EQ(box.GetEmbeddedViews(), (std::vector<CLayoutView*>{&b, &c, &d, &a}));
    EXPECT_EQ(Where(b), CRect(0, 0, 75, 200));
    EXPECT_EQ(Where(a), CRect(225, 0, 300, 200));
    // Floating takes a view out of the tiling; embedding an embedded view changes nothing.
    box.FloatView(&c);
    // Floating twice must not list the view twice.
    box.FloatView(&c);
    EXPECT_EQ(box.GetFloatingViews().size(), 1u);
    // Three views share 300 pixels, so each has 100 and d, now second, starts at 100.
    EXPECT_EQ(Where(d), CRect(100, 0, 200, 200));
    box.EmbedView(&d);
    EXPECT_EQ(box.GetEmbeddedViews().size(), 3u);
    c.Dock();  // back after the other view of its order
    EXPECT_EQ(box.GetEmbeddedViews(), (std::vector<CLayoutView*>{&b, &d, &c, &a}));
    box.SetVisibleEmbeddedViewCount(2);  // the last ones hide
    EXPECT_FALSE(a.IsVisible());
    EXPECT_FALSE(c.IsVisible());
    // Two of the four are shown, b and d, each 150 wide.
    EXPECT_EQ(Where(d), CRect(150, 0, 300, 200));
    box.SetVisibleEmbeddedViewCount(4);
    EXPECT_EQ(box.GetVisibleEmbeddedViewCount(), 4);
    const CRect before = Where(a);
    box.SetLayoutType(7);  // unknown: nothing moves
    EXPECT_EQ(Where(a), before);
}

TEST_F(Layout, ActiveViewsAndRemoval) {
    auto* v = new CLayoutView(&box, 1);
    // The true makes the view delete itself with its window, so v must not be used after
    // DestroyWindow below.
    ASSERT_TRUE(v->Create("heap", true));
    box.EmbedView(v);
    box.SetActiveView(v);
    EXPECT_EQ(box.GetActiveView(), v);
    v->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(box.closed, 1);  // closing only tells the container
    v->DestroyWindow();        // the view deletes itself and leaves every list
    EXPECT_EQ(box.GetActiveView(), nullptr);
    EXPECT_TRUE(box.GetViews().empty());
    EXPECT_EQ(box.removed, 1);
}

TEST_F(Layout, ContentFillsTheViewAndIsReplaced) {
    CLayoutView v(&box, 1);
    ASSERT_TRUE(v.Create("v"));
    box.EmbedView(&v);
    auto* first = new CWnd;
    first->Create("DarurContent", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &v, 0);
    v.SetContent(first);
    CRect r;
    first->GetClientRect(&r);
    EXPECT_EQ(r.Width(), 300);
    CWnd second;
    second.Create("DarurContent", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &v, 0);
    v.SetContent(&second);
    EXPECT_FALSE(first->IsWindow());
    // Replacing the content destroys the old window but leaves its object to the owner, so the
    // test deletes it.
    delete first;
    EXPECT_EQ(v.GetContent(), &second);
}

// Tear-off and return as the user does them, with the mouse.
class Tearing : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Create("DarurLayoutParent", "p", WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(box.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 1));
        box.SetLayoutType(LAYOUT_VERTICAL);
        const char* titles[3] = {"Amplitude", "Phase", "Coherence"};
        int i = 0;
        for (CLayoutView* v : {&a, &b, &c}) {
            ASSERT_TRUE(v->Create(titles[i++]));
            box.EmbedView(v);
        }
    }
    void TearDown() override {
        // The views go first: a floating one sits in a frame of its own and would not go down with
        // the container or the parent.
        for (CLayoutView* v : {&a, &b, &c}) v->DestroyWindow();
        box.DestroyWindow();
        parent.DestroyWindow();
    }
    // Mouse input at screen points (through the parent, which does not move).
    void Press(CLayoutView& v, CPoint client) {
        plat::ui::SendMouseInput(&v, WM_LBUTTONDOWN, client, MK_LBUTTON);
    }
    CPoint InParent(CPoint screen) {
        parent.ScreenToClient(&screen);
        return screen;
    }
    void MoveTo(CPoint screen) {
        plat::ui::SendMouseInput(&parent, WM_MOUSEMOVE, InParent(screen), MK_LBUTTON);
    }
    void ReleaseAt(CPoint screen) {
        plat::ui::SendMouseInput(&parent, WM_LBUTTONUP, InParent(screen), 0);
    }
    static CPoint ClientCorner(const CWnd& w) {
        CPoint p(0, 0);
        w.ClientToScreen(&p);
        return p;
    }
    CRect Where(CLayoutView& v) {
        CRect r;
        v.GetWindowRect(&r);
        box.ScreenToClient(&r);
        return r;
    }
    CWnd parent;
    Hooks box;
    CLayoutView a{&box, 1}, b{&box, 2}, c{&box, 3};
};

TEST_F(Tearing, DraggingACaptionOutTearsTheViewOffAndDraggingItBackDocksIt) {
    const CPoint grip(10, b.CaptionHeight() / 2);
    // Taken before the drag, as the expected frame positions are this corner plus the distance the
    // mouse travelled.
    const CPoint corner = ClientCorner(b);
    const CPoint at(corner.x + grip.x, corner.y + grip.y);  // the press, on the screen
    Press(b, grip);
    MoveTo(CPoint(at.x + 2, at.y + 1));  // within the drag distance: a click so far
    EXPECT_TRUE(box.GetFloatingViews().empty());
    MoveTo(CPoint(at.x, at.y + 60));
    CLayoutViewPaneFrameWnd* frame = b.GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(box.GetFloatingViews(), (std::vector<CLayoutView*>{&b}));
    EXPECT_EQ(b.GetParent(), frame);
    EXPECT_EQ(frame->GetParent(), nullptr);  // a window of its own
    EXPECT_EQ(b.GetCaptionButtons(), 3);
    // Where the view was, moved as far as the mouse went.
    EXPECT_EQ(ClientCorner(*frame), CPoint(corner.x, corner.y + 60));
    // The two left behind share the width, 300 / 2 = 150 each.
    EXPECT_EQ(Where(a), CRect(0, 0, 150, 200));  // the others tiled again
    EXPECT_EQ(Where(c), CRect(150, 0, 300, 200));
    // The frame follows the mouse; released away from the container it stays there.
    MoveTo(CPoint(at.x + 500, at.y + 80));
    EXPECT_EQ(ClientCorner(*frame), CPoint(corner.x + 500, corner.y + 80));
    ReleaseAt(CPoint(at.x + 500, at.y + 80));
    EXPECT_EQ(b.GetFrame(), frame);
    EXPECT_FALSE(frame->IsDragging());
    box.SetActiveView(&b);
    dialog_layout::Shot(parent, "layout_container_torn");
    dialog_layout::Shot(*frame, "layout_frame");
    // Its caption dragged over the container docks the view back in its order.
    const HWND frameWindow = frame->GetSafeHwnd();
    Press(b, grip);
    // A floating view starts its drag at the press, with no distance to pass first, while the
    // embedded one above stayed put after 2 pixels.
    EXPECT_TRUE(frame->IsDragging());
    MoveTo(CPoint(150, 100));
    ReleaseAt(CPoint(150, 100));
    EXPECT_EQ(b.GetFrame(), nullptr);
    EXPECT_FALSE(::IsWindow(frameWindow));
    EXPECT_EQ(b.GetParent(), &box);
    EXPECT_EQ(b.GetCaptionButtons(), 0);
    EXPECT_TRUE(box.GetFloatingViews().empty());
    // The place follows from the order numbers, not from the point where the view was dropped.
    EXPECT_EQ(box.GetEmbeddedViews(), (std::vector<CLayoutView*>{&a, &b, &c}));
    EXPECT_EQ(Where(b), CRect(100, 0, 200, 200));
}

TEST_F(Tearing, AClickOnTheCaptionActivatesTheViewAndTearsNothingOff) {
    Press(b, CPoint(10, 3));
    // The second strip starts at 100, so client x 10 in b is 110 on the screen: press and release
    // are at the same point.
    ReleaseAt(CPoint(110, 3));
    EXPECT_EQ(box.GetActiveView(), &b);
    EXPECT_TRUE(box.GetFloatingViews().empty());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The active view's caption shows the active colour, the others the inactive one.
    const auto captionPixel = [](CLayoutView& v) {
        CDC dc;
        CBitmap bmp;
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 100, 200);
        dc.SelectObject(&bmp);
        v.PrintClient(&dc);
        const COLORREF colour = dc.GetPixel(1, 1);
        // The bitmap is declared after the DC and so is destroyed first; it has to be deselected
        // before that. The pixel is read earlier, while it is still selected.
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        return colour;
    };
    // With equal colours the two checks below would prove nothing.
    ASSERT_NE(GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(captionPixel(b), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(captionPixel(a), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(Tearing, TheFloatingCaptionsPinDocksAndItsCloseOnlyTellsTheContainer) {
    box.FloatView(&c);  // floated through the container: in a frame too
    CLayoutViewPaneFrameWnd* frame = c.GetFrame();
    ASSERT_NE(frame, nullptr);
    const CRect close = c.CaptionButtonRect(CLayoutView::kClose);
    const CRect pin = c.CaptionButtonRect(CLayoutView::kPin);
    ASSERT_FALSE(close.IsRectEmpty());
    ASSERT_FALSE(pin.IsRectEmpty());
    // The pin lies left of the close button, and they may touch but not overlap.
    EXPECT_LE(pin.right, close.left);
    plat::ui::SendMouseInput(&c, WM_LBUTTONDOWN, close.CenterPoint(), MK_LBUTTON);
    plat::ui::SendMouseInput(&c, WM_LBUTTONUP, close.CenterPoint(), 0);
    EXPECT_EQ(box.closed, 1);
    // Closing only raises the callback; the view stays in its frame until something docks or
    // destroys it.
    EXPECT_EQ(c.GetFrame(), frame);
    frame->SendMessage(WM_CLOSE, 0, 0);  // the frame's own close as well
    EXPECT_EQ(box.closed, 2);
    EXPECT_EQ(c.GetFrame(), frame);
    plat::ui::SendMouseInput(&c, WM_LBUTTONDOWN, pin.CenterPoint(), MK_LBUTTON);
    plat::ui::SendMouseInput(&c, WM_LBUTTONUP, pin.CenterPoint(), 0);
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(box.GetEmbeddedViews(), (std::vector<CLayoutView*>{&a, &b, &c}));
    EXPECT_EQ(Where(c), CRect(200, 0, 300, 200));
}

TEST_F(Tearing, AFloatingViewDestroyedTakesItsFrameAlong) {
    auto* v = new CLayoutView(&box, 9);
    ASSERT_TRUE(v->Create("heap", true));
    box.EmbedView(v);
    ASSERT_TRUE(v->Float());
    ASSERT_NE(v->GetFrame(), nullptr);
    // Read before the delete, which ends both the view and the frame.
    const HWND frame = v->GetFrame()->GetSafeHwnd();
    delete v;
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(box.GetViews().size(), 3u);
    EXPECT_TRUE(box.GetFloatingViews().empty());
}

}  // namespace
