// The polynomial fit of control points: the checks, the order choice, and the polynomials
// against GDAL's own GCP polynomials on the same points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <gdal_alg.h>

#include "GCPFit.h"
#include "MathRectif.h"
#include "plat/ui/msgbox.h"

namespace {

// Builds synthetic control points from known formulas and hands them to the fit through one helper
// struct, which stands in for the order dialog and records what it was offered. The tests then
// check which sets are refused, how the order is chosen, how residuals line up with the input, and
// whether the polynomials match GDAL's. File positions are zero-based in the points, while the
// fitted polynomials are evaluated at column + 1 and row + 1. In each point coord1 is north and
// coord2 is east, the reverse of GDAL's X, Y order.
GCPData point(int col, int row, double x, double y, int active = 1) {
    GCPData p;
    p.name = "p";
    p.active = active;
    p.fileX = col;
    p.fileY = row;
    p.coord1 = x;
    p.coord2 = y;
    return p;
}

// A smooth, curved ground mapping; negative longitudes on purpose.
double mapX(int c, int r) { return -70.0 + 0.01 * c - 0.002 * r + 1e-6 * c * r + 2e-7 * c * c; }
// Highest terms are of degree 3 (c * c * r), so an order 1 or 2 fit leaves real residuals and the
// comparison with GDAL tests least squares rather than plain interpolation.
double mapY(int c, int r) { return 45.0 - 0.008 * r + 0.001 * c - 3e-7 * r * r + 1e-9 * c * c * r; }

GCPArray grid(int n, int active = 1) {
    GCPArray a;
    for (int k = 0; k < n; ++k) {
        // The modulo steps scatter the points so that they do not lie on one line, which would
        // leave the coefficients undetermined. For example k = 1 gives (40, 54), and k = 14 gives
        // 518 % 500 + 42 = 60 and 742 % 400 + 14 = 356.
        const int c = 37 * k % 500 + 3 * k, r = 53 * k % 400 + k;
        a.Add(point(c, r, mapY(c, r), mapX(c, r), active));  // coord1 north, coord2 east
    }
    return a;
}

struct Fit {
    explicit Fit(int maxI = 10000, int maxJ = 10000) {
        rectif.SetMaxI(maxI);
        rectif.SetMaxJ(maxJ);
    }
    GCPFitResult run(const GCPArray& points, int chosen, int answer = IDOK) {
        // The callback plays the user. It must store the incoming order in seen before overwriting
        // it with the chosen one. If the fit refuses the points before asking, offered and seen
        // stay 0.
        return FitGCPPolynomials(points, static_cast<int>(points.GetSize()), rectif, order, [&](int highest, int& o) {
            offered = highest;
            seen = o;
            o = chosen;
            return answer;
        });
    }
    CMathRectif rectif;
    int order = 1;
    int offered = 0, seen = 0;
};

TEST(GCPFit, HighestOrderFollowsThePointCount) {
    // Order n has (n + 1)(n + 2) / 2 coefficients per coordinate and needs as many points: 6 for
    // order 2, 10 for order 3, 55 for order 9. Below 3 points the answer is still 1, and 100
    // points stay at 9 although 91 would be enough for order 12.
    const int cases[][2] = {{0, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}, {15, 4}, {54, 8}, {55, 9}, {100, 9}};
    for (const auto& c : cases) EXPECT_EQ(HighestGCPOrder(c[0]), c[1]) << c[0];
}

TEST(GCPFit, RefusedPointSets) {
    struct Case {
        const char* what;
        GCPArray points;
        int message;
    };
    GCPArray equalMap = grid(6);
    equalMap[4].coord1 = equalMap[1].coord1;  // both coordinates equal
    equalMap[4].coord2 = equalMap[1].coord2;
    GCPArray equalFile = grid(6);
    equalFile[5].fileX = equalFile[0].fileX;
    equalFile[5].fileY = equalFile[0].fileY;
    GCPArray wide = grid(6);
    // The limit in Fit is 10000 and the check works on one-based positions, so 9999 is the last
    // zero-based column accepted; the edge case at the end of the test confirms it.
    wide[3].fileX = 10000;  // column + 1 = max I + 1
    GCPArray tall = grid(6);
    tall[2].fileY = 10000;
    const Case cases[] = {
        {"none", GCPArray(), 1946},
        {"only inactive points", grid(6, 0), 1946},
        {"more than 100", grid(101), 2331},
        {"two points", grid(2), 2332},
        {"equal map positions", equalMap, 1941},
        {"equal file positions", equalFile, 1942},
        {"column beyond the limit", wide, 1939},
        {"row beyond the limit", tall, 1940},
    };
    for (const Case& c : cases) {
        // A new Fit for each case keeps the order and polynomials of one case from reaching the
        // next.
        Fit f;
        const GCPFitResult r = f.run(c.points, 1);
        EXPECT_EQ(r.fitted, 0) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    GCPArray edge = grid(6);
    edge[3].fileX = 9999;  // column + 1 = max I
    Fit f;
    EXPECT_EQ(f.run(edge, 1).fitted, 1);
}

TEST(GCPFit, InactivePointsStayOutOfTheFit) {
    GCPArray points = grid(6);
    // Six active points determine the six coefficients of order 2 exactly, so a seventh point that
    // slipped in would show up at once.
    points.Add(point(10, 10, 500, 500, 0));  // far off: would spoil an exact fit
    Fit f;
    const GCPFitResult r = f.run(points, 2);
    ASSERT_EQ(r.fitted, 1);
    EXPECT_EQ(f.rectif.m_count, 6);
    // Residuals keep the index of the input array: the inactive point still has its row, with
    // empty texts, so a caller can copy rows straight into its list.
    ASSERT_EQ(r.residuals.size(), 7u);
    EXPECT_TRUE(r.residuals[6][0].IsEmpty());
    EXPECT_FALSE(r.residuals[0][0].IsEmpty());
}

TEST(GCPFit, OrderChoiceStartsAtOneWhenTooHighAndCancelFitsNothing) {
    Fit f;
    // Order 3 needs 10 points and the grid has 6, so the callback is offered 2 at most and sees
    // the starting order put back to 1, not lowered to 2.
    f.order = 3;
    const GCPFitResult cancelled = f.run(grid(6), 2, IDCANCEL);
    EXPECT_EQ(f.offered, 2);
    EXPECT_EQ(f.seen, 1);
    EXPECT_EQ(cancelled.fitted, 0);
    EXPECT_EQ(cancelled.message, 0);
    EXPECT_TRUE(cancelled.summary.IsEmpty());
    EXPECT_EQ(f.rectif.m_order, 2);  // the order fields are set whatever the answer
    EXPECT_EQ(f.rectif.m_maxOrder, 2);
}

TEST(GCPFit, SummaryNamesTheOrder) {
    Fit f;
    const GCPFitResult r = f.run(grid(12), 2);
    ASSERT_EQ(r.fitted, 1);
    const std::string s = r.summary.str();
    // rfind with position 0 matches at the start of the string alone, so this is a prefix test.
    EXPECT_EQ(s.rfind("transformations of the 2nd-order  XR = ", 0), 0u) << s;
    EXPECT_NE(s.find(", YR = "), std::string::npos);
    EXPECT_NE(s.find(", RMS = "), std::string::npos);
}

// The fitted file-to-map polynomials of orders 1 to 3 agree with GDAL's GCP polynomials of the
// same order on the same points, at the points and between them; longitudes keep their sign.
TEST(GCPFit, PolynomialsAgreeWithGdal) {
    const GCPArray points = grid(20);
    std::vector<GDAL_GCP> gcps(static_cast<size_t>(points.GetSize()));
    // GDAL_GCP holds bare pointers to the id texts, so ids is sized once up front and must outlive
    // gcps; growing it later could move the strings.
    std::vector<std::string> ids(gcps.size());
    for (size_t k = 0; k < gcps.size(); ++k) {
        ids[k] = std::to_string(k);
        const GCPData& p = points[static_cast<int>(k)];
        gcps[k] = GDAL_GCP{const_cast<char*>(ids[k].c_str()), const_cast<char*>(""), double(p.fileX),
                           double(p.fileY), p.coord2, p.coord1, 0.0};
    }
    for (int order = 1; order <= 3; ++order) {
        Fit f;
        // A geographic output system: the fit still keeps western longitudes negative.
        f.rectif.GetTransform()->GetReferenceDataDest()->SetDefault();
        ASSERT_EQ(f.rectif.GetTransform()->GetReferenceDataDest()->GetProjection(), 1);
        ASSERT_EQ(f.run(points, order).fitted, 1) << order;
        void* gdal = GDALCreateGCPTransformer(static_cast<int>(gcps.size()), gcps.data(), order, FALSE);
        ASSERT_NE(gdal, nullptr);
        const double probes[][2] = {{0, 0}, {37, 53}, {250.5, 199.25}, {480, 20}, {12, 390}};
        for (const auto& pr : probes) {
            double x = pr[0], y = pr[1], z = 0;
            int ok = 0;
            // FALSE asks for the pixel-to-map direction, and x and y are overwritten in place.
            // That is why the expectations below go back to pr for the file position.
            GDALGCPTransform(gdal, FALSE, 1, &x, &y, &z, &ok);
            ASSERT_TRUE(ok);
            EXPECT_NEAR(f.rectif.GetMapX(pr[0] + 1, pr[1] + 1), x, 1e-7) << "order " << order;
            EXPECT_NEAR(f.rectif.GetMapY(pr[0] + 1, pr[1] + 1), y, 1e-7) << "order " << order;
            EXPECT_LT(f.rectif.GetMapX(pr[0] + 1, pr[1] + 1), 0);
        }
        GDALDestroyGCPTransformer(gdal);
    }
}

}  // namespace
