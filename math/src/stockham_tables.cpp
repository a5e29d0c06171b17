/*
 * Builds the cosine and sine tables that a Stockham FFT reads, once per transform order, and hands
 * out read-only pointers to them. Prepare checks the order, readies both factor orders of a split
 * transform, then lets Build fill the static store of that order under its once flag. Readers go
 * through an atomic pointer that is set last, so they see finished tables or null.
 */
#include "stockham.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace calcwerk::stockham {
namespace {

// Index 0 of each pair is the forward table, index 1 the inverse. view points into the vectors, so
// none may grow after Build has set it.
struct OrderStore {
    std::once_flag once;
    std::vector<float> pass[2], first[2], batch[2], lane[2], block[2];
    Tables view{};
    std::atomic<const Tables*> ready{nullptr};
};

OrderStore g_store[kMaxOrder + 1];

// e^(-2 pi i e / n) for the forward tables, its conjugate for the inverse ones.
void Root(std::vector<float>* out, std::uint64_t e, std::uint64_t n) {
    // e is reduced first to keep the angle below one turn: e = 10, n = 8 becomes 2 / 8 of a turn,
    // pi / 2.
    const double theta = 2.0 * std::acos(-1.0) * double(e % n) / double(n);
    const float c = float(std::cos(theta)), s = float(std::sin(theta));
    out[0].push_back(c);
    out[0].push_back(-s);
    out[1].push_back(c);
    out[1].push_back(s);
}

void Build(int q, OrderStore& o) {
    const std::uint64_t total = std::uint64_t(1) << q;
    // Twiddles of the passes of Plan(bits) over the last 2^bits values.
    auto passes = [](std::vector<float>* out, int bits) {
        int r[16], last = 0;
        const int count = Plan(bits, r, &last);
        std::uint64_t n = std::uint64_t(1) << bits;
        for (int i = 0; i < count; n /= std::uint64_t(r[i]), ++i)
            for (std::uint64_t p = 0; p < n / std::uint64_t(r[i]); ++p)
                for (std::uint64_t t = 1; t < std::uint64_t(r[i]); ++t) Root(out, p * t, n);
    };
    passes(o.pass, q - FirstBits(q));
    passes(o.batch, q);
    const std::uint64_t radix = std::uint64_t(FirstRadix(q));
    for (std::uint64_t g = 0; g < total / (4 * radix); ++g)
        for (std::uint64_t t = 1; t < radix; ++t) {
            std::vector<float> tmp[2];
            for (std::uint64_t l = 0; l < 4; ++l) Root(tmp, (4 * g + l) * t, total);
            for (int d = 0; d < 2; ++d)
                o.first[d].insert(o.first[d].end(), tmp[d].begin(), tmp[d].end());
        }
    if (q >= kSplitOrder) {
        // A factor of exponent k1 * (8b + l) is the product of a block entry and a lane entry. For
        // q = 20 that stores 8192 + 131072 pairs per direction instead of 1048576.
        const std::uint64_t n1 = std::uint64_t(1) << (q / 2), n2 = total / n1;
        for (std::uint64_t k1 = 0; k1 < n1; ++k1)
            for (std::uint64_t l = 0; l < 8; ++l) Root(o.lane, k1 * l, total);
        for (std::uint64_t b = 0; b < n2 / 8; ++b)
            for (std::uint64_t k1 = 0; k1 < n1; ++k1) Root(o.block, 8 * b * k1, total);
    }
    for (int d = 0; d < 2; ++d) {
        o.view.pass[d] = o.pass[d].data();
        o.view.first[d] = o.first[d].data();
        o.view.batch[d] = o.batch[d].data();
        o.view.lane[d] = o.lane[d].data();
        o.view.block[d] = o.block[d].data();
    }
}

}  // namespace

const Tables* Prepare(int order) {
    if (order < kMinOrder || order > kMaxOrder) return nullptr;
    if (order >= kSplitOrder) {
        // The four-step transform runs the passes of its two factor orders.
        if (!Prepare(order / 2) || !Prepare(order - order / 2)) return nullptr;
    }
    OrderStore& o = g_store[order];
    if (const Tables* t = o.ready.load(std::memory_order_acquire)) return t;
    std::call_once(o.once, [&] {
        try {
            Build(order, o);
            o.ready.store(&o.view, std::memory_order_release);
        } catch (const std::bad_alloc&) {
            for (int d = 0; d < 2; ++d) {
                o.pass[d] = {};
                o.first[d] = {};
                o.batch[d] = {};
                o.lane[d] = {};
                o.block[d] = {};
            }
        }
    });
    // Null means the build ran out of memory. The exception ends inside the callable, so the once
    // flag is spent and later calls get null without a new attempt.
    return o.ready.load(std::memory_order_acquire);
}

bool Available() {
    return fast::UseAvx();
}

}  // namespace calcwerk::stockham
