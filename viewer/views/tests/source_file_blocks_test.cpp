// The view's pixel file over a block layout: row-ordered offsets reach the bytes of the
// blocks, reads and writes split at block edges, and a layout the file cannot hold is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <fstream>
#include <vector>

#include "TempDir.h"
#include "ViewSourceFile.h"

namespace {

constexpr int64_t kFirst = 65536;            // the blocks start after one block of other bytes
constexpr int64_t kLine = 600, kRows = 270;  // 3 block columns, 2 block rows

// Byte b of row y in the blocks: its own value, from which the test tells where it came from.
uint8_t Mark(int64_t y, int64_t b) {
    return static_cast<uint8_t>((y * 31 + b * 7) & 255);
}

std::string WriteBlocks(const TempDir& dir) {
    std::vector<uint8_t> file(static_cast<size_t>(kFirst + 3 * 2 * 65536), 0xAB);
    for (int64_t y = 0; y < kRows; ++y)
        for (int64_t b = 0; b < kLine; ++b)
            file[static_cast<size_t>(kFirst + ((y / 256) * 3 + b / 256) * 65536 + (y % 256) * 256 +
                                     b % 256)] = Mark(y, b);
    const std::string path = dir.File("blocks.bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path;
}

}  // namespace

TEST(SourceFileBlocks, RowOffsetsReadAndWriteTheBlocks) {
    TempDir dir;
    CViewSourceFile f;
    ASSERT_EQ(f.Open(WriteBlocks(dir)), 1);
    ASSERT_EQ(f.SetBlockLayout(kFirst, kLine, kRows), 1);
    EXPECT_EQ(f.MappedAt(kFirst, 16), nullptr);  // the bytes do not lie in row order
    // Whole rows on both sides of the block row edge, and a run across three rows and all
    // block columns.
    for (int64_t y : {int64_t{0}, int64_t{255}, int64_t{256}, kRows - 1}) {
        std::vector<uint8_t> row(static_cast<size_t>(kLine));
        ASSERT_EQ(f.ReadAt(kFirst + y * kLine, row.data(), kLine), 1) << y;
        int wrong = 0;
        for (int64_t b = 0; b < kLine; ++b) wrong += row[static_cast<size_t>(b)] != Mark(y, b);
        EXPECT_EQ(wrong, 0) << y;
    }
    std::vector<uint8_t> run(static_cast<size_t>(2 * kLine + 10));
    const int64_t start = 254 * kLine + 250;
    ASSERT_EQ(f.ReadAt(kFirst + start, run.data(), static_cast<int64_t>(run.size())), 1);
    int wrong = 0;
    for (size_t i = 0; i < run.size(); ++i)
        wrong += run[i] != Mark((start + i) / kLine, (start + i) % kLine);
    EXPECT_EQ(wrong, 0);
    // Bytes before the pixels keep their place; nothing is read past the end of the file.
    uint8_t head = 0;
    ASSERT_EQ(f.ReadAt(kFirst - 1, &head, 1), 1);
    EXPECT_EQ(head, 0xAB);
    EXPECT_EQ(f.ReadAt(f.Size() - 1, run.data(), 2), 0);
}

TEST(SourceFileBlocks, WritesSplitAtBlockEdgesAndLayoutsTooBigAreRefused) {
    TempDir dir;
    const std::string path = WriteBlocks(dir);
    {
        CViewSourceFile f;
        ASSERT_EQ(f.Open(path), 1);
        ASSERT_EQ(f.SetBlockLayout(kFirst, kLine, kRows), 1);
        const uint8_t put[4] = {1, 2, 3, 4};
        ASSERT_EQ(f.WriteAt(kFirst + 10 * kLine + 254, put, 4), 1);  // row 10, bytes 254..257
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(all[static_cast<size_t>(kFirst + 10 * 256 + 254)], 1);
    EXPECT_EQ(all[static_cast<size_t>(kFirst + 10 * 256 + 255)], 2);
    EXPECT_EQ(all[static_cast<size_t>(kFirst + 65536 + 10 * 256 + 0)], 3);
    EXPECT_EQ(all[static_cast<size_t>(kFirst + 65536 + 10 * 256 + 1)], 4);

    CViewSourceFile f;
    ASSERT_EQ(f.Open(path), 1);
    EXPECT_EQ(f.SetBlockLayout(kFirst + 1, kLine, kRows), 0);  // the last block would pass the end
    EXPECT_EQ(f.SetBlockLayout(kFirst, kLine, 513), 0);        // a third block row
    EXPECT_EQ(f.SetBlockLayout(kFirst, int64_t{1} << 40, int64_t{1} << 40), 0);
    EXPECT_EQ(f.SetBlockLayout(kFirst, 0, kRows), 0);
    EXPECT_FALSE(f.BlockLayout());
    EXPECT_NE(f.MappedAt(kFirst, 16), nullptr);  // the file's own order still
}
