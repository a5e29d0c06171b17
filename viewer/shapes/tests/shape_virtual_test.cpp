/*
 * Checks behaviour common to shapes, using rectangles: visibility, colour and the order of hit
 * testing.
 */
#include <gtest/gtest.h>

#include "ShapeRectangle.h"
#include "ShapeScene.h"
#include "plat/ui/dc.h"

TEST(ShapeVirtual, ShowWithoutAManagerChangesOnlyTheHiddenBit) {
    // With no manager there is nothing to notify, so ShowShape must work on the state bits alone.
    CShapeRectangle r(nullptr);
    r.ShowShape(0);
    EXPECT_EQ(r.IsShapeVisible(), 0);
    EXPECT_EQ(r.GetState(), shapestate::kHidden);
    r.ShowShape(1);
    EXPECT_EQ(r.GetState(), 0u);
}

TEST(ShapeVirtual, ColourOfAHiddenShapeIsStoredAndNotDrawn) {
    Scene s;
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    r->ShowShape(0);
    // Delivers what hiding queued before the log is cleared, so the one change message counted
    // below comes from SetColor.
    s.pump();
    s.wnd.messages.clear();
    r->SetColor(0x123456);
    EXPECT_EQ(r->GetColor(), 0x123456u);
    s.pump();
    EXPECT_EQ(s.wnd.count(shapemsg::kChanged), 1);
}

TEST(ShapeVirtual, ManagerOffersTheMouseInListOrder) {
    Scene s;
    auto* a = new CShapeRectangle(nullptr);
    auto* b = new CShapeRectangle(nullptr);
    s.manager->AddShape(a);
    s.manager->AddShape(b);
    ShapeParam p(TypeRect, 1);
    RectDescript d{10, 10, 20, 20, 0, 0};
    p.SetParameters(&d);
    a->SetShapeModify(&p);
    // Both shapes get the same box, so the hit test can tell them apart only by order, and the
    // first one added wins.
    b->SetShapeModify(&p);
    // Not created through a drawing: neither takes a press; both answer the hit test.
    EXPECT_EQ(s.manager->GetShapeOnCursor(CPoint(15, 15)), a);
    EXPECT_EQ(s.manager->IsCursorInShapeRect(CPoint(15, 15)), 1);
    EXPECT_EQ(s.manager->GetShapeOnCursor(CPoint(50, 50)), nullptr);
}
