/*
 * Draws ellipses through the shape manager with simulated mouse events, then checks the box,
 * measures, edge drag, conversion to metres and fill colour. The draw helper adds a new shape,
 * gives it the mouse capture for one press, move and release, and drops the capture, so later
 * events start with no shape holding the mouse. The describe helper reads the resulting geometry
 * back as a parameter record. Each test builds its own scene, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "ShapeCircle.h"
#include "ShapeFill.h"
#include "ShapeScene.h"

namespace {
CShapeCircle* draw(Scene& s, CPoint from, CPoint to) {
    auto* c = new CShapeCircle(nullptr);
    s.manager->AddShape(c);
    s.manager->SetCaprture(c);
    s.manager->MouseDown(from, &s.wnd, 0);
    s.manager->MouseMove(to, 0);
    s.manager->MouseUp(to);
    s.manager->SetCaprture(nullptr);  // as the window's tool does after the release
    return c;
}

ElepticDescript describe(CShapeCircle* c) {
    ShapeParam p;
    c->GetShapeParams(&p);
    EXPECT_EQ(p.type, TypeEleptic);
    return p.ellipse ? *p.ellipse : ElepticDescript{};
}
}  // namespace

TEST(ShapeCircle, MeasuresOfTheInscribedEllipse) {
    Scene s(300, 300);
    // Expected measures are whole numbers with the fraction cut off. For the 10 by 3 ellipse the
    // centre row 11.5 becomes 11, the area pi * 5 * 1.5 = 23.56 becomes 23, and the perimeter 20
    // agrees with pi * (5 + 1.5) = 20.42.
    struct Case {
        CPoint from, to;
        double cx, cy, w, h, area, perimeter;
    } cases[] = {
        {{20, 30}, {120, 130}, 70, 80, 100, 100, 7853, 314},
        {{10, 10}, {20, 13}, 15, 11, 10, 3, 23, 20},
        {{40, 40}, {40, 40}, 40, 40, 0, 0, 0, 0},        // press and release: zero size
        {{120, 130}, {20, 30}, 70, 80, 100, 100, 7853, 314},  // drawn to the upper left
    };
    for (const auto& c : cases) {
        CShapeCircle* e = draw(s, c.from, c.to);
        ASSERT_TRUE(e->IsComplete());
        const ElepticDescript d = describe(e);
        EXPECT_EQ(d.x, c.cx) << c.from.x;
        EXPECT_EQ(d.y, c.cy) << c.from.x;
        EXPECT_EQ(d.width, c.w) << c.from.x;
        EXPECT_EQ(d.height, c.h) << c.from.x;
        EXPECT_EQ(d.area, c.area) << c.from.x;
        EXPECT_EQ(d.perimeter, c.perimeter) << c.from.x;
        s.manager->DeleteShape(e);
    }
}

TEST(ShapeCircle, DrawingCornerAcceptsColumnZero) {
    Scene s(100, 100);
    CShapeCircle* e = draw(s, CPoint(30, 30), CPoint(0, 0));
    RECT r{};
    e->GetRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 30);
}

TEST(ShapeCircle, LeftEdgeStopsAtTheRightEdge) {
    Scene s;
    CShapeCircle* e = draw(s, CPoint(10, 10), CPoint(40, 40));
    // Hovering at x = 10, the left side of the 10..40 box, comes before the press so that the drag
    // acts on that edge.
    s.manager->MouseMove(CPoint(10, 25), 0);
    ASSERT_EQ(s.manager->MouseDown(CPoint(10, 25), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(90, 25), 0);
    s.manager->MouseUp(CPoint(90, 25));
    RECT r{};
    e->GetRect(&r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right, 40);
    // One record for the creation and one for the resize.
    EXPECT_EQ(s.manager->ModifyCount(), 2);
}

TEST(ShapeCircle, DescriptionInMetresComesFromTheWindowWithoutNames) {
    Scene s;
    CShapeCircle* e = draw(s, CPoint(10, 10), CPoint(30, 20));
    e->SetName("pond");
    e->SetComment("shallow");
    // The window gets the source record in wParam and the one to fill in lParam. This handler
    // passes on geometry only, so the width 20 returns as 200 and the names stay empty.
    s.wnd.onMessage = [](UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != shapemsg::kToMetres) return 0;
        auto* src = reinterpret_cast<ShapeParam*>(w);
        auto* dst = reinterpret_cast<ShapeParam*>(l);
        ElepticDescript d = *src->ellipse;
        d.width *= 10;
        dst->SetParameters(&d);
        return 1;
    };
    ShapeParam out;
    e->GetShapeParamsInMeters(&out);
    ASSERT_TRUE(out.ellipse);
    EXPECT_EQ(out.ellipse->width, 200);
    EXPECT_TRUE(out.name.IsEmpty());
    EXPECT_TRUE(out.comment.IsEmpty());
}

TEST(ShapeCircle, FillCountsOnlyPixelsInsideTheEllipse) {
    Scene s;
    CShapeCircle* e = draw(s, CPoint(0, 0), CPoint(4, 4));
    // Corners 200, the rest 10: the ellipse holds no corner pixel.
    unsigned char px[16];
    for (int i = 0; i < 16; ++i) px[i] = 10;
    // The block is 4 x 4, stored row by row. If one corner were counted, Max would give 0xC8C8C8.
    px[0] = px[3] = px[12] = px[15] = 200;
    CFillParameters p;
    p.function = "Max";
    e->SetShapeSelect(1);
    s.manager->FillShape(px, &p, e);
    EXPECT_EQ(e->GetFillColour(), 0x0A0A0Au);
}
