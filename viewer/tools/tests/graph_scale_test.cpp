// Tick label formats, tick steps, decibels and the pixel mapping of the graph windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GraphScale.h"

TEST(GraphScale, TickFormats) {
    struct Case {
        double a, b;
        const char* want;
    } cases[] = {
        {0, 1000, "%.0f"},      // whole numbers
        {0, 1, "%.2f"},         // two decimals
        {-5, 5, "%.1f"},        // span 1/3: one decimal
        {1.5e-9, 2e-9, "%0.3g"},  // tiny values: significant digits
        {0, 1e10, "%0.2g"},     // huge values
        {-0.5, 0.25, "%0.2f"},  // magnitude below zero
        {100, 100, "%.0f"},     // flat range
    };
    for (const Case& c : cases) EXPECT_EQ(MakeTickFormat(c.a, c.b), c.want) << c.a << " " << c.b;
}

// The labels as printed: whole numbers and decimals carry no leading zeros of a padding width.
TEST(GraphScale, TickLabelsHaveNoLeadingZeros) {
    struct Case {
        double a, b, value;
        const char* want;
    } cases[] = {
        {0, 1000, 0, "0"},     {0, 1000, 60, "60"},    {0, 1000, 1000, "1000"},
        {0, 22, 5, "5.0"},     {-1900, -1086, -1500, "-1500"}, {0, 1, 0.5, "0.50"},
        {100, 100, 100, "100"}, {0, 120, 7, "7"},
    };
    for (const Case& c : cases) {
        char text[64];
        std::snprintf(text, sizeof text, MakeTickFormat(c.a, c.b).c_str(), c.value);
        EXPECT_STREQ(text, c.want) << c.a << " .. " << c.b << ": " << c.value;
    }
}

TEST(GraphScale, NiceSteps) {
    struct Case {
        double range;
        int n;
        double want;
    } cases[] = {{10, 10, 1}, {15, 10, 2}, {30, 10, 5}, {0.7, 1, 1}, {123, 3, 50}, {1e-12, 3, 5e-13}};
    for (const Case& c : cases) EXPECT_NEAR(NiceStep(c.range, c.n), c.want, c.want * 1e-9) << c.range;
}

TEST(GraphScale, Decibels) {
    EXPECT_EQ(ToDecibel(0, 10), 0.0);
    EXPECT_NEAR(ToDecibel(1, 10), -20.0, 1e-12);
    EXPECT_NEAR(ToDecibel(10, 10), 0.0, 1e-12);
    EXPECT_NEAR(ToDecibel(-3, 1), -120.0, 1e-9);  // negative taken as 1e-6
    EXPECT_EQ(ToDecibel(5, -1), 0.0);
    EXPECT_EQ(ToDecibel(5, 0), 0.0);  // no reference: no infinity
}

TEST(GraphScale, PixelMapping) {
    EXPECT_EQ(ValueToPixelX(0.5, 10, 110, 0, 1), 60);
    EXPECT_EQ(ValueToPixelX(0.501, 10, 110, 0, 1), 61);  // ceil
    EXPECT_EQ(ValueToPixelX(3, 10, 110, 2, 2), 0);        // flat range
    EXPECT_EQ(ValueToPixelY(1, 20, 220, 0, 1), 20);
    EXPECT_EQ(ValueToPixelY(0, 20, 220, 0, 1), 220);
    EXPECT_DOUBLE_EQ(PixelToValueX(60, 10, 110, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ(PixelToValueY(120, 20, 220, 0, 1), 0.5);
    EXPECT_EQ(PixelToValueX(60, 10, 10, 4, 5), 4.0);  // empty plot: no division by zero
    EXPECT_EQ(PixelToValueY(60, 10, 10, 4, 5), 4.0);
}
