/*
 * Runs forward and inverse radix-2 transforms of 2^order complex values in place, for double or
 * float data, split or interleaved. The fft and ifft functions compute their twiddles as they go,
 * while the _Fast ones read the shared g_tables and need init_ibitr called first with the same
 * order. Both paths use Stages from radix2.h, then the bit-reversal exchange. The inverse divides
 * by the length, so it undoes the unscaled forward transform. No lock protects the tables, so
 * rebuilding them must not overlap with their use.
 */
#include "RadixFFT.h"

#include "radix2.h"
#include "radix_tables.h"

#include <cmath>
#include <new>
#include <vector>

using namespace calcwerk::radix2;

namespace {

const double kPi = std::acos(-1.0);

template <bool Inverse>
auto DoubleTwiddle(int p) {
    const double n = std::ldexp(1.0, p);
    return [n](int, std::size_t, std::uint32_t b) {
        // For order 3, stage 2 and group 2, b is 1 and theta is pi / 4.
        const double theta = kPi * 2 * double(b) / n;
        return std::pair<double, double>(std::cos(theta),
                                         Inverse ? std::sin(theta) : -std::sin(theta));
    };
}

template <bool Inverse>
auto FloatTwiddle(int p) {
    const float n = std::ldexp(1.0f, p);
    return [n](int, std::size_t, std::uint32_t b) {
        // The angle is rounded to float before the double cosine and sine, so float results differ
        // slightly from narrowed double twiddles.
        const float theta = float(kPi) * 2.0f * float(b) / n;
        const float c = float(std::cos(double(theta))), s = float(std::sin(double(theta)));
        return std::pair<float, float>(c, Inverse ? s : -s);
    };
}

template <bool Inverse, class Calc, class Data>
void Computed(const Data& x, int p) {
    if (p < 0) return;
    if constexpr (std::is_same_v<Calc, double>)
        Stages<Calc>(x, p, DoubleTwiddle<Inverse>(p));
    else
        Stages<Calc>(x, p, FloatTwiddle<Inverse>(p));
    ReorderComputed(x, p);
    if constexpr (Inverse) DivideBy(x, p, Calc(std::ldexp(1.0, p)));
}

// Shared tables of init_ibitr.
struct Tables {
    // The order the vectors were sized for; prepared is the order whose values they hold now, or
    // -1 for none. It can be the smaller of the two.
    int allocated = -1;
    int prepared = -1;
    std::vector<int> bitrev;
    std::vector<double> cosines;
    std::vector<double> sines;
    std::vector<int> pairs;
    int pairCount = 0;
    bool exist() const { return allocated >= 0; }
};

Tables g_tables;

template <bool Inverse, class Calc, class Data>
void TableDriven(const Data& x, int p) {
    if (p < 0 || !g_tables.exist() || p != g_tables.prepared)
        return;  // tables of another order would index outside the data
    const double* cs = g_tables.cosines.data();
    const double* sn = g_tables.sines.data();
    Stages<Calc>(x, p, [cs, sn](int, std::size_t, std::uint32_t b) {
        // Stages passes b below n / 2, since the reversed value is even, so half a circle of table
        // entries is enough.
        const Calc c = Calc(cs[b]), s = Calc(sn[b]);
        return std::pair<Calc, Calc>(c, Inverse ? s : -s);
    });
    const int* pr = g_tables.pairs.data();
    for (int k = 0; k < g_tables.pairCount; ++k)
        x.Swap(std::size_t(pr[2 * k]), std::size_t(pr[2 * k + 1]));
    if constexpr (Inverse) DivideBy(x, p, Calc(std::ldexp(1.0, p)));
}

template <class V>
bool Allocate(V& v, std::size_t n) {
    // A filled vector is kept without comparing its size; init_ibitr drops the tables first when
    // it needs larger ones.
    if (!v.empty()) return true;
    try {
        v.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

void fft(double* re, double* im, int order) {
    Computed<false, double>(Split<double>{re, im}, order);
}
void fft(float* re, float* im, int order) {
    Computed<false, float>(Split<float>{re, im}, order);
}
void fft(float* data, int order) {
    Computed<false, float>(Interleaved<float>{data}, order);
}
void ifft(double* re, double* im, int order) {
    Computed<true, double>(Split<double>{re, im}, order);
}
void ifft(float* re, float* im, int order) {
    Computed<true, float>(Split<float>{re, im}, order);
}
void ifft(float* data, int order) {
    Computed<true, float>(Interleaved<float>{data}, order);
}

void fft_Fast(double* re, double* im, int order) {
    TableDriven<false, double>(Split<double>{re, im}, order);
}
void fft_Fast(float* re, float* im, int order) {
    TableDriven<false, float>(Split<float>{re, im}, order);
}
void fft_Fast(float* data, int order) {
    TableDriven<false, float>(Interleaved<float>{data}, order);
}
void ifft_Fast(double* re, double* im, int order) {
    TableDriven<true, double>(Split<double>{re, im}, order);
}
void ifft_Fast(float* re, float* im, int order) {
    TableDriven<true, float>(Split<float>{re, im}, order);
}
void ifft_Fast(float* data, int order) {
    TableDriven<true, float>(Interleaved<float>{data}, order);
}

// Returns 0 on success, 1 for an order out of range, or 1 to 4 for the allocation that failed.
// After order 10, a call with 8 reuses the memory, and order 10 transforms do nothing until it is
// prepared again.
int init_ibitr(int order) {
    if (order < 0 || order > 30) return 1;
    if (g_tables.exist() && order > g_tables.allocated) delete_ibitr();
    if (!g_tables.exist()) g_tables.allocated = order;
    const int a = g_tables.allocated;
    const std::size_t na = std::size_t(1) << a;
    // Indices equal to their own reversal number 2^ceil(a/2), and the rest form pairs. For a = 3
    // that is (8 - 4) / 2 = 2: (1, 4) and (3, 6).
    const std::size_t pa = (na - (std::size_t(1) << ((a + 1) / 2))) / 2;
    if (!Allocate(g_tables.bitrev, na + 16)) return 1;
    if (!Allocate(g_tables.cosines, na / 2 + 16)) return 2;
    if (!Allocate(g_tables.sines, na / 2 + 16)) return 3;
    const std::size_t n = std::size_t(1) << order;
    // Entry n reverses to 0, so it adds no pair; the 16 spare elements give it room.
    for (std::size_t i = 0; i <= n; ++i) g_tables.bitrev[i] = int(Reverse(std::uint32_t(i), order));
    for (std::size_t d = 0; d < n / 2; ++d) {
        const double theta = kPi * 2 * double(d) / double(n);
        g_tables.cosines[d] = std::cos(theta);
        g_tables.sines[d] = std::sin(theta);
    }
    int count = 0;
    for (std::size_t i = 0; i <= n; ++i)
        if (int(i) < g_tables.bitrev[i]) ++count;
    g_tables.pairCount = count;
    // Marked unprepared until the pairs are filled, so a failed allocation below leaves the
    // table-driven transforms inactive.
    g_tables.prepared = -1;
    if (!Allocate(g_tables.pairs, 2 * pa + 16)) return 4;
    int k = 0;
    for (std::size_t i = 0; i <= n; ++i)
        if (int(i) < g_tables.bitrev[i]) {
            g_tables.pairs[2 * k] = int(i);
            g_tables.pairs[2 * k + 1] = g_tables.bitrev[i];
            ++k;
        }
    g_tables.prepared = order;
    return 0;
}

void delete_ibitr() {
    g_tables = Tables{};
}

int ibitr(int value, int count) {
    if (count <= 0) return 0;
    // Bits of value above count are dropped, and ibitr(1, 3) is 4. Beyond 32 steps the result
    // would lose its high bits, hence the cap.
    return int(Reverse(std::uint32_t(value), count > 32 ? 32 : count));
}

namespace calcwerk::radix2 {

// The pointers from these accessors end with delete_ibitr or with an init_ibitr for a larger order
// than allocated.
const int* BitReversalTable() {
    return g_tables.bitrev.empty() ? nullptr : g_tables.bitrev.data();
}
const double* CosineTable() {
    return g_tables.cosines.empty() ? nullptr : g_tables.cosines.data();
}
const double* SineTable() {
    return g_tables.sines.empty() ? nullptr : g_tables.sines.data();
}
const int* PairTable() {
    return g_tables.pairs.empty() ? nullptr : g_tables.pairs.data();
}
int PairCount() {
    return g_tables.pairCount;
}
int AllocatedOrder() {
    return g_tables.allocated;
}

}  // namespace calcwerk::radix2
