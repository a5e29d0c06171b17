#pragma once
// The selection networks of the vector median kernels and the macros that make one pixel
// type's kernels (DARUR_MEDIAN_ROWS, in an unnamed namespace) and its entry points
// (DARUR_MEDIAN_ROW, in namespace speckle). Included by the source files that build the
// kernels, a few pixel types each, so that the unrolled networks compile in parallel.
#include "MedianRows.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <cstring>
#include <type_traits>
#include <utility>

#include "VectorKernels.h"

// The vector helpers are inlined into their callers, which are built for one instruction
// set each: the note that their return convention differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#define DARUR_INLINE inline __attribute__((always_inline))

namespace speckle {

namespace {

// ---- selection networks ------------------------------------------------------------------

template <class T>
struct VecOf {
    typedef T type __attribute__((vector_size(32)));
};

template <class V>
DARUR_INLINE V Lo(V a, V b) { return a < b ? a : b; }
// Not a < b ? b : a: the two would share one comparison and blend twice.
template <class V>
DARUR_INLINE V Hi(V a, V b) { return b < a ? a : b; }

template <class V, class T>
DARUR_INLINE V Load(const T* p) {
    if constexpr (std::is_same_v<V, T>) {
        return *p;
    } else {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}
template <class V, class T>
DARUR_INLINE void Store(T* p, V v) {
    if constexpr (std::is_same_v<V, T>) {
        *p = v;
    } else {
        std::memcpy(p, &v, sizeof v);
    }
}

// One compare-exchange: a gets the smaller value, b the larger; kind 1 keeps only the
// smaller, 2 only the larger.
struct Exchange {
    signed char a, b, kind;
};

// The full sorts of a column of 3 and of 5 values.
constexpr Exchange kSort2[] = {{0, 1, 3}};
constexpr Exchange kSort3[] = {{0, 1, 3}, {1, 2, 3}, {0, 1, 3}};
constexpr Exchange kSort4[] = {{0, 1, 3}, {2, 3, 3}, {0, 2, 3}, {1, 3, 3}, {1, 2, 3}};
constexpr Exchange kSort5[] = {{0, 1, 3}, {3, 4, 3}, {2, 4, 3}, {2, 3, 3}, {0, 3, 3},
                               {0, 2, 3}, {1, 4, 3}, {1, 3, 3}, {1, 2, 3}};

template <size_t S>
constexpr bool SortsEveryBinaryInput(const Exchange (&net)[S], int n) {
    for (int bits = 0; bits < 1 << n; ++bits) {
        int v[8] = {};
        for (int i = 0; i < n; ++i) v[i] = bits >> i & 1;
        for (const Exchange& e : net)
            if (v[e.a] > v[e.b]) std::swap(v[e.a], v[e.b]);
        for (int i = 1; i < n; ++i)
            if (v[i - 1] > v[i]) return false;
    }
    return true;
}
static_assert(SortsEveryBinaryInput(kSort3, 3) && SortsEveryBinaryInput(kSort4, 4) &&
              SortsEveryBinaryInput(kSort5, 5));

// Selection networks over runs of sorted values: Batcher's odd-even merge sort over the wires
// (run after run, wire = run start + rank), without the exchanges whose outcome the known
// order already fixes (an exchange of ordered wires does nothing, one of reverse-ordered
// wires only renames them), then without those no wanted rank reads.
template <int W>
struct Selection {
    std::array<Exchange, 1024> ops{};
    int count = 0;
    std::array<bool, W> input{};  // wires the network reads
    std::array<int, W> at{};      // the wire holding each rank (of the wanted ones)
};

template <int W, size_t G>
constexpr Selection<W> MakeSelection(const std::array<int, G>& runs, int first, int last) {
    int P = 1;
    while (P < W) P *= 2;
    int run[W] = {}, rank[W] = {};
    for (int g = 0, w = 0; g < static_cast<int>(G); ++g)
        for (int k = 0; k < runs[g]; ++k, ++w) {
            run[w] = g;
            rank[w] = k;
        }
    // le[a][b]: the value on a is known to be at most the value on b.
    bool le[W][W] = {};
    for (int a = 0; a < W; ++a)
        for (int b = 0; b < W; ++b) le[a][b] = run[a] == run[b] && rank[a] <= rank[b];
    int wire[W] = {};  // where each sorting position's value is
    for (int i = 0; i < W; ++i) wire[i] = i;
    std::array<Exchange, 1024> forward{};
    int nf = 0;
    for (int p = 1; p < P; p += p)
        for (int k = p; k > 0; k /= 2)
            for (int j = k % p; j + k < P; j += k + k)
                for (int i = 0; i < k && i < P - j - k; ++i) {
                    if ((i + j) / (p + p) != (i + j + k) / (p + p)) continue;
                    const int li = i + j, lj = i + j + k;
                    if (lj >= W) continue;  // the padding ranks above every value
                    const int a = wire[li], b = wire[lj];
                    if (le[a][b]) continue;
                    if (le[b][a]) {
                        wire[li] = b;
                        wire[lj] = a;
                        continue;
                    }
                    bool minLe[W] = {}, leMin[W] = {}, maxLe[W] = {}, leMax[W] = {};
                    for (int x = 0; x < W; ++x) {
                        minLe[x] = le[a][x] || le[b][x];
                        leMin[x] = le[x][a] && le[x][b];
                        maxLe[x] = le[a][x] && le[b][x];
                        leMax[x] = le[x][a] || le[x][b];
                    }
                    for (int x = 0; x < W; ++x) {
                        if (x == a || x == b) continue;
                        le[a][x] = minLe[x];
                        le[x][a] = leMin[x];
                        le[b][x] = maxLe[x];
                        le[x][b] = leMax[x];
                    }
                    le[a][b] = true;
                    le[b][a] = false;
                    forward[nf++] = Exchange{static_cast<signed char>(a), static_cast<signed char>(b), 3};
                }
    Selection<W> net;
    bool live[W] = {};
    for (int i = 0; i < W; ++i) net.at[i] = wire[i];
    for (int i = first; i <= last; ++i) live[wire[i]] = true;
    std::array<Exchange, 1024> kept{};
    int nk = 0;
    for (int o = nf; o-- > 0;) {
        Exchange e = forward[o];
        const bool lo = live[e.a], hi = live[e.b];
        if (!lo && !hi) continue;
        e.kind = static_cast<signed char>((lo ? 1 : 0) | (hi ? 2 : 0));
        live[e.a] = live[e.b] = true;
        kept[nk++] = e;
    }
    for (int o = 0; o < nk; ++o) net.ops[o] = kept[nk - 1 - o];
    net.count = nk;
    for (int w = 0; w < W; ++w) net.input[w] = live[w];
    return net;
}

// Window 5, one row: the median of five sorted columns.
template <int N>
constexpr auto Runs(int size) {
    std::array<int, N> runs{};
    for (int& r : runs) r = size;
    return runs;
}
// One row: the median of n sorted columns.
template <int N>
constexpr Selection<N * N> kMedian = MakeSelection<N * N>(Runs<N>(N), N * N / 2, N * N / 2);
// The full sort of a column of 6 or 7 (the sorted values at at[0..]).
template <int N>
constexpr Selection<N> kFullSort = MakeSelection<N>(Runs<N>(1), 0, N - 1);
// Two rows, window n, median rank m = n * n / 2: ranks m - n .. m of the n (n - 1) values the
// windows share (n sorted columns of n - 1), then the median of those n + 1 and the n values
// of the row only one window holds (the shared values' other ranks lie below or above it).
template <int N>
constexpr auto SharedRuns() {
    std::array<int, N> runs{};
    for (int& r : runs) r = N - 1;
    return runs;
}
template <int N>
constexpr auto FinishRuns() {
    std::array<int, N + 1> runs{};
    for (int& r : runs) r = 1;
    runs[0] = N + 1;
    return runs;
}
template <int N>
constexpr Selection<N*(N - 1)> kShared = MakeSelection<N*(N - 1)>(SharedRuns<N>(), N* N / 2 - N, N* N / 2);
template <int N>
constexpr Selection<2 * N + 1> kFinish = MakeSelection<2 * N + 1>(FinishRuns<N>(), N, N);

template <class V, int a, int b, int kind>
DARUR_INLINE void Apply(V* v) {
    if constexpr (kind == 3) {
        const V lo = Lo(v[a], v[b]);
        v[b] = Hi(v[a], v[b]);
        v[a] = lo;
    } else if constexpr (kind == 1) {
        v[a] = Lo(v[a], v[b]);
    } else {
        v[b] = Hi(v[a], v[b]);
    }
}

template <class V, size_t... I>
DARUR_INLINE void ApplySort3(V* v, std::index_sequence<I...>) {
    (Apply<V, kSort3[I].a, kSort3[I].b, kSort3[I].kind>(v), ...);
}
template <class V, size_t... I>
DARUR_INLINE void ApplySort5(V* v, std::index_sequence<I...>) {
    (Apply<V, kSort5[I].a, kSort5[I].b, kSort5[I].kind>(v), ...);
}
template <class V, const auto& net, size_t... I>
DARUR_INLINE void ApplyNet(V* v, std::index_sequence<I...>) {
    (Apply<V, net.ops[I].a, net.ops[I].b, net.ops[I].kind>(v), ...);
}
template <class V, const auto& net>
DARUR_INLINE void ApplyNet(V* v) { ApplyNet<V, net>(v, std::make_index_sequence<net.count>{}); }

template <class V, size_t... I>
DARUR_INLINE void ApplySort2(V* v, std::index_sequence<I...>) {
    (Apply<V, kSort2[I].a, kSort2[I].b, kSort2[I].kind>(v), ...);
}
template <class V, size_t... I>
DARUR_INLINE void ApplySort4(V* v, std::index_sequence<I...>) {
    (Apply<V, kSort4[I].a, kSort4[I].b, kSort4[I].kind>(v), ...);
}

template <class V, int N>
DARUR_INLINE void SortColumn(V* v) {
    if constexpr (N == 2)
        ApplySort2(v, std::make_index_sequence<std::size(kSort2)>{});
    else if constexpr (N == 3)
        ApplySort3(v, std::make_index_sequence<std::size(kSort3)>{});
    else if constexpr (N == 4)
        ApplySort4(v, std::make_index_sequence<std::size(kSort4)>{});
    else
        ApplySort5(v, std::make_index_sequence<std::size(kSort5)>{});
}

// Columns per block: the sorted columns of a block stay in the first-level cache.
template <class T>
constexpr int kBlock = 2048 / static_cast<int>(sizeof(T));

template <class T, int N>
using Sorted = T[N][kBlock<T> + N];

// Whether the floating values given to Add held a NaN or a negative zero (nothing for integers).
template <class T, class V>
struct Seen {
    using E = std::conditional_t<sizeof(T) == 4, int32_t, int64_t>;
    using I = std::conditional_t<std::is_same_v<V, T>, E, typename VecOf<E>::type>;
    I any{};
    DARUR_INLINE void Add(V v) {
        if constexpr (std::is_floating_point_v<T>) {
            I u;
            std::memcpy(&u, &v, sizeof u);
            constexpr E sign = std::numeric_limits<E>::min(), magnitude = std::numeric_limits<E>::max();
            constexpr E inf = static_cast<E>(sizeof(T) == 4 ? 0x7f800000ll : 0x7ff0000000000000ll);
            any |= static_cast<I>((u & magnitude) > inf) | static_cast<I>(u == sign);
        } else {
            (void)v;
        }
    }
    DARUR_INLINE bool Any() const {
        if constexpr (!std::is_floating_point_v<T>) {
            return false;
        } else if constexpr (std::is_same_v<V, T>) {
            return any != 0;
        } else {
            E all = 0;
            for (size_t k = 0; k < sizeof(I) / sizeof(E); ++k) all |= any[k];
            return all != 0;
        }
    }
};

// Sorts the columns x .. x + lanes - 1 of the window rows into s[.][j ..].
// newest sees the last row's values.
template <class T, class V, int N>
DARUR_INLINE void SortColumns(const T* const* rows, int x, Sorted<T, N>& s, int j, Seen<T, V>& newest) {
    V v[N];
    for (int k = 0; k < N; ++k) v[k] = Load<V>(rows[k] + x);
    newest.Add(v[N - 1]);
    if constexpr (N >= 6) {
        ApplyNet<V, kFullSort<N>>(v);
        for (int k = 0; k < N; ++k) Store(&s[k][j], v[kFullSort<N>.at[k]]);
    } else {
        SortColumn<V, N>(v);
        for (int k = 0; k < N; ++k) Store(&s[k][j], v[k]);
    }
}

// The medians whose windows start at the sorted columns i .. i + lanes - 1.
template <class T, class V, int N>
DARUR_INLINE V Medians(const Sorted<T, N>& s, int i) {
    if constexpr (N == 3) {
        // Of sorted columns, the median is the median of the largest minimum, the median of
        // the medians and the smallest maximum.
        const V lo = Hi(Hi(Load<V>(&s[0][i]), Load<V>(&s[0][i + 1])), Load<V>(&s[0][i + 2]));
        const V hi = Lo(Lo(Load<V>(&s[2][i]), Load<V>(&s[2][i + 1])), Load<V>(&s[2][i + 2]));
        const V a = Load<V>(&s[1][i]), b = Load<V>(&s[1][i + 1]), c = Load<V>(&s[1][i + 2]);
        const V mid = Hi(Lo(a, b), Lo(Hi(a, b), c));
        return Hi(Lo(lo, mid), Lo(Hi(lo, mid), hi));
    } else {
        V v[N * N];
        for (int w = 0; w < N * N; ++w)
            if (kMedian<N>.input[w]) v[w] = Load<V>(&s[w % N][i + w / N]);
        ApplyNet<V, kMedian<N>>(v);
        return v[kMedian<N>.at[N * N / 2]];
    }
}

template <class T, class V, int N>
DARUR_INLINE void NetworkRow(const T* const* rows, T* out, int width, bool* lastRowFlagged) {
    constexpr int H = N / 2;
    constexpr int L = static_cast<int>(sizeof(V) / sizeof(T));
    alignas(64) Sorted<T, N> s;
    Seen<T, V> seen;
    Seen<T, T> seenOne;
    for (int x0 = H; x0 < width - H; x0 += kBlock<T>) {
        const int m = std::min(kBlock<T>, width - H - x0);
        const int cols = m + 2 * H, base = x0 - H;
        // The last vector of a run ends at the run's end, overlapping the one before.
        if (cols >= L) {
            int j = 0;
            for (; j + L <= cols; j += L) SortColumns<T, V, N>(rows, base + j, s, j, seen);
            if (j < cols) SortColumns<T, V, N>(rows, base + cols - L, s, cols - L, seen);
        } else {
            for (int j = 0; j < cols; ++j) SortColumns<T, T, N>(rows, base + j, s, j, seenOne);
        }
        if (m >= L) {
            int i = 0;
            for (; i + L <= m; i += L) Store(out + x0 + i, Medians<T, V, N>(s, i));
            if (i < m) Store(out + x0 + m - L, Medians<T, V, N>(s, m - L));
        } else {
            for (int i = 0; i < m; ++i) out[x0 + i] = Medians<T, T, N>(s, i);
        }
    }
    *lastRowFlagged = seen.Any() || seenOne.Any();
}

// Two output rows: rows[0..n] are the input rows of both windows.
template <class T, class V, int N>
DARUR_INLINE void MediansPair(const T* const* rows, const Sorted<T, N - 1>& s, int x, int i, T* out0, T* out1,
                              Seen<T, V>& bottom) {
    constexpr int H = N / 2, M = N * N / 2;
    constexpr auto& shared = kShared<N>;
    constexpr auto& finish = kFinish<N>;
    V v[N * (N - 1)];
    for (int w = 0; w < N * (N - 1); ++w)
        if (shared.input[w]) v[w] = Load<V>(&s[w % (N - 1)][i + w / (N - 1)]);
    ApplyNet<V, shared>(v);
    V u[2 * N + 1], d[2 * N + 1];
    for (int k = 0; k <= N; ++k) u[k] = d[k] = v[shared.at[M - N + k]];
    for (int dx = 0; dx < N; ++dx) {
        u[N + 1 + dx] = Load<V>(rows[0] + x - H + dx);
        d[N + 1 + dx] = Load<V>(rows[N] + x - H + dx);
    }
    // Columns x - half and x + half over every x cover the row.
    bottom.Add(d[N + 1]);
    bottom.Add(d[2 * N]);
    ApplyNet<V, finish>(u);
    ApplyNet<V, finish>(d);
    Store(out0 + x, u[finish.at[N]]);
    Store(out1 + x, d[finish.at[N]]);
}

template <class T, class V, int N>
DARUR_INLINE void NetworkRowPair(const T* const* rows, T* out0, T* out1, int width, bool* flagged) {
    constexpr int H = N / 2;
    constexpr int L = static_cast<int>(sizeof(V) / sizeof(T));
    alignas(64) Sorted<T, N - 1> s;
    Seen<T, V> seenLast, seenBelow;
    Seen<T, T> seenOneLast, seenOneBelow;
    for (int x0 = H; x0 < width - H; x0 += kBlock<T>) {
        const int m = std::min(kBlock<T>, width - H - x0);
        const int cols = m + 2 * H, base = x0 - H;
        if (cols >= L) {
            int j = 0;
            for (; j + L <= cols; j += L) SortColumns<T, V, N - 1>(rows + 1, base + j, s, j, seenLast);
            if (j < cols) SortColumns<T, V, N - 1>(rows + 1, base + cols - L, s, cols - L, seenLast);
        } else {
            for (int j = 0; j < cols; ++j) SortColumns<T, T, N - 1>(rows + 1, base + j, s, j, seenOneLast);
        }
        if (m >= L) {
            int i = 0;
            for (; i + L <= m; i += L) MediansPair<T, V, N>(rows, s, x0 + i, i, out0, out1, seenBelow);
            if (i < m) MediansPair<T, V, N>(rows, s, x0 + m - L, m - L, out0, out1, seenBelow);
        } else {
            for (int i = 0; i < m; ++i) MediansPair<T, T, N>(rows, s, x0 + i, i, out0, out1, seenOneBelow);
        }
    }
    flagged[0] = seenLast.Any() || seenOneLast.Any();
    flagged[1] = seenBelow.Any() || seenOneBelow.Any();
}

#define DARUR_MEDIAN_ROWS(T, Tag)                                                                       \
    DARUR_INLINE void Median3##Tag##Body(const T* const* rows, T* out, int width, bool* flagged) {      \
        NetworkRow<T, VecOf<T>::type, 3>(rows, out, width, flagged);                                    \
    }                                                                                                   \
    DARUR_INLINE void Median5##Tag##Body(const T* const* rows, T* out, int width, bool* flagged) {      \
        NetworkRow<T, VecOf<T>::type, 5>(rows, out, width, flagged);                                    \
    }                                                                                                   \
    DARUR_INLINE void Median3Pair##Tag##Body(const T* const* rows, T* out0, T* out1, int width,         \
                                             bool* flagged) {                                           \
        NetworkRowPair<T, VecOf<T>::type, 3>(rows, out0, out1, width, flagged);                         \
    }                                                                                                   \
    DARUR_INLINE void Median5Pair##Tag##Body(const T* const* rows, T* out0, T* out1, int width,         \
                                             bool* flagged) {                                           \
        NetworkRowPair<T, VecOf<T>::type, 5>(rows, out0, out1, width, flagged);                         \
    }                                                                                                   \
    DARUR_VECTOR_KERNEL(Median3Pair##Tag, (const T* const* rows, T* out0, T* out1, int width, bool* flagged), \
                        (rows, out0, out1, width, flagged))                                             \
    DARUR_INLINE void Median7##Tag##Body(const T* const* rows, T* out, int width, bool* flagged) {      \
        NetworkRow<T, VecOf<T>::type, 7>(rows, out, width, flagged);                                    \
    }                                                                                                   \
    DARUR_INLINE void Median7Pair##Tag##Body(const T* const* rows, T* out0, T* out1, int width,         \
                                             bool* flagged) {                                           \
        NetworkRowPair<T, VecOf<T>::type, 7>(rows, out0, out1, width, flagged);                         \
    }                                                                                                   \
    DARUR_VECTOR_KERNEL(Median7##Tag, (const T* const* rows, T* out, int width, bool* flagged),        \
                        (rows, out, width, flagged))                                                    \
    DARUR_VECTOR_KERNEL(Median7Pair##Tag, (const T* const* rows, T* out0, T* out1, int width, bool* flagged), \
                        (rows, out0, out1, width, flagged))                                             \
    DARUR_VECTOR_KERNEL(Median3##Tag, (const T* const* rows, T* out, int width, bool* flagged),        \
                        (rows, out, width, flagged))                                                    \
    DARUR_VECTOR_KERNEL(Median5##Tag, (const T* const* rows, T* out, int width, bool* flagged),        \
                        (rows, out, width, flagged))                                                    \
    DARUR_VECTOR_KERNEL(Median5Pair##Tag, (const T* const* rows, T* out0, T* out1, int width, bool* flagged), \
                        (rows, out0, out1, width, flagged))

}  // namespace
}  // namespace speckle

