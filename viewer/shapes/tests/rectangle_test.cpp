/*
 * Follows a rectangle through drawing, hover, resize, move, fill and recorded parameters. Mouse
 * calls enter through the scene's manager, and GetRect, GetState or a ShapeParam then shows what
 * they did to the shape. draw leaves the capture as the release left it, so tests that go on to
 * hover or drag clear it first. Hovering picks the edges, and the press that follows acts on that
 * choice, so the move must come before the press.
 */
#include <gtest/gtest.h>

#include "ShapeFill.h"
#include "ShapeRectangle.h"
#include "ShapeScene.h"

namespace {
// Exposes the window-to-image conversion of the area kinds.
class ProbeRect : public CShapeRectangle {
public:
    ProbeRect() : CShapeRectangle(nullptr) {}
    CPoint image(CPoint w) const { return ToImage(w); }
};

// Draws a rectangle as the image window's tool does: add, capture, press, move, release.
CShapeRectangle* draw(Scene& s, CPoint from, CPoint to) {
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    s.manager->SetCaprture(r);
    s.manager->MouseDown(from, &s.wnd, 0);
    s.manager->MouseMove(to, 0);
    s.manager->MouseUp(to);
    return r;
}

// Starts from a zeroed RECT, so a GetRect that writes nothing reads as an empty box at the origin.
RECT rectOf(CShapeVirtual* s) {
    RECT r{};
    s->GetRect(&r);
    return r;
}
}  // namespace

TEST(ShapeConversion, WindowToImageTruncatesTheDoubleSum) {
    // Image position is window / zoom minus origin, cut after the sum: 41 / 2 + 50 = 70.5 gives
    // 70, and -1 / 2 + 100 = 99.5 gives 99. Cutting -0.5 to 0 before adding would give 100
    // instead.
    Scene s(1000, 1000, 2.0, CPoint(-100, -50));
    auto* p = new ProbeRect;
    s.manager->AddShape(p);
    struct Case {
        CPoint win, img;
    } cases[] = {{{30, 41}, {115, 70}}, {{-1, -1}, {99, 49}}, {{0, 0}, {100, 50}}};
    for (const auto& c : cases) {
        const CPoint q = p->image(c.win);
        EXPECT_EQ(q.x, c.img.x) << c.win.x;
        EXPECT_EQ(q.y, c.img.y) << c.win.y;
    }
}

TEST(ShapeRectangle, DrawnBackwardsIsNormalisedAndRecorded) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(50, 40), CPoint(10, 20));
    const RECT box = rectOf(r);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_TRUE(r->IsCreated());
    EXPECT_TRUE(r->IsShapeSelected());
    EXPECT_EQ(s.manager->IsAnyCaprture(), 1);
    ASSERT_EQ(s.manager->ModifyCount(), 1);
    // The record is what undo restores: the creation with the drawn geometry.
    std::unique_ptr<ShapeParam> rec(const_cast<CShapeModifyList*>(s.manager->ModifyList())->GetShapeModify(0));
    // The test takes over the record and frees it through the unique_ptr. The assertion stops here
    // if no rectangle was stored, since the checks below dereference it.
    ASSERT_TRUE(rec && rec->rect);
    EXPECT_EQ(rec->created, 1);
    EXPECT_EQ(rec->rect->width, 40);
    EXPECT_EQ(rec->rect->height, 20);
    // 2 * (40 + 20) = 120, and the area is 40 * 20 = 800.
    EXPECT_EQ(rec->rect->perimeter, 120);
    EXPECT_EQ(rec->rect->area, 800);
}

TEST(ShapeRectangle, PressAndReleaseOnOnePixelDestroysIt) {
    Scene s;
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    s.manager->SetCaprture(r);
    s.manager->MouseDown(CPoint(30, 30), &s.wnd, 0);
    s.manager->MouseUp(CPoint(30, 30));
    // The manager has dropped the shape by now, so r must not be used after the release. Nothing
    // is recorded for it either.
    EXPECT_EQ(s.manager->NumShape(), 0);
    EXPECT_EQ(s.manager->ModifyCount(), 0);
}

TEST(ShapeRectangle, DrawingCornerAcceptsEveryColumnAndRowOfTheImage) {
    Scene s(200, 100);
    struct Case {
        CPoint to;
        int right, bottom;
    } cases[] = {
        {{0, 0}, 0, 0},        // the first column and row
        {{199, 99}, 199, 99},  // the last
        {{200, 100}, 40, 30},  // one past: the corner stays where the press put it
    };
    for (const auto& c : cases) {
        auto* r = new CShapeRectangle(nullptr);
        s.manager->AddShape(r);
        s.manager->SetCaprture(r);
        s.manager->MouseDown(CPoint(40, 30), &s.wnd, 0);
        s.manager->MouseMove(c.to, 0);
        // Read during the drag, before the release puts the corners in order: for the move to (0,
        // 0), right is 0 although the press was at x 40.
        const RECT box = rectOf(r);
        EXPECT_EQ(box.right, c.right) << c.to.x;
        EXPECT_EQ(box.bottom, c.bottom) << c.to.y;
        // The capture is given up before the shape is deleted, so the manager does not go on
        // holding it.
        s.manager->SetCaprture(nullptr);
        s.manager->DeleteShape(r);
    }
}

