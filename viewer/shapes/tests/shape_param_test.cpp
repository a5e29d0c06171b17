/*
 * Checks that a shape description owns its geometry: copies share nothing with their source, and
 * reading absent geometry leaves the caller's storage alone.
 */
#include <gtest/gtest.h>

#include "ShapeParam.h"

TEST(ShapeParam, CopyIsDeepAndCarriesEverything) {
    ShapeParam a(TypeEleptic, 1);
    a.name = "field";
    a.comment = "wet";
    a.attributes["crop"] = "rice";
    a.fillColour = 0x123456;
    a.filled = 1;
    ElepticDescript e{1, 2, 3, 4, 5, 6};
    a.SetParameters(&e);
    CurveLineDescrit c;
    c.vertices.Add(SPoint{1, 2});
    // The argument's type picks the slot, so one description can hold an ellipse and a curve
    // together.
    a.SetParameters(&c);

    ShapeParam b(a);
    EXPECT_EQ(b.name, "field");
    EXPECT_EQ(b.comment, "wet");
    EXPECT_EQ(b.attributes.at("crop"), "rice");
    EXPECT_EQ(b.fillColour, 0x123456u);
    ASSERT_TRUE(b.ellipse);
    ASSERT_TRUE(b.curve);
    EXPECT_NE(b.ellipse.get(), a.ellipse.get());
    // Changes the source after the copy; a shared vertex array would show 99 in b.
    a.curve->vertices[0].x = 99;
    EXPECT_EQ(b.curve->vertices[0].x, 1);

    ShapeParam none(TypeEleptic, 1);
    b = none;
    EXPECT_FALSE(b.ellipse) << "assigning a description without an ellipse removes it";
    EXPECT_FALSE(b.curve);
}

TEST(ShapeParam, GetParametersReportsAbsenceAndLeavesStorage) {
    ShapeParam p;
    RectDescript r{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(p.GetParameters(&r), 0);
    EXPECT_EQ(r.x, 7);
    CurveLineDescrit empty;
    // A curve without vertices still counts as present, so reading it returns 1 and clears the old
    // vertex from out.
    p.SetParameters(&empty);
    CurveLineDescrit out;
    out.vertices.Add(SPoint{5, 5});
    EXPECT_EQ(p.GetParameters(&out), 1);
    EXPECT_EQ(out.vertices.GetSize(), 0);
}
