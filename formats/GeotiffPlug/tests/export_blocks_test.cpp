// GeoTIFF export of an internal raster stored in blocks (the imports' default layout): the
// file's own rows reach the TIFF, read back by GDAL.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "MessageLog.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

namespace {

// 300 x 270 unsigned 16-bit: a row spans three 256-byte block columns and the rows pass 256.
constexpr int kW = 300, kH = 270;

uint16_t Pixel(int x, int y) {
    return uint16_t(x * 31 + y * 17 + (x ^ y));
}

std::vector<uint16_t> SourceRow(int y) {
    std::vector<uint16_t> row(kW);
    for (int x = 0; x < kW; ++x) row[size_t(x)] = Pixel(x, y);
    return row;
}

// The tags of a UTM zone 33 north image of 10 m pixels, as the exporter needs them.
void AddGeoTags(const std::string& path) {
    gtiff::FrameTag frame;
    const double x0 = 500005, y0 = 3999995, X = x0 + 10.0 * (kW - 1), Y = y0 - 10.0 * (kH - 1);
    const double v[8] = {y0, x0, y0, X, Y, x0, Y, X};
    std::memcpy(frame.v, v, sizeof v);
    ASSERT_TRUE(SetTag(path.c_str(), 0, 302, sizeof frame, &frame));
    ProjectionParamTag p{};
    p.size = 170;
    p.version = 1;
    std::strcpy(p.name, "UTM");
    p.iparam1 = 1;
    p.iparam2 = 33;
    ASSERT_TRUE(SetTag(path.c_str(), 0, 1000, sizeof p, &p));
    DatumParamTag d{};
    d.size = 136;
    d.version = 1;
    std::strcpy(d.datumName, "WGS 84");
    d.axisKm = 6378.137;
    ASSERT_TRUE(SetTag(path.c_str(), 0, 1001, sizeof d, &d));
}

// A source in the given file layer mode: 0 blocks, 1 rows.
void WriteSource(const std::string& path, DWORD mode) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), kW, kH, RDP_UINT16, mode, FL_CLOSE_STATS), 1);
    for (int y = 0; y < kH; ++y) {
        std::vector<uint16_t> row = SourceRow(y);
        ASSERT_TRUE(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, kW, 1)) << y;
    }
    layer.Close();
    AddGeoTags(path);
}

class ExportLayouts : public ::testing::TestWithParam<DWORD> {};

TEST_P(ExportLayouts, EveryPixelReachesTheTiff) {
    TempDir dir;
    const std::string rdp = dir.File("src.rdp"), tif = dir.File("out.tif");
    WriteSource(rdp, GetParam());
    if (GetParam() == 0) {
        CRDPLayer mapped;  // the layout that has no rows to map
        EXPECT_FALSE(mapped.OpenLayer(rdp.c_str(), 0));
    }
    MessageLog::Clear();
    gtiff::CGeoTiffClass g;
    ASSERT_EQ(g.WriteRDPtoTIFF(rdp.c_str(), tif.c_str(), nullptr, nullptr, 0), 1);
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    EXPECT_EQ(GDALGetRasterXSize(ds), kW);
    EXPECT_EQ(GDALGetRasterYSize(ds), kH);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    EXPECT_DOUBLE_EQ(gt[0], 500000);
    EXPECT_DOUBLE_EQ(gt[3], 4000000);
    std::vector<uint16_t> px(size_t(kW) * kH);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, kW, kH, px.data(), kW, kH,
                           GDT_UInt16, 0, 0),
              CE_None);
    GDALClose(ds);
    for (int y = 0; y < kH; ++y)
        ASSERT_EQ(std::memcmp(px.data() + size_t(y) * kW, SourceRow(y).data(), kW * 2), 0)
            << "row " << y;
#else
    DARUR_NEEDS_INSTALLED(false, "GDAL absent: the exported pixels are not read back");
#endif
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportLayouts, ::testing::Values(DWORD{0}, DWORD{1}),
                         [](const auto& info) { return info.param == 0 ? "Blocks" : "Rows"; });

}  // namespace
