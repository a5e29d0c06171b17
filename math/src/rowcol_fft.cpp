#include "RowColFFT.h"

#include "RadixFFT.h"
#include "fast_tables.h"
#include "radix2.h"
#include "rowcol_params.h"
#include "stockham.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Orders stay below 30: every index fits 32 bits.
std::uint32_t BitRev(std::uint64_t v, int bits) {
    return calcwerk::radix2::Reverse(std::uint32_t(v), bits);
}

// Appends the entry for x: (cos, sin) to the inverse table, (cos, -sin) to the forward one.
struct TableWriter {
    std::vector<float>& fwd;
    std::vector<float>& inv;
    int p;
    void Entry(std::uint64_t x) {
        const double n = std::ldexp(1.0, p);
        const double theta = double(BitRev(x, p)) * kTwoPi / n;
        const float c = float(std::cos(theta)), s = float(std::sin(theta));
        inv.push_back(c);
        inv.push_back(s);
        fwd.push_back(c);
        fwd.push_back(-s);
    }
};

}  // namespace

BFFT_RI4_RI4::BFFT_RI4_RI4(const BFFT_RI4_RI4& o)
    : m_rowOrder(o.m_rowOrder),
      m_colOrder(o.m_colOrder),
      m_rowForward(o.m_rowForward),
      m_rowInverse(o.m_rowInverse),
      m_colForward(o.m_colForward),
      m_colInverse(o.m_colInverse),
      m_rowFwdTw(o.m_rowFwdTw),
      m_rowInvTw(o.m_rowInvTw),
      m_rowResort(o.m_rowResort),
      m_colFwdTw(o.m_colFwdTw),
      m_colInvTw(o.m_colInvTw),
      m_colResort(o.m_colResort) {
    Relink();
}

BFFT_RI4_RI4& BFFT_RI4_RI4::operator=(const BFFT_RI4_RI4& o) {
    if (this != &o) {
        BFFT_RI4_RI4 copy(o);
        *this = std::move(copy);
    }
    return *this;
}

BFFT_RI4_RI4& BFFT_RI4_RI4::operator=(BFFT_RI4_RI4&& o) noexcept {
    if (this == &o) return *this;
    m_rowOrder = o.m_rowOrder;
    m_colOrder = o.m_colOrder;
    m_rowForward = o.m_rowForward;
    m_rowInverse = o.m_rowInverse;
    m_colForward = o.m_colForward;
    m_colInverse = o.m_colInverse;
    m_rowFwdTw = std::move(o.m_rowFwdTw);
    m_rowInvTw = std::move(o.m_rowInvTw);
    m_rowResort = std::move(o.m_rowResort);
    m_colFwdTw = std::move(o.m_colFwdTw);
    m_colInvTw = std::move(o.m_colInvTw);
    m_colResort = std::move(o.m_colResort);
    return *this;
}

void BFFT_RI4_RI4::Relink() {
    auto link = [](auto& blk, const std::vector<float>& tw, const std::vector<std::int32_t>& rs) {
        blk.twiddles = blk.twiddles ? tw.data() : nullptr;
        blk.resort = blk.resort ? rs.data() : nullptr;
    };
    link(m_rowForward, m_rowFwdTw, m_rowResort);
    link(m_rowInverse, m_rowInvTw, m_rowResort);
    link(m_colForward, m_colFwdTw, m_colResort);
    link(m_colInverse, m_colInvTw, m_colResort);
}

namespace {

struct Tables {
    std::vector<float> fwd, inv;
    std::vector<std::int32_t> resort;
};

// Row tables of order p: radix-2 or radix-4 first stage, radix-4 stages, radix-8 last stage.
Tables BuildRows(int p) {
    Tables t;
    const std::uint64_t n = std::uint64_t(1) << p;
    TableWriter w{t.fwd, t.inv, p};
    int level = p - 1;
    std::uint64_t d = n / 2;
    if (p % 2 == 0) {
        w.Entry(0);
        level = p - 2;
        d = n / 4;
    }
    for (; level > 2; level -= 2, d /= 4)
        for (std::uint64_t f = 0; f < n; f += 2 * d) {
            w.Entry(f >> level);
            w.Entry(f >> (level - 1));
            w.Entry((f + d) >> (level - 1));
        }
    for (std::uint64_t f = 0; f < n; f += 8)
        for (std::uint64_t x : {f >> 2, f >> 1, (f + 4) >> 1, f, f + 2, f + 4, f + 6}) w.Entry(x);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t r = BitRev(i, p);
        if (i < r) {
            t.resort.push_back(std::int32_t(i));
            t.resort.push_back(std::int32_t(r));
        }
    }
    return t;
}

// Column tables of order p: radix-2 or radix-4 first stage, radix-4 stages down to span 1;
// the resort pairs keep the fixed points (their rows are converted in place).
Tables BuildCols(int p) {
    Tables t;
    const std::uint64_t n = std::uint64_t(1) << p;
    TableWriter w{t.fwd, t.inv, p};
    int level = p - 1;
    std::uint64_t d = n / 2;
    if (p % 2 == 1) {
        w.Entry(0);
        level = p - 2;
        d = n / 4;
    }
    for (; level >= 1; level -= 2, d /= 4)
        for (std::uint64_t f = 0; f < n; f += 2 * d) {
            w.Entry(f >> level);
            w.Entry(f >> (level - 1));
            w.Entry((f + d) >> (level - 1));
        }
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t r = BitRev(i, p);
        if (r >= i) {
            t.resort.push_back(std::int32_t(i));
            t.resort.push_back(std::int32_t(r));
        }
    }
    return t;
}

