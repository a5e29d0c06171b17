// The frame-and-pointer overlay: placement, hit tests and cursor codes, dragging limits,
// owners and the inactive state.
#include <gtest/gtest.h>

#include "Frame.h"
#include "WindowFixture.h"

using namespace wintest;

namespace {

// A plain window of the given client size that records the overlay's messages.
struct OverlayRig {
    // Declared before frame, because frame takes its address on construction and is destroyed
    // first. The rig's destructor body still runs ahead of both, so the window closes while the
    // overlay exists.
    RecordingParent window;
    CFrame frame;
    OverlayRig(int w, int h, int imageW, int imageH) : frame(&window, nullptr) {
        EXPECT_TRUE(plat::ui::EnsureApplication());
        EXPECT_TRUE(window.Create("DarurOverlay", "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, 0));
        frame.SetLimitRect(RECT{0, 0, imageW, imageH});
        frame.SetBegPoint();
    }
    ~OverlayRig() { window.DestroyWindow(); }
    std::vector<WPARAM> Cursors() const {
        std::vector<WPARAM> c;
        for (const auto& m : window.seen)
            if (m.message == viewmsg::kCursor) c.push_back(m.wParam);
        return c;
    }
};

// A point of (-1, -1) asks for the centre of what is visible, which on each axis is the smaller of
// window and image: 400 x 300 of a larger image gives (200, 150), a 200 x 100 image gives (100,
// 50).
TEST(FrameOverlay, APointerAtTheCentreOfTheVisibleImage) {
    OverlayRig big(400, 300, 1000, 1000);
    big.frame.SetPoint(1, CPoint(-1, -1));
    EXPECT_EQ(big.frame.GetPoint(1), CPoint(200, 150));
    EXPECT_EQ(big.frame.IsActive(), 1);
    OverlayRig small(400, 300, 200, 100);
    small.frame.SetPoint(1, CPoint(-1, -1));
    EXPECT_EQ(small.frame.GetPoint(1), CPoint(100, 50));
    small.frame.SetPoint(2, CPoint(30, 40));
    EXPECT_EQ(small.frame.GetPoint(2), CPoint(30, 40));
}

// A rectangle of four -1 asks for the default. An 800 x 600 view gives a frame of 200 x 150, a
// quarter of each side, centred on (400, 300), so its left is 400 - 100 and its top 300 - 75.
TEST(FrameOverlay, TheDefaultFrameIsAQuarterOfTheViewAroundPointerOne) {
    OverlayRig rig(800, 600, 2000, 2000);
    rig.frame.SetFrame(CRect(-1, -1, -1, -1));
    EXPECT_EQ(rig.frame.IsFrameShown(), 1);
    EXPECT_EQ(rig.frame.IsPointShown(1), 0);  // placed, not shown
    EXPECT_EQ(rig.frame.GetPoint(1), CPoint(400, 300));
    EXPECT_EQ(rig.frame.GetFrame(), CRect(300, 225, 500, 375));
}

TEST(FrameOverlay, PointerArmsByZoom) {
    OverlayRig rig(200, 200, 500, 500);
    const struct {
        double scale;
        int arm;
    } cases[] = {{0.25, 10}, {4, 20}, {1, 10}, {0.5, 10}, {1.0 / 3, 10}, {2, 10}};
    for (const auto& c : cases) {
        rig.frame.SetScale(c.scale);
        EXPECT_EQ(rig.frame.PointerArm(), c.arm) << c.scale;
    }
    rig.frame.SetScale(0.25);
    // SetScale takes image pixels per window pixel, the inverse of Zoom: at 0.25 the zoom is 4 and
    // an arm of 10 spans 40 on screen, at 4 an arm of 20 spans 5.
    EXPECT_EQ(static_cast<int>(rig.frame.PointerArm() * rig.frame.Zoom()), 40);
    rig.frame.SetScale(4);
    EXPECT_EQ(static_cast<int>(rig.frame.PointerArm() * rig.frame.Zoom()), 5);
}

// The corner rows lie one pixel from two edges at once, so they also prove that a corner wins over
// its edges.
TEST(FrameOverlay, HoverFindsCornersEdgesAndInsideWithTheirCursors) {
    OverlayRig rig(800, 600, 2000, 2000);
    rig.frame.SetFrame(CRect(-1, -1, -1, -1));  // 300, 225 .. 500, 375
    const struct {
        CPoint at;
        int result, hover, stretch;
        WPARAM cursor;
    } cases[] = {
        {{301, 226}, 1, 4, 1, 10},  // top-left corner
        {{400, 225}, 1, 4, 5, 8},   // top edge
        {{400, 300}, 1, 3, 0, 7},   // inside (drawn by the shown pointer? no: pointer 1 hidden)
        {{499, 226}, 1, 4, 2, 11},  // top-right
        {{499, 374}, 1, 4, 3, 10},  // bottom-right
        {{301, 374}, 1, 4, 4, 11},  // bottom-left
        {{500, 300}, 1, 4, 6, 9},   // right edge
        {{300, 300}, 1, 4, 8, 9},   // left edge
        {{400, 375}, 1, 4, 7, 8},   // bottom edge
        {{100, 100}, 0, 0, -1, 0},  // nothing: the old cursor
    };
    for (const auto& c : cases) {
        rig.window.seen.clear();
        EXPECT_EQ(rig.frame.MouseMove(c.at), c.result) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rig.frame.HoverKind(), c.hover) << c.at.x << "," << c.at.y;
        // The rows for the inside and for a miss carry 0 and -1, which are not compared.
        if (c.stretch > 0) {
            EXPECT_EQ(rig.frame.StretchKind(), c.stretch) << c.at.x << "," << c.at.y;
        }
        EXPECT_EQ(rig.frame.CursorCode(), static_cast<int>(c.cursor)) << c.at.x << "," << c.at.y;
    }
    // A cursor is asked for only when it changes.
    rig.window.seen.clear();
    rig.frame.MouseMove(CPoint(400, 300));
    rig.frame.MouseMove(CPoint(410, 310));
    // The list is read without pumping, so the request has to reach the window within MouseMove.
    // The loop ended on a miss, which is why the first move inside asks for 7 again.
    EXPECT_EQ(rig.Cursors(), std::vector<WPARAM>{7});
}

TEST(FrameOverlay, APointerIsHitWithinItsArm) {
    OverlayRig rig(400, 300, 1000, 1000);
    rig.frame.SetPoint(2, CPoint(100, 100));
    // Nine pixels off on both axes is about 12.7 away in a straight line yet counts as a hit, so
    // the arm is measured per axis.
    EXPECT_EQ(rig.frame.MouseMove(CPoint(109, 91)), 1);
    EXPECT_EQ(rig.frame.HoverKind(), 2);
    EXPECT_EQ(rig.frame.MouseMove(CPoint(110, 100)), 0);  // strictly within 10
}

TEST(FrameOverlay, DraggingStopsAtTheImageEdgeAndStretchingKeepsTwoPixels) {
    OverlayRig rig(800, 600, 2000, 2000);
    rig.frame.SetFrame(CRect(-1, -1, -1, -1));
    rig.frame.MouseMove(CPoint(400, 300));  // inside
    ASSERT_EQ(rig.frame.MouseDown(CPoint(400, 300)), 1);
    EXPECT_EQ(rig.frame.DragMode(), 3);
    rig.frame.MouseMove(CPoint(-500, 300));
    // The first move pins the frame at left 0 after 300 of the 900 pixels asked for; the second
    // still shifts it down by 10, from 225 to 235, so one blocked axis does not hold the other.
    rig.frame.MouseMove(CPoint(-900, 310));
    EXPECT_EQ(rig.frame.MouseUp(CPoint(-900, 310)), 0);
    CRect f = rig.frame.GetFrame();
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.Width(), 200);
    EXPECT_EQ(f.top, 235);
    // the left edge dragged far right stops two pixels before the right edge
    rig.frame.MouseMove(CPoint(0, 300));
    ASSERT_EQ(rig.frame.HoverKind(), 4);
    ASSERT_EQ(rig.frame.StretchKind(), 8);
    rig.frame.MouseDown(CPoint(0, 300));
    rig.frame.MouseMove(CPoint(700, 300));
    rig.frame.MouseUp(CPoint(700, 300));
    f = rig.frame.GetFrame();
    EXPECT_EQ(f.right - f.left, 2);
    EXPECT_EQ(f.right, 200);
    EXPECT_EQ(rig.frame.DragMode(), 0);
}

TEST(FrameOverlay, TheFrameFollowsPointerOneAndStaysInTheLimits) {
    OverlayRig rig(800, 600, 2000, 2000);
    rig.frame.SetFrame(CRect(-1, -1, -1, -1));
    // Asks for 1000 to the left but the frame has only 300 to go, so pointer one moves by the same
    // 300, from 400 to 100.
    rig.frame.MoveAll(CSize(-1000, 0), 0);
    EXPECT_EQ(rig.frame.GetFrame().left, 0);  // limited by the frame, not the pointer
    EXPECT_EQ(rig.frame.GetPoint(1).x, 100);
    rig.frame.MovePoint(2, CSize(5000, 5000), 1);
    EXPECT_EQ(rig.frame.GetPoint(2), CPoint(2000, 2000));
    EXPECT_EQ(rig.frame.SetMaxFrame(), 1);
    EXPECT_EQ(rig.frame.GetFrame(), CRect(0, 0, 2000, 2000));
}

TEST(FrameOverlay, OverlayOffOnlyWhenTheLastPartGoes) {
    OverlayRig rig(400, 300, 1000, 1000);
    rig.frame.SetPoint(2, CPoint(50, 50));
    rig.frame.ClearPoint(1);
    EXPECT_EQ(rig.frame.IsActive(), 1);
    rig.frame.ClearPoint(2);
    EXPECT_EQ(rig.frame.IsActive(), 0);
    // An inactive overlay answers 0 to a press and a move, while MouseUp and Paint return 1, and
    // Paint has to do so without using its null argument.
    EXPECT_EQ(rig.frame.MouseDown(CPoint(50, 50)), 0);
    EXPECT_EQ(rig.frame.MouseMove(CPoint(50, 50)), 0);
    EXPECT_EQ(rig.frame.MouseUp(CPoint(50, 50)), 1);
    EXPECT_EQ(rig.frame.RMouseDown(), 0);
    EXPECT_EQ(rig.frame.Paint(nullptr), 1);
}

TEST(FrameOverlay, OwnersAreToldOfEveryChange) {
    OverlayRig rig(400, 300, 1000, 1000);
    RecordingParent owner;
    ASSERT_TRUE(owner.Create("DarurOwner", "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    rig.frame.DeleteOwner(owner.m_hWnd);  // never added: nothing changes
    EXPECT_EQ(rig.frame.OwnerCount(), 0);
    rig.frame.AddOwner(owner.m_hWnd);
    // A made-up handle: the list stores it unchecked, and telling the owners has to tolerate it.
    rig.frame.AddOwner(reinterpret_cast<HWND>(77));
    rig.frame.DeleteOwner(reinterpret_cast<HWND>(99));
    EXPECT_EQ(rig.frame.OwnerCount(), 2);
    rig.frame.SetPoint(1, CPoint(10, 10));
    // Notifications are counted only after the event queue has run, and as at least one, since a
    // single change may be reported more than once.
    WindowRig::Pump();
    EXPECT_GE(owner.Count(viewmsg::kLayer, layerstate::kShapesChanged), 1);
    EXPECT_GE(rig.window.Count(viewmsg::kLayer, layerstate::kShapesChanged), 1);
    for (const auto& m : owner.seen)
        if (m.message == viewmsg::kLayer) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(-1));
        }
    rig.frame.DeleteOwner(reinterpret_cast<HWND>(77));
    EXPECT_EQ(rig.frame.OwnerCount(), 1);
    owner.DestroyWindow();
}

TEST(FrameOverlay, ALinkedFrameMovesWithIt) {
    OverlayRig a(800, 600, 2000, 2000), b(800, 600, 2000, 2000);
    b.frame.SetOtherFrame(&a.frame);
    a.frame.SetOtherFrame(&b.frame);
    a.frame.SetFrame(CRect(-1, -1, -1, -1));
    b.frame.SetFrame(CRect(-1, -1, -1, -1));
    const CRect before = b.frame.GetFrame();
    a.frame.MouseMove(CPoint(400, 300));
    a.frame.MouseDown(CPoint(400, 300));
    a.frame.MouseMove(CPoint(430, 290));
    a.frame.MouseUp(CPoint(430, 290));
    // Each overlay is linked to the other, so a move echoed back would show here as more than the
    // single (30, -10).
    EXPECT_EQ(b.frame.GetFrame(), CRect(before.left + 30, before.top - 10, before.right + 30, before.bottom - 10));
    EXPECT_EQ(a.frame.GetFrame(), b.frame.GetFrame());
}

}  // namespace
