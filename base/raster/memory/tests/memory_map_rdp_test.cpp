/*
 * Tests the raster memory of CMemoryMapRDP: pixel rows, the subset window and the tag sets.
 * CreateData lays out rows at a stride padded to the alignment, taking the block from a
 * MemoryManagementUnit if one is given and has room, else from the heap. CreateSubData copies no
 * pixels: it sets a window, index 1, whose row pointers lead into the same rows, and describes it
 * in tag 0 of set 1. The tag tests use records built by Record, whose second int32 decides whether
 * ids such as 305 and 306 pass the copy filter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MemoryMapRDP.h"
#include "plat/mfc/exceptions.h"

namespace {

bool bAligned(const void* p, int align) {
    return reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(align) == 0;
}

// A record of size bytes: int32 length, int32 copy flag, then a byte pattern.
std::vector<uint8_t> Record(int32_t size, int32_t copyFlag, uint8_t fill = 0x5a) {
    // The pattern goes in first and the header is written over it. size must be at least 4, as the
    // length is stored unconditionally; the flag needs 8.
    std::vector<uint8_t> r(static_cast<size_t>(size), fill);
    std::memcpy(r.data(), &size, 4);
    if (size >= 8) std::memcpy(r.data() + 4, &copyFlag, 4);
    return r;
}

// width, height, bpp and power go into CreateData; align and stride are the results expected from
// it.
struct LayoutCase {
    int64_t width, height;
    int bpp, power;
    int align;
    int64_t stride;
};

class CreateDataLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CreateDataLayout, AlignsRowsAndZeroesPadding) {
    const LayoutCase c = GetParam();
    CMemoryMapRDP m;
    m.CreateData(c.width, c.height, c.bpp, c.power, 0, nullptr);
    EXPECT_EQ(m.iGetAlign(), c.align);
    EXPECT_EQ(m.i64GetStride(), c.stride);
    ASSERT_NE(m.pGetOutPointer(2), nullptr);
    for (int64_t r = 0; r < c.height; ++r) {
        auto* row = static_cast<uint8_t*>(m.pGetRow(r));
        EXPECT_EQ(row, m.m_pData + r * c.stride);
        EXPECT_TRUE(bAligned(row, c.align));
        // Walks the bytes between the last pixel and the next row. For a width of 3 and a stride
        // of 4 that is byte 3 of each row; without padding the loop does not run.
        for (int64_t b = c.width * c.bpp; b < c.stride; ++b) EXPECT_EQ(row[b], 0) << r << " " << b;
    }
}

// 33 pixels of 8 bytes make 264, padded to 288, the next multiple of 32. Powers 1 and 11 give
// alignment 1, so the stride is just the row's bytes, 400 and 7. The 0 by 0 image still has to
// count as created.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateDataLayout,
    ::testing::Values(LayoutCase{3, 2, 1, 2, 4, 4}, LayoutCase{100, 10, 4, 1, 1, 400},
                      LayoutCase{5, 3, 2, 10, 1024, 1024}, LayoutCase{7, 2, 1, 11, 1, 7},
                      LayoutCase{33, 4, 8, 5, 32, 288}, LayoutCase{0, 0, 4, 4, 16, 0}));

TEST(MemoryMapRDP, ReuseKeepsMemoryOfSameStrideAndEmptiesTags) {
    CMemoryMapRDP m;
    m.CreateData(10, 4, 1, 4, 0, nullptr);  // stride 16
    static_cast<uint8_t*>(m.pGetRow(3))[0] = 77;
    const auto rec = Record(16, 1);
    m.SetTag(0, 300, 16, rec.data());
    m.SetTag(1, 301, 16, rec.data());
    void* before = m.pGetRow(0);
    // 12 bytes still pad to a stride of 16 and the height is the same, so the block is kept with
    // its old pixels, as the 77 shows. The tags go all the same.
    m.CreateData(12, 4, 1, 4, 1, nullptr);
    EXPECT_EQ(m.pGetRow(0), before);
    EXPECT_EQ(m.i64GetW(), 12);
    EXPECT_EQ(static_cast<uint8_t*>(m.pGetRow(3))[0], 77);
    EXPECT_EQ(m.GetTagData(0, 300, 4), nullptr);
    EXPECT_EQ(m.GetTagData(1, 301, 4), nullptr);
    // Another height is a new allocation.
    m.CreateData(12, 5, 1, 4, 1, nullptr);
    EXPECT_EQ(m.i64GetH(), 5);
    EXPECT_EQ(m.i64GetStride(), 16);
}

TEST(MemoryMapRDP, SetTypeRefusesCodesOutsideOneToSixteen) {
    // Indexed by type code directly; entry 0 is a filler that the loop does not read.
    static constexpr int kBytes[17] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 8, 16, 2, 2, 4, 4, 8, 8};
    CMemoryMapRDP m;
    for (int t = 1; t <= 16; ++t) {
        ASSERT_EQ(m.bSetType(t), 1);
        EXPECT_EQ(m.iGetBytesPerPixel(), kBytes[t]) << t;
        EXPECT_EQ(m.iGetType(), t);
    }
    // A known good type is set first, so that each refusal can be seen to leave both the code and
    // the pixel size alone.
    ASSERT_EQ(m.bSetType(7), 1);
    for (int bad : {17, 0, -1, 99}) {
        EXPECT_EQ(m.bSetType(bad), 0);
        EXPECT_EQ(m.iGetType(), 7) << bad;  // the refused code is not recorded
        EXPECT_EQ(m.iGetBytesPerPixel(), 4);
    }
    EXPECT_EQ(m.bCreateDataOfType(4, 4, 17, 2), 0);
    EXPECT_EQ(m.pGetOutPointer(2), nullptr);
}

class EveryPixelType : public ::testing::TestWithParam<int> {};

TEST_P(EveryPixelType, RowsAndSubsetWindow) {
    const int type = GetParam();
    CMemoryMapRDP m;
    ASSERT_EQ(m.bCreateDataOfType(13, 9, type, 5), 1);
    const int bpp = m.iGetBytesPerPixel();
    // Together the three checks pin the stride to the smallest multiple of 32 that holds a row: 13
    // pixels of 4 bytes are 52, so 64.
    EXPECT_EQ(m.i64GetStride() % 32, 0);
    EXPECT_GE(m.i64GetStride(), 13 * bpp);
    EXPECT_LT(m.i64GetStride(), 13 * bpp + 32);
    // Each row is filled with its own number, so the first byte of a window row tells which image
    // row it points into.
    for (int64_t r = 0; r < 9; ++r) std::memset(m.pGetRow(r), static_cast<int>(r), 13 * bpp);
    // The arguments are first column, width, first row, height: a window 5 wide and 4 high
    // starting at column 2, row 3.
    m.CreateSubData(2, 5, 3, 4);
    EXPECT_EQ(m.i64GetW(1), 5);
    EXPECT_EQ(m.i64GetH(1), 4);
    EXPECT_EQ(m.i64GetW0(1), 2);
    EXPECT_EQ(m.i64GetH0(1), 3);
    EXPECT_EQ(m.i64GetW0(0), 0);
    for (int64_t r = 0; r < 4; ++r) {
        EXPECT_EQ(m.pbGetRow(1, r), static_cast<uint8_t*>(m.pGetRow(r + 3)) + 2 * bpp);
        EXPECT_EQ(*m.pbGetRow(1, r), r + 3);
    }
    EXPECT_EQ(m.pbGetRow(0, 4), m.pGetRow(4));
    RDPImageTag tag;
    ASSERT_EQ(m.GetTag(1, 0, sizeof tag, &tag), 1);
    EXPECT_EQ(tag.type_data, type);
}

// Range leaves out its end, so the codes run from 1 to 16.
INSTANTIATE_TEST_SUITE_P(Types, EveryPixelType, ::testing::Range(1, 17));

TEST(MemoryMapRDP, SubsetWindowRecordAndFullness) {
    CMemoryMapRDP m;
    ASSERT_EQ(m.bCreateDataOfType(100, 80, 4, 2), 1);
    m.CreateSubData(10, 20, 30, 40);
    // Type 4 has 2 bytes per pixel, so column 10 lies 20 bytes into row 30.
    EXPECT_EQ(m.pbGetRow(1, 0), static_cast<uint8_t*>(m.pGetRow(30)) + 20);
    int32_t rec[6];
    ASSERT_EQ(m.GetTag(1, 0, sizeof rec, rec), 1);
    // The record starts with its own length, 24 for six int32 values, followed by the window's
    // width, height and type code.
    const int32_t expected[6] = {24, 20, 40, 4, 0, 1};
    EXPECT_EQ(std::memcmp(rec, expected, sizeof rec), 0);
    EXPECT_EQ(m.GetTag(0, 0, sizeof rec, rec), 0);  // set 0 untouched
    EXPECT_EQ(m.bSubDataIsFull(), 0);
    m.CreateSubData(0, 100, 0, 80);
    EXPECT_EQ(m.bSubDataIsFull(), 1);
    EXPECT_EQ(CMemoryMapRDP::s_iGetIntByIndex(m.GetTagData(1, 0, 24), 2), 80);
}

TEST(MemoryMapRDP, PowAlignAndOutPointer) {
    CMemoryMapRDP m;
    EXPECT_EQ(m.iGetPowAlign(), 0);
    // Asking with 0 gives the object even before any data exists, while 2 gives it only as long as
    // there is pixel memory.
    EXPECT_EQ(m.pGetOutPointer(0), &m);
    EXPECT_EQ(m.pGetOutPointer(2), nullptr);
    m.CreateData(4, 4, 1, 10, 0, nullptr);
    EXPECT_EQ(m.iGetPowAlign(), 10);
    EXPECT_EQ(m.pGetOutPointer(1), nullptr);
    EXPECT_EQ(m.pGetOutPointer(2), &m);
    EXPECT_EQ(m.pGetOutPointer(6), &m);  // higher bits ignored
    EXPECT_EQ(m.pGetOutPointer(), nullptr);
    m.deleteData();
    EXPECT_EQ(m.pGetOutPointer(2), nullptr);
    EXPECT_EQ(m.i64GetW(), 4);  // sizes survive
}

TEST(MemoryMapRDP, UnitSuppliesBlockAndGetsItBack) {
    MemoryManagementUnit unit(1 << 20, 5);
    {
        CMemoryMapRDP m;
        m.CreateData(100, 50, 2, 5, 0, &unit);
        EXPECT_EQ(m.m_pUnit, &unit);
        EXPECT_EQ(m.m_pHeap, nullptr);
        EXPECT_TRUE(bAligned(m.pGetRow(0), 32));
        // The table of row pointers sits at the start of the unit's block.
        EXPECT_EQ(m.ppGetData(), reinterpret_cast<void**>(m.m_pUnitBlock->data));
        std::memset(m.pGetRow(49), 1, 200);
        EXPECT_NE(unit.AllocList(), nullptr);
    }
    EXPECT_EQ(unit.AllocList(), nullptr);
    CMemoryMapRDP big;  // larger than the unit: heap
    // 4096 by 512 bytes are 2 MiB, twice what the unit was made for, so the heap steps in without
    // an error.
    big.CreateData(4096, 512, 1, 5, 0, &unit);
    EXPECT_EQ(big.m_pUnit, nullptr);
    EXPECT_NE(big.m_pHeap, nullptr);
}

TEST(MemoryMapRDP, SizeBeyondMemoryThrowsAndLeavesImageEmpty) {
    CMemoryMapRDP m;
    m.CreateData(4, 4, 1, 2, 0, nullptr);
    // The first width overflows 64 bits once multiplied by the pixel size, the second is negative.
    // Both must end in the exception, and the 4 by 4 image made before is gone after the first.
    for (int64_t w : {int64_t{1} << 62, int64_t{-5}}) {
        bool thrown = false;
        try {
            m.CreateData(w, 1 << 20, 8, 2, 0, nullptr);
        } catch (CMemoryException* e) {
            // MFC exceptions are caught by pointer, and the handler has to release them through
            // Delete.
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown) << w;
        EXPECT_EQ(m.pGetOutPointer(2), nullptr);
    }
}

// ---- tags -------------------------------------------------------------------------------

TEST(MemoryMapRDPTags, SetsAreSeparateAndSizesChecked) {
    CMemoryMapRDP m;
    // Different fill bytes tell the sets apart; byte 8 is the first one after the two header
    // values.
    const auto a = Record(64, 1, 0x11), b = Record(32, 1, 0x22);
    m.SetTag(0, 300, 64, a.data());
    m.SetTag(1, 300, 32, b.data());
    std::vector<uint8_t> out(64);
    ASSERT_EQ(m.GetTag(0, 300, 64, out.data()), 1);
    EXPECT_EQ(out, a);
    EXPECT_EQ(m.GetTag(1, 300, 64, out.data()), 0);  // shorter than asked
    ASSERT_EQ(m.GetTag(1, 300, 32, out.data()), 1);
    EXPECT_EQ(out[8], 0x22);
    EXPECT_EQ(m.GetTagData(1, 300, 33), nullptr);
    EXPECT_NE(m.GetTagData(1, 300, 32), nullptr);
    for (int bad : {2, -1}) {
        EXPECT_EQ(m.GetTag(bad, 300, 4, out.data()), 0);
        EXPECT_EQ(m.GetTagData(bad, 300, 4), nullptr);
        m.SetTag(bad, 301, 32, b.data());
    }
    m.SetTag(0, 302, 0, b.data());  // nothing for size 0
    EXPECT_EQ(m.GetTagData(0, 302, 0), nullptr);
    m.SetTag(0, 300, 32, b.data());  // replaces
    EXPECT_EQ(m.GetTagData(0, 300, 64), nullptr);
    m.DeleteTag(0, 300);
    EXPECT_EQ(m.GetTagData(0, 300, 4), nullptr);
    EXPECT_NE(m.GetTagData(1, 300, 4), nullptr);
}

TEST(MemoryMapRDPTags, ListFilterAndCheckAndAdd) {
    CMemoryMapRDP m;
    const auto stats = Record(1064, 0), preview = Record(40004, 0);
    const auto off = Record(40, 0), on = Record(40, 3);
    m.SetTag(0, 2, 1064, stats.data());
    m.SetTag(0, 4, 40004, preview.data());
    m.SetTag(0, 305, 40, off.data());
    m.SetTag(0, 306, 40, on.data());

    std::vector<TagMemInfo> list;
    EXPECT_EQ(m.iGetTags(list, 0, 7, 2147483647, 0), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 305);
    EXPECT_EQ(list[1].size, 40);

    list.clear();
    // Ids 2 and 4 pass although their flag is 0, since the filter does not consult records of such
    // low ids. 305 is dropped for its flag of 0, and 306 passes with 3.
    EXPECT_EQ(m.iGetTags(list, 0, 0, 2147483647, 1), 3);  // 2, 4, 306
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].id, 306);

    // Same id again: position and length of the list kept, data replaced.
    TagMemInfo again{4, (void*)stats.data(), 1064};
    CMemoryMapRDP::s_CheckAndAdd(list, again);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].id, 4);
    EXPECT_EQ(list[1].size, 1064);

    CMemoryMapRDP copy;
    EXPECT_EQ(copy.iCopyTagsFrom(m, 0, 1, 0, 2147483647, 1), 3);
    EXPECT_NE(copy.GetTagData(1, 4, 40004), nullptr);
    EXPECT_EQ(copy.GetTagData(1, 305, 4), nullptr);
    EXPECT_EQ(copy.GetTagData(0, 4, 4), nullptr);

    CMemoryMapRDP other;
    // The list still points into m's records and into stats, so both must be alive here. Id 4
    // arrives with the 1064 bytes put in above, not the former 40004.
    EXPECT_EQ(other.iSetTags(1, list), 3);
    EXPECT_NE(other.GetTagData(1, 4, 1064), nullptr);
    EXPECT_EQ(other.GetTagData(1, 4, 1065), nullptr);
    EXPECT_EQ(other.iSetTags(0, {}), 0);
}

TEST(MemoryMapRDPTags, CopyFromItselfAndCopyMap) {
    CMemoryMapRDP m;
    const auto a = Record(40, 1, 0x31);
    m.SetTag(0, 310, 40, a.data());
    m.SetTag(0, 311, 40, a.data());
    // Source and destination are the same set, so each store replaces a record that the gathered
    // list points to.
    EXPECT_EQ(m.iCopyTagsFrom(m, 0, 0, 0, 2147483647, 0), 2);
    EXPECT_NE(m.GetTagData(0, 310, 40), nullptr);
    m.copyMap_0_to_1();
    EXPECT_NE(m.GetTagData(1, 311, 40), nullptr);
    m.clearMap(0);
    EXPECT_EQ(m.GetTagData(0, 311, 4), nullptr);
    // Set 1 keeps its record after set 0 is emptied, so copyMap_0_to_1 made real copies.
    EXPECT_NE(m.GetTagData(1, 311, 40), nullptr);
    m.clearMap(5);  // nothing
    m.clearMap(1);
    EXPECT_EQ(m.GetTagData(1, 311, 4), nullptr);
}

}  // namespace
