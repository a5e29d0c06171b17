#include <gtest/gtest.h>

#include "plat/ui/region.h"

TEST(Region, RectangleHoldsItsLeftAndTopButNotItsRightAndBottom) {
    CRgn r;
    EXPECT_FALSE(r.PtInRegion(0, 0)) << "nothing before creation";
    ASSERT_TRUE(r.CreateRectRgn(2, 3, 5, 6));
    EXPECT_TRUE(r.PtInRegion(2, 3));
    EXPECT_TRUE(r.PtInRegion(4, 5));
    EXPECT_FALSE(r.PtInRegion(5, 5));
    EXPECT_FALSE(r.PtInRegion(4, 6));
    RECT box{};
    EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box.right, 5);
    r.DeleteObject();
    EXPECT_EQ(r.GetRgnBox(&box), RGN_ERROR);
}

TEST(Region, EllipseLeavesTheCornersOut) {
    CRgn e;
    ASSERT_TRUE(e.CreateEllipticRgn(0, 0, 10, 10));
    EXPECT_TRUE(e.PtInRegion(5, 5));
    EXPECT_TRUE(e.PtInRegion(0, 5));
    EXPECT_FALSE(e.PtInRegion(0, 0));
    EXPECT_FALSE(e.PtInRegion(9, 9));
    CRgn flat;
    flat.CreateEllipticRgn(0, 0, 10, 0);
    EXPECT_FALSE(flat.PtInRegion(5, 0));
}

TEST(Region, FillRuleDecidesTheCentreOfAPentagram) {
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    CRgn alternate, winding;
    ASSERT_TRUE(alternate.CreatePolygonRgn(star, 5, ALTERNATE));
    ASSERT_TRUE(winding.CreatePolygonRgn(star, 5, WINDING));
    EXPECT_FALSE(alternate.PtInRegion(50, 50));
    EXPECT_TRUE(winding.PtInRegion(50, 50));
    EXPECT_TRUE(alternate.PtInRegion(50, 10)) << "a point of the star";
    EXPECT_FALSE(winding.PtInRegion(5, 80));
    EXPECT_FALSE(alternate.CreatePolygonRgn(star, 2, ALTERNATE));
    EXPECT_FALSE(alternate.CreatePolygonRgn(nullptr, 5, ALTERNATE));
}
