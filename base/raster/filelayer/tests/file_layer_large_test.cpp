// File layers past 2 and 4 GiB, laid out in sparse files (the pixels' space is not taken, so
// a test costs a few MiB of disk): the int32 length field of the pixel tag keeps the low 32
// bits of 4 + the pixel bytes and nothing beyond it, the first pixel bytes are the pixels
// written there, and every reader places the pixels by the layout, not by that field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "plat/staged_file.h"
#include "MemoryMapRDP.h"
#include "RDPFormat.h"
#include "RDPLayer.h"
#include "RDPRead.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "ReadCache.h"
#include "TempDir.h"
#include "file_layer_internal.h"

namespace {

struct Large {
    const char* name;
    int width;  // bytes of a row: the pixels are unsigned 8-bit
    int height;
    bool rows;  // row layout (version 3), else blocks (version 4)
};

uint8_t Pixel(int y, int x) {
    return static_cast<uint8_t>(y == 0 ? x * 7 + 1 : x * 3 + 5);
}

std::vector<uint8_t> Row(int y, int width) {
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = Pixel(y, x);
    return row;
}

bool bIsRow(const void* p, int y, int width) {
    return p && std::memcmp(p, Row(y, width).data(), static_cast<size_t>(width)) == 0;
}

class FileLayerLarge : public ::testing::TestWithParam<Large> {
protected:
    void SetUp() override { SetFileLayerAllocation(false); }
    void TearDown() override { SetFileLayerAllocation(true); }
    TempDir m_dir;
};

// The data offset of the tag id in layer 0; -1 when it is absent.
int64_t TagData(const std::string& path, int id) {
    RDPTagMap map;
    const RDPFileSource src(path);
    if (!src.bIsOpen() || iRDPReadTagMap(src, 0, map) != 0) return -1;
    const auto it = map.data.find(id);
    return it == map.data.end() ? -1 : it->second;
}

// Writes the first and the last row of the layer; the pixel tag's data offset in *tag.
std::string Make(const TempDir& dir, const Large& c, int64_t* tag) {
    const std::string path = dir.File("large.rdp");
    CFileLayer layer;
    if (layer.Create(path.c_str(), c.width, c.height, 1, c.rows ? 1 : 0, 0, nullptr, 0) != 1)
        return {};
    // Before any row is written: the bytes behind the field are the zeros of the first pixels
    // (an eight-byte length would put its high half, 1 past 4 GiB, there).
    *tag = TagData(path, kRDPTagData);
    std::ifstream in(plat::StagedName(path), std::ios::binary);  // the file being written
    in.seekg(*tag + 4);
    uint8_t behind[4] = {1, 1, 1, 1};
    in.read(reinterpret_cast<char*>(behind), sizeof behind);
    for (const uint8_t b : behind)
        if (!in || b != 0) return {};
    for (const int y : {0, c.height - 1}) {
        auto row = Row(y, c.width);
        if (!layer.WriteRow(row.data(), 0, y, c.width, 0)) return {};
    }
    layer.Close();
    *tag = TagData(path, kRDPTagData);
    return path;
}

}  // namespace

TEST_P(FileLayerLarge, LengthFieldKeepsItsFourBytesAndEveryReaderFindsThePixels) {
    const Large c = GetParam();
    int64_t tag = -1;
    const std::string path = Make(m_dir, c, &tag);
    ASSERT_FALSE(path.empty());
    ASSERT_GT(tag, 0);
    const int64_t pixels = c.rows ? int64_t{c.width} * c.height
                                  : i64RDPBlockLayoutBytes(c.width, c.height);
    // The field holds the low half of 4 + the pixel bytes; behind it lie the first pixels.
    std::ifstream in(path, std::ios::binary);
    in.seekg(tag);
    uint32_t field = 0;
    uint8_t first[8] = {};
    in.read(reinterpret_cast<char*>(&field), sizeof field);
    in.read(reinterpret_cast<char*>(first), sizeof first);
    ASSERT_TRUE(in);
    EXPECT_EQ(field, static_cast<uint32_t>(static_cast<uint64_t>(pixels + 4)));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(first[x], Pixel(0, x)) << x;
    // What the tag functions, which trust the field, give as the tag's size: the low half
    // read as int32, or 0 ("absent") where that is negative.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(pixels + 4)));
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagData), low < 0 ? 0 : low);

    const int last = c.height - 1;
    std::vector<uint8_t> buf(static_cast<size_t>(c.width));
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Open(path.c_str(), 0, 0, 0), 1);
        for (const int y : {0, last}) {
            ASSERT_EQ(layer.ReadRow(buf.data(), 0, y, c.width), 1);
            EXPECT_TRUE(bIsRow(buf.data(), y, c.width)) << "CFileLayer row " << y;
        }
        layer.Close();
    }
    {
        RDPReader reader;
        ASSERT_EQ(reader.iOpen(path.c_str()), 0);
        for (const int y : {0, last}) {
            ASSERT_EQ(reader.iReadRowEl(y, 0, c.width, buf.data()), 0);
            EXPECT_TRUE(bIsRow(buf.data(), y, c.width)) << "RDPReader row " << y;
        }
    }
    if (!c.rows) return;  // the readers below take rows only
    {
        CRDPLayer layer;
        void** rows = layer.OpenLayer(path.c_str(), 0);
        ASSERT_NE(rows, nullptr) << "CRDPLayer";
        EXPECT_TRUE(bIsRow(rows[0], 0, c.width));
        EXPECT_TRUE(bIsRow(rows[last], last, c.width));
        layer.CloseLayer();
    }
    {
        CMemoryMapRDP raster;
        // One byte touched per 4 GiB: the holes of the file stay holes.
        ASSERT_EQ(raster.iRDPOpenAndLoad(path.c_str(), int64_t{1} << 32), 0) << "loader";
        EXPECT_TRUE(bIsRow(raster.pGetRow(0), 0, c.width));
        EXPECT_TRUE(bIsRow(raster.pGetRow(last), last, c.width));
    }
    {
        CCacheRDP cache;
        ASSERT_EQ(cache.Open(path.c_str(), 0, last - 1, 0, 0, 0, 2), 1) << "CCacheRDP";
        EXPECT_TRUE(bIsRow(cache.GetRowAddr(1), last, c.width));
        cache.Close();
    }
}

// Past 2 GiB the signed field is negative; past 4 GiB its high half (1) is not in the file.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FileLayerLarge,
    ::testing::Values(Large{"Rows2800MB", 40000, 70000, true},
                      Large{"RowsPast4GiB", 65536, 65600, true},
                      Large{"BlocksPast4GiB", 65536, 65792, false}),
    [](const auto& info) { return std::string(info.param.name); });
