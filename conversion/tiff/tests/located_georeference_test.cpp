// The georeference of a raster placed by its own geolocation: one affine map where the raster
// is a parallelogram (at the corners of its pixels, half a pixel out from the rows' centres), a
// grid of tie points within a quarter pixel where its rows bend, and which rasters go this way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "ImageGeolocation.h"
#include "LocatedGeoreference.h"
#include "MemoryMapRDP.h"

namespace {

using Field = std::function<double(double col, double row)>;

// A W x H raster whose rows of tag 321 follow lat(col, row) and lon(col, row).
void RowsRaster(CMemoryMapRDP& m, int W, int H, const Field& lat, const Field& lon) {
    ASSERT_TRUE(m.bCreateDataOfType(W, H, 1, 5));
    std::vector<uint8_t> t(12 + 48 * size_t(H));
    const int32_t head[3] = {static_cast<int32_t>(t.size()), 1, H};
    std::memcpy(t.data(), head, sizeof head);
    for (int k = 0; k < H; ++k) {
        const double cols[3] = {0, (W - 1) / 2.0, W - 1.0};
        double v[6];
        for (int j = 0; j < 3; ++j) {
            v[j] = lat(cols[j], k);
            v[3 + j] = lon(cols[j], k);
        }
        std::memcpy(t.data() + 12 + 48 * size_t(k), v, sizeof v);
    }
    m.SetTag(0, 321, static_cast<int64_t>(t.size()), t.data());
}

}  // namespace

TEST(LocatedGeoreference, ParallelogramGivesItsMapAtPixelCorners) {
    CMemoryMapRDP m;
    RowsRaster(m, 60, 40, [](double c, double r) { return 40 - 1e-3 * r + 2e-4 * c; },
               [](double c, double r) { return 12 + 2e-3 * c + 3e-4 * r; });
    CImageGeolocation g;
    ASSERT_EQ(g.Load(&m, 0), 1);
    LocatedGeoreference out;
    ASSERT_TRUE(LocateForExport(g, &out));
    ASSERT_EQ(out.kind, LocatedGeoreference::kAffine);
    const RasterAffine& t = out.affine;
    // The first pixel's outer corner lies half a pixel before its centre.
    EXPECT_NEAR(t.a, 2e-3, 1e-12);
    EXPECT_NEAR(t.b, 3e-4, 1e-12);
    EXPECT_NEAR(t.c, 12 - 0.5 * 2e-3 - 0.5 * 3e-4, 1e-11);
    EXPECT_NEAR(t.d, 2e-4, 1e-12);
    EXPECT_NEAR(t.e, -1e-3, 1e-12);
    EXPECT_NEAR(t.f, 40 - 0.5 * 2e-4 + 0.5 * 1e-3, 1e-11);
}

