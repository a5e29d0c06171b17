// Block layout, byte for byte, through both block managers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FileMgrBlock.h"
#include "FileMgrBlockMap.h"
#include "fmgr_fixture.h"

using namespace fmgr_test;

namespace {

// The split of a byte range into block parts.
struct Split : CFileMgrBlock {
    // Forwards through a struct derived from the manager, which also reaches the member if it is
    // protected. fb is the block that holds the start byte and fo the offset inside it.
    static void End(int& last, int& middle, int& first, int& lastPart, int fb, int fo, int start,
                    int count) {
        CalcReadWriteIndexesEnd(last, middle, first, lastPart, fb, fo, start, count);
    }
};

// Checks the split along one axis in units of 256 bytes. The parts have to add up to the count:
// 100+700 gives 156 in block 0, blocks 1 and 2 whole, and 32 in block 3, and 156 + 512 + 32 is
// 700.
TEST(BlockSplit, PartsOfAByteRange) {
    struct Case {
        int start, count, last, middle, first, lastPart;
    };
    // middle is the index of the last whole block between the two ends, one below last, so it is
    // -1 or 0 when there is none. lastPart is an end offset inside the last block, not a length:
    // 10+20 yields 30 although only 20 bytes are moved. The two agree once the range has crossed a
    // boundary, because the last part then begins at byte 0.
    const Case cases[] = {
        {10, 20, 0, -1, 20, 30},    // inside one block
        {0, 256, 0, -1, 256, 256},  // one whole block, ends on the boundary
        {200, 100, 1, 0, 56, 44},   // two parts
        {200, 312, 1, 0, 56, 256},  // ends on a boundary: last part 256, no empty part
        {100, 700, 3, 2, 156, 32},  // two middle blocks
    };
    for (const Case& c : cases) {
        int last, middle, first, lastPart;
        // A start byte splits into block index and offset by shift and mask, which works because a
        // block is 256 bytes wide: byte 200 is block 0, offset 200.
        Split::End(last, middle, first, lastPart, c.start >> 8, c.start & 0xff, c.start, c.count);
        EXPECT_EQ(last, c.last) << c.start << "+" << c.count;
        EXPECT_EQ(middle, c.middle) << c.start << "+" << c.count;
        EXPECT_EQ(first, c.first) << c.start << "+" << c.count;
        EXPECT_EQ(lastPart, c.lastPart) << c.start << "+" << c.count;
    }
    // The block count rounds up: 600 bytes fill two blocks and 88 bytes of a third, while 512 end
    // exactly on a boundary and add none.
    EXPECT_EQ(CFileMgrBlock::GetNumBlock(600), 3);
    EXPECT_EQ(CFileMgrBlock::GetNumBlock(512), 2);
    EXPECT_EQ(CFileMgrBlock::GetNumBlock(1), 1);
}

// Geometries with partial edge blocks in both directions.
const Geometry kGeometries[] = {
    {300, 2, 2, 65536},     // 600 line bytes: 3 block columns, one short block row
    {257, 300, 1, 0},       // one byte into the second block column and row
    {600, 520, 2, 131072},  // 5 x 3 blocks
    {20, 260, 16, 65536},   // 16-byte pixels, 320 line bytes
};

template <class M>
class BlockMgrTest : public TempDirTest {
protected:
    // Init on the shared block map cache runs before every test of this fixture, for both manager
    // types, so it precedes any Open.
    void SetUp() override {
        TempDirTest::SetUp();
        CFileMgrBlockMapCashe::Instance().Init();
    }
    // Line bytes are width times pixel size with no padding, and the 64-bit data offset is passed
    // as two halves.
    int OpenIt(M& m, const std::string& path, const Geometry& g,
               DWORD access = GENERIC_READ | GENERIC_WRITE, DWORD mode = 0) {
        return m.Open(path.c_str(), Low(g.offset), High(g.offset), g.width, g.height,
                      long(g.width) * g.pixel, g.pixel, mode, access,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_FLAG_RANDOM_ACCESS);
    }
    // An empty block file (every byte kUnused).
    std::string Blank(const std::string& name, const Geometry& g) {
        // The 12 bytes past the last block count too: the layout test compares whole files, so
        // length and tail must match those of the expected file.
        const std::string path = Path(name);
        Save(path, std::vector<uint8_t>(size_t(g.offset + g.blockBytes() + 12), kUnused));
        return path;
    }
};

using Managers = ::testing::Types<CFileMgrBlock, CFileMgrBlockMap>;
// Each TYPED_TEST below runs once per manager type, so both have to meet the same expectations.
// The fixture is a dependent base there, hence the this-> before its members.
TYPED_TEST_SUITE(BlockMgrTest, Managers);

TYPED_TEST(BlockMgrTest, ReadsRowsColumnsAndValuesFromTheirBlocks) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(testing::Message() << g.width << "x" << g.height << "x" << g.pixel);
        const std::string path = this->WriteBlockFile("in.rdp", g);
        TypeParam m;
        ASSERT_EQ(this->OpenIt(m, path, g, GENERIC_READ), 1);
        EXPECT_EQ(m.BlockColumns(), g.blockCols());
        EXPECT_EQ(m.BlockRows(), g.blockRows());
        // Rows and columns both arrive as packed pixels, so one buffer sized for the longer side
        // serves both.
        std::vector<uint8_t> buf(size_t(std::max(g.width, g.height)) * g.pixel);
        for (int y = 0; y < g.height; ++y) {
            ASSERT_EQ(m.ReadRow(buf.data(), 0, y, g.width), 1) << y;
            ASSERT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + g.width * g.pixel),
                      RowBytes(0, y, g.width, g.pixel));
        }
        for (int x = 0; x < g.width; x += 7) {
            ASSERT_EQ(m.ReadCol(buf.data(), 0, x, g.height), 1) << x;
            ASSERT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + g.height * g.pixel),
                      ColBytes(0, x, g.height, g.pixel));
        }
        // Partial rows and columns that start and end inside blocks.
        const int x0 = g.width / 3, n = g.width - x0 - 1, y0 = g.height / 3, h = g.height - y0 - 1;
        // For 600 x 520 the column part starts at row 173 and takes 346 pixels, so it ends at row
        // 518: it begins inside block row 0 and ends inside block row 2.
        ASSERT_EQ(m.ReadRow(buf.data(), x0, g.height - 1, n), 1);
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + n * g.pixel),
                  RowBytes(x0, g.height - 1, n, g.pixel));
        ASSERT_EQ(m.ReadCol(buf.data(), y0, g.width - 1, h), 1);
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + h * g.pixel),
                  ColBytes(y0, g.width - 1, h, g.pixel));
        for (int y = 0; y < g.height; y += 37)
            for (int x = 0; x < g.width; x += 23) {
                // Sixteen bytes hold the largest pixel in kGeometries.
                uint8_t v[16];
                m.ReadValue(v, x, y);
                ASSERT_EQ(std::vector<uint8_t>(v, v + g.pixel), Pixel(x, y, g.pixel))
                    << x << "," << y;
            }
    }
}

