/*
 * Computes the twiddle and swap tables of an order on first request and keeps them in a global
 * array. PrepareOrder runs Build under a once flag; the accessors then read atomic pointers
 * without locking and return null until Build has published. The remaining functions decide
 * whether AVX may be used.
 */
#include "fast_tables.h"

#include "InstructionSets.h"
#include "radix2.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace calcwerk::fast {
namespace {

using radix2::Reverse;

// Memory from the aligned operator new[] has to go back through the aligned delete with the same
// alignment.
struct AlignedFree {
    void operator()(float* p) const { ::operator delete[](p, std::align_val_t(32)); }
};

struct OrderTables {
    std::once_flag once;
    std::unique_ptr<float[], AlignedFree> storage;
    std::vector<std::uint64_t> swaps;
    std::atomic<const float*> twiddles{nullptr};
    std::atomic<const std::uint64_t*> swapTable{nullptr};
};

OrderTables g_tables[kMaxOrder + 1];

void Build(int p, OrderTables& t) {
    const std::size_t n = std::size_t(1) << p;
    std::unique_ptr<float[], AlignedFree> storage(static_cast<float*>(
        ::operator new[]((n + 1) * sizeof(float), std::align_val_t(32), std::nothrow)));
    if (!storage) return;
    std::vector<std::uint64_t> swaps;
    try {
        // Exactly the number of indices that move under bit reversal, so the push_back calls below
        // never reallocate or throw. For p = 3 that is 8 - 4 = 4, the pairs (1, 4) and (3, 6).
        swaps.reserve((n - (std::size_t(1) << ((p + 1) / 2))));
    } catch (const std::bad_alloc&) {
        return;
    }
    // Pairs e^(+i theta_j), theta_j = 2 pi rev_(p-1)(j) / N, in half-order bit-reversed order.
    const double twoPi = 2.0 * std::acos(-1.0);
    const double scale = std::ldexp(1.0, -p);
    float* w = storage.get();
    for (std::size_t j = 0; j < n / 2; ++j) {
        // For p = 3 the angles come out as 0, π/2, π/4, 3π/4.
        const double theta = double(Reverse(std::uint32_t(j), p - 1)) * twoPi * scale;
        w[2 * j] = float(std::cos(theta));
        w[2 * j + 1] = float(std::sin(theta));
    }
    w[n] = float(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t r = Reverse(k, p);
        // Takes a pair once and skips indices that are their own reversal; swapping twice would
        // undo the exchange.
        if (k < r) {
            swaps.push_back(k);
            swaps.push_back(r);
        }
    }
    t.storage = std::move(storage);
    t.swaps = std::move(swaps);
    // The swap pointer is stored before the twiddles, so whoever sees a non-null twiddle table
    // also finds the swaps.
    t.swapTable.store(t.swaps.data(), std::memory_order_release);
    t.twiddles.store(t.storage.get(), std::memory_order_release);
}

}  // namespace

int PrepareOrder(int order) {
    if (order < kMinOrder || order > kMaxOrder) return 2;
    OrderTables& t = g_tables[order];
    // A Build that ran out of memory returns normally, so it counts as done and later calls keep
    // returning 2.
    std::call_once(t.once, [&] { Build(order, t); });
    return t.twiddles.load(std::memory_order_acquire) ? 0 : 2;
}

const float* Twiddles(int order) {
    if (order < kMinOrder || order > kMaxOrder) return nullptr;
    return g_tables[order].twiddles.load(std::memory_order_acquire);
}

const std::uint64_t* Swaps(int order) {
    if (order < kMinOrder || order > kMaxOrder) return nullptr;
    return g_tables[order].swapTable.load(std::memory_order_acquire);
}

bool CpuHasAvx() {
    return bCpuHasInstructionSets(kISetAVX);
}

bool AvxPermitted(std::int64_t flags) {
    return bInstructionSetsUsable(kISetAVX, flags);
}

bool UseAvx() {
    static const bool use = bUseInstructionSets(kISetAVX);
    return use;
}

std::size_t SwapCount(int order) {
    // The acquire load in Swaps must succeed before the vector itself is touched.
    if (!Swaps(order)) return 0;
    return g_tables[order].swaps.size() / 2;
}

}  // namespace calcwerk::fast