TEST(LocatedGeoreference, BentRowsGiveAGridWithinAQuarterPixel) {
    const int W = 800, H = 300;
    auto lon = [](double c, double r) {
        const double t = c / 799;
        return 12 + 0.8 * t - 0.2 * t * t - 1e-4 * r;
    };
    auto lat = [](double c, double r) { return 41 - 2e-4 * r + 1e-5 * c; };
    CMemoryMapRDP m;
    RowsRaster(m, W, H, lat, lon);
    CImageGeolocation g;
    ASSERT_EQ(g.Load(&m, 0), 1);
    LocatedGeoreference out;
    ASSERT_TRUE(LocateForExport(g, &out));
    ASSERT_EQ(out.kind, LocatedGeoreference::kTiePoints);
    const std::vector<double>& p = out.tiePoints;
    ASSERT_EQ(p.size() % 6, 0u);
    // A regular grid: its columns from the first row, rows from the first column.
    size_t nc = 0;
    while (6 * nc < p.size() && p[6 * nc + 1] == 0) ++nc;
    ASSERT_GE(nc, size_t(LocatedGeoreference::kMinGridNodes));
    const size_t nr = p.size() / 6 / nc;
    ASSERT_GE(nr, size_t(LocatedGeoreference::kMinGridNodes));
    ASSERT_EQ(nc * nr * 6, p.size());
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[6 * (nc * nr - 1)], W);
    EXPECT_EQ(p[6 * (nc * nr - 1) + 1], H);
    // Every tie point is the rows' point half a pixel in from its raster position.
    for (size_t k = 0; k < nc * nr; ++k) {
        EXPECT_NEAR(p[6 * k + 3], lon(p[6 * k] - 0.5, p[6 * k + 1] - 0.5), 1e-11) << k;
        EXPECT_NEAR(p[6 * k + 4], lat(p[6 * k] - 0.5, p[6 * k + 1] - 0.5), 1e-11) << k;
    }
    // Bilinear between the nodes, every pixel centre within a quarter pixel of its rows' point
    // (in columns through the local longitude step, in rows through the latitude step).
    double worst = 0;
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 5) {
            const double I = x + 0.5, J = y + 0.5;
            const size_t i = std::min(nc - 2, size_t(I / W * (nc - 1)));
            const size_t j = std::min(nr - 2, size_t(J / H * (nr - 1)));
            const double* a = &p[6 * (j * nc + i)];
            const double* b = &p[6 * (j * nc + i + 1)];
            const double* c = &p[6 * ((j + 1) * nc + i)];
            const double* d = &p[6 * ((j + 1) * nc + i + 1)];
            const double u = (I - a[0]) / (b[0] - a[0]), v = (J - a[1]) / (c[1] - a[1]);
            const double X = (1 - u) * (1 - v) * a[3] + u * (1 - v) * b[3] + (1 - u) * v * c[3] + u * v * d[3];
            const double Y = (1 - u) * (1 - v) * a[4] + u * (1 - v) * b[4] + (1 - u) * v * c[4] + u * v * d[4];
            const double dLonDCol = (lon(x + 1, y) - lon(x - 1, y)) / 2;
            worst = std::max(worst, std::hypot((X - lon(x, y)) / dLonDCol, (Y - lat(x, y)) / 2e-4));
        }
    EXPECT_LT(worst, 0.3);
}

TEST(LocatedGeoreference, RowsAndModelsInDegreesGoThisWay) {
    CMemoryMapRDP rows;
    RowsRaster(rows, 10, 10, [](double, double r) { return 40 - r * 1e-3; },
               [](double c, double) { return 12 + c * 1e-3; });
    CImageGeolocation g;
    ASSERT_EQ(g.Load(&rows, 0), 1);
    EXPECT_TRUE(UsesLocatedGeoreference(g, ""));
    EXPECT_TRUE(UsesLocatedGeoreference(g, "Geographic"));
    EXPECT_FALSE(UsesLocatedGeoreference(g, "UTM"));

    // Corners alone keep the frame's own way.
    CMemoryMapRDP corners;
    ASSERT_TRUE(corners.bCreateDataOfType(10, 10, 1, 5));
    uint8_t t[72] = {};
    const int32_t head[2] = {72, 1};
    const double c[8] = {41, 12, 41, 13, 40, 12, 40, 13};
    std::memcpy(t, head, 8);
    std::memcpy(t + 8, c, sizeof c);
    corners.SetTag(0, 302, 72, t);
    ASSERT_EQ(g.Load(&corners, 0), 1);
    EXPECT_FALSE(UsesLocatedGeoreference(g, "Geographic"));

    CMemoryMapRDP none;
    ASSERT_TRUE(none.bCreateDataOfType(10, 10, 1, 5));
    EXPECT_EQ(g.Load(&none, 0), 0);
    LocatedGeoreference out;
    EXPECT_FALSE(LocateForExport(g, &out));
    EXPECT_EQ(out.kind, LocatedGeoreference::kNone);
}
