// File reads with per-element byte-order reversal.
#include "OrderFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

UINT COrderFile::Read(void* buffer, UINT bytes) {
    return CFile::Read(buffer, bytes);
}

UINT COrderFile::Read(void* buffer, UINT elementSize, UINT count) {
    if (elementSize == 0) return 0;
    const uint64_t total = static_cast<uint64_t>(elementSize) * count;
    if (total > 0xFFFFFFFFull) return 0;
    return CFile::Read(buffer, static_cast<UINT>(total)) / elementSize;
}

UINT COrderFile::Read(void* buffer, UINT elementSize, UINT count, int order) {
    if (elementSize == 0) return 0;
    const uint64_t total = static_cast<uint64_t>(elementSize) * count;
    if (total > 0xFFFFFFFFull) return 0;
    std::vector<unsigned char> scratch(static_cast<size_t>(total));
    const UINT n = CFile::Read(scratch.data(), static_cast<UINT>(total)) / elementSize;
    if (n < count) return n;
    auto* out = static_cast<unsigned char*>(buffer);
    if (order == kOrderReverse && (elementSize == 2 || elementSize == 4 || elementSize == 8)) {
        for (UINT i = 0; i < count; ++i)
            std::reverse_copy(scratch.data() + static_cast<size_t>(i) * elementSize,
                              scratch.data() + static_cast<size_t>(i + 1) * elementSize,
                              out + static_cast<size_t>(i) * elementSize);
    } else if (total) {
        std::memcpy(out, scratch.data(), static_cast<size_t>(total));
    }
    return n;
}
