#pragma once
// First-fit allocator of aligned blocks inside one heap block reserved once. Each block's
// header lies in the unit's memory right before the block's data. One thread at a time.
#include <cstdint>
#include <memory>

struct stMMU {
    stMMU* previous = nullptr;
    stMMU* next = nullptr;
    uint64_t size = 0;        // bytes of data
    uint8_t* data = nullptr;  // header address + header size
};

class MemoryManagementUnit {
public:
    // Reserves size + 3 * alignment + 32 bytes, alignment = 2^min(power, 10); throws
    // std::bad_alloc when that fails.
    MemoryManagementUnit(uint64_t size, uint64_t alignmentPower);
    ~MemoryManagementUnit();
    MemoryManagementUnit(const MemoryManagementUnit&) = delete;
    MemoryManagementUnit& operator=(const MemoryManagementUnit&) = delete;

    // First free block of at least size bytes, split when the rest can hold another block.
    stMMU* pGetMem(uint64_t size);
    // 0 done, 1 when the block is not allocated from this unit.
    int iFreeMem(stMMU* block);
    void CalculateStat();
    void TraceStat() { CalculateStat(); }

    uint64_t Alignment() const { return m_alignment; }
    uint64_t HeaderSize() const { return m_headerSize; }
    const stMMU* FreeList() const { return m_free; }
    const stMMU* AllocList() const { return m_alloc; }

    // Statistics, valid after CalculateStat (bit 0 of the flags).
    uint64_t m_flags = 0;
    uint64_t m_totalSize = 0;
    uint64_t m_freeCount = 0, m_freeTotal = 0, m_freeMin = 0, m_freeMax = 0;
    uint64_t m_allocCount = 0, m_allocTotal = 0, m_allocMin = 0, m_allocMax = 0;

private:
    void InsertToListAlloc(stMMU* block) { InsertTo(m_alloc, block); }
    void InsertToListFree(stMMU* block) { InsertTo(m_free, block); }
    void RemoveFromListAlloc(stMMU* block) { RemoveFrom(m_alloc, block); }
    void RemoveFromListFree(stMMU* block) { RemoveFrom(m_free, block); }
    static void InsertTo(stMMU*& head, stMMU* block);
    static void RemoveFrom(stMMU*& head, stMMU* block);

    std::unique_ptr<uint8_t[]> m_reserved;
    stMMU* m_free = nullptr;
    stMMU* m_alloc = nullptr;
    uint64_t m_alignment = 1;
    uint64_t m_headerSize = 32;
};
