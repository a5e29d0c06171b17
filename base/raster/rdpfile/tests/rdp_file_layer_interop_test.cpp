// Files of the two layers read by the other: the file layer's rows open as internal-format
// layers with the same pixels and statistics, its block layout is refused (no rows to point
// at) without harm, and a layer with padded rows opens in the file layer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "RDPLayer.h"
#include "layer_test_support.h"

namespace {

constexpr int kW = 300, kH = 20;

int16_t Value(int x, int y) {
    return static_cast<int16_t>(x * 3 - y * 50);
}

bool WriteFileLayer(const std::string& path, DWORD mode) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), kW, kH, 4, mode, 7)) return false;
    std::vector<int16_t> row(kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = Value(x, y);
        if (!layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, kW, 1)) return false;
    }
    try {
        layer.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

TEST(RdpFileLayerInterop, FileLayerRowsOpenWithTheirPixelsAndStatistics) {
    layertest::TempFolder dir;
    const std::string path = dir.File("rows.rdp");
    ASSERT_TRUE(WriteFileLayer(path, 1));
    CRDPLayer layer;
    void** rows = layer.OpenLayer(path.c_str(), 0);
    ASSERT_NE(rows, nullptr);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            wrong += static_cast<const int16_t*>(rows[y])[x] != Value(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_DOUBLE_EQ(layer.Min(), Value(0, kH - 1));
    EXPECT_DOUBLE_EQ(layer.Max(), Value(kW - 1, 0));
    EXPECT_EQ(layer.CloseLayer(), 1);
}

TEST(RdpFileLayerInterop, BlockLayoutIsRefusedAndTheLayerStaysUsable) {
    layertest::TempFolder dir;
    const std::string blocks = dir.File("blocks.rdp"), rows = dir.File("rows.rdp");
    ASSERT_TRUE(WriteFileLayer(blocks, 0));
    ASSERT_TRUE(WriteFileLayer(rows, 1));
    CRDPLayer layer;
    EXPECT_EQ(layer.OpenLayer(blocks.c_str(), 0), nullptr);
    EXPECT_EQ(layer.OpenLayerEx(blocks.c_str(), 0, 1), nullptr);
    void** r = layer.OpenLayer(rows.c_str(), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<const int16_t*>(r[7])[5], Value(5, 7));
    layer.CloseLayer();
    // The file layer reads the blocks it wrote.
    CFileLayer back;
    ASSERT_TRUE(back.Open(blocks.c_str(), 272, 0, GENERIC_READ));
    std::vector<int16_t> row(kW);
    ASSERT_TRUE(back.ReadRow(row.data(), 0, kH - 1, kW));
    EXPECT_EQ(row[kW - 1], Value(kW - 1, kH - 1));
    back.Close();
}

TEST(RdpFileLayerInterop, PaddedRowsOfALayerOpenInTheFileLayer) {
    layertest::TempFolder dir;
    const std::string path = dir.File("padded.rdp");
    constexpr int w = 37, h = 9;  // 74-byte rows stored 96 bytes apart
    {
        CRDPLayer layer;
        void** rows = layer.CreateLayer(path.c_str(), w, h, 4, 7);
        ASSERT_NE(rows, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) static_cast<int16_t*>(rows[y])[x] = Value(x, y);
        ASSERT_EQ(layer.CloseLayer(), 1);
    }
    CFileLayer back;
    ASSERT_TRUE(back.Open(path.c_str(), 272, 0, GENERIC_READ));
    EXPECT_EQ(back.Width(), w);
    EXPECT_EQ(back.Height(), h);
    std::vector<int16_t> row(w);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        ASSERT_TRUE(back.ReadRow(row.data(), 0, y, w));
        for (int x = 0; x < w; ++x) wrong += row[static_cast<size_t>(x)] != Value(x, y);
    }
    EXPECT_EQ(wrong, 0);
    back.Close();
}
