// Row kernels of the statistics passes: four values a vector at a time (phases sixteen).
#include "raster/fileops/stats_rows.h"

#include "ValueBins.h"
#include "VectorKernels.h"

#include <cmath>
#include <cstring>
#include <limits>

// The vector helpers are inlined into their callers, which are built for one instruction
// set each: the note that their return convention differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// The kernels come in an AVX2 build and a baseline one, chosen when the library loads.
#define DARUR_INLINE inline __attribute__((always_inline))

namespace rstats {

namespace {

using V = double __attribute__((vector_size(32)));
using VI = int __attribute__((vector_size(16)));
constexpr int kLanes = 4;
constexpr double kMax = 1.7976931348623157e308;

// Loads, stores and broadcasts as macros: a function taking or giving a vector has no
// single calling convention across the two builds of a kernel (clang refuses it outright).
#define LOADV(p) __extension__({ V v_; std::memcpy(&v_, (p), sizeof v_); v_; })
#define PUTV(p, v) \
    do { const V v_ = (v); std::memcpy((p), &v_, sizeof v_); } while (0)
#define SPLAT(x) (V{(x), (x), (x), (x)})

// Candidates near an extreme m: estimates within twice the tolerance of it.
DARUR_INLINE double Margin(double m) {
    return 2.01 * kPhaseTolerance * std::fabs(m) + 1e-300;
}

// The step rule of Acc::Add for one side.
DARUR_INLINE void StepMin(double v, double& m, int64_t& c) {
    if (v < m) {
        c = 0;
        m = v;
    }
    if (v == m) ++c;
}
DARUR_INLINE void StepMax(double v, double& m, int64_t& c) {
    if (v > m) {
        c = 0;
        m = v;
    }
    if (v == m) ++c;
}

// Branch-free extremes of n values (NaN never wins a comparison), and the sums of v - shift
// and its square over the values that are not NaN, the NaN counted.
struct Sweep {
    double minimum = kMax, maximum = -kMax, sum = 0, sumOfSquares = 0;
    int64_t nan = 0;
};

// Lanes added pairwise: ((a0 + a1) + (a2 + a3)) + ... for a power of two of them.
template <int N, class T>
inline T Tree(const T* a) {
    if constexpr (N == 1)
        return a[0];
    else
        return Tree<N / 2>(a) + Tree<N / 2>(a + N / 2);
}

// The sweep in Groups vectors W of doubles (WL of 64-bit counts): pixel i in lane i % lanes,
// lanes = Groups x the width of W, each lane's sums in order; the groups then added lane by
// lane in order, the lanes in a pairwise tree. laneMin and laneMax (may be null) get each
// lane's extremes. Values known not to be NaN (Numbers) skip its checks.
template <class W, class WL, int Groups, bool Numbers = false>
DARUR_INLINE Sweep LaneSweep(const double* v, int n, double shift, double* laneMin = nullptr,
                             double* laneMax = nullptr) {
    constexpr int kWidth = sizeof(W) / sizeof(double);
    W mn[Groups], mx[Groups], s[Groups], q[Groups];
    WL nan[Groups];
    const W c = W{} + shift, zero = W{};
    for (int g = 0; g < Groups; ++g) {
        mn[g] = W{} + kMax;
        mx[g] = W{} - kMax;
        s[g] = q[g] = W{};
        nan[g] = WL{};
    }
    int i = 0;
    for (; i + Groups * kWidth <= n; i += Groups * kWidth) {
        for (int g = 0; g < Groups; ++g) {
            W x;
            std::memcpy(&x, v + i + g * kWidth, sizeof x);
            mn[g] = x < mn[g] ? x : mn[g];
            mx[g] = x > mx[g] ? x : mx[g];
            if constexpr (Numbers) {
                const W d = x - c;
                s[g] += d;
                q[g] += d * d;
            } else {
                const auto number = x == x;
                const W d = number ? x - c : zero;
                s[g] += d;
                q[g] += d * d;
                nan[g] -= x != x;
            }
        }
    }
    for (int j = 0; i < n; ++i, ++j) {
        const int g = j / kWidth, k = j % kWidth;
        const double x = v[i];
        mn[g][k] = x < mn[g][k] ? x : mn[g][k];
        mx[g][k] = x > mx[g][k] ? x : mx[g][k];
        const bool number = x == x;
        const double d = number ? x - shift : 0.0;
        s[g][k] += d;
        q[g][k] += d * d;
        nan[g][k] += !number;
    }
    Sweep w;
    for (int g = 0; g < Groups; ++g)
        for (int k = 0; k < kWidth; ++k) {
            w.minimum = mn[g][k] < w.minimum ? mn[g][k] : w.minimum;
            w.maximum = mx[g][k] > w.maximum ? mx[g][k] : w.maximum;
            if (laneMin) laneMin[g * kWidth + k] = mn[g][k];
            if (laneMax) laneMax[g * kWidth + k] = mx[g][k];
        }
    for (int g = 1; g < Groups; ++g) {
        s[0] += s[g];
        q[0] += q[g];
        nan[0] += nan[g];
    }
    double sums[kWidth], squares[kWidth];
    int64_t nans[kWidth];
    for (int k = 0; k < kWidth; ++k) sums[k] = s[0][k], squares[k] = q[0][k], nans[k] = nan[0][k];
    w.sum = Tree<kWidth>(sums);
    w.sumOfSquares = Tree<kWidth>(squares);
    w.nan = Tree<kWidth>(nans);
    return w;
}

DARUR_INLINE Sweep SweepValues(const double* v, int n, double shift) {
    using VL = long long __attribute__((vector_size(32)));
    return LaneSweep<V, VL, 1>(v, n, shift);
}

// The sweep of phases (estimates or values): in two vectors of eight lanes.
using V8 = double __attribute__((vector_size(64)));
using VL8 = long long __attribute__((vector_size(64)));
constexpr int kPhaseLanes = 16;

template <bool Numbers = false>
DARUR_INLINE Sweep PhaseSweep(const double* v, int n, double shift, double* laneMin = nullptr,
                              double* laneMax = nullptr) {
    if constexpr (!Numbers) {
        // First without the NaN checks: where no value is NaN the sums come out the same, and
        // a NaN makes them NaN. Sums that come out NaN (a NaN, or infinities of both signs) are
        // taken again with the checks.
        const Sweep w = LaneSweep<V8, VL8, 2, true>(v, n, shift, laneMin, laneMax);
        if (w.sum == w.sum && w.sumOfSquares == w.sumOfSquares) return w;
    }
    return LaneSweep<V8, VL8, 2, Numbers>(v, n, shift, laneMin, laneMax);
}

// How many of the n values equal each of the N values x, in vectors W (WL of 64-bit counts),
// two at a time into counts of their own.
template <class W, class WL, int N>
DARUR_INLINE void CountEqual(const double* v, int n, const double (&x)[N], int64_t (&count)[N]) {
    constexpr int kWidth = sizeof(W) / sizeof(double);
    WL c[2][N] = {};
    W m[N];
    for (int t = 0; t < N; ++t) m[t] = W{} + x[t];
    int i = 0;
    for (; i + 2 * kWidth <= n; i += 2 * kWidth)
        for (int g = 0; g < 2; ++g) {
            W y;
            std::memcpy(&y, v + i + g * kWidth, sizeof y);
            for (int t = 0; t < N; ++t) c[g][t] -= y == m[t];
        }
    for (int t = 0; t < N; ++t) {
        count[t] = 0;
        for (int k = 0; k < kWidth; ++k) count[t] += c[0][t][k] + c[1][t][k];
        for (int j = i; j < n; ++j) count[t] += v[j] == x[t];
    }
}

// acc.Merge of the values, their sums in four lanes or (Wide) in sixteen.
template <bool Wide>
DARUR_INLINE void AddValuesIn(const double* v, int n, Acc& acc) {
    if (n <= 0) return;
    const Sweep w = Wide ? PhaseSweep(v, n, acc.shift) : SweepValues(v, n, acc.shift);
    Acc r;
    r.count = n;
    r.skipped = w.nan;
    r.shift = acc.shift;
    r.minimum = w.minimum;
    r.maximum = w.maximum;
    r.sum = w.sum;
    r.sumOfSquares = w.sumOfSquares;
    using VL = long long __attribute__((vector_size(32)));
    const double extremes[2] = {r.minimum, r.maximum};
    int64_t counts[2];
    if constexpr (Wide)
        CountEqual<V8, VL8>(v, n, extremes, counts);
    else
        CountEqual<V, VL>(v, n, extremes, counts);
    r.minCount = counts[0];
    r.maxCount = counts[1];
    // Of equal extremes (0 and -0) one scan keeps the first.
    if (r.minimum == 0 || r.maximum == 0) {
        bool minDone = r.minimum != 0, maxDone = r.maximum != 0;
        for (int k = 0; k < n && !(minDone && maxDone); ++k) {
            if (v[k] != 0) continue;
            if (!minDone) r.minimum = v[k], minDone = true;
            if (!maxDone) r.maximum = v[k], maxDone = true;
        }
    }
    acc.Merge(r);
}

}  // namespace

static DARUR_INLINE void AddValuesBody(const double* v, int n, Acc& acc) {
    AddValuesIn<false>(v, n, acc);
}
DARUR_VECTOR_KERNEL(AddValues, (const double* v, int n, Acc& acc), (v, n, acc))


static DARUR_INLINE void AddPhasesBody(const double* v, int n, Acc& acc) {
    AddValuesIn<true>(v, n, acc);
}
DARUR_VECTOR_KERNEL_512(AddPhases, (const double* v, int n, Acc& acc), (v, n, acc))


static DARUR_INLINE void AddExtremesBody(const double* v, int n, Acc& acc) {
    if (n <= 0) return;
    V mn = SPLAT(kMax), mx = SPLAT(-kMax);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V x = LOADV(v + i);
        mn = x < mn ? x : mn;
        mx = x > mx ? x : mx;
    }
    for (int j = 0; i < n; ++i, ++j) {
        mn[j] = v[i] < mn[j] ? v[i] : mn[j];
        mx[j] = v[i] > mx[j] ? v[i] : mx[j];
    }
    double lo = kMax, hi = -kMax;
    for (int j = 0; j < kLanes; ++j) {
        lo = mn[j] < lo ? mn[j] : lo;
        hi = mx[j] > hi ? mx[j] : hi;
    }
    // Of equal extremes (0 and -0) one scan keeps the first.
    if (lo == 0 || hi == 0) {
        bool loDone = lo != 0, hiDone = hi != 0;
        for (int k = 0; k < n && !(loDone && hiDone); ++k) {
            if (v[k] != 0) continue;
            if (!loDone) lo = v[k], loDone = true;
            if (!hiDone) hi = v[k], hiDone = true;
        }
    }
    if (lo < acc.minimum) acc.minimum = lo;
    if (hi > acc.maximum) acc.maximum = hi;
}
DARUR_VECTOR_KERNEL(AddExtremes, (const double* v, int n, Acc& acc), (v, n, acc))