TEST(ShapeRectangle, HoverFindsEdgesWithBoundsIncluded) {
    Scene s;
    // The cursor that the manager reports again once the pointer is off the shape.
    s.manager->SetOldCursor(3);
    CShapeRectangle* r = draw(s, CPoint(10, 20), CPoint(50, 40));
    s.manager->SetCaprture(nullptr);
    struct Case {
        int x;
        int handled;
        uint32_t edges;
        int cursor;
    } cases[] = {
        {9, 0, 0, 3},                          // outside: the window's own cursor
        {10, 1, shapestate::kLeft, 9},
        {11, 1, shapestate::kEdges, 7},        // inside: move
        {49, 1, shapestate::kRight, 9},
        {50, 1, shapestate::kRight, 9},
        {51, 0, 0, 3},
    };
    for (const auto& c : cases) {
        // y 30 is midway between top 20 and bottom 40, so x alone decides. The sides differ: 49
        // already counts as the right edge, but 11 is inside.
        EXPECT_EQ(r->MouseMove(CPoint(c.x, 30), 0), c.handled) << c.x;
        EXPECT_EQ(r->GetState() & shapestate::kEdges, c.edges) << c.x;
        // A value no case expects, so a GetCursor that writes nothing fails the check.
        int cursor = -5;
        s.manager->GetCursor(&cursor);
        EXPECT_EQ(cursor, c.cursor) << c.x;
    }
    r->MouseMove(CPoint(10, 20), 0);
    // A corner sets both of its edge bits and has a cursor of its own.
    EXPECT_EQ(r->GetState() & shapestate::kEdges, shapestate::kLeft | shapestate::kTop);
    int cursor = 0;
    s.manager->GetCursor(&cursor);
    EXPECT_EQ(cursor, 10);
}

TEST(ShapeRectangle, MovePastTheRightBorderKeepsXButShiftsY) {
    Scene s(100, 100);
    CShapeRectangle* r = draw(s, CPoint(60, 20), CPoint(90, 40));
    s.manager->SetCaprture(nullptr);
    s.manager->MouseMove(CPoint(70, 30), 0);  // hover inside: move
    ASSERT_EQ(s.manager->MouseDown(CPoint(70, 30), &s.wnd, 0), 1);
    // The move is 15 right and 5 down. 90 + 15 = 105 passes the image width of 100, so x is left
    // alone, while y is judged separately and goes from 20..40 to 25..45.
    s.manager->MouseMove(CPoint(85, 35), 0);  // right would reach 105
    s.manager->MouseUp(CPoint(85, 35));
    const RECT box = rectOf(r);
    EXPECT_EQ(box.left, 60);
    EXPECT_EQ(box.right, 90);
    EXPECT_EQ(box.top, 25);
    EXPECT_EQ(box.bottom, 45);
}

TEST(ShapeRectangle, LeftEdgeStopsAtTheRightEdge) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 20), CPoint(50, 40));
    s.manager->SetCaprture(nullptr);
    s.manager->MouseMove(CPoint(10, 30), 0);
    ASSERT_EQ(s.manager->MouseDown(CPoint(10, 30), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(80, 30), 0);
    s.manager->MouseUp(CPoint(80, 30));
    const RECT box = rectOf(r);
    // The left edge neither passes the right one nor swaps with it. A width of 0 is kept here,
    // unlike when a new shape is drawn.
    EXPECT_EQ(box.left, 50);
    EXPECT_EQ(box.right, 50);
}

TEST(ShapeRectangle, PressInsideWhileAnotherHoldsTheCaptureDeselects) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 20), CPoint(50, 40));
    s.manager->SetCaprture(nullptr);
    r->SetShapeSelect(1);
    auto* other = new CShapeRectangle(nullptr);
    s.manager->AddShape(other);
    s.manager->SetCaprture(other);
    // Called on the shape itself, not through the manager, which has another shape captured. The
    // press is reported as handled although it just deselects.
    EXPECT_EQ(r->MouseDown(CPoint(30, 30), &s.wnd, 0), 1);
    EXPECT_FALSE(r->IsShapeSelected());
}

TEST(ShapeRectangle, FillTakesTheStatisticOfThePixelsUnderIt) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 10), CPoint(12, 12));
    // The box from 10 to 12 is two pixels wide and high, so four bytes. Their maximum is 20, or
    // 0x14, repeated in the three colour bytes.
    unsigned char pixels[4] = {10, 10, 20, 20};
    CFillParameters p;
    p.function = "Max";
    s.manager->FillShape(pixels, &p, r);
    EXPECT_TRUE(r->IsFillShape());
    EXPECT_EQ(r->GetFillColour(), 0x141414u);
    ShapeParam d;
    r->GetShapeParams(&d);
    EXPECT_EQ(d.filled, 1);
    EXPECT_EQ(d.fillColour, 0x141414u);
}

TEST(ShapeRectangle, AreaOfALargeSceneDoesNotWrap) {
    Scene s(60000, 60000);
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    ShapeParam p(TypeRect, 1);
    // Perimeter and area go in as 0 and come out computed from the size. 50000 * 50000 = 2.5e9
    // exceeds the 32-bit signed maximum of 2147483647, so the product must not be formed in int.
    RectDescript d{0, 0, 50000, 50000, 0, 0};
    p.SetParameters(&d);
    r->SetShapeModify(&p);
    ShapeParam out;
    r->GetShapeParams(&out);
    ASSERT_TRUE(out.rect);
    EXPECT_EQ(out.rect->area, 2.5e9);
    EXPECT_EQ(out.rect->perimeter, 200000);
}
