// Files written through CFileLayer stay byte for byte what the layer has always written: each
// case writes a small raster (tags, statistics, histogram, previews and pixels) and compares
// the whole file's length and FNV-1a digest with those of the file the earlier code wrote.
#include <gtest/gtest.h>

#include "ByteDigest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "file_layer_fixture.h"

namespace flt {
namespace {

// A deterministic byte pattern for pixel bytes, depending on the row and the byte.
void Pattern(std::vector<uint8_t>& row, int y, int salt) {
    for (size_t i = 0; i < row.size(); ++i)
        row[i] =
            static_cast<uint8_t>((i * 131 + size_t(y) * 29 + size_t(salt) * 7 + (i >> 3)) & 0x7f);
}

enum class Order { InOrder, Scattered, InPlace };

struct GoldenCase {
    const char* name;
    int width, height, type;
    DWORD closeFlags;
    Order order;
    uint64_t rowsSize, rowsDigest;
    uint64_t blocksSize, blocksDigest;
};

// Writes the case in one layout; the file's bytes.
std::vector<uint8_t> WriteCase(const GoldenCase& c, const std::string& path, bool rows) {
    CFileLayer layer;
    EXPECT_EQ(layer.Create(path.c_str(), c.width, c.height, c.type, rows ? 1 : 0, c.closeFlags), 1);
    const int P = layer.PixelSize();
    std::vector<uint8_t> row(size_t(c.width) * P);
    switch (c.order) {
        case Order::InOrder:
            for (int y = 0; y < c.height; ++y) {
                Pattern(row, y, 0);
                EXPECT_EQ(layer.WriteRow(row.data(), 0, y, c.width, 1), 1);
            }
            break;
        case Order::Scattered:
            // Rows out of order across block rows, a rewritten row, a partial row and a single
            // value between the row writes.
            for (int i = 0; i < c.height; ++i) {
                const int y = int((int64_t{i} * 7) % c.height);
                Pattern(row, y, 1);
                EXPECT_EQ(layer.WriteRow(row.data(), 0, y, c.width, 1), 1);
                if (i == c.height / 2) {
                    Pattern(row, 5, 2);
                    EXPECT_EQ(layer.WriteRow(row.data(), 0, 5, c.width, 1), 1);
                    EXPECT_EQ(layer.WriteRow(row.data(), 3, c.height - 1, c.width / 3, 1), 1);
                    layer.WriteValue(row.data() + P, 1, 1);
                }
            }
            break;
        case Order::InPlace:
            for (int y = 0; y < c.height; ++y) {
                Pattern(row, y, 3);
                EXPECT_EQ(layer.WriteRow(row.data(), 0, y, c.width, 0), 1);
            }
            break;
    }
    layer.Close();
    if (c.order == Order::InPlace) {
        // Every row read back, changed and written again through an opened layer.
        CFileLayer again;
        EXPECT_EQ(again.Open(path.c_str(), rows ? 1 : 0, 0, GENERIC_WRITE), 1);
        for (int y = c.height - 1; y >= 0; --y) {
            EXPECT_EQ(again.ReadRow(row.data(), 0, y, c.width), 1);
            for (size_t i = 0; i < row.size(); i += 3) row[i] ^= 0x55;
            EXPECT_EQ(again.WriteRow(row.data(), 0, y, c.width, 0), 1);
        }
        again.Close();
    }
    return ReadBytes(path);
}

// Digests of the files the earlier code wrote for these cases; those with statistics since
// their sums are taken about the first pixel (only the deviation and mean of tags 2 and 3
// moved, in their lowest bits).
const GoldenCase kCases[] = {
    {"float_300x70", 300, 70, 7, 7, Order::InOrder, 325256u, 0x9399d998eeca76e4ull, 589832u,
     0xd16efe0646791534ull},
    {"cfloat_130x260", 130, 260, 9, 7, Order::InOrder, 752800u, 0x41328e781ae1956aull, 1179656u,
     0x722bcd394ff5dee2ull},
    {"uint16_513x600_scattered", 513, 600, 3, 3, Order::Scattered, 616800u, 0x8ac0f2369fc51b64ull,
     1048584u, 0x5456eff3d07695d8ull},
    {"uint8_256x512", 256, 512, 1, 0, Order::InOrder, 132272u, 0x9264f1609cb58d61ull, 196616u,
     0x6a3fc5b605ba7503ull},
    {"double_97x300_in_place", 97, 300, 8, 0, Order::InPlace, 234000u, 0x6aa328c91a84018dull,
     589832u, 0x82760f30d92496b7ull},
    // Rows wide enough for the statistics taken beside the write.
    {"float_2300x300_wide", 2300, 300, 7, 7, Order::InOrder, 3001256u, 0x3a85c8d025220ee0ull,
     4980744u, 0x959f3b9ecca70b99ull},
    {"cfloat_2050x40_wide", 2050, 40, 9, 7, Order::InOrder, 1138400u, 0x7b67ec2965729bb7ull,
     4784136u, 0xb6d555a1561fe720ull},
    // Statistics and both histograms from the passes of Close.
    {"cint16_2100x90_in_place", 2100, 90, 14, 3, Order::InPlace, 758344u, 0x6e5523f9bb09c082ull,
     2228232u, 0x6c43682eeef3e6eeull},
    // Taller than the preview: the histogram pass made with the preview reduction, the phase
    // histogram from the statistics pass.
    {"cint16_1030x450_in_place", 1030, 450, 14, 7, Order::InPlace, 2176400u, 0x163d79c4298b024eull,
     2555912u, 0x428b7037021c6981ull},
    {"cfloat_530x403_in_place", 530, 403, 9, 7, Order::InPlace, 2191120u, 0xa625fe5429e85aa2ull,
     2752520u, 0x361199a27fdcc57eull},
};

class FileLayerGolden : public TempDirTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(FileLayerGolden, FileBytesMatchTheEarlierWriter) {
    const GoldenCase& c = GetParam();
    const auto rows = WriteCase(c, Path("rows.rdp"), true);
    const auto blocks = WriteCase(c, Path("blocks.rdp"), false);
    if (std::getenv("DARUR_PRINT_GOLDEN"))
        std::printf("{\"%s\", ..., %zuu, 0x%016llxull, %zuu, 0x%016llxull},\n", c.name, rows.size(),
                    static_cast<unsigned long long>(Fnv1a(rows)), blocks.size(),
                    static_cast<unsigned long long>(Fnv1a(blocks)));
    EXPECT_EQ(rows.size(), c.rowsSize);
    EXPECT_EQ(Fnv1a(rows), c.rowsDigest);
    EXPECT_EQ(blocks.size(), c.blocksSize);
    EXPECT_EQ(Fnv1a(blocks), c.blocksDigest);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileLayerGolden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flt
