// Exact sums and extremes of rows of 8- and 16-bit integer pixels, many at a time.
#include "IntegerRows.h"

#include <cmath>
#include <cstring>

#include "VectorKernels.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace integerrows {

namespace {

using V = double __attribute__((vector_size(32)));
using VI = int __attribute__((vector_size(16)));

// Copying through memcpy lets p sit at any byte address. Each value widens to int, which holds the
// full range of the 8- and 16-bit types, 65535 included.
template <class E>
inline __attribute__((always_inline)) VI Load4(const unsigned char* p) {
    E e[4];
    std::memcpy(e, p, sizeof e);
    return VI{e[0], e[1], e[2], e[3]};
}

// Eight pixels a turn in two vectors of four: the sums in four lanes each (every lane's sums
// are sums of the row's, exact under the same bound), the extremes in integer lanes.
template <class E>
inline __attribute__((always_inline)) void RowBody(const unsigned char* row, int n, double shift,
                                                   Sums& out) {
    const V c = V{} + shift;
    V a1{}, b1{}, a2{}, b2{};
    // The extremes start from the row's own first pixel, since starting from 0 would report lo = 0
    // for a row of all 5s. This read needs n >= 1, which Add ensures.
    E first;
    std::memcpy(&first, row, sizeof first);
    VI lo = VI{} + int{first}, hi = lo;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const VI x = Load4<E>(row + size_t(i) * sizeof(E));
        const VI y = Load4<E>(row + size_t(i + 4) * sizeof(E));
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
        lo = y < lo ? y : lo;
        hi = y > hi ? y : hi;
        const V dx = __builtin_convertvector(x, V) - c, dy = __builtin_convertvector(y, V) - c;
        a1 += dx;
        b1 += dy;
        a2 += dx * dx;
        b2 += dy * dy;
    }
    const V s1 = a1 + b1, s2 = a2 + b2;
    double t1 = (s1[0] + s1[1]) + (s1[2] + s1[3]), t2 = (s2[0] + s2[1]) + (s2[2] + s2[3]);
    int l = lo[0], h = hi[0];
    for (int k = 1; k < 4; ++k) {
        l = lo[k] < l ? lo[k] : l;
        h = hi[k] > h ? hi[k] : h;
    }
    // The last n % 8 pixels go one by one: with n = 19 the vectors take 0 to 15 and this loop 16
    // to 18. Below eight pixels it does the whole row.
    for (; i < n; ++i) {
        E e;
        std::memcpy(&e, row + size_t(i) * sizeof(E), sizeof e);
        const double d = double(e) - shift;
        t1 += d;
        t2 += d * d;
        l = e < l ? e : l;
        h = e > h ? e : h;
    }
    // The results replace what out held; adding rows together is left to the caller.
    out.lo = l;
    out.hi = h;
    out.s1 = t1;
    out.s2 = t2;
}

static inline __attribute__((always_inline)) void RowsBody(const unsigned char* row, int type,
                                                           int n, double shift, Sums& out) {
    switch (type) {
        case 1: return RowBody<uint8_t>(row, n, shift, out);
        case 2: return RowBody<int8_t>(row, n, shift, out);
        case 3: return RowBody<uint16_t>(row, n, shift, out);
        default: return RowBody<int16_t>(row, n, shift, out);
    }
}

DARUR_VECTOR_BUILDS(Rows, (const unsigned char* row, int type, int n, double shift, Sums& out),
                    (row, type, n, shift, out))

}  // namespace

bool Add(const unsigned char* row, int type, int n, double shift, Sums& out) {
    if (type < 1 || type > 4 || n <= 0) return false;
    // The build is chosen at the first call and kept for the life of the process.
    static void (*const run)(const unsigned char*, int, int, double, Sums&) =
        iVectorLevel() >= kVectorAvx2 ? RowsAvx2 : RowsBase;
    run(row, type, n, shift, out);
    return true;
}

// Tells whether this row can join the running totals sum and sq without rounding, given an integer
// shift. No pixel lies further from shift than m, so n * m and n * m * m bound what the row adds,
// and doubles hold every integer up to 2^53. From empty totals with shift 0, 2^21 pixels of 65535
// still pass, as 2^21 * 65535^2 is just under 2^53.
bool bExact(const Sums& row, int n, double shift, double sum, double sq) {
    const double m = std::fmax(std::fabs(row.lo - shift), std::fabs(row.hi - shift));
    constexpr double kExact = 0x1p53;
    return std::fabs(sum) + n * m < kExact && sq + n * m * m < kExact;
}

}  // namespace integerrows
