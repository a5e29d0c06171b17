/*
 * Checks the line shape: its length and midpoint, dragging by an end or as a whole, the limits set
 * by its type and mode, and its placement in the visible part of the image. The addLine helper
 * registers a static line and sets both ends; pos reads back one end or the midpoint by selector.
 * Drags go through the manager without a capture set beforehand, so the press itself has to find
 * the line.
 */
#include <gtest/gtest.h>

#include "ShapeLine.h"
#include "ShapeScene.h"

namespace {
CShapeLine* addLine(Scene& s, int x1, int y1, int x2, int y2) {
    auto* l = new CShapeLine(nullptr);
    s.manager->AddStaticShape(l);
    l->SetHVPos(x1, y1, x2, y2);
    return l;
}

CPoint pos(CShapeLine* l, int which) {
    // Preset to a value that no test expects as a position, so outputs left alone can be
    // recognised.
    int x = -99, y = -99;
    l->GetPos(&x, &y, which);
    return CPoint(x, y);
}
}  // namespace

TEST(ShapeLine, LengthAndMidpoint) {
    Scene s;
    struct Case {
        // Halving uses a shift, so -3 gives -2, where an integer division would give -1.
        int x1, y1, x2, y2;
        int mx, my;
    } cases[] = {{0, 0, 3, 4, 1, 2}, {-3, 0, 0, 0, -2, 0}};  // the shift halves toward minus infinity
    for (const auto& c : cases) {
        CShapeLine* l = addLine(s, c.x1, c.y1, c.x2, c.y2);
        const CPoint m = pos(l, CShapeLine::kMidpoint);
        EXPECT_EQ(m.x, c.mx) << c.x1;
        EXPECT_EQ(m.y, c.my) << c.x1;
        s.manager->DeleteShape(l);
    }
    CShapeLine* l = addLine(s, 0, 0, 3, 4);
    double len = 0;
    l->GetLength(&len);
    EXPECT_DOUBLE_EQ(len, 5.0);
    EXPECT_EQ(pos(l, 7).x, -99) << "an unknown selector leaves the outputs";
}

TEST(ShapeLine, SetPosOfTheMidpointMovesTheWholeLine) {
    Scene s;
    CShapeLine* l = addLine(s, 0, 0, 10, 0);
    EXPECT_EQ(l->SetPos(20, 5, CShapeLine::kMidpoint), 1);
    // The midpoint goes from (5, 0) to (20, 5), so both ends shift by (15, 5).
    EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).x, 15);
    EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).y, 5);
    EXPECT_EQ(pos(l, CShapeLine::kSecondEnd).x, 25);
    EXPECT_EQ(pos(l, CShapeLine::kSecondEnd).y, 5);
}

TEST(ShapeLine, HorizontalTypeDragsOnlyX) {
    Scene s;
    CShapeLine* l = addLine(s, 10, 10, 50, 10);
    l->SetLineType(0);
    ASSERT_EQ(s.manager->MouseDown(CPoint(10, 10), &s.wnd, 0), 1);
    s.manager->MouseMove(CPoint(20, 30), 0);
    EXPECT_EQ(s.manager->MouseUp(CPoint(20, 30)), 1);
    EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).x, 20);
    // The pointer went down to row 30, but a line of type 0 keeps its row.
    EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).y, 10);
    // Despite its name, IsAnyCaprture gives 1 when no shape holds the mouse, so this checks that
    // the release dropped the capture.
    EXPECT_EQ(s.manager->IsAnyCaprture(), 1);
}

TEST(ShapeLine, DisplayOnlyModeIgnoresPresses) {
    Scene s;
    CShapeLine* l = addLine(s, 10, 10, 50, 10);
    l->SetMode(0);
    // The press is exactly on an end, so only the mode can be the reason for the 0.
    EXPECT_EQ(l->MouseDown(CPoint(10, 10), &s.wnd, 0), 0);
}

TEST(ShapeLine, PressNearAnEndOrInTheWidenedBox) {
    Scene s;
    struct Case {
        CPoint at;
        int handled;
        int mode;
    } cases[] = {
        {{11, 11}, 1, CShapeLine::kFirstEnd},   // one pixel beside the end
        {{12, 10}, 1, CShapeLine::kMidpoint},   // two beside, inside the box
        {{8, 10}, 0, 0},                        // two beside, outside the box
        {{49, 21}, 1, CShapeLine::kSecondEnd},
    };
    for (const auto& c : cases) {
        CShapeLine* l = addLine(s, 10, 10, 50, 20);
        EXPECT_EQ(l->MouseDown(c.at, &s.wnd, 0), c.handled) << c.at.x;
        // The bits under 0xE0 hold the part being dragged, with the same values as the selectors
        // of GetPos. They stay 0 after a press that was not handled.
        EXPECT_EQ(l->GetState() & 0xE0u, static_cast<uint32_t>(c.mode)) << c.at.x;
        // No release is sent in this test, so the capture is cleared by hand before the line is
        // deleted.
        s.manager->SetCaprture(nullptr);
        s.manager->DeleteShape(l);
    }
}

TEST(ShapeLine, MoveDragShiftsBothEnds) {
    Scene s(200, 100, 2.0);
    CShapeLine* l = addLine(s, 10, 10, 30, 20);
    // The scale is 2, so window positions are halved. The press lands on the midpoint, away from
    // both ends, and the pointer then travels (5, 5) in image pixels.
    ASSERT_EQ(s.manager->MouseDown(CPoint(40, 30), &s.wnd, 0), 1);  // image (20, 15)
    s.manager->MouseMove(CPoint(50, 40), 0);                         // image (25, 20)
    s.manager->MouseUp(CPoint(50, 40));
    EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).x, 15);
    EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).y, 15);
    EXPECT_EQ(pos(l, CShapeLine::kSecondEnd).x, 35);
    EXPECT_EQ(pos(l, CShapeLine::kSecondEnd).y, 25);
}

TEST(ShapeLine, KeptInViewKeepsItsLength) {
    struct Case {
        int type;
        int x1, y1, x2, y2;
    } cases[] = {
        // View 400 x 300 at origin (-50, -20): the visible image starts at (50, 20).
        {0, 50, 170, 150, 170},  // horizontal: at the left edge, on the middle row
        {1, 250, 20, 250, 120},  // vertical: at the top, on the middle column
        {2, 50, 20, 150, 120},
    };
    for (const auto& c : cases) {
        Scene s(1000, 1000, 1.0, CPoint(-50, -20), 400, 300);
        CShapeLine* l = addLine(s, 0, 0, 100, 100);
        // The ends are first laid out to suit the type, 100 pixels apart along one axis.
        // SetBegPoint then has to bring the line into view: the middle row is 20 + 300 / 2 = 170,
        // the middle column 50 + 400 / 2 = 250.
        if (c.type == 0) l->SetHVPos(0, 0, 100, 0);
        if (c.type == 1) l->SetHVPos(0, 0, 0, 100);
        l->SetLineType(c.type);
        l->SetBegPoint();
        EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).x, c.x1) << c.type;
        EXPECT_EQ(pos(l, CShapeLine::kFirstEnd).y, c.y1) << c.type;
        EXPECT_EQ(pos(l, CShapeLine::kSecondEnd).x, c.x2) << c.type;
        EXPECT_EQ(pos(l, CShapeLine::kSecondEnd).y, c.y2) << c.type;
    }
}
