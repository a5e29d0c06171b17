/*
 * Draws closed polygons by clicking vertices through the shape manager and checks their measures,
 * undo, double-click handling, edge resizing, clipping to the image, hit region and fill. The draw
 * helper captures the mouse for the shape, clicks each vertex, ends with a double-click and
 * releases the capture. Other tests skip the mouse and hand the shape a vertex list through
 * SetShapeModify, the second way geometry gets in. Both ways must leave the vertices, the box and
 * the hit region in agreement.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ShapeCurveLine.h"
#include "ShapeFill.h"
#include "ShapeScene.h"

namespace {
// The image window's "Closed line" gesture: a click per vertex, a double-click on the last.
CShapeCurveLine* draw(Scene& s, const std::vector<CPoint>& pts, CShapeCurveLine* c = nullptr) {
    // A caller may pass its own shape, for example of a derived class. The point list must not be
    // empty, because its last element is read without a check.
    if (!c) c = new CShapeCurveLine(nullptr);
    s.manager->AddShape(c);
    s.manager->SetCaprture(c);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        s.manager->MouseMove(pts[i], 0);
        s.manager->MouseDown(pts[i], &s.wnd, 0);
        s.manager->MouseUp(pts[i]);
    }
    s.manager->MouseMove(pts.back(), 0);
    s.manager->MouseDown(pts.back(), &s.wnd, 0);
    s.manager->MouseUp(pts.back());
    // The double-click closes the outline without adding a vertex: the area test expects as many
    // vertices as there are points.
    s.manager->MouseDbClk(pts.back(), &s.wnd, 0);
    s.manager->MouseUp(pts.back());
    s.manager->SetCaprture(nullptr);
    return c;
}

CurveLineDescrit describe(CShapeCurveLine* c) {
    ShapeParam p;
    c->GetShapeParams(&p);
    EXPECT_EQ(p.type, TypeCurveLine);
    return p.curve ? *p.curve : CurveLineDescrit{};
}

RECT boxOf(CShapeVirtual* s) {
    RECT r{};
    s->GetRect(&r);
    return r;
}
}  // namespace

TEST(ShapeCurveLine, AreaAndPerimeterOfTheClosedPolygon) {
    Scene s;
    // Each edge length is cut to a whole number before the sum. The dart has edges of 11.18,
    // 11.18, 6.40 and 6.40, which gives 34, while cutting only the total would give 35.
    struct Case {
        std::vector<CPoint> pts;
        double area, perimeter;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, 40},  // the closing edge counts
        {{{0, 0}, {10, 5}, {0, 10}, {4, 5}}, 30, 11 + 11 + 6 + 6},  // a dart: not star-shaped around the first vertex
        {{{5, 5}, {5, 5}}, 0, 0},
    };
    for (const auto& c : cases) {
        CShapeCurveLine* l = draw(s, c.pts);
        ASSERT_TRUE(l->IsComplete());
        ASSERT_EQ(l->VertexCount(), static_cast<int>(c.pts.size()));
        const CurveLineDescrit d = describe(l);
        EXPECT_EQ(d.area, c.area) << c.pts[1].x;
        EXPECT_EQ(d.perimeter, c.perimeter) << c.pts[1].x;
        s.manager->DeleteShape(l);
    }
}

TEST(ShapeCurveLine, CreationIsRecordedAndUndoable) {
    Scene s;
    CShapeCurveLine* l = draw(s, {{10, 10}, {40, 10}, {40, 30}});
    ASSERT_EQ(s.manager->ModifyCount(), 1);
    EXPECT_EQ(s.manager->LastShapeModify(), 1);
    // Undoing a creation only marks the shape as deleted. The object stays alive, so the pointer
    // remains valid and redo can clear the mark.
    EXPECT_TRUE(l->IsShapeDelete());
    EXPECT_EQ(s.manager->NextShapeModify(), 1);
    EXPECT_FALSE(l->IsShapeDelete());
}

TEST(ShapeCurveLine, FreshShapeNeedsOneDoubleClickBeforeItsProperties) {
    Scene s;
    draw(s, {{10, 10}, {40, 10}, {40, 30}});
    // Counted relative to this value, so messages sent while drawing do not matter.
    const int before = s.wnd.count(shapemsg::kProperties);
    // This point is the middle of the closing edge from (40, 30) to (10, 10).
    s.manager->MouseMove(CPoint(25, 20), 0);
    EXPECT_EQ(s.manager->MouseDbClk(CPoint(25, 20), &s.wnd, 0), 0);
    EXPECT_EQ(s.wnd.count(shapemsg::kProperties), before);
    s.manager->MouseMove(CPoint(25, 20), 0);
    EXPECT_EQ(s.manager->MouseDbClk(CPoint(25, 20), &s.wnd, 0), 1);
    EXPECT_EQ(s.wnd.count(shapemsg::kProperties), before + 1);
    s.manager->MouseUp(CPoint(25, 20));
}

TEST(ShapeCurveLine, RightEdgeDragStretchesFromTheLeftEdge) {
    Scene s(300, 300);
    CShapeCurveLine* l = draw(s, {{20, 20}, {120, 20}, {70, 60}});
    ASSERT_EQ(boxOf(l).right, 120);
    // At this height the polygon itself ends at x = 95, so the hit is on the right side of the
    // bounding box, not on the outline.
    s.manager->MouseMove(CPoint(120, 40), 0);
    ASSERT_EQ(l->GetState() & shapestate::kEdges, shapestate::kRight);
    ASSERT_EQ(s.manager->MouseDown(CPoint(120, 40), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(130, 40), 0);
    s.manager->MouseUp(CPoint(130, 40));
    EXPECT_EQ(l->Vertex(0).x, 20);
    EXPECT_EQ(l->Vertex(1).x, 130);
    // The width grows from 100 to 110 while the left side stays at 20, so this vertex goes to 20 +
    // 50 * 110 / 100 = 75.
    EXPECT_EQ(l->Vertex(2).x, 75);
    EXPECT_EQ(s.manager->ModifyCount(), 2);
}

TEST(ShapeCurveLine, ResizingAVerticalLineDoesNotDivideByZero) {
    Scene s(300, 300);
    CShapeCurveLine* l = draw(s, {{50, 20}, {50, 80}, {50, 50}});
    s.manager->MouseMove(CPoint(50, 40), 0);  // on the left edge (the box has no width)
    ASSERT_EQ(s.manager->MouseDown(CPoint(50, 40), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(45, 40), 0);
    s.manager->MouseUp(CPoint(45, 40));
    // With a box of zero width there is no ratio to scale by. The test fixes no exact position,
    // only that the vertices and the box still agree.
    for (int i = 0; i < l->VertexCount(); ++i) {
        EXPECT_GE(l->Vertex(i).x, boxOf(l).left);
        EXPECT_LE(l->Vertex(i).x, boxOf(l).right);
    }
}

TEST(ShapeCurveLine, BoxIsKeptOnTheImageOnBothSides) {
    Scene s(100, 80);
    auto* l = new CShapeCurveLine(nullptr);
    s.manager->AddShape(l);
    ShapeParam p(TypeCurveLine, 1);
    CurveLineDescrit c;
    c.vertices.Add(SPoint{-5, -5});
    c.vertices.Add(SPoint{150, 20});
    c.vertices.Add(SPoint{20, 120});
    p.SetParameters(&c);
    EXPECT_EQ(l->SetShapeModify(&p), 1);
    // The limits are the last pixel indexes of a 100 x 80 image, so 99 and 79 rather than the
    // sizes.
    const RECT b = boxOf(l);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 99);
    EXPECT_EQ(b.bottom, 79);
}

// A closed line that takes new vertices from a description (undo, the parameters dialog)
// answers for its new outline at once, not only after the next grab.
TEST(ShapeCurveLine, DescribedGeometryRebuildsTheRegion) {
    // The using-declaration makes the hit test callable from here without changing the class under
    // test.
    struct Probe : CShapeCurveLine {
        Probe() : CShapeCurveLine(nullptr) {}
        using CShapeCurveLine::IfCursorInRegion;
    };
    Scene s;
    // The downcast is valid because draw returns the very object it was given.
    auto* l = static_cast<Probe*>(draw(s, {{10, 10}, {40, 10}, {40, 40}, {10, 40}}, new Probe));
    ASSERT_TRUE(l->IsComplete());
    ASSERT_EQ(l->IfCursorInRegion(CPoint(20, 20)), 1);
    ShapeParam p(TypeCurveLine, 1);
    CurveLineDescrit c;
    for (SPoint v : {SPoint{100, 50}, SPoint{160, 50}, SPoint{160, 90}, SPoint{100, 90}}) c.vertices.Add(v);
    p.SetParameters(&c);
    ASSERT_EQ(l->SetShapeModify(&p), 1);
    EXPECT_EQ(l->IfCursorInRegion(CPoint(20, 20)), 0);   // the old square
    EXPECT_EQ(l->IfCursorInRegion(CPoint(130, 70)), 1);  // the new one
    EXPECT_EQ(describe(l).area, 60 * 40);
}

TEST(ShapeCurveLine, FillLeavesOutPixelsOutsideThePolygon) {
    Scene s;
    // A triangle over a 10 x 10 block: the lower-left half.
    CShapeCurveLine* l = draw(s, {{0, 0}, {10, 10}, {0, 10}});
    // Pixels right of the diagonal hold 250, so a single one leaking in would turn the result into
    // 0xFAFAFA. The diagonal holds 10, so it does not matter whether its pixels count as inside.
    std::vector<unsigned char> px(100);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) px[static_cast<size_t>(i * 10 + j)] = j > i ? 250 : 10;
    CFillParameters p;
    p.function = "Max";
    l->SetShapeSelect(1);
    s.manager->FillShape(px.data(), &p, l);
    EXPECT_TRUE(l->IsFillShape());
    EXPECT_EQ(l->GetFillColour(), 0x0A0A0Au);
}
