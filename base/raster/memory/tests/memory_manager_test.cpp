// First-fit pool: alignment, splitting, whole hand-out, merging and statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MemoryManager.h"

namespace {

// Checks that MemoryManagementUnit carves aligned blocks out of one allocation and joins them
// again when they come back. pGetMem returns a block's header, whose size is the request rounded
// up to the alignment, or null when nothing fits; iFreeMem returns 0 when it takes a block back
// and 1 when it refuses. Several tests note the size of the first free block and expect it again
// once everything is returned. The counters are refreshed by CalculateStat, so it has to run
// before they are read, as it does here.
uint64_t FreeTotal(MemoryManagementUnit& u) {
    u.CalculateStat();
    return u.m_freeTotal;
}

}  // namespace

TEST(MemoryManagementUnit, AlignmentAndHeaderSize) {
    struct Case {
        uint64_t power, alignment, header;
    };
    // The alignment is 2 to the power, held at 1024 from power 10 on, so 11 and 40 give the same
    // result. The header takes the larger of 32 and the alignment: 32 for power 3, 64 for power 6.
    for (const Case& c : {Case{0, 1, 32}, Case{3, 8, 32}, Case{5, 32, 32}, Case{6, 64, 64},
                          Case{10, 1024, 1024}, Case{11, 1024, 1024}, Case{40, 1024, 1024}}) {
        SCOPED_TRACE(c.power);
        MemoryManagementUnit u(10000, c.power);
        EXPECT_EQ(u.Alignment(), c.alignment);
        EXPECT_EQ(u.HeaderSize(), c.header);
        const stMMU* f = u.FreeList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->data, reinterpret_cast<const uint8_t*>(f) + c.header);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(f->data) % c.alignment, 0u);
        // The single free block holds at least what was asked for.
        EXPECT_GE(f->size, 10000u);
        // For power 6 the bound is 10000 + 192 + 32 - 64 = 10160 bytes.
        EXPECT_LE(f->size, 10000 + 3 * c.alignment + 32 - c.header);
        stMMU* a = u.pGetMem(100);
        stMMU* b = u.pGetMem(100);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % c.alignment, 0u);
        EXPECT_EQ(a->size % c.alignment, 0u);
        // Both blocks are filled to their last byte, a before b; a's final byte still being 1
        // shows that b's fill did not reach back into it.
        std::memset(a->data, 1, a->size);
        std::memset(b->data, 2, b->size);
        EXPECT_EQ(a->data[a->size - 1], 1);
    }
}

TEST(MemoryManagementUnit, UnalignedUnitSpansTheWholeBlock) {
    MemoryManagementUnit u(1000, 0);
    // size + 3 + 32 bytes minus one header, less any lead-in before the first header.
    EXPECT_LE(u.FreeList()->size, 1000u + 3);
    EXPECT_GE(u.FreeList()->size, 1000u + 3 - 8);
}

TEST(MemoryManagementUnit, ReturnedBlocksMergeBackInEitherOrder) {
    for (bool firstBack : {true, false}) {
        SCOPED_TRACE(firstBack);
        MemoryManagementUnit u(4096, 5);
        const uint64_t whole = u.FreeList()->size;
        stMMU* a = u.pGetMem(1000);
        stMMU* b = u.pGetMem(500);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->size, 1024u);
        EXPECT_EQ(b->size, 512u);
        // The second header starts exactly where the first block's data ends. With alignment 32,
        // 1000 rounds up to 1024 and 500 to 512.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(b), a->data + 1024);
        EXPECT_EQ(u.iFreeMem(firstBack ? a : b), 0);
        EXPECT_EQ(u.iFreeMem(firstBack ? b : a), 0);
        ASSERT_NE(u.FreeList(), nullptr);
        EXPECT_EQ(u.FreeList()->next, nullptr);
        // Getting the full size back means that the space of the two extra headers was regained
        // too, not just the data bytes.
        EXPECT_EQ(u.FreeList()->size, whole);
        EXPECT_EQ(u.AllocList(), nullptr);
    }
}