// Writes the same raster by rows, by columns and by single values; all three must leave identical
// files, whatever order the blocks were filled in.
TYPED_TEST(BlockMgrTest, WritesProduceTheBlockLayoutByteForByte) {
    enum How { Rows, Cols, Values };
    for (const Geometry& g : kGeometries)
        for (How how : {Rows, Cols, Values}) {
            SCOPED_TRACE(testing::Message()
                         << g.width << "x" << g.height << "x" << g.pixel << " how " << how);
            const std::string expected = this->WriteBlockFile("expected.rdp", g);
            const std::string path = this->Blank("out.rdp", g);
            {
                TypeParam m;
                ASSERT_EQ(this->OpenIt(m, path, g, GENERIC_READ | GENERIC_WRITE,
                                       how == Cols ? 0x400 : 0x100),
                          1);
                if (how == Rows)
                    for (int y = 0; y < g.height; ++y) {
                        auto row = RowBytes(0, y, g.width, g.pixel);
                        ASSERT_EQ(m.WriteRow(row.data(), 0, y, g.width), 1);
                    }
                if (how == Cols)
                    for (int x = 0; x < g.width; ++x) {
                        auto col = ColBytes(0, x, g.height, g.pixel);
                        ASSERT_EQ(m.WriteCol(col.data(), 0, x, g.height), 1);
                    }
                if (how == Values)
                    for (int y = 0; y < g.height; ++y)
                        for (int x = 0; x < g.width; ++x) {
                            auto v = Pixel(x, y, g.pixel);
                            m.WriteValue(v.data(), x, y);
                        }
                m.Close();
            }
            // Comparing whole files also covers bytes that belong to no pixel, such as the unused
            // ends of edge blocks: a write that spills into them fails here.
            ASSERT_EQ(this->Load(path), this->Load(expected));
        }
}

