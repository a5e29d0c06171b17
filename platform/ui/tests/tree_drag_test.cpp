#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/messages.h"

namespace {

struct Seen {
    UINT code;
    HTREEITEM item, target;
    BOOL copy;
};

class TreeDrag : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(parent.Create("DarurDragParent", "p", WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, 300, 300), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &parent, 7));
        a = tree.InsertItem("A");
        b = tree.InsertItem("B");
        c = tree.InsertItem("C");
        parent.OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
            const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
            if (nm->hdr.code == TVN_BEGINDRAG || nm->hdr.code == TVN_ENDDRAG ||
                nm->hdr.code == TVN_DRAGOVER)
                seen.push_back({nm->hdr.code, nm->hItem, nm->hTarget, nm->copy});
            if (nm->hdr.code == TVN_DRAGOVER) {
                tree.SelectDropTarget(acceptOver ? nm->hTarget : nullptr);
                return acceptOver ? 1 : 0;
            }
            return refuse && nm->hdr.code == TVN_BEGINDRAG ? 1 : 0;
        });
        view = static_cast<QTreeWidget*>(tree.GetWidget());
        view->resize(300, 300);
    }
    void TearDown() override {
        tree.DestroyWindow();
        parent.DestroyWindow();
    }
    QPoint Centre(HTREEITEM h) {
        return view->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(h)).center();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), button,
                      buttons, mods);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void DragFromTo(HTREEITEM from, HTREEITEM to, Qt::KeyboardModifiers mods) {
        Mouse(QEvent::MouseButtonPress, Centre(from), Qt::LeftButton);
        Mouse(QEvent::MouseMove, Centre(to), Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, Centre(to), Qt::NoButton, mods);
    }
    CWnd parent;
    CTreeCtrl tree;
    HTREEITEM a{}, b{}, c{};
    QTreeWidget* view = nullptr;
    std::vector<Seen> seen;
    bool refuse = false;
    bool acceptOver = false;
};

TEST_F(TreeDrag, AMoveBeyondTheDragDistanceStartsADragAndTheReleaseDropsIt) {
    ASSERT_GE(Centre(c).y() - Centre(a).y(), QApplication::startDragDistance());
    EXPECT_EQ(tree.HitTest(POINT{Centre(b).x(), Centre(b).y()}), b);
    EXPECT_EQ(tree.HitTest(POINT{5, 295}), nullptr);
    DragFromTo(a, c, Qt::ControlModifier);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, TVN_BEGINDRAG);
    EXPECT_EQ(seen[0].item, a);
    EXPECT_EQ(seen[1].code, TVN_ENDDRAG);
    EXPECT_EQ(seen[1].item, a);
    EXPECT_EQ(seen[1].target, c);
    EXPECT_TRUE(seen[1].copy);
    // A click is no drag.
    seen.clear();
    Mouse(QEvent::MouseButtonPress, Centre(b), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre(b), Qt::NoButton);
    EXPECT_TRUE(seen.empty());
}

TEST_F(TreeDrag, ARefusedBeginEndsTheDragWithoutADrop) {
    refuse = true;
    DragFromTo(c, a, Qt::NoModifier);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, TVN_BEGINDRAG);
}

TEST_F(TreeDrag, MovesWhileDraggingAskForATargetAndTheDropClearsItsHighlight) {
    acceptOver = true;
    Mouse(QEvent::MouseButtonPress, Centre(a), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Centre(c), Qt::LeftButton);  // the drag begins
    Mouse(QEvent::MouseMove, Centre(b), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].code, TVN_DRAGOVER);
    EXPECT_EQ(seen[1].item, a);
    EXPECT_EQ(seen[1].target, b);
    EXPECT_TRUE(seen[1].copy);
    EXPECT_EQ(tree.GetDropHilightItem(), b);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::DragCopyCursor);
    Mouse(QEvent::MouseMove, Centre(c), Qt::LeftButton);
    EXPECT_EQ(tree.GetDropHilightItem(), c);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::DragMoveCursor);
    acceptOver = false;
    Mouse(QEvent::MouseMove, Centre(b), Qt::LeftButton);
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ForbiddenCursor);
    acceptOver = true;
    Mouse(QEvent::MouseMove, Centre(c), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre(c), Qt::NoButton);
    EXPECT_EQ(seen.back().code, TVN_ENDDRAG);
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    // A deleted target takes its highlight with it.
    tree.SelectDropTarget(b);
    tree.DeleteItem(b);
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
}

TEST_F(TreeDrag, DraggingNearAnEdgeScrollsTheTree) {
    for (int i = 0; i < 200; ++i) tree.InsertItem("more");
    view->doItemsLayout();
    plat::ui::ProcessEvents();
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    Mouse(QEvent::MouseButtonPress, Centre(a), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Centre(c), Qt::LeftButton);
    const int bottom = view->viewport()->height() - 2;
    for (int i = 0; i < 3; ++i) Mouse(QEvent::MouseMove, QPoint(20, bottom), Qt::LeftButton);
    const int down = bar->value();
    EXPECT_GT(down, 0);
    Mouse(QEvent::MouseMove, QPoint(20, 1), Qt::LeftButton);
    EXPECT_LT(bar->value(), down);
    Mouse(QEvent::MouseButtonRelease, QPoint(20, 1), Qt::NoButton);
}

}  // namespace
