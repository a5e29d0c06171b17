// Byte order reversal: fixed-width routines, the in-place and copying tables by width, and
// the SSSE3 2-byte routines.
#include <algorithm>
#include <atomic>
#include <cstring>

#include <tmmintrin.h>

#include "ByteOrder.h"
#include "InstructionSets.h"
#include "raster/pixel/swap_kernels.h"

namespace {

template <class U>
inline U Bswap(U v) {
    if constexpr (sizeof(U) == 2)
        return __builtin_bswap16(v);
    else if constexpr (sizeof(U) == 4)
        return __builtin_bswap32(v);
    else
        return __builtin_bswap64(v);
}

// Values may lie at any address: load and store through memcpy.
template <class U>
inline void SwapCopyFixed(unsigned char* d, const unsigned char* s, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        U v;
        std::memcpy(&v, s + i * static_cast<int64_t>(sizeof(U)), sizeof v);
        v = Bswap(v);
        std::memcpy(d + i * static_cast<int64_t>(sizeof(U)), &v, sizeof v);
    }
}

template <class U>
inline void SwapFixed(void* data, int64_t count) {
    auto* p = static_cast<unsigned char*>(data);
    SwapCopyFixed<U>(p, p, count);
}

__attribute__((target("ssse3"))) void Swap2Ssse3(unsigned char* d, const unsigned char* s,
                                                 int64_t count) {
    if (count <= 0) return;
    const __m128i pattern = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const int64_t blocks = count / 8;
    for (int64_t b = 0; b < blocks; ++b) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + b * 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + b * 16), _mm_shuffle_epi8(v, pattern));
    }
    SwapCopyFixed<uint16_t>(d + blocks * 16, s + blocks * 16, count - blocks * 8);
}

// Width index: widths 2-8 at width - 2, every wider value at 7.
constexpr int kTableSize = 8;
inline int TableIndex(int width) {
    return width <= 8 ? width - 2 : kTableSize - 1;
}

constexpr PFN_SwapDataLocal kLocal[kTableSize] = {
    SwapDataLocal2Byte, SwapDataLocal, SwapDataLocal, SwapDataLocal,
    SwapDataLocal,      SwapDataLocal, SwapDataLocal, SwapDataLocal,
};

constexpr PFN_SwapDataCopy kCopy[kTableSize] = {
    SwapDataCopy2Byte, SwapDataCopy, SwapDataCopy4Byte, SwapDataCopy,
    SwapDataCopy,      SwapDataCopy, SwapDataCopy8Byte, SwapDataCopy,
};

// -1 until decided at first use: then whether the processor has SSSE3 and the installation's
// instruction-set flags permit it (SelectSwapDataKernels may decide first).
std::atomic<int> g_useSsse3{-1};

bool UseSsse3() {
    int v = g_useSsse3.load(std::memory_order_acquire);
    if (v < 0) {
        int expected = -1;
        g_useSsse3.compare_exchange_strong(expected, bUseInstructionSets(kISetSSSE3) ? 1 : 0,
                                           std::memory_order_acq_rel);
        v = g_useSsse3.load(std::memory_order_acquire);
    }
    return v == 1;
}

}  // namespace

int CpuHasSsse3() {
    return bCpuHasInstructionSets(kISetSSSE3) ? 1 : 0;
}

void ReplaceBytes(void* dst, const void* src, int length) {
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (int i = 0; i < length; ++i) d[i] = s[length - 1 - i];
}

void Swap4Byte(void* value) {
    SwapFixed<uint32_t>(value, 1);
}
void SwapData2Byte(void* data, int count) {
    SwapFixed<uint16_t>(data, count);
}
void SwapData4Byte(void* data, int count) {
    SwapFixed<uint32_t>(data, count);
}
void SwapData8Byte(void* data, int count) {
    SwapFixed<uint64_t>(data, count);
}
void SwapData(void* data, int width, int count) {
    SwapDataLocal(data, width, count);
}

void SwapDataLocal2Byte(void* data, int64_t, int64_t count) {
    SwapFixed<uint16_t>(data, count);
}

void SwapDataLocal2ByteSsse3(void* data, int64_t, int64_t count) {
    auto* p = static_cast<unsigned char*>(data);
    Swap2Ssse3(p, p, count);
}

void SwapDataLocal(void* data, int64_t width, int64_t count) {
    if (width < 2) return;
    auto* p = static_cast<unsigned char*>(data);
    for (int64_t i = 0; i < count; ++i) std::reverse(p + i * width, p + (i + 1) * width);
}

void SwapDataCopy2Byte(void* dst, const void* src, int64_t, int64_t count) {
    SwapCopyFixed<uint16_t>(static_cast<unsigned char*>(dst),
                            static_cast<const unsigned char*>(src), count);
}

void SwapDataCopy2ByteSsse3(void* dst, const void* src, int64_t, int64_t count) {
    Swap2Ssse3(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), count);
}

void SwapDataCopy4Byte(void* dst, const void* src, int64_t, int64_t count) {
    SwapCopyFixed<uint32_t>(static_cast<unsigned char*>(dst),
                            static_cast<const unsigned char*>(src), count);
}

void SwapDataCopy8Byte(void* dst, const void* src, int64_t, int64_t count) {
    SwapCopyFixed<uint64_t>(static_cast<unsigned char*>(dst),
                            static_cast<const unsigned char*>(src), count);
}

void SwapDataCopy(void* dst, const void* src, int64_t width, int64_t count) {
    if (width < 1) return;
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (int64_t i = 0; i < count; ++i)
        std::reverse_copy(s + i * width, s + (i + 1) * width, d + i * width);
}

PFN_SwapDataLocal pfunGetSwapDataLocal(int width) {
    if (width < 2) return nullptr;
    if (width == 2 && UseSsse3()) return SwapDataLocal2ByteSsse3;
    return kLocal[TableIndex(width)];
}

PFN_SwapDataCopy pfunGetSwapData(int width) {
    if (width < 2) return nullptr;
    if (width == 2 && UseSsse3()) return SwapDataCopy2ByteSsse3;
    return kCopy[TableIndex(width)];
}

int SelectSwapDataKernels(bool ssse3Permitted) {
    const int use = ssse3Permitted && CpuHasSsse3() ? 1 : 0;
    g_useSsse3.store(use, std::memory_order_release);
    return use;
}

int SwapDataUsesSsse3() {
    return UseSsse3() ? 1 : 0;
}