TYPED_TEST(BlockMgrTest, PixelOfTheSecondBlockColumn) {
    const Geometry g = kGeometries[0];  // 300 x 2, 2-byte pixels
    const std::string path = this->Blank("b.rdp", g);
    {
        // The inner scope destroys the manager before the file is loaded. There is no explicit
        // Close, so the written bytes must be in the file by the end of destruction.
        TypeParam m;
        ASSERT_EQ(this->OpenIt(m, path, g), 1);
        // Entry takes block row, then block column. A block takes 65536 bytes, 256 lines of 256,
        // so column 1 starts one block after the data offset.
        EXPECT_EQ(m.Entry(0, 1).llOffset, g.offset + 65536);
        uint8_t v[2] = {0x12, 0x34};
        m.WriteValue(v, 255, 1);
    }
    const auto bytes = this->Load(path);
    // Pixel 255 starts at line byte 510, which is 256 + 254: byte 254 of block column 1. Row 1
    // adds one block line of 256 bytes.
    EXPECT_EQ(bytes[size_t(g.offset + 65536 + 256 + 254)],
              0x12);  // block column 1, row 1, byte 254
    EXPECT_EQ(bytes[size_t(g.offset + 65536 + 256 + 255)], 0x34);
}

// The buffer has four pixel slots: the pixel itself, its right neighbour, the lower one and the
// diagonal one. A neighbour outside the raster leaves its slot as it was, so callers must not
// expect it to be zeroed.
TYPED_TEST(BlockMgrTest, NearValuesEachFromItsOwnBlock) {
    const Geometry g{300, 300, 2, 65536};
    const std::string path = this->WriteBlockFile("n.rdp", g);
    TypeParam m;
    ASSERT_EQ(this->OpenIt(m, path, g, GENERIC_READ), 1);
    struct Case {
        int x, y;
        bool right, down;
    };
    // (127, 255): the right neighbour at byte 0 of block column 1, the lower one in block row 1.
    for (const Case c :
         {Case{127, 255, true, true}, Case{10, 20, true, true}, Case{299, 255, false, true},
          Case{127, 299, true, false}, Case{299, 299, false, false}}) {
        // The 0x55 filling makes a skipped slot distinguishable from one that was written.
        std::vector<uint8_t> buf(8, 0x55);
        m.ReadNearValues(buf.data(), c.x, c.y);
        auto at = [&](int i) {
            return std::vector<uint8_t>(buf.begin() + i * 2, buf.begin() + i * 2 + 2);
        };
        const std::vector<uint8_t> untouched(2, 0x55);
        EXPECT_EQ(at(0), Pixel(c.x, c.y, 2));
        EXPECT_EQ(at(1), c.right ? Pixel(c.x + 1, c.y, 2) : untouched) << c.x << "," << c.y;
        EXPECT_EQ(at(2), c.down ? Pixel(c.x, c.y + 1, 2) : untouched) << c.x << "," << c.y;
        EXPECT_EQ(at(3), c.right && c.down ? Pixel(c.x + 1, c.y + 1, 2) : untouched)
            << c.x << "," << c.y;
    }
}

// With 2-byte pixels, 127 is the last pixel column of block column 0 and 255 the last row of block
// row 0, so the four pixels go to four different blocks.
TYPED_TEST(BlockMgrTest, NearValuesWriteAcrossBlocks) {
    const Geometry g{300, 300, 2, 65536};
    const std::string path = this->Blank("nw.rdp", g);
    {
        TypeParam m;
        ASSERT_EQ(this->OpenIt(m, path, g), 1);
        const uint8_t v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        m.WriteNearValues(const_cast<uint8_t*>(v), 127, 255);
    }
    const auto bytes = this->Load(path);
    const int xs[4] = {127, 128, 127, 128}, ys[4] = {255, 255, 256, 256};
    for (int i = 0; i < 4; ++i) {
        // Slot i carries the bytes 2i+1 and 2i+2: slot 2, the lower neighbour (127, 256), must
        // hold 5 and 6.
        EXPECT_EQ(bytes[size_t(g.BlockPos(xs[i], ys[i], 0))], 2 * i + 1);
        EXPECT_EQ(bytes[size_t(g.BlockPos(xs[i], ys[i], 1))], 2 * i + 2);
    }
}