// How many of the n values are zero.
DARUR_INLINE int64_t Zeros(const double* v, int n) {
    const double zero[1] = {0.0};
    int64_t count[1];
    CountEqual<V8, VL8>(v, n, zero, count);
    return count[0];
}

// Eight-lane vectors where the processor has them: the lanes are the same in every build.
static DARUR_INLINE void PhaseValuesBody(const double* re, const double* im, const double* estimate, int n, Acc& acc,
                 bool integral) {
    if (n <= 0) return;
    double laneMin[kPhaseLanes], laneMax[kPhaseLanes];
    const Sweep w = integral ? PhaseSweep<true>(estimate, n, acc.shift, laneMin, laneMax)
                             : PhaseSweep(estimate, n, acc.shift, laneMin, laneMax);
    Acc r;
    r.count = n;
    r.skipped = w.nan;
    r.shift = acc.shift;
    r.sum = w.sum;
    r.sumOfSquares = w.sumOfSquares;
    // Every pixel at the exact minimum has its estimate within the margin of the estimates'
    // minimum, and likewise at the maximum: only those take the exact phase, in order. A side
    // whose every exact phase lies past the extreme acc holds already (the estimates' extreme
    // beyond it by more than the margin) leaves acc as it is, and is not looked at.
    const double kInf = std::numeric_limits<double>::infinity();
    bool minDone = w.minimum - Margin(w.minimum) > acc.minimum;
    bool maxDone = w.maximum + Margin(w.maximum) < acc.maximum;
    if (integral && w.minimum == 0) {
        // Integer parts: an estimate of 0 is the exact phase 0 (any other pixel's phase is at
        // least atan(1 / 2^31), far beyond the estimate's error), so the zeros are the minimum
        // and its count (and the maximum's too in a row of zeros).
        const int64_t zeros = Zeros(estimate, n);
        r.minimum = 0;
        r.minCount = zeros;
        minDone = true;
        if (w.maximum == 0) {
            r.maximum = 0;
            r.maxCount = zeros;
            maxDone = true;
        }
    }
    const double belowMin = minDone ? -kInf : w.minimum + Margin(w.minimum);
    const double aboveMax = maxDone ? kInf : w.maximum - Margin(w.maximum);
    const V vBelow = SPLAT(belowMin), vAbove = SPLAT(aboveMax);
    const auto candidates = [&](int k) {
        const double e = estimate[k];
        const bool nearMin = e <= belowMin, nearMax = e >= aboveMax;
        if (!nearMin && !nearMax) return;
        const double x = phase::Double(re[k], im[k]);
        if (nearMin) StepMin(x, r.minimum, r.minCount);
        if (nearMax) StepMax(x, r.maximum, r.maxCount);
    };
    // Only lanes whose own extremes reach the margins hold candidates: a few of them are
    // walked together, block by block and in lane order, which is the order of the row.
    int reach[kPhaseLanes], reaching = 0;
    for (int k = 0; k < kPhaseLanes; ++k)
        if (laneMin[k] <= belowMin || laneMax[k] >= aboveMax) reach[reaching++] = k;
    if (reaching == 0) {
        acc.Merge(r);
        return;
    }
    if (reaching <= 4) {
        for (int i = 0; i < n; i += kPhaseLanes)
            for (int j = 0; j < reaching && i + reach[j] < n; ++j) candidates(i + reach[j]);
        acc.Merge(r);
        return;
    }
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        const V e0 = LOADV(estimate + i), e1 = LOADV(estimate + i + kLanes);
        const auto hit = (e0 <= vBelow) | (e0 >= vAbove) | (e1 <= vBelow) | (e1 >= vAbove);
        if ((hit[0] | hit[1]) | (hit[2] | hit[3]))
            for (int k = i; k < i + 2 * kLanes; ++k) candidates(k);
    }
    for (; i < n; ++i) candidates(i);
    acc.Merge(r);
}
DARUR_VECTOR_KERNEL_512(PhaseValues, (const double* re, const double* im, const double* estimate, int n, Acc& acc, bool integral), (re, im, estimate, n, acc, integral))


