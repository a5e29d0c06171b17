// The row reader over both layouts of the file layer: the same rows, columns, doubles and
// statistics from blocks as from mapped rows; reads outside the image and damaged files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "LayerRowReader.h"
#include "RDPPixelTypes.h"
#include "TempDir.h"

namespace {

// Signed 16-bit, 300 x 270: a row spans three 256-byte block columns and the rows pass 256.
constexpr int kW = 300, kH = 270;

// Stays within -26900 (x = 0, y = 269) and 11362 (x = 299, y = 0), so the cast to int16_t loses
// nothing and the lowest and highest pixel can be compared with the reader's statistics directly.
int16_t Pixel(int x, int y) {
    return int16_t(x * 37 - y * 101 + (x ^ y));
}

std::string WriteSource(const TempDir& dir, DWORD mode) {
    const std::string path = dir.File(mode ? "rows.rdp" : "blocks.rdp");
    CFileLayer layer;
    // The function returns a value, so the checks here have to be EXPECT; a fatal ASSERT only
    // compiles in a function returning void.
    EXPECT_EQ(layer.Create(path.c_str(), kW, kH, RDP_SINT16, mode, FL_CLOSE_STATS), 1);
    std::vector<int16_t> row(kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) row[size_t(x)] = Pixel(x, y);
        EXPECT_TRUE(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, kW, 1));
    }
    // The file has to be closed before its path is handed back, because the callers open it by
    // name at once and also expect the statistics record in it.
    layer.Close();
    return path;
}

class RowReaderLayouts : public ::testing::TestWithParam<DWORD> {};

TEST_P(RowReaderLayouts, RowsColumnsAndDoublesAreTheWrittenPixels) {
    TempDir dir;
    const std::string path = WriteSource(dir, GetParam());
    CLayerRowReader r;
    ASSERT_EQ(r.Open(path.c_str()), 1);
    EXPECT_EQ(r.Blocks(), GetParam() == 0);
    ASSERT_EQ(r.Width(), kW);
    ASSERT_EQ(r.Height(), kH);
    EXPECT_EQ(r.Type(), RDP_SINT16);
    ASSERT_EQ(r.PixelBytes(), 2);
    // The expected extremes are gathered from the formula during the pixel loop, independently of
    // what the reader reports.
    int16_t lo = Pixel(0, 0), hi = lo;
    std::vector<double> doubles(kW);
    for (int y = 0; y < kH; ++y) {
        const auto* row = static_cast<const int16_t*>(r.Row(y));
        ASSERT_TRUE(row) << y;
        for (int x = 0; x < kW; ++x) {
            ASSERT_EQ(row[x], Pixel(x, y)) << x << ", " << y;
            lo = std::min(lo, Pixel(x, y));
            hi = std::max(hi, Pixel(x, y));
        }
        ASSERT_TRUE(r.DoubleRow(y, doubles.data(), 1));
        for (int x = 0; x < kW; ++x) ASSERT_EQ(doubles[size_t(x)], Pixel(x, y)) << x << ", " << y;
    }
    std::vector<int16_t> column(kH);
    // At two bytes per pixel, columns 127 and 128 lie on either side of the 256-byte block edge,
    // 255 ends the second block column, and 299 is the last column, in the partly filled third
    // one.
    for (int x : {0, 127, 128, 255, 299}) {
        ASSERT_TRUE(r.Column(x, column.data())) << x;
        for (int y = 0; y < kH; ++y) ASSERT_EQ(column[size_t(y)], Pixel(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(r.Min(), lo);
    EXPECT_EQ(r.Max(), hi);
    EXPECT_GT(r.TagLength(2), 0);  // the statistics record
    EXPECT_FALSE(r.Row(-1));
    EXPECT_FALSE(r.Row(kH));
    EXPECT_FALSE(r.Column(kW, column.data()));
    EXPECT_FALSE(r.DoubleRow(kH, doubles.data(), 1));
    r.Close();
    EXPECT_FALSE(r.IsOpen());
    EXPECT_FALSE(r.Row(0));
}

// The pixels alone take 300 * 270 * 2 = 162000 bytes, so each of the three lengths cuts into them,
// and Open has to notice that before any row is asked for.
TEST_P(RowReaderLayouts, CutFilesAreRefused) {
    TempDir dir;
    const std::string path = WriteSource(dir, GetParam());
    const auto size = std::filesystem::file_size(path);
    for (const auto keep : {size / 2, size_t{70000}, size_t{100}}) {
        // Each round starts again from the whole file under the same name, hence the overwrite
        // option.
        std::filesystem::copy_file(path, dir.File("cut.rdp"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(dir.File("cut.rdp"), keep);
        CLayerRowReader r;
        EXPECT_EQ(r.Open(dir.File("cut.rdp").c_str()), 0) << keep;
    }
    CLayerRowReader r;
    EXPECT_EQ(r.Open(dir.File("missing.rdp").c_str()), 0);
    EXPECT_EQ(r.Open(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RowReaderLayouts, ::testing::Values(DWORD{0}, DWORD{1}),
                         [](const auto& info) { return info.param == 0 ? "Blocks" : "Rows"; });

}  // namespace