// The file holds three block columns and one block row. One manager takes all the attempts, so the
// successful open at the end also shows that refusals leave it usable.
TYPED_TEST(BlockMgrTest, OpenRefusesFilesWithoutBlockLayout) {
    const Geometry g{300, 2, 2, 65536};
    const std::string path = this->WriteBlockFile("o.rdp", g);
    TypeParam m;
    auto open = [&](int64_t offset, int width, int height, int pixel) {
        return m.Open(path.c_str(), Low(offset), High(offset), width, height, long(width) * pixel,
                      pixel, 0, GENERIC_READ, FILE_SHARE_READ, 0);
    };
    EXPECT_EQ(open(65536 + 4, 300, 2, 2), 0);  // offset not a multiple of 65536
    EXPECT_EQ(open(65536, 300, 257, 2), 0);    // a second block row the file lacks
    EXPECT_EQ(open(65536, 400, 2, 2), 0);      // a fourth block column the file lacks
    // 100 pixels of 3 bytes need 300 line bytes, two block columns, which the file has; the pixel
    // size alone is the reason for refusal.
    EXPECT_EQ(open(65536, 100, 2, 3), 0);      // a pixel size that does not divide 256
    EXPECT_EQ(m.IsOpen(), 0);
    EXPECT_EQ(m.Open(this->Path("none").c_str(), 0, 0, 10, 10, 10, 1, 0, GENERIC_READ, 0, 0), 0);
    EXPECT_EQ(open(65536, 300, 2, 2), 1);
    EXPECT_EQ(m.IsOpen(), 1);
}

TYPED_TEST(BlockMgrTest, TransfersOutsideTheRasterFail) {
    const Geometry g{300, 2, 2, 65536};
    const std::string path = this->WriteBlockFile("r.rdp", g);
    TypeParam m;
    ASSERT_EQ(this->OpenIt(m, path, g, GENERIC_READ), 1);
    std::vector<uint8_t> buf(4096, 0x77);
    EXPECT_EQ(m.ReadRow(buf.data(), 0, 2, 1), 0);
    // 200 + 101 passes the width of 300 by one pixel. The whole transfer is refused, without
    // copying the 100 pixels that do exist.
    EXPECT_EQ(m.ReadRow(buf.data(), 200, 0, 101), 0);
    EXPECT_EQ(m.ReadCol(buf.data(), 1, 0, 2), 0);
    EXPECT_EQ(m.ReadCol(buf.data(), 0, 300, 1), 0);
    // The result of these two calls is not looked at, so the unchanged buffer is the evidence that
    // they did nothing.
    m.ReadValue(buf.data(), -1, 0);
    m.ReadNearValues(buf.data(), 300, 1);
    EXPECT_EQ(buf, std::vector<uint8_t>(4096, 0x77));
}

TEST_F(TempDirTest, WindowOverBlockColumns) {
    const Geometry g{600, 520, 2, 65536};
    const std::string path = WriteBlockFile("w.rdp", g);
    CFileMgrBlock m;
    ASSERT_EQ(
        m.Open(path.c_str(), Low(g.offset), 0, g.width, g.height, 1200, 2, 0, GENERIC_READ, 0, 0),
        1);
    // The window keeps 8 columns of 500 pixels each; its rows 10..509 run through block rows 0 and
    // 1.
    ASSERT_EQ(m.SetBlockMode(0x400, 0, 10, 500, 8), 1);  // columns 0..7, rows 10..509
    for (int step = 0; step < 3; ++step) {
        for (int x = m.GetFirstLine(); x <= m.GetLastLine(); ++x) {
            // In a column window GetRowAddr takes a column number and returns that column as
            // contiguous pixels, here 1000 bytes, although they are scattered over block lines in
            // the file.
            auto* p = static_cast<const uint8_t*>(m.GetRowAddr(x));
            ASSERT_EQ(std::vector<uint8_t>(p, p + 1000), ColBytes(10, x, 500, 2)) << x;
        }
        // The checked windows are columns 0..7, 3..10 and 6..13. Neighbouring windows overlap by
        // five columns, which must still be right after the move.
        ASSERT_EQ(m.ShiftBlock(3), 1);
    }
}

}  // namespace