static DARUR_INLINE void BinValuesBody(const double* v, int n, double addend, double scale, uint32_t* bins) {
    // A long row through the eight-lane counts where the processor has them: the copies are
    // summed in the end, so all may go to the first (v - (-addend) is v + addend exactly).
    if (n >= 1024 && valuebins::Wide()) {
        int64_t counts[256] = {};
        valuebins::Count256(v, n, -addend, scale, counts);
        for (int b = 0; b < 256; ++b) bins[b] += static_cast<uint32_t>(counts[b]);
        return;
    }
    const V a = SPLAT(addend), s = SPLAT(scale), top = SPLAT(255.0), zero = SPLAT(0);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        V x = (LOADV(v + i) + a) * s;
        x = x > top ? top : x;
        x = x < zero ? zero : x;
        x = x == x ? x : zero;
        const VI b = __builtin_convertvector(x, VI);
        ++bins[b[0]];
        ++bins[256 + b[1]];
        ++bins[512 + b[2]];
        ++bins[768 + b[3]];
    }
    for (; i < n; ++i) ++bins[(i & 3) * 256 + Bin(v[i], addend, scale)];
}
DARUR_VECTOR_KERNEL(BinValues, (const double* v, int n, double addend, double scale, uint32_t* bins), (v, n, addend, scale, bins))


}  // namespace rstats
