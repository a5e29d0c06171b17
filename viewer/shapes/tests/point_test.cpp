/*
 * Checks the two single-position markers, the labelled point and the cross-hair pointer, through
 * their position, hover answer, dragging and painting. Each scene's manager gets the marker as a
 * static shape, after which mouse calls go through the manager, or straight to the marker where
 * its own return value matters. In a drag, a hover move precedes the press. Positions are image
 * pixels, while mouse points are window pixels.
 */
#include <gtest/gtest.h>

#include "ShapePoint.h"
#include "ShapeScene.h"
#include "plat/ui/dc.h"

namespace {
// Takes the common base, so it serves both CShapePoint and CShapePointer.
CPoint posOf(const CShapeMarker* m) {
    int x = 0, y = 0;
    m->GetPos(&x, &y);
    return CPoint(x, y);
}
}  // namespace

TEST(ShapePoint, NewPointHasNoPlaceAndTheDefaultLabel) {
    CShapePoint p(nullptr);
    EXPECT_EQ(posOf(&p).x, -1);
    EXPECT_EQ(posOf(&p).y, -1);
    CString t;
    p.GetText(t);
    EXPECT_EQ(t, "GCPvxv dfgsd gsd");
}

TEST(ShapePoint, HoverReachesEightWindowPixels) {
    Scene s;
    auto* p = new CShapePoint(nullptr);
    s.manager->AddStaticShape(p);
    p->SetPosInit(50, 50);
    // 58 is exactly 8 pixels from the point and still counts; 59 is 9 away and does not.
    EXPECT_EQ(p->MouseMove(CPoint(58, 50), 0), 1);
    int cursor = -1;
    s.manager->GetCursor(&cursor);
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(p->MouseMove(CPoint(59, 50), 0), 0);
}

TEST(ShapePoint, PressJumpsThePointUnderThePointerAndDragFollows) {
    Scene s(200, 200, 2.0);
    auto* p = new CShapePoint(nullptr);
    s.manager->AddStaticShape(p);
    p->SetPosInit(50, 50);
    s.manager->MouseMove(CPoint(106, 104), 0);  // image (53, 52)
    // The press puts the point at the pointer, 106 / 2 = 53 and 104 / 2 = 52, and no grab offset
    // is kept. The later move therefore ends at (60, 55); with an offset it would end at (57, 53).
    ASSERT_EQ(s.manager->MouseDown(CPoint(106, 104), &s.wnd, 0), 1);
    EXPECT_EQ(posOf(p).x, 53);
    EXPECT_EQ(posOf(p).y, 52);
    s.manager->MouseMove(CPoint(120, 110), 0);  // image (60, 55)
    EXPECT_EQ(s.manager->MouseUp(CPoint(120, 110)), 1);
    EXPECT_EQ(posOf(p).x, 60);
    EXPECT_EQ(posOf(p).y, 55);
    EXPECT_EQ(s.manager->IsAnyCaprture(), 1);
}

TEST(ShapePoint, DisplayOnlyPointIgnoresPressesButMovesBySetPos) {
    Scene s;
    auto* p = new CShapePoint(nullptr);
    s.manager->AddStaticShape(p);
    p->SetPosInit(50, 50);
    // Mode 0 refuses the press even right on the point, while SetPos from code still works.
    p->SetMode(0);
    p->MouseMove(CPoint(50, 50), 0);
    EXPECT_EQ(p->MouseDown(CPoint(50, 50), &s.wnd, 0), 0);
    EXPECT_EQ(p->SetPos(10, 12), 1);
    EXPECT_EQ(posOf(p).x, 10);
}

TEST(ShapePoint, SetTextOnAHiddenPointDrawsNothing) {
    Scene s;
    auto* p = new CShapePoint(nullptr);
    s.manager->AddStaticShape(p);
    p->SetPosInit(20, 20);
    p->ShowShape(0);
    // Drops what the setup sent, so the count below covers SetText alone.
    s.wnd.messages.clear();
    p->SetText("GCP 7");
    CString t;
    p->GetText(t);
    EXPECT_EQ(t, "GCP 7");
    EXPECT_EQ(s.wnd.count(shapemsg::kRestore), 0);
}

TEST(ShapePointer, EachPartOfTheCrossHairDragsItsOwnAxes) {
    struct Case {
        CPoint grab, to;
        int x, y;
    } cases[] = {
        {{30, 50}, {40, 70}, 50, 70},  // horizontal line: x stays
        {{50, 30}, {40, 70}, 40, 50},  // vertical line: only x
        {{50, 50}, {40, 70}, 40, 70},  // centre: both
    };
    for (const auto& c : cases) {
        // A new scene for each case, so no hover or drag state carries over from the last one.
        Scene s;
        auto* p = new CShapePointer(nullptr);
        s.manager->AddStaticShape(p);
        p->SetPos(50, 50);
        ASSERT_EQ(s.manager->MouseMove(c.grab, 0), 1) << c.grab.x;
        ASSERT_EQ(s.manager->MouseDown(c.grab, &s.wnd, 0), 1) << c.grab.x;
        s.manager->MouseMove(c.to, 0);
        EXPECT_EQ(s.manager->MouseUp(c.to), 1);
        EXPECT_EQ(posOf(p).x, c.x) << c.grab.x;
        EXPECT_EQ(posOf(p).y, c.y) << c.grab.x;
    }
}

TEST(ShapePointer, CenterViewOfASmallImage) {
    // The image is smaller than the 400 by 300 view, so the expected place is the image's middle
    // (50, 30), not the view's (200, 150).
    Scene s(100, 60, 1.0, CPoint(0, 0), 400, 300);
    auto* p = new CShapePointer(nullptr);
    s.manager->AddStaticShape(p);
    p->SetCenterView();
    EXPECT_EQ(posOf(p).x, 50);
    EXPECT_EQ(posOf(p).y, 30);
}

TEST(ShapePointer, CrossHairSpansTheView) {
    Scene s(100, 100, 4.0, CPoint(0, 0), 80, 60);
    auto* p = new CShapePointer(nullptr);
    s.manager->AddStaticShape(p);
    // The centre is the middle of the enlarged pixel: 10 * 4 + 2 = 42 and 5 * 4 + 2 = 22.
    p->SetPos(10, 5);  // centre (42, 22)
    CBitmap bmp;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, 80, 60);
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 80, 60, 0xFFFFFF);
    p->Paint(&dc);
    // The samples lie one pixel from the view's borders, far beyond the enlarged pixel, so the
    // lines must run across the view.
    EXPECT_EQ(dc.GetPixel(42, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(42, 58) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(1, 22) & 0xFFFFFF, 0x00FF00u);
    // One pixel off both lines, so it shows that they are thin.
    EXPECT_EQ(dc.GetPixel(41, 21) & 0xFFFFFF, 0xFFFFFFu);
}
