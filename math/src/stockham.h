// Self-sorting (Stockham) AVX transforms of 2^4 .. 2^21 interleaved complex floats, in
// place, natural order in and out. Radix-8 and radix-4 passes ping-pong between the data
// and a per-thread scratch buffer; orders from kSplitOrder on, whose data and scratch no
// longer fit the caches, run as a four-step transform (batched column transforms,
// twiddles, batched row transforms written transposed), each pass working in cache.
// Forward unscaled, inverse divided by N.
#pragma once

#include "fast_tables.h"

#include <cstddef>
#include <initializer_list>

namespace calcwerk::stockham {

constexpr int kMinOrder = 4;
constexpr int kMaxOrder = 21;
constexpr int kSplitOrder = 19;

// True where these kernels may run: the processor has AVX and the installation's
// instruction-set flags permit it. The one place that decides the kernel family.
bool Available();

// Radices of the passes over 2^bits values after the first: the passes with twiddles
// (radix 8 or 4) in r[0 .. count-1], then the twiddle-free last pass (8 or 4) in *last.
// Internal linkage: the units built for AVX and the plain ones keep their own copies.
static inline int Plan(int bits, int* r, int* last) {
    int best = -1, bestA = 0, bestB = 0, bestF = 0;
    for (int f : {3, 2}) {
        int rem = bits - f;
        if (rem < 0 || rem == 1) continue;
        int a = rem / 3, b = 0;
        if (rem % 3 == 1) {
            a -= 1;
            b = 2;
        } else if (rem % 3 == 2) {
            b = 1;
        }
        if (best < 0 || a + b < best) {
            best = a + b;
            bestA = a;
            bestB = b;
            bestF = f;
        }
    }
    int count = 0;
    for (int i = 0; i < bestA; ++i) r[count++] = 8;
    for (int i = 0; i < bestB; ++i) r[count++] = 4;
    *last = bestF == 3 ? 8 : 4;
    return count;
}

// Radix of the first pass of one transform: 8 where that saves a pass, else 4.
static inline int FirstRadix(int order) {
    return order % 3 == 0 ? 8 : 4;
}
static inline int FirstBits(int order) {
    return FirstRadix(order) == 8 ? 3 : 2;
}

// Twiddle tables of one order (built once per process, safe under concurrent first use).
struct Tables {
    // One transform (index 0 forward, 1 inverse): the first pass (radix R = FirstRadix
    // over all values), w^k, k = 1 .. R-1, of four groups per record (interleaved); then,
    // per later pass of Plan(order - FirstBits) with radix R over n values, (cos, sin) of
    // w^k, k = 1 .. R-1, per group.
    const float* first[2];
    const float* pass[2];
    // Eight interleaved transforms: per pass of Plan(order) over n values, as above.
    const float* batch[2];
    // Four-step orders only: W_N^(k1 l) for l < 8 per k1 (interleaved), and
    // W_N^(8 b k1) per column block b and k1.
    const float* lane[2];
    const float* block[2];
};
// Null when the order is out of range or its storage could not be obtained.
const Tables* Prepare(int order);

// The transform of the order on x; false (x untouched) when tables or scratch storage
// could not be obtained. Only where Available().
bool Transform(float* x, int order, bool inverse);

// Kernel table (entry i serves order i + 3) that runs these transforms and falls back to
// the AVX kernels of the fast engine where they cannot run.
const fast::KernelFn* Kernels(bool inverse);

}  // namespace calcwerk::stockham
