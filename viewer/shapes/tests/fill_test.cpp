/*
 * Runs the fill functions and the histogram directly on small pixel arrays, with no window or
 * shape manager. The fill helper selects a function by name, optionally limits it to a region, and
 * returns the packed colour. A grey result is repeated in three bytes, so level 20 reads 0x141414.
 * The expected values fix the tie rules, the strict bounds and the results for an empty area.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ShapeFill.h"

namespace {
unsigned long fill(const char* function, const std::vector<unsigned char>& px, int w, int h,
                   const CRgn* region = nullptr, const CFillParameters* base = nullptr) {
    CFillParameters p = base ? *base : CFillParameters{};
    p.function = function;
    // A preset value that shows whether the function wrote a result at all.
    unsigned long out = 0xDEAD;
    ShapeFillFunction().GetFillColor(px.data(), &p, region, w, h, &out);
    return out;
}
}  // namespace

TEST(ShapeFill, StatisticsOfABlock) {
    const std::vector<unsigned char> px = {10, 10, 20, 20};
    CRgn all;
    all.CreateRectRgn(0, 0, 2, 2);
    struct Case {
        const char* function;
        unsigned long value;
    } cases[] = {
        {"Majority", 0x141414},  // ties go to the higher value
        {"Minority", 0xFFFFFF},  // absent levels count 0; 255 is the highest of them
        {"Max", 0x141414},
        {"Min", 0x0A0A0A},
        {"Mean", 0x0F0F0F},
        {"Median", 0x0A0A0A},    // the lower median
    };
    for (const auto& c : cases) EXPECT_EQ(fill(c.function, px, 2, 2, &all), c.value) << c.function;
}

TEST(ShapeFill, MinorityAndMedianOfUnevenCounts) {
    const std::vector<unsigned char> px = {5, 5, 5, 9, 200};
    EXPECT_EQ(fill("Minority", px, 5, 1), 0xFFFFFFu);
    // The third of the five sorted values is 5; the outlier 200 has no effect.
    EXPECT_EQ(fill("Median", px, 5, 1), 0x050505u);
    EXPECT_EQ(fill("Majority", px, 5, 1), 0x050505u);
}

TEST(ShapeFill, MinorityCountsTheLevelsThatDoNotOccur) {
    // 255 occurs, so the highest absent level wins.
    EXPECT_EQ(fill("Minority", {10, 10, 20, 255}, 4, 1), 0xFEFEFEu);
    // Every level occurs: the highest of those seen once (200 and 255 are seen twice).
    std::vector<unsigned char> all(256);
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    for (int v = 0; v < 256; ++v) all[static_cast<size_t>(v)] = static_cast<unsigned char>(v);
    all.push_back(200);
    all.push_back(255);
    all.push_back(255);
    EXPECT_EQ(fill("Minority", all, static_cast<int>(all.size()), 1), 0xFEFEFEu);
    // Now 254 is no longer among the rarest levels, so the choice falls to 253, which is 0xFD.
    all.push_back(254);
    EXPECT_EQ(fill("Minority", all, static_cast<int>(all.size()), 1), 0xFDFDFDu);
}

TEST(ShapeFill, PerimeterMeanUsesStrictBounds) {
    CFillParameters p;
    for (int i = 0; i < 3; ++i) {
        p.lower[i] = 90;
        p.upper[i] = 200;
    }
    // The pixel 200 equals the upper bound and is left out: (100 + 150) / 2 = 125 = 0x7D. Counting
    // it would give 150.
    EXPECT_EQ(fill("Perimeter Mean", {100, 150, 200}, 3, 1, nullptr, &p), 0x7D7D7Du);
}

TEST(ShapeFill, ConstantTakesTheLowBytes) {
    CFillParameters p;
    p.constRed = 300;
    p.constGreen = 0;
    p.constBlue = 255;
    // Red is in the lowest byte and blue in the third. 300 keeps only its low byte, 300 - 256 = 44
    // = 0x2C.
    EXPECT_EQ(fill("Constant", {1}, 1, 1, nullptr, &p), 0xFF002Cu);
}

TEST(ShapeFill, UnknownNameLeavesTheValue) {
    // Names are matched by case: "Mean" is known, "mean" is not.
    EXPECT_EQ(fill("mean", {1, 2}, 2, 1), 0xDEADu);
}

TEST(ShapeFill, EmptyAreaGivesDefinedValues) {
    CRgn none;
    none.CreateRectRgn(0, 0, 0, 0);
    const std::vector<unsigned char> px = {7, 8, 9, 10};
    struct Case {
        const char* function;
        unsigned long value;
    } cases[] = {{"Majority", 0xFFFFFF}, {"Minority", 0xFFFFFF}, {"Min", 0xFFFFFF},
                 {"Max", 0}, {"Mean", 0}, {"Median", 0}, {"Perimeter Mean", 0}};
    // With no pixels all levels tie at zero, so Majority and Minority both take 255, and Mean must
    // not divide by the count.
    for (const auto& c : cases) EXPECT_EQ(fill(c.function, px, 2, 2, &none), c.value) << c.function;
}

TEST(ShapeFill, MeanOfALargeAreaDoesNotOverflow) {
    // 9 million pixels of 255: a 32-bit sum would wrap.
    const int w = 3000, h = 3000;
    std::vector<unsigned char> px(static_cast<size_t>(w) * h, 255);
    // The sum is 9,000,000 * 255 = 2,295,000,000, above the signed 32-bit limit of 2,147,483,647.
    EXPECT_EQ(fill("Mean", px, w, h), 0xFFFFFFu);
}

TEST(AOIStatistic, HistogramOfTheBelongingPixelsAddsUp) {
    AOIStatisticInfo info{};
    // A count set beforehand shows that results are added to the histogram: 1 + 2 pixels of level
    // 3 = 3.
    info.channel[0].hist[3] = 1;
    CRgn region;
    region.CreateRectRgn(0, 0, 1, 2);  // the first column
    const unsigned char px[4] = {3, 4, 3, 4};
    CAOIStatistic().CalcStatistic(px, 2, 2, 1, &region, 0, &info);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.channel[0].hist[3], 3);
    EXPECT_EQ(info.channel[0].hist[4], 0);
}
