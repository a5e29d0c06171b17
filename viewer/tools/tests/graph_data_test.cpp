// The graph series: factories, extents, point values and the decorations lists.
#include <gtest/gtest.h>

#include <memory>

#include "GraphWnd.h"
#include "ToolStrings.h"

using Linear = CGraphWnd::SSingleDoubleLinearGraphData;
using XY = CGraphWnd::SSingleDoubleGraphData;

// A flat series would give a plot of zero height, so the double factory widens the maximum by 1,
// from 4.5 to 5.5. The float factory does not, and neither does the horizontal line. X runs from 0
// to count - 1, so four integers span 0 to 3.
TEST(GraphSeries, LinearFactoriesAndFlatRanges) {
    const double one = 4.5;
    std::unique_ptr<Linear> s(Linear::FromFLOAT64(&one, 1, "a"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->v_dGetMinXValue(-1), 0.0);
    EXPECT_EQ(s->v_dGetMaxXValue(-1), 0.0);
    EXPECT_EQ(s->v_dGetMinYValue(-1), 4.5);
    EXPECT_EQ(s->v_dGetMaxYValue(-1), 5.5);
    const float onef = 4.5f;
    s.reset(Linear::FromFLOAT32(&onef, 1, "a"));
    EXPECT_EQ(s->v_dGetMaxYValue(-1), 4.5);
    const int ints[] = {5, -3, 9, 2};
    s.reset(Linear::FromInt(ints, 4, "i"));
    EXPECT_EQ(s->v_dGetMinYValue(-1), -3.0);
    EXPECT_EQ(s->v_dGetMaxYValue(-1), 9.0);
    EXPECT_EQ(s->v_dGetMaxXValue(-1), 3.0);
    EXPECT_EQ(s->v_stGetGraphName(-1), CString("i"));
    // The value lies above the signed 32-bit range. Read as signed it would come out as
    // -294967296.
    const uint32_t big[] = {4000000000u, 1};
    s.reset(Linear::FromInt32(big, 2, ""));
    EXPECT_EQ(s->v_dGetMaxYValue(-1), 4000000000.0);
    // A null array or a count of 0 yields no series, so callers have to check the result before
    // using it.
    EXPECT_EQ(Linear::FromFLOAT64(nullptr, 3, ""), nullptr);
    EXPECT_EQ(Linear::FromFLOAT64(&one, 0, ""), nullptr);
    EXPECT_EQ(Linear::FromHorizontalLine(1, 0, ""), nullptr);
    s.reset(Linear::FromHorizontalLine(2.5f, 5, "h"));
    EXPECT_EQ(s->v_iGetValueCnt(0), 5);
    EXPECT_EQ(s->v_dGetMinYValue(-1), s->v_dGetMaxYValue(-1));
    // The second argument is the position on X, not a count.
    s.reset(Linear::FromOnePoint(2.5f, 7, "p"));
    double x = 0;
    EXPECT_EQ(s->v_dGetXYValue(0, &x, 0), 2.5);
    EXPECT_EQ(x, 7.0);
}

// X is spread evenly between m_minX and m_maxX. Index 2 of 5 points between 10 and 30 is 10 + 2 *
// 20 / 4 = 20. An index outside the series gives Y 0 and the nearer end as X.
TEST(GraphSeries, PointValuesOutsideTheSeries) {
    const double v[] = {1, 2, 3, 4, 5};
    std::unique_ptr<Linear> s(Linear::FromFLOAT64(v, 5, ""));
    s->m_minX = 10;
    s->m_maxX = 30;
    double x = -1;
    EXPECT_EQ(s->v_dGetXYValue(2, &x, 0), 3.0);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(s->v_dGetXYValue(5, &x, 0), 0.0);
    EXPECT_EQ(x, 30.0);
    EXPECT_EQ(s->v_dGetXYValue(-1, &x, 0), 0.0);
    EXPECT_EQ(x, 10.0);
    // The X output is optional and may be null.
    EXPECT_EQ(s->v_dGetXYValue(1, nullptr, 0), 2.0);

    const double xs[] = {3, 1, 2}, ys[] = {7, 7, 7};
    const unsigned refs[] = {2};
    // Segments are given as pairs of point indexes, here 0-1 and 1-2, and the count passed to the
    // factory is the number of pairs.
    const unsigned segs[] = {0, 1, 1, 2};
    std::unique_ptr<XY> p(XY::FromFLOAT64(xs, ys, 3, "xy", 1, refs, 2, segs));
    EXPECT_EQ(p->v_dGetMinXValue(-1), 1.0);
    EXPECT_EQ(p->v_dGetMaxXValue(-1), 3.0);
    EXPECT_EQ(p->v_dGetMaxYValue(-1), 8.0);  // flat Y widened
    // Here X becomes 0 for an index outside the series, unlike the linear series, which gives its
    // end value. Starting from -1 proves that X is written.
    x = -1;
    EXPECT_EQ(p->v_dGetXYValue(3, &x, 0), 0.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(p->v_GetNumRef(0), 1);
    EXPECT_EQ(p->v_GetRef(0, 0), 2);
    EXPECT_EQ(p->v_GetRef(1, 0), 0);
    unsigned a = 99, b = 99;
    p->v_GetIndexes(a, b, 1, 0);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    // 99 marks the outputs as untouched: a segment index past the end must leave them unchanged.
    a = b = 99;
    p->v_GetIndexes(a, b, 2, 0);
    EXPECT_EQ(a, 99u);
    EXPECT_EQ(XY::FromFLOAT64(xs, nullptr, 3, ""), nullptr);
    // With equal X values the X range is widened as well, from 5 to 6.
    const double same[] = {5, 5};
    p.reset(XY::FromFLOAT64(same, same, 2, ""));
    EXPECT_EQ(p->v_dGetMaxXValue(-1), 6.0);
}

TEST(GraphSeries, ComplexComponentsAndSuffixes) {
    const COMPLEX_FLOAT32 c[] = {{3, 4}, {0, -1}};
    // The first sample, 3 + 4i, has magnitude 5. The decibel case expects the same stored 5 as the
    // amplitude case; the two differ in type and suffix. The phase is computed in float and then
    // widened, so that the exact comparison holds.
    struct Case {
        CGraphWnd::enCompType type;
        double first;
        int suffix;
    } cases[] = {
        {CGraphWnd::kCompDecibel, 5.0, kStrSuffixDecibel},
        {CGraphWnd::kCompAmplitude, 5.0, kStrSuffixAmplitude},
        {CGraphWnd::kCompPhase, static_cast<double>(std::atan2(4.0f, 3.0f)), kStrSuffixPhase},
        {CGraphWnd::kCompImaginary, 4.0, kStrSuffixImaginary},
        {CGraphWnd::kCompReal, 3.0, kStrSuffixReal},
    };
    for (const Case& k : cases) {
        // The name is made anew for every case because FromComplex appends the suffix to the
        // caller's string, and suffixes would pile up otherwise.
        CString name = "abc";
        std::unique_ptr<Linear> s(Linear::FromComplex(c, 2, k.type, name));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->v_dGetXYValue(0, nullptr, 0), k.first) << k.type;
        EXPECT_EQ(s->v_GetCType(), k.type);
        EXPECT_EQ(name.str(), "abc" + ToolString(k.suffix));
        EXPECT_EQ(s->v_stGetGraphName(-1), name);
    }
    EXPECT_EQ(ToolString(kStrSuffixDecibel, plat::kLangRussian), "-амплитуда, дб");
    CString n = "x";
    EXPECT_EQ(Linear::FromComplex(nullptr, 2, CGraphWnd::kCompReal, n), nullptr);
}

TEST(GraphSeries, VisibilityFlagsAndDecorations) {
    CGraphWnd::SGraphData base;
    EXPECT_EQ(base.v_iGetGraphCnt(), 0);
    EXPECT_EQ(base.v_GetCType(), CGraphWnd::kCompAmplitude);
    EXPECT_TRUE(base.v_boolIsVisible(0));
    base.v_SwitchVisible(0);
    EXPECT_FALSE(base.v_boolIsVisible(0));
    base.v_SetVisible(true, 0);
    // The first argument is the mask and the second the value. Mask 0xF0 takes 0x30 out of 0x35,
    // and the low bits keep their earlier 0x01, which makes 0x31.
    base.SetFlags(0xF0, 0x35);
    EXPECT_EQ(base.dwGetFlags(0xFF), 0x31u);
    base.v_AddControlPoint(1, 2, "p", 0x100, 0);
    base.v_AddControlLine(true, 3, "l", 5, 0);
    double x = 0, y = 0;
    CString t;
    DWORD f = 0;
    EXPECT_TRUE(base.v_boolGetControlPoint(0, x, y, t, f, 0));
    EXPECT_EQ(t, CString("p"));
    EXPECT_EQ(f, 0x100u);
    // With one point stored, index 1 and index -1 are both out of range and must return false.
    EXPECT_FALSE(base.v_boolGetControlPoint(1, x, y, t, f, 0));
    EXPECT_FALSE(base.v_boolGetControlPoint(-1, x, y, t, f, 0));
    bool h = false;
    EXPECT_TRUE(base.v_boolGetControlLine(0, h, x, t, f, 0));
    EXPECT_TRUE(h);
    EXPECT_EQ(x, 3.0);
    EXPECT_FALSE(base.v_boolGetControlLine(1, h, x, t, f, 0));
    base.SetLogText("log");
    EXPECT_EQ(base.GetLogText(0), CString("log"));
}
