// First-fit pool of aligned blocks with in-place headers.
#include "MemoryManager.h"

#include <algorithm>
#include <new>

namespace {

// Headers are placed on this granularity at least, so that they are properly aligned
// objects even when the unit's own alignment is below that of a header.
constexpr uint64_t kHeaderGrain = alignof(stMMU);

// Plain division, so any nonzero a works, not just powers of two: RoundUp(100, 16) is 115 / 16 *
// 16 = 112.
uint64_t RoundUp(uint64_t v, uint64_t a) {
    return (v + a - 1) / a * a;
}

// Builds a header in place. p must be aligned for stMMU, and the caller still has to set size.
stMMU* HeaderAt(uint8_t* p, uint64_t headerSize) {
    stMMU* h = new (p) stMMU;
    h->data = p + headerSize;
    return h;
}

}  // namespace

// The power is capped at 10, so the alignment is at most 1024. One free block is then laid over
// the whole reservation, after a pad that aligns its header.
MemoryManagementUnit::MemoryManagementUnit(uint64_t size, uint64_t alignmentPower) {
    m_alignment = uint64_t{1} << std::min<uint64_t>(alignmentPower, 10);
    m_headerSize = RoundUp(sizeof(stMMU), m_alignment);
    const uint64_t total = size + 3 * m_alignment + 32;
    m_reserved.reset(new uint8_t[total]);  // std::bad_alloc on failure
    uint8_t* base = m_reserved.get();
    const uint64_t grain = std::max(m_alignment, kHeaderGrain);
    const auto addr = reinterpret_cast<uintptr_t>(base);
    const uint64_t pad = RoundUp(addr, grain) - addr;
    stMMU* first = HeaderAt(base + pad, m_headerSize);
    first->size = total - pad - m_headerSize;
    m_free = first;
}

// The headers live inside m_reserved, so there is nothing to free one by one. Blocks handed out
// die with the unit.
MemoryManagementUnit::~MemoryManagementUnit() {
    m_free = m_alloc = nullptr;
}

void MemoryManagementUnit::InsertTo(stMMU*& head, stMMU* block) {
    block->previous = nullptr;
    block->next = head;
    if (head) head->previous = block;
    head = block;
}

// The block must be on the list of this head: one without a previous node overwrites head with its
// own next.
void MemoryManagementUnit::RemoveFrom(stMMU*& head, stMMU* block) {
    if (block->previous)
        block->previous->next = block->next;
    else
        head = block->next;
    if (block->next) block->next->previous = block->previous;
    block->previous = block->next = nullptr;
}

// Takes the first free block that is large enough, or returns nullptr.
stMMU* MemoryManagementUnit::pGetMem(uint64_t size) {
    stMMU* found = m_free;
    while (found && found->size < size) found = found->next;
    if (!found) return nullptr;
    const uint64_t rounded = RoundUp(size, std::max(m_alignment, kHeaderGrain));
    // The whole block is handed out when rounding would overrun it or the remainder could not hold
    // a header plus one alignment unit.
    if (found->size < rounded || found->size - rounded < m_alignment + m_headerSize) {
        RemoveFromListFree(found);
    } else {
        // The remainder takes over the found block's place in the free list. With 16-byte
        // alignment and a 48-byte header, asking 100 of a 1000-byte block gives 112 and leaves
        // 1000 - 48 - 112 = 840.
        stMMU* rest = HeaderAt(found->data + rounded, m_headerSize);
        rest->size = found->size - m_headerSize - rounded;
        rest->previous = found->previous;
        rest->next = found->next;
        if (rest->previous)
            rest->previous->next = rest;
        else
            m_free = rest;
        if (rest->next) rest->next->previous = rest;
        found->size = rounded;
        found->previous = found->next = nullptr;
    }
    InsertToListAlloc(found);
    // Bit 0 says the cached statistics are current, so each change to the lists clears it.
    m_flags &= ~uint64_t{1};
    return found;
}

// The pointer is looked up in the allocated list before it is dereferenced, so null, a foreign
// pointer or a second free returns 1 and changes nothing.
int MemoryManagementUnit::iFreeMem(stMMU* block) {
    stMMU* a = m_alloc;
    while (a && a != block) a = a->next;
    if (!a || !block) return 1;
    RemoveFromListAlloc(block);
    // Each merge changes the list being walked and may bring the block up against another
    // neighbour, so the scan starts over until a pass merges nothing.
    for (bool merged = true; merged;) {
        merged = false;
        for (stMMU* f = m_free; f; f = f->next) {
            const auto* header = reinterpret_cast<uint8_t*>(block);
            if (f->data + f->size == header) {
                RemoveFromListFree(f);
                // The left neighbour absorbs the block, whose header becomes ordinary payload,
                // hence the added header size.
                f->size += block->size + m_headerSize;
                block = f;
            } else if (reinterpret_cast<uint8_t*>(f) == block->data + block->size) {
                RemoveFromListFree(f);
                block->size += m_headerSize + f->size;
            } else {
                continue;
            }
            merged = true;
            break;
        }
    }
    InsertToListFree(block);
    m_flags &= ~uint64_t{1};
    return 0;
}

void MemoryManagementUnit::CalculateStat() {
    if (m_flags & 1) return;
    auto over = [](const stMMU* head, uint64_t& count, uint64_t& total, uint64_t& mn,
                   uint64_t& mx) {
        count = total = mn = mx = 0;
        for (const stMMU* b = head; b; b = b->next) {
            // The first block seeds the minimum, which would otherwise stay 0. An empty list
            // reports 0 throughout.
            mn = count == 0 ? b->size : std::min(mn, b->size);
            mx = std::max(mx, b->size);
            total += b->size;
            ++count;
        }
    };
    over(m_free, m_freeCount, m_freeTotal, m_freeMin, m_freeMax);
    over(m_alloc, m_allocCount, m_allocTotal, m_allocMin, m_allocMax);
    // Payload bytes only; the headers are not counted.
    m_totalSize = m_freeTotal + m_allocTotal;
    m_flags |= 1;
}
