#include "LayoutContainer.h"

#include "dialog_support.h"

using dialogs_test::GuiTest;

namespace {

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
    EXPECT_EQ(box.GetEmbeddedViews(), (std::vector<CLayoutView*>{&b, &c, &d, &a}));
    EXPECT_EQ(Where(b), CRect(0, 0, 75, 200));
    EXPECT_EQ(Where(a), CRect(225, 0, 300, 200));
    // Floating takes a view out of the tiling; embedding an embedded view changes nothing.
    box.FloatView(&c);
    box.FloatView(&c);
    EXPECT_EQ(box.GetFloatingViews().size(), 1u);
    EXPECT_EQ(Where(d), CRect(100, 0, 200, 200));
    box.EmbedView(&d);
    EXPECT_EQ(box.GetEmbeddedViews().size(), 3u);
    c.Dock();  // back after the other view of its order
    EXPECT_EQ(box.GetEmbeddedViews(), (std::vector<CLayoutView*>{&b, &d, &c, &a}));
    box.SetVisibleEmbeddedViewCount(2);  // the last ones hide
    EXPECT_FALSE(a.IsVisible());
    EXPECT_FALSE(c.IsVisible());
    EXPECT_EQ(Where(d), CRect(150, 0, 300, 200));
    box.SetVisibleEmbeddedViewCount(4);
    EXPECT_EQ(box.GetVisibleEmbeddedViewCount(), 4);
    const CRect before = Where(a);
    box.SetLayoutType(7);  // unknown: nothing moves
    EXPECT_EQ(Where(a), before);
}

TEST_F(Layout, ActiveViewsAndRemoval) {
    auto* v = new CLayoutView(&box, 1);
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
    delete first;
    EXPECT_EQ(v.GetContent(), &second);
}

}  // namespace
