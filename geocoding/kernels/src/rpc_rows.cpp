// Rational function model positions of the cells of a row, on vectors of doubles: one
// template, built for 128-bit vectors (every x86-64) and for 256-bit vectors in functions
// compiled for AVX2 (without FMA). Every lane runs the operations of execFun_5's nested
// polynomial in its order; the division by a zero denominator is taken on every lane and
// replaced by -1 through a mask, as execFun_5 gives -1 there.
#include "RpcRows.h"

#include <atomic>
#include <cstring>

#include "InstructionSets.h"
#include "VectorLanes.h"

namespace rpcrows {
namespace {

using vectorlanes::Lanes;

// Vectors pass by reference: the same template serves both vector widths without a change
// of calling convention between them.

// One polynomial q of the row at normalised longitude L and height H, PH = P * H.
template <class D>
[[gnu::always_inline]] inline void Poly(D& v, const double* a, const RowTerms& t, int q, const D& L,
                                        const D& H, const D& PH) {
    const D c0 = (t.A[q] + H * (a[3] + H * (a[9] + H * a[19]))) + PH * (t.B[q] + H * a[16]);
    const D c1 = (t.C[q] + H * (a[5] + H * a[13])) + t.D[q] * H;
    const D c2 = t.E[q] + a[17] * H;
    v = c0 + L * (c1 + L * (c2 + L * a[11]));
}

// num / den * scale + offset, or -1 where den is 0.
template <class D, class M>
[[gnu::always_inline]] inline void Ratio(D& v, const D& num, const D& den, double scale,
                                         double offset) {
    D minusOne, zero;
    for (size_t j = 0; j < sizeof(D) / sizeof(double); ++j) {
        minusOne[j] = -1.0;
        zero[j] = 0.0;
    }
    const D r = num / den * scale + offset;
    const M use = den != zero;
    M rb, mb;
    std::memcpy(&rb, &r, sizeof r);
    std::memcpy(&mb, &minusOne, sizeof mb);
    const M out = (rb & use) | (mb & ~use);
    std::memcpy(&v, &out, sizeof v);
}

template <int N>
[[gnu::always_inline]] inline int64_t Body(const Model& m, const RowTerms& t, const double* L,
                                           const double* h, int64_t n, double* sample,
                                           double* line) {
    using D = typename Lanes<N>::D;
    using M = typename Lanes<N>::M;
    const double* c = m.coeffs;
    int64_t k = 0;
    for (; k + N <= n; k += N) {
        D l, z;
        std::memcpy(&l, L + k, sizeof l);
        std::memcpy(&z, h + k, sizeof z);
        const D H = (z - m.offsets[2]) / m.scales[2];
        const D PH = t.P * H;
        D np, dp, nl, dl, s, y;
        Poly(np, c, t, 0, l, H, PH);
        Poly(dp, c + 20, t, 1, l, H, PH);
        Poly(nl, c + 40, t, 2, l, H, PH);
        Poly(dl, c + 60, t, 3, l, H, PH);
        Ratio<D, M>(s, np, dp, m.scales[3], m.offsets[3]);
        Ratio<D, M>(y, nl, dl, m.scales[4], m.offsets[4]);
        std::memcpy(sample + k, &s, sizeof s);
        std::memcpy(line + k, &y, sizeof y);
    }
    return k;
}

int64_t Base(const Model& m, const RowTerms& t, const double* L, const double* h, int64_t n,
             double* sample, double* line) {
    return Body<2>(m, t, L, h, n, sample, line);
}

__attribute__((target("avx2"))) int64_t Avx2(const Model& m, const RowTerms& t, const double* L,
                                             const double* h, int64_t n, double* sample,
                                             double* line) {
    return Body<4>(m, t, L, h, n, sample, line);
}

// The scalar form of Body for the cells that fill no whole vector.
void Tail(const Model& m, const RowTerms& t, const double* L, const double* h, int64_t from,
          int64_t n, double* sample, double* line) {
    const double* c = m.coeffs;
    for (int64_t k = from; k < n; ++k) {
        const double H = (h[k] - m.offsets[2]) / m.scales[2];
        const double PH = t.P * H;
        const auto poly = [&](const double* a, int q) {
            const double c0 =
                (t.A[q] + H * (a[3] + H * (a[9] + H * a[19]))) + PH * (t.B[q] + H * a[16]);
            const double c1 = (t.C[q] + H * (a[5] + H * a[13])) + t.D[q] * H;
            const double c2 = t.E[q] + a[17] * H;
            return c0 + L[k] * (c1 + L[k] * (c2 + L[k] * a[11]));
        };
        const double dp = poly(c + 20, 1), dl = poly(c + 60, 3);
        sample[k] = dp != 0 ? poly(c, 0) / dp * m.scales[3] + m.offsets[3] : -1.0;
        line[k] = dl != 0 ? poly(c + 40, 2) / dl * m.scales[4] + m.offsets[4] : -1.0;
    }
}

std::atomic<int> g_pinned{-1};

int Widest() {
    static const int path = iVectorLevel() >= kVectorAvx2 ? kRpcRowsAvx2 : kRpcRowsBase;
    return path;
}

}  // namespace

void PrepareRow(const Model& m, double latDeg, RowTerms& t) {
    const double P = (latDeg - m.offsets[1]) / m.scales[1];
    t.P = P;
    for (int q = 0; q < 4; ++q) {
        const double* a = m.coeffs + 20 * q;
        t.A[q] = a[0] + P * (a[2] + P * (a[8] + P * a[15]));
        t.B[q] = a[6] + P * a[18];
        t.C[q] = a[1] + P * (a[4] + P * a[12]);
        t.D[q] = a[10] * P;
        t.E[q] = a[7] + a[14] * P;
    }
}

double NormalisedLongitude(const Model& m, double lonDeg) {
    return (lonDeg - m.offsets[0]) / m.scales[0];
}

void Positions(const Model& m, const RowTerms& t, const double* L, const double* h, int64_t n,
               double* sample, double* line, int path) {
    const bool wide = path == kRpcRowsAvx2 && iCpuVectorLevel() >= kVectorAvx2;
    const int64_t done =
        wide ? Avx2(m, t, L, h, n, sample, line) : Base(m, t, L, h, n, sample, line);
    Tail(m, t, L, h, done, n, sample, line);
}

int RpcRowsPath() {
    const int pinned = g_pinned.load(std::memory_order_relaxed);
    if (pinned == kRpcPerCell) return kRpcPerCell;
    if (pinned == kRpcRowsAvx2 && iCpuVectorLevel() >= kVectorAvx2) return kRpcRowsAvx2;
    if (pinned >= kRpcRowsBase) return kRpcRowsBase;
    return Widest();
}

void SetRpcRowsPath(int path) {
    g_pinned.store(path, std::memory_order_relaxed);
}

}  // namespace rpcrows
