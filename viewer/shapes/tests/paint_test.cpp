/*
 * Paints shapes into a memory bitmap and reads single pixels back, so outlines, fills and the
 * window mapping can be checked without a screen. Shapes get their geometry either from a press,
 * move and release sent through the scene's manager, or from a ShapeParam passed to
 * SetShapeModify. State such as selection, visibility or fill is set before Paint, because the
 * sampled pixels depend on it. Colours are COLORREF values with red in the low byte, so 0x0000FF
 * is red and 0xFF0000 is blue.
 */
#include <gtest/gtest.h>

#include "ShapeFill.h"
#include "ShapeRectangle.h"
#include "ShapeScene.h"
#include "plat/ui/dc.h"

namespace {
// A white memory surface to paint shapes on.
struct Surface {
    Surface(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bitmap);
        RECT all{0, 0, w, h};
        dc.FillSolidRect(&all, 0xFFFFFF);
    }
    COLORREF at(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
    CBitmap bitmap;  // outlives the DC that draws on it
    // Members are destroyed in reverse order, so the DC goes first, while the bitmap selected into
    // it still exists.
    CDC dc;
};

// Takes window coordinates. The capture routes the mouse calls to the new shape and is given up at
// the end, so later calls start without it.
CShapeRectangle* draw(Scene& s, CPoint from, CPoint to) {
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    s.manager->SetCaprture(r);
    s.manager->MouseDown(from, &s.wnd, 0);
    s.manager->MouseMove(to, 0);
    s.manager->MouseUp(to);
    s.manager->SetCaprture(nullptr);
    return r;
}
}  // namespace

TEST(ShapePainting, RectangleOutlineAtZoomAndOriginAndFillInside) {
    Scene s(200, 200, 2.0, CPoint(-5, 0));
    // Window (30, 20) is image (20, 10); window (70, 60) is image (40, 30).
    CShapeRectangle* r = draw(s, CPoint(30, 20), CPoint(70, 60));
    Surface plain(120, 120);
    r->SetShapeSelect(0);
    r->Paint(&plain.dc);
    // Image (20, 10)-(40, 30) lies at window (30, 20)-(70, 60).
    EXPECT_EQ(plain.at(30, 40), 0x0000FFu) << "left edge, red while not selected";
    EXPECT_EQ(plain.at(70, 40), 0x0000FFu);
    EXPECT_EQ(plain.at(50, 20), 0x0000FFu);
    EXPECT_EQ(plain.at(50, 40), 0xFFFFFFu) << "an unfilled inside shows the image";
    EXPECT_EQ(plain.at(28, 40), 0xFFFFFFu);

    // The image box is 20 by 20, hence 400 bytes, one for each pixel under it. With every byte at
    // 100 the mean is 100, or 0x64 in each colour byte.
    unsigned char px[400];
    for (unsigned char& p : px) p = 100;
    CFillParameters f;
    f.function = "Mean";
    r->SetShapeSelect(1);
    s.manager->FillShape(px, &f, r);
    Surface filled(120, 120);
    r->Paint(&filled.dc);
    EXPECT_EQ(filled.at(50, 40), 0x646464u);
    EXPECT_EQ(filled.at(30, 40), 0xFF0000u) << "blue outline while selected";
}

TEST(ShapePainting, HiddenAndDeletedShapesDrawNothing) {
    Scene s;
    CShapeRectangle* r = draw(s, CPoint(10, 10), CPoint(30, 30));
    r->ShowShape(0);
    Surface a(50, 50);
    r->Paint(&a.dc);
    // Samples the left edge, where a visible shape would have left an outline pixel.
    EXPECT_EQ(a.at(10, 20), 0xFFFFFFu);
    // Shown again first, so the second surface can stay white only because of the deletion.
    r->ShowShape(1);
    r->SetShapeDelete(1);
    Surface b(50, 50);
    r->Paint(&b.dc);
    EXPECT_EQ(b.at(10, 20), 0xFFFFFFu);
}

#include "ShapeCircle.h"
#include "ShapeCurveLine.h"

TEST(ShapePainting, FilledCircleAndClosedLine) {
    Scene s(200, 200);
    auto* c = new CShapeCircle(nullptr);
    s.manager->AddShape(c);
    s.manager->SetCaprture(c);
    s.manager->MouseDown(CPoint(10, 10), &s.wnd, 0);
    s.manager->MouseMove(CPoint(50, 50), 0);
    s.manager->MouseUp(CPoint(50, 50));
    s.manager->SetCaprture(nullptr);
    std::vector<unsigned char> px(40 * 40, 60);
    CFillParameters f;
    f.function = "Mean";
    s.manager->FillShape(px.data(), &f, c);
    c->SetShapeSelect(0);
    Surface a(100, 100);
    c->Paint(&a.dc);
    EXPECT_EQ(a.at(30, 30), 0x3C3C3Cu) << "filled inside";
    // The centre is (30, 30) and the radius 20. This pixel is 19 away on both axes, and 19*19 +
    // 19*19 = 722 exceeds 400.
    EXPECT_EQ(a.at(11, 11), 0xFFFFFFu) << "the box corner lies outside the ellipse";
    EXPECT_EQ(a.at(30, 10), 0x0000FFu) << "red outline at the top";

    auto* l = new CShapeCurveLine(nullptr);
    s.manager->AddShape(l);
    ShapeParam p(TypeCurveLine, 1);
    CurveLineDescrit d;
    // The first vertex is not repeated at the end. The edge from (90, 90) back to (60, 60) comes
    // from painting, and (75, 75) lies on it.
    for (SPoint v : {SPoint{60, 60}, SPoint{90, 60}, SPoint{90, 90}}) d.vertices.Add(v);
    p.SetParameters(&d);
    l->SetShapeModify(&p);
    Surface b(100, 100);
    l->Paint(&b.dc);
    EXPECT_EQ(b.at(75, 60), 0x0000FFu) << "first edge";
    EXPECT_EQ(b.at(75, 75), 0x0000FFu) << "the closing edge is drawn";
    EXPECT_EQ(b.at(70, 80), 0xFFFFFFu);
}

TEST(ShapePainting, EraseAsksTheWindowForTheBoxUnderTheShape) {
    Scene s(200, 200, 2.0);
    auto* c = new CShapeCircle(nullptr);
    s.manager->AddShape(c);
    ShapeParam p(TypeEleptic, 1);
    // Centre (20, 20) with full width 10 and height 6, so the halves 5 and 3 give the box.
    ElepticDescript e{20, 20, 10, 6, 0, 0};
    p.SetParameters(&e);
    c->SetShapeModify(&p);
    std::vector<int> box;
    s.wnd.onMessage = [&](UINT m, WPARAM, LPARAM l) -> LRESULT {
        if (m == shapemsg::kRestore) {
            const auto* r = reinterpret_cast<const RestoreRequest*>(l);
            box.assign(r->box, r->box + 4);
        }
        return 0;
    };
    s.manager->Clear(c, nullptr);
    // The handler writes to box by reference, and box is destroyed before the scene, so it must
    // not stay installed during teardown.
    s.wnd.onMessage = nullptr;
    ASSERT_EQ(box.size(), 4u);
    // Box (15, 17)-(25, 23) widened to the last pointer position (0, 0), at zoom 2.
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    // 25 * 2 = 50 and 23 * 2 = 46: the request carries window pixels.
    EXPECT_EQ(box[2], 50);
    EXPECT_EQ(box[3], 46);
}
