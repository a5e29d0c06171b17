/*
 * Checks a set of markers kept in image coordinates and changed by code or by dragging. makeArray
 * registers the array with the scene's manager and gives it its points; tests then edit it
 * directly or send mouse calls through the manager. The drag tests hover first, then press and
 * move.
 */
#include <gtest/gtest.h>

#include "ShapePointArray.h"
#include "ShapeScene.h"

namespace {
// Init comes before SetPos, which gets a bare pointer to x, y pairs and no length, so the count
// has to be known by then.
CShapePointArray* makeArray(Scene& s, std::initializer_list<CPoint> pts) {
    auto* a = new CShapePointArray(nullptr);
    s.manager->AddStaticShape(a);
    a->Init(static_cast<int>(pts.size()));
    std::vector<int> xy;
    for (const CPoint& p : pts) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    a->SetPos(xy.data());
    a->SetImageSizes(s.manager->ImageWidth(), s.manager->ImageHeight());
    return a;
}

CPoint pointOf(const CShapePointArray* a, int i) {
    int x = -1, y = -1;
    a->GetPointPos(&x, &y, i);
    return CPoint(x, y);
}
}  // namespace

TEST(ShapePointArray, MarkerCentresAtZoomOneAndFour) {
    struct Case {
        double zoom;
        int x, y;
    } cases[] = {{1.0, 10, 20}, {4.0, 42, 82}};
    // A marker sits in the middle of its enlarged pixel: at zoom 4, 10 * 4 + 2 = 42 and 20 * 4 + 2
    // = 82.
    for (const auto& c : cases) {
        Scene s(200, 200, c.zoom);
        CShapePointArray* a = makeArray(s, {{10, 20}});
        const CPoint w = a->WindowPos(10, 20);
        EXPECT_EQ(w.x, c.x) << c.zoom;
        EXPECT_EQ(w.y, c.y) << c.zoom;
    }
}

TEST(ShapePointArray, AddingBeyondTheInitialRoomGrows) {
    Scene s(2000, 2000);
    CShapePointArray* a = makeArray(s, {{1, 1}});
    for (int i = 0; i < 1200; ++i) ASSERT_EQ(a->AddPoint(), 1);
    EXPECT_EQ(a->GetNumberOfPoints(), 1201);
    // Index 1200 is the last of 1201 points; an added point starts red.
    EXPECT_EQ(a->GetPointColor(1200), 255u);
    const CPoint last = pointOf(a, 1200);
    EXPECT_EQ(last.x, 200);  // the middle of the 400-pixel view
    EXPECT_EQ(last.y, 150);
}

TEST(ShapePointArray, ChangesOfThePointSetDropTheVectors) {
    Scene s;
    CShapePointArray* a = makeArray(s, {{10, 10}, {30, 30}});
    a->InitE(1);
    const int v[4] = {10, 10, 30, 30};
    a->SetPosE(v);
    EXPECT_EQ(a->ResetPoint(1, 40, 40), 1);
    EXPECT_EQ(a->GetNumberOfVectors(), 0);
    EXPECT_EQ(pointOf(a, 1).x, 40);
    // Two points have indexes 0 and 1, so 2 is refused.
    EXPECT_EQ(a->ResetPoint(2, 0, 0), 0);
    EXPECT_EQ(a->DelPoint(0), 1);
    // Deleting index 0 moved the other point down to it, so the same call works again, then fails
    // on the empty set.
    EXPECT_EQ(a->DelPoint(0), 1);
    EXPECT_EQ(a->GetNumberOfPoints(), 0);
    EXPECT_EQ(a->DelPoint(0), 0);
}

TEST(ShapePointArray, EqualDistanceTakesTheLowerIndexAndTheDragFollows) {
    Scene s;
    CShapePointArray* a = makeArray(s, {{20, 20}, {24, 20}});
    // 22 is two pixels from both 20 and 24.
    ASSERT_EQ(s.manager->MouseMove(CPoint(22, 20), 0), 1);
    ASSERT_EQ(s.manager->MouseDown(CPoint(22, 20), &s.wnd, 0), 1);
    EXPECT_EQ(a->GetSelectedPoint(), 0);
    EXPECT_EQ(pointOf(a, 0).x, 22) << "the point jumps under the press";
    s.manager->MouseMove(CPoint(30, 25), 0);
    EXPECT_EQ(s.manager->MouseUp(CPoint(30, 25)), 1);
    EXPECT_EQ(pointOf(a, 0).x, 30);
    EXPECT_EQ(pointOf(a, 0).y, 25);
    EXPECT_EQ(pointOf(a, 1).x, 24);
}

TEST(ShapePointArray, DraggingOutOfTheImageEndsTheDrag) {
    Scene s(100, 100);
    CShapePointArray* a = makeArray(s, {{50, 50}});
    s.manager->MouseMove(CPoint(50, 50), 0);
    ASSERT_EQ(s.manager->MouseDown(CPoint(50, 50), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(150, 50), 0);
    EXPECT_EQ(a->GetModeFlags() & 0x1E1u, 0u);
    EXPECT_EQ(s.manager->IsAnyCaprture(), 1);
    // The point keeps its last place inside the image; it is not pulled to the border at 99.
    EXPECT_EQ(pointOf(a, 0).x, 50);
}
