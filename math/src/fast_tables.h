// Process-wide tables of the fast engine, one set per order 3..21.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calcwerk::fast {

constexpr int kMinOrder = 3;
constexpr int kMaxOrder = 21;

// Builds the order's twiddle and swap tables once per process; safe under concurrent
// first use. 0 when the tables are ready, 2 when their storage could not be obtained.
int PrepareOrder(int order);

// Published twiddle table of an order (N/2 (cos, sin) pairs of e^(+i 2 pi rev(j) / N),
// then the float N), null until the order is prepared. 32-byte aligned.
const float* Twiddles(int order);

// Bit-reversal exchanges (k, rev(k)) with k < rev(k), ascending k; null until prepared.
const std::uint64_t* Swaps(int order);
std::size_t SwapCount(int order);

// Kernel tables of both instruction sets, entry i serving order i + 3; the AVX kernels
// give the same results and may run only where the processor has AVX.
using KernelFn = void (*)(float*);
const KernelFn* SseKernels(bool inverse);
const KernelFn* AvxKernels(bool inverse);

bool CpuHasAvx();
// AVX kernels are used when the processor has AVX and the installation's instruction-set
// flags (getFlagsProgrammInstructionsSet) permit it.
bool AvxPermitted(std::int64_t flags);
bool UseAvx();

}  // namespace calcwerk::fast
