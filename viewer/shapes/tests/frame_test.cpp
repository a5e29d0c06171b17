/*
 * Checks a frame registered as a static shape: its rectangle set by code, centred in the view or
 * dragged must stay within the maximal rectangle, and its owner windows must hear of changes. The
 * tests call SetMaxRect before placing the frame, since that rectangle is the limit for what
 * follows.
 */
#include <gtest/gtest.h>

#include "ShapeFrame.h"
#include "ShapeScene.h"

namespace {
RECT rectOf(CShapeVirtual* s) {
    RECT r{};
    s->GetRect(&r);
    return r;
}

void expectRect(const RECT& r, int l, int t, int rt, int b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}
}  // namespace

TEST(ShapeFrame, SetRectIsClippedIntoTheMaximalRectangle) {
    Scene s;
    auto* f = new CShapeFrame(nullptr);
    s.manager->AddStaticShape(f);
    RECT max{0, 0, 99, 99};
    f->SetMaxRect(&max);
    RECT r{-10, 5, 50, 200};
    EXPECT_EQ(f->SetRect(&r), 1);
    // Sides that stick out are cut, not shifted: the left goes from -10 to 0 while the right stays
    // at 50.
    expectRect(rectOf(f), 0, 5, 50, 99);
}

TEST(ShapeFrame, CenterViewTakesTheMiddleHalfOfTheView) {
    Scene s(1000, 1000, 1.0, CPoint(0, 0), 400, 300);
    auto* f = new CShapeFrame(nullptr);
    s.manager->AddStaticShape(f);
    RECT max{0, 0, 999, 999};
    f->SetMaxRect(&max);
    f->SetCenterView();
    // A quarter of the 400 x 300 view is left free on each side. Scale 1 and origin (0, 0) make
    // view and image coordinates equal.
    expectRect(rectOf(f), 100, 75, 300, 225);
}

TEST(ShapeFrame, OwnersAreNotifiedAndAStrangerIsNotRemoved) {
    Scene s;
    RecordingWnd owner;
    ASSERT_TRUE(owner.Create("ShapeTestOwner", "owner", 0, RECT{0, 0, 10, 10}, nullptr, 0));
    RecordingWnd stranger;
    ASSERT_TRUE(stranger.Create("ShapeTestOwner", "stranger", 0, RECT{0, 0, 10, 10}, nullptr, 0));
    auto* f = new CShapeFrame(nullptr);
    s.manager->AddStaticShape(f);
    f->AddOwner(owner.GetSafeHwnd());
    f->DeleteOwner(stranger.GetSafeHwnd());
    EXPECT_EQ(f->OwnerCount(), 1);
    RECT max{0, 0, 99, 99}, r{10, 10, 20, 20};
    f->SetMaxRect(&max);
    f->SetRect(&r);
    // Messages are pumped before counting, so a queued notification is seen too.
    s.pump();
    EXPECT_GE(owner.count(shapemsg::kChanged), 1);
}

TEST(ShapeFrame, DragOfTheInsideStaysInTheMaximalRectangle) {
    Scene s;
    auto* f = new CShapeFrame(nullptr);
    s.manager->AddStaticShape(f);
    RECT max{0, 0, 99, 99}, r{10, 10, 30, 30};
    f->SetMaxRect(&max);
    f->SetRect(&r);
    EXPECT_EQ(s.manager->MouseMove(CPoint(20, 20), 0), 1);
    // All edge bits set together mean that the whole frame moves.
    EXPECT_EQ(f->GetState() & shapestate::kEdges, shapestate::kEdges);
    ASSERT_EQ(s.manager->MouseDown(CPoint(20, 20), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(200, 15), 0);
    EXPECT_EQ(s.manager->MouseUp(CPoint(200, 15)), 1);
    // The offset is (180, -5). The right side stops at 99 and the size of 20 is kept, so the left
    // becomes 79.
    expectRect(rectOf(f), 79, 5, 99, 25);
    EXPECT_EQ(s.manager->IsAnyCaprture(), 1);
    // Flags bit 0: the frame ignores the event.
    EXPECT_EQ(f->MouseMove(CPoint(85, 15), 1), 0);
}
