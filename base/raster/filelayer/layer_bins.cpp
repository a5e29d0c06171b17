// Histogram counting of real pixels: eight pixels at a time, converted to double in vector
// registers, in an AVX2 build and a baseline one.
#include "layer_bins.h"

#include <cstring>

#include "InstructionSets.h"

// The vector body is inlined into its callers, which are built for one instruction set each:
// the note that the return convention of vectors differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#define DARUR_INLINE inline __attribute__((always_inline))

namespace layerbins {

namespace {

using V = double __attribute__((vector_size(32)));
using VI = int __attribute__((vector_size(16)));

// Broadcasts as a macro: a function giving a vector has no single calling convention across
// the two builds (clang refuses it outright).
#define SPLAT(x) (V{(x), (x), (x), (x)})

template <class E>
DARUR_INLINE E At(const unsigned char* p) {
    E v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The bin of one value, as the vector lanes take it: max(b, 0) sends NaN and what lies below
// to 0, min(., 255) the rest to the top.
DARUR_INLINE int ScalarBin(double v, double lo, double scale) {
    const double b = (v - lo) * scale;
    return b >= 0 ? static_cast<int>(b < 255.0 ? b : 255.0) : 0;
}

// VE: a vector of four E.
template <class E, class VE, bool Contiguous>
DARUR_INLINE void CountBody(const unsigned char* row, int n, int step, double lo, double scale,
                            uint32_t* bins) {
    const V low = SPLAT(lo), k = SPLAT(scale), zero = SPLAT(0.0), top = SPLAT(255.0);
    const int64_t stride = int64_t{Contiguous ? 1 : step} * int64_t{sizeof(E)};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned char* p = row + i * stride;
        VE a, b;
        if constexpr (Contiguous) {
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&b, p + sizeof a, sizeof b);
        } else {
            for (int l = 0; l < 4; ++l) {
                a[l] = At<E>(p + l * stride);
                b[l] = At<E>(p + (l + 4) * stride);
            }
        }
        V x = (__builtin_convertvector(a, V) - low) * k;
        V y = (__builtin_convertvector(b, V) - low) * k;
        x = x > zero ? x : zero;
        y = y > zero ? y : zero;
        x = x < top ? x : top;
        y = y < top ? y : top;
        const VI bx = __builtin_convertvector(x, VI), by = __builtin_convertvector(y, VI);
        ++bins[bx[0]];
        ++bins[256 + bx[1]];
        ++bins[512 + bx[2]];
        ++bins[768 + bx[3]];
        ++bins[1024 + by[0]];
        ++bins[1280 + by[1]];
        ++bins[1536 + by[2]];
        ++bins[1792 + by[3]];
    }
    for (; i < n; ++i)
        ++bins[(i & 7) * 256 + ScalarBin(static_cast<double>(At<E>(row + i * stride)), lo, scale)];
}

template <class E, class VE>
DARUR_INLINE void CountAny(const unsigned char* row, int n, int step, double lo, double scale,
                           uint32_t* bins) {
    static_assert(sizeof(VE) == 4 * sizeof(E));
    if (step == 1)
        CountBody<E, VE, true>(row, n, step, lo, scale, bins);
    else
        CountBody<E, VE, false>(row, n, step, lo, scale, bins);
}

// The pixel type codes 1-8 and their component types.
#define DARUR_COUNT_CASE(code, E)                                                        \
    case code:                                                                           \
        CountAny<E, E __attribute__((vector_size(4 * sizeof(E))))>(row, n, step, lo,     \
                                                                   scale, bins);         \
        return true;
#define DARUR_COUNT_BY_TYPE(type)            \
    switch (type) {                          \
        DARUR_COUNT_CASE(1, uint8_t)         \
        DARUR_COUNT_CASE(2, int8_t)          \
        DARUR_COUNT_CASE(3, uint16_t)        \
        DARUR_COUNT_CASE(4, int16_t)         \
        DARUR_COUNT_CASE(5, uint32_t)        \
        DARUR_COUNT_CASE(6, int32_t)         \
        DARUR_COUNT_CASE(7, float)           \
        DARUR_COUNT_CASE(8, double)          \
        default:                             \
            return false;                    \
    }

__attribute__((target("avx2"))) bool Count256(int type, const unsigned char* row, int n, int step,
                                              double lo, double scale, uint32_t* bins) {
    DARUR_COUNT_BY_TYPE(type)
}

bool CountBase(int type, const unsigned char* row, int n, int step, double lo, double scale,
               uint32_t* bins) {
    DARUR_COUNT_BY_TYPE(type)
}

bool CpuHasAvx2() {
    static const bool has = bCpuHasInstructionSets(kISetAVX2);
    return has;
}

}  // namespace

bool CountBinsWith(int isa, int type, const unsigned char* row, int n, int step, double lo,
                   double scale, uint32_t* bins) {
    if (isa == kIsaAvx2) return CpuHasAvx2() && Count256(type, row, n, step, lo, scale, bins);
    return isa == kIsaBase && CountBase(type, row, n, step, lo, scale, bins);
}

bool CountBins(int type, const unsigned char* row, int n, int step, double lo, double scale,
               uint32_t* bins) {
    // The installation may forbid the wider set.
    static const int best = bUseInstructionSets(kISetAVX2) ? kIsaAvx2 : kIsaBase;
    return best == kIsaAvx2 ? Count256(type, row, n, step, lo, scale, bins)
                            : CountBase(type, row, n, step, lo, scale, bins);
}

}  // namespace layerbins
