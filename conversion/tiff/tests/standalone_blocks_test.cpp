// The standalone TIFF export of internal rasters in either layout of the file layer: blocks
// (the imports' default) and rows give the pixels GDAL reads back, natively and stretched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "RDPLayer.h"
#include "TempDir.h"
#include "TiffStandalone.h"
#include "gdal_reference.h"
#include "Needs.h"

namespace {

// 300 x 270 unsigned 16-bit: a row spans three 256-byte block columns and the rows pass 256.
constexpr int kW = 300, kH = 270;

uint16_t Pixel(int x, int y) {
    return uint16_t(1000 + x * 31 + y * 17 + (x ^ y));
}

// A source in the given file layer mode (0 blocks, 1 rows), with its statistics.
std::string WriteSource(const TempDir& dir, DWORD mode) {
    const std::string path = dir.File("src.rdp");
    CFileLayer layer;
    EXPECT_EQ(layer.Create(path.c_str(), kW, kH, RDP_UINT16, mode, FL_CLOSE_STATS), 1);
    std::vector<uint16_t> row(kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) row[size_t(x)] = Pixel(x, y);
        EXPECT_TRUE(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, kW, 1)) << y;
    }
    layer.Close();
    return path;
}

struct Case {
    DWORD layout;
    int exportMode;  // 1 eight bits stretched from minimum to maximum, 3 the samples as they are
    const char* name;
};

class StandaloneLayouts : public ::testing::TestWithParam<Case> {};

TEST_P(StandaloneLayouts, GdalReadsTheSourcePixels) {
    DARUR_NEEDS_INSTALLED(GdalAvailable(), "GDAL absent: no independent reading");
    TempDir dir;
    const Case c = GetParam();
    TiffExpParam p;
    p.m_strSource = WriteSource(dir, c.layout).c_str();
    p.m_strTarget = dir.File("out.tif").c_str();
    p.m_nMode = c.exportMode;
    p.m_nStretch = 0;
    if (c.layout == 0) {
        CRDPLayer mapped;  // the layout that has no rows to map
        EXPECT_FALSE(mapped.OpenLayer(p.m_strSource.GetString(), 0));
    }
    CString error;
    ASSERT_EQ(0, TransformRDPtoTIFF(p, nullptr, error)) << error.GetString();
    const GdalReference g = GdalOpen(dir.File("out.tif"));
    ASSERT_TRUE(g.opened);
    ASSERT_EQ(g.width, kW);
    ASSERT_EQ(g.height, kH);
    const std::vector<uint8_t> got = g.Read(dir.File("out.tif"), 1, 0, 0, kW, kH);
    double lo = Pixel(0, 0), hi = lo;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            lo = std::min<double>(lo, Pixel(x, y));
            hi = std::max<double>(hi, Pixel(x, y));
        }
    const bool eight = c.exportMode == 1;
    ASSERT_EQ(got.size(), size_t(kW) * kH * (eight ? 1 : 2));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = size_t(y) * kW + size_t(x);
            if (eight) {
                const int want = int((Pixel(x, y) - lo) / (hi - lo) * 255 + 0.5);
                ASSERT_NEAR(got[i], want, 1) << "row " << y << " column " << x;
            } else {
                uint16_t v;
                std::memcpy(&v, got.data() + 2 * i, 2);
                ASSERT_EQ(v, Pixel(x, y)) << "row " << y << " column " << x;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Layouts, StandaloneLayouts,
                         ::testing::Values(Case{0, 3, "BlocksAsTheyAre"},
                                           Case{0, 1, "BlocksStretched"},
                                           Case{1, 3, "RowsAsTheyAre"},
                                           Case{1, 1, "RowsStretched"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
