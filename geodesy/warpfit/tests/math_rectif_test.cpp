// Polynomial rectification: exact fits, table layout, residuals and the limits.
#include <gtest/gtest.h>

#include <cmath>

#include "MathRectif.h"

namespace {

// An affine image-to-map relation.
double mx(double i, double j) {
    return 500000 + 10 * i - 2 * j;
}
double my(double i, double j) {
    return 6000000 + 3 * i + 12 * j;
}

TEST(MathRectif, AffinePointsFitExactlyBothWays) {
    CMathRectif r;
    const int pts[4][2] = {{1, 1}, {400, 20}, {30, 600}, {350, 500}};
    for (const auto& p : pts) ASSERT_EQ(r.SetPoint(p[0], p[1], mx(p[0], p[1]), my(p[0], p[1])), 1);
    r.SetOrder(1);
    ASSERT_EQ(r.Rectif_direct(3, 1), 1);
    EXPECT_NEAR(r.RMS, 0, 1e-6);
    EXPECT_NEAR(r.GetMapX(200, 300), mx(200, 300), 1e-6);
    EXPECT_NEAR(r.GetMapY(200, 300), my(200, 300), 1e-6);
    ASSERT_EQ(r.Rectif_inverse(4, 1), 1);
    EXPECT_NEAR(r.RMS, 0, 1e-6);
    for (int p = 0; p < 4; ++p) {
        EXPECT_NEAR(r.GetFileX(r.x[p], r.y[p]), r.j[p] - 1, 1e-6);
        EXPECT_NEAR(r.GetFileY(r.x[p], r.y[p]), r.i[p] - 1, 1e-6);
        EXPECT_NEAR(r.m_resLen[p], 0, 1e-6);
    }
}

TEST(MathRectif, QuadraticTableLayoutAndResiduals) {
    CMathRectif r;
    int n = 0;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 4; ++b) {
            const double i = 1 + 50 * a, j = 1 + 70 * b;
            r.SetPoint(int(i), int(j), 1 + 2 * i + 0.5 * i * j, -3 + j + 0.01 * j * j);
            ++n;
        }
    ASSERT_EQ(r.Rectif_direct(n, 2), 1);
    EXPECT_NEAR(r.m_map[4], 0.5, 1e-9);  // i j term of x: fifth value
    EXPECT_NEAR(r.m_map[6], -3, 1e-6);   // y polynomial begins at the seventh value
    EXPECT_NEAR(r.m_map[11], 0.01, 1e-9);
    EXPECT_NEAR(r.RMS, 0, 1e-6);
    // A first-order fit of the same points leaves residuals.
    ASSERT_EQ(r.Rectif_direct(n, 1), 1);
    EXPECT_GT(r.XR, 1.0);
    double sum = 0;
    for (int p = 0; p < n; ++p) sum += r.m_res1[p] * r.m_res1[p];
    EXPECT_NEAR(r.XR, std::sqrt(sum / n), 1e-9);
    EXPECT_NEAR(r.RMS, std::hypot(r.XR, r.YR), 1e-9);
    // Evaluation uses the stored order, not the order of the last fit.
    r.SetOrder(2);
    EXPECT_NE(r.GetMapX(10, 10), 1 + 20 + 50);
}

TEST(MathRectif, LimitsAreRefused) {
    CMathRectif r;
    EXPECT_EQ(r.GetFileX(3, 4), -1);
    EXPECT_EQ(r.GetMapX(3, 4), 0);
    EXPECT_EQ(r.Rectif_direct(0, 1), 0);  // no points: no NaN errors
    EXPECT_EQ(r.RMS, 0);
    for (int p = 0; p < CMathRectif::kMaxPoints; ++p)
        ASSERT_EQ(r.SetPoint(p % 10, p / 10, p, -p), 1);
    EXPECT_EQ(r.SetPoint(1, 1, 1, 1), 0);
    EXPECT_EQ(r.m_count, CMathRectif::kMaxPoints);
    EXPECT_EQ(r.Rectif_direct(101, 1), 0);
    EXPECT_EQ(r.Rectif_direct(100, 13), 0);
    EXPECT_EQ(r.Rectif_direct(100, -1), 0);
    EXPECT_EQ(r.Rectif_direct(5, 2), 0);  // fewer points than the six terms
    EXPECT_EQ(r.SetOrder(13), 0);
    EXPECT_EQ(r.SetOrder(12), 1);
    EXPECT_EQ(r.GetOrder(), 12);
    r.SetOrder(1);
    // Points on one line do not determine a first-order fit: refused, tables kept.
    CMathRectif line;
    for (int p = 0; p < 5; ++p) line.SetPoint(p, p, p, p);
    line.m_map[0] = 42;
    EXPECT_EQ(line.Rectif_direct(5, 1), 0);
    EXPECT_EQ(line.m_map[0], 42);
}

TEST(MathRectif, CopiesAreIndependent) {
    CMathRectif a;
    a.SetPoint(1, 2, 3, 4);
    a.GetTransform()->SetDefault();
    CMathRectif b(a);
    b.x[0] = 9;
    EXPECT_EQ(a.x[0], 3);
    EXPECT_NE(a.GetTransform(), b.GetTransform());
}

}  // namespace