TEST(MemoryManagementUnit, MiddleBlockMergesWithBothNeighbours) {
    MemoryManagementUnit u(8192, 4);
    const uint64_t whole = u.FreeList()->size;
    stMMU* a = u.pGetMem(100);
    stMMU* b = u.pGetMem(100);
    stMMU* c = u.pGetMem(100);
    ASSERT_TRUE(a && b && c);
    u.iFreeMem(a);
    u.iFreeMem(c);  // merges with the tail
    u.CalculateStat();
    // One free block is a alone, the other is c joined with the tail; b, still in use, keeps them
    // apart.
    EXPECT_EQ(u.m_freeCount, 2u);
    u.iFreeMem(b);
    u.CalculateStat();
    EXPECT_EQ(u.m_freeCount, 1u);
    EXPECT_EQ(u.FreeList()->size, whole);
}

TEST(MemoryManagementUnit, SmallRemainderIsHandedOutWhole) {
    MemoryManagementUnit u(1024, 5);
    const uint64_t whole = u.FreeList()->size;
    // Leaves less than alignment + header behind: the whole block goes.
    stMMU* all = u.pGetMem(whole - 40);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->size, whole);
    EXPECT_EQ(u.FreeList(), nullptr);
    EXPECT_EQ(u.pGetMem(1), nullptr);
    EXPECT_EQ(u.iFreeMem(all), 0);
    EXPECT_EQ(u.FreeList()->size, whole);
}

TEST(MemoryManagementUnit, TooLargeOrForeignBlocks) {
    MemoryManagementUnit u(1024, 3);
    EXPECT_EQ(u.pGetMem(1 << 20), nullptr);
    stMMU* a = u.pGetMem(64);
    ASSERT_NE(a, nullptr);
    MemoryManagementUnit other(1024, 3);
    stMMU* x = other.pGetMem(64);
    // A block of another unit is refused and stays valid there, which the last line confirms by
    // returning it to its owner.
    EXPECT_EQ(u.iFreeMem(x), 1);
    EXPECT_EQ(u.iFreeMem(nullptr), 1);
    EXPECT_EQ(u.iFreeMem(a), 0);
    EXPECT_EQ(u.iFreeMem(a), 1);  // twice
    EXPECT_EQ(other.iFreeMem(x), 0);
}

TEST(MemoryManagementUnit, FirstFitAfterHoles) {
    MemoryManagementUnit u(16384, 3);
    std::vector<stMMU*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(u.pGetMem(256));
    u.iFreeMem(blocks[1]);
    // The block between the two holes is still in use, so they cannot merge into one.
    u.iFreeMem(blocks[3]);
    // The hole of blocks[3] is at the head of the free list: first fit takes it.
    stMMU* again = u.pGetMem(200);
    EXPECT_EQ(again, blocks[3]);
}

TEST(MemoryManagementUnit, StatisticsComputeOnceUntilChanged) {
    MemoryManagementUnit u(4096, 5);
    stMMU* a = u.pGetMem(100);
    stMMU* b = u.pGetMem(300);
    ASSERT_TRUE(a && b);
    u.CalculateStat();
    // Bit 0 of m_flags says that the counters are current. While it is set the planted 99 below
    // survives; iFreeMem clears it, and the next CalculateStat counts afresh.
    EXPECT_EQ(u.m_flags & 1, 1u);
    EXPECT_EQ(u.m_allocCount, 2u);
    EXPECT_EQ(u.m_allocTotal, 128u + 320u);
    EXPECT_EQ(u.m_allocMin, 128u);
    EXPECT_EQ(u.m_allocMax, 320u);
    EXPECT_EQ(u.m_freeCount, 1u);
    EXPECT_EQ(u.m_totalSize, u.m_freeTotal + u.m_allocTotal);
    u.m_allocCount = 99;  // a second call does not recompute
    u.TraceStat();
    EXPECT_EQ(u.m_allocCount, 99u);
    u.iFreeMem(a);
    EXPECT_EQ(u.m_flags & 1, 0u);
    u.CalculateStat();
    EXPECT_EQ(u.m_allocCount, 1u);
    u.iFreeMem(b);
    // With everything returned there is one free block, so the total equals the largest, and the
    // minimum of no allocations is reported as 0.
    EXPECT_EQ(FreeTotal(u), u.m_freeMax);
    EXPECT_EQ(u.m_allocMin, 0u);
}