#define DARUR_MEDIAN_ROW(T, Tag)                                                                    \
    bool MedianRow(const T* const* rows, T* out, int width, int window, bool* lastRowFlagged) {     \
        if (window == 3) {                                                                          \
            Median3##Tag(rows, out, width, lastRowFlagged);                                         \
            return true;                                                                            \
        }                                                                                           \
        if (window == 5) {                                                                          \
            Median5##Tag(rows, out, width, lastRowFlagged);                                         \
            return true;                                                                            \
        }                                                                                           \
        if (window == 7) {                                                                          \
            Median7##Tag(rows, out, width, lastRowFlagged);                                         \
            return true;                                                                            \
        }                                                                                           \
        return false;                                                                               \
    }                                                                                               \
    bool MedianRowPair(const T* const* rows, T* out0, T* out1, int width, int window, bool* flagged) { \
        if (window == 3) {                                                                          \
            Median3Pair##Tag(rows, out0, out1, width, flagged);                                     \
            return true;                                                                            \
        }                                                                                           \
        if (window == 5) {                                                                          \
            Median5Pair##Tag(rows, out0, out1, width, flagged);                                     \
            return true;                                                                            \
        }                                                                                           \
        if (window == 7) {                                                                          \
            Median7Pair##Tag(rows, out0, out1, width, flagged);                                     \
            return true;                                                                            \
        }                                                                                           \
        return false;                                                                               \
    }
