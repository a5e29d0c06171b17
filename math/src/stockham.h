// Self-sorting (Stockham) AVX transforms of 2^4 .. 2^21 interleaved complex floats, in
// place, natural order in and out. Radix-4 passes ping-pong between the data and a
// per-thread scratch buffer; orders from kSplitOrder on run as a four-step transform
// (batched column transforms, twiddles, batched row transforms written transposed) so
// that every pass works in cache. Forward unscaled, inverse divided by N.
#pragma once

#include "fast_tables.h"

#include <cstddef>

namespace calcwerk::stockham {

constexpr int kMinOrder = 4;
constexpr int kMaxOrder = 21;
constexpr int kSplitOrder = 16;

// True where these kernels may run: the processor has AVX and the installation's
// instruction-set flags permit it. The one place that decides the kernel family.
bool Available();

// Twiddle tables of one order (built once per process, safe under concurrent first use).
struct Tables {
    // Per radix-4 pass of the length-2^order transform: (cos, sin) of w, w^2, w^3 per
    // butterfly group, forward (index 0) and inverse (index 1).
    const float* pass[2];
    // The first pass again, four groups per record, real and imaginary parts duplicated.
    const float* first[2];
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

} // namespace calcwerk::stockham