// Builds the tables of order p and moves them into place; on a failed allocation the
// arrays stay as they were and the result is false.
bool Rebuild(Tables (*build)(int), int p, std::vector<float>& fwd, std::vector<float>& inv,
             std::vector<std::int32_t>& resort) {
    if (p < 6 || p > 29) return false;
    try {
        Tables t = build(p);
        fwd = std::move(t.fwd);
        inv = std::move(t.inv);
        resort = std::move(t.resort);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

std::int64_t BFFT_RI4_RI4::iSetFourieOrderRows(std::int64_t order) {
    if (order < 6 || order > 29 ||
        !Rebuild(&BuildRows, int(order), m_rowFwdTw, m_rowInvTw, m_rowResort))
        return 0;
    m_rowOrder = order;
    const std::int64_t pairs = std::int64_t(m_rowResort.size() / 2);
    m_rowForward = {order, m_rowFwdTw.data(), m_rowResort.data(), pairs};
    m_rowInverse = {order, m_rowInvTw.data(), m_rowResort.data(), pairs};
    return order;
}

std::int64_t BFFT_RI4_RI4::iSetFourieOrderCols(std::int64_t order, std::int64_t rowLength) {
    if (order < 6 || order > 29 ||
        !Rebuild(&BuildCols, int(order), m_colFwdTw, m_colInvTw, m_colResort))
        return 0;
    m_colOrder = order;
    const std::int64_t pairs = std::int64_t(m_colResort.size() / 2);
    m_colForward = {order, rowLength, m_colFwdTw.data(), m_colResort.data(), pairs};
    m_colInverse = {order, rowLength, m_colInvTw.data(), m_colResort.data(), pairs};
    return order;
}

void BFFT_RI4_RI4::SetRowLen(std::int64_t rowLength) {
    m_colForward.rowLength = rowLength;
    m_colInverse.rowLength = rowLength;
}

// The blocks are refreshed with the arrays: a rebuild moves their storage.
void BFFT_RI4_RI4::InitFftResortCS() {
    if (!Rebuild(&BuildRows, int(m_rowOrder), m_rowFwdTw, m_rowInvTw, m_rowResort)) return;
    const std::int64_t pairs = std::int64_t(m_rowResort.size() / 2);
    m_rowForward = {m_rowOrder, m_rowFwdTw.data(), m_rowResort.data(), pairs};
    m_rowInverse = {m_rowOrder, m_rowInvTw.data(), m_rowResort.data(), pairs};
}

void BFFT_RI4_RI4::InitFftColsResortCS() {
    if (!Rebuild(&BuildCols, int(m_colOrder), m_colFwdTw, m_colInvTw, m_colResort)) return;
    const std::int64_t pairs = std::int64_t(m_colResort.size() / 2);
    m_colForward = {m_colOrder, m_colForward.rowLength, m_colFwdTw.data(), m_colResort.data(),
                    pairs};
    m_colInverse = {m_colOrder, m_colInverse.rowLength, m_colInvTw.data(), m_colResort.data(),
                    pairs};
}

namespace {

const calcwerk::rowcol::Kernels& Chosen() {
    static const calcwerk::rowcol::Kernels& k =
        calcwerk::fast::UseAvx() ? calcwerk::rowcol::AvxKernels() : calcwerk::rowcol::SseKernels();
    return k;
}

calcwerk::rowcol::Params Of(const BFFT_RI4_RI4::RowBlock& b) {
    return {b.order, 0, b.twiddles, b.resort, b.pairs};
}
calcwerk::rowcol::Params Of(const BFFT_RI4_RI4::ColBlock& b) {
    return {b.order, b.rowLength, b.twiddles, b.resort, b.pairs};
}

// Rows of the orders the self-sorting kernels cover run there; the rest, and any row
// whose scratch storage cannot be had, take the table-driven kernels.
bool SelfSorting(const BFFT_RI4_RI4::RowBlock& b, float* data, bool inverse) {
    static const bool available = calcwerk::stockham::Available();
    return available && data && b.twiddles && b.order >= 6 &&
           b.order <= calcwerk::stockham::kMaxOrder &&
           calcwerk::stockham::Transform(data, int(b.order), inverse);
}

}  // namespace

void BFFT_RI4_RI4::FFT(float* data) const {
    if (!SelfSorting(m_rowForward, data, false)) Chosen().rowForward(Of(m_rowForward), data);
}
void BFFT_RI4_RI4::IFFT(float* data) const {
    if (!SelfSorting(m_rowInverse, data, true)) Chosen().rowInverse(Of(m_rowInverse), data);
}
void BFFT_RI4_RI4::FFT(float* start, std::int64_t columns) const {
    Chosen().colForward(Of(m_colForward), start, columns);
}
void BFFT_RI4_RI4::IFFT(float* start, std::int64_t columns) const {
    Chosen().colInverse(Of(m_colInverse), start, columns);
}

// Only the low bits are read, so the arithmetic shift of a negative value changes nothing.
int BFFT_RI4_RI4::s_ibitr1(int value, int bits) {
    return ibitr(value, bits);
}
