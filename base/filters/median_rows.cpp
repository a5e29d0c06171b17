// The vector median kernels: the rows that need the total order and the byte histograms of
// the large windows (the selection networks of windows 3, 5 and 7 are built per pixel type in
// median_rows_*.cpp).
#include "median_networks.h"

#include <emmintrin.h>

namespace speckle {

namespace {

// ---- rows that need the total order --------------------------------------------------------

template <class T, class U>
DARUR_INLINE void NeedsTotalOrderBody(const T* row, int width, bool* found) {
    constexpr U sign = U{1} << (sizeof(U) * 8 - 1);
    const T inf = std::numeric_limits<T>::infinity();
    U infBits;
    std::memcpy(&infBits, &inf, sizeof infBits);
    U any = 0;
    for (int x = 0; x < width; ++x) {
        U u;
        std::memcpy(&u, row + x, sizeof u);
        any |= static_cast<U>((u & ~sign) > infBits) | static_cast<U>(u == sign);
    }
    *found = any != 0;
}
DARUR_INLINE void NeedsTotalOrderF32Body(const float* row, int width, bool* found) {
    NeedsTotalOrderBody<float, uint32_t>(row, width, found);
}
DARUR_INLINE void NeedsTotalOrderF64Body(const double* row, int width, bool* found) {
    NeedsTotalOrderBody<double, uint64_t>(row, width, found);
}
DARUR_VECTOR_KERNEL(NeedsTotalOrderF32, (const float* row, int width, bool* found), (row, width, found))
DARUR_VECTOR_KERNEL(NeedsTotalOrderF64, (const double* row, int width, bool* found), (row, width, found))

// ---- byte histograms -----------------------------------------------------------------------

using Bins = uint16_t __attribute__((vector_size(32)));

DARUR_INLINE Bins LoadBins(const uint16_t* p) {
    Bins b;
    std::memcpy(&b, p, sizeof b);
    return b;
}

// The first of the 16 bins whose running sum from below (starting at *below) passes rank,
// leaving in *below the sum of the bins before it; the last bin when none passes it before.
// Branch-free: the sums of all bins at once, compared with rank at once.
DARUR_INLINE int BinOfRank(Bins h, int rank, int* below) {
    __m128i lo, hi;
    std::memcpy(&lo, &h, 16);
    std::memcpy(&hi, reinterpret_cast<const char*>(&h) + 16, 16);
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 2));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 2));
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 4));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 4));
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 8));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 8));
    // The low half's total under every bin of the high half.
    hi = _mm_add_epi16(hi, _mm_unpackhi_epi64(_mm_shufflehi_epi16(lo, 0xff), _mm_shufflehi_epi16(lo, 0xff)));
    // The sums stay below 2^15 (at most 17 * 17 values in all).
    const __m128i limit = _mm_set1_epi16(static_cast<short>(rank - *below));
    const int passed = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(lo, limit), _mm_cmpgt_epi16(hi, limit)));
    const int b = __builtin_ctz(static_cast<unsigned>(passed) | 0x8000u);
    alignas(16) uint16_t sums[17];
    sums[0] = 0;
    std::memcpy(sums + 1, &lo, 16);
    std::memcpy(sums + 9, &hi, 16);
    *below += sums[b];
    return b;
}

// The fine bins go coarse bin by coarse bin, column by column within one: the windows that
// slide along a row read one coarse bin's 16 fine bins of neighbouring columns.
DARUR_INLINE size_t FineBin(int w, int x, int value) {
    return (static_cast<size_t>(value >> 4) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 16 + (value & 15);
}

// Row r over the columns x0 .. x0 + w - 1 (the histograms' columns), writing the outputs
// x0 + half .. x0 + w - half - 1.
DARUR_INLINE void HistogramRowBody(const uint8_t* const* in, int r, int x0, int w, int n, uint16_t* coarse,
                                   uint16_t* fine, bool rebuild, uint8_t* out) {
    const int h = n / 2;
    out += x0;
    if (rebuild) {
        std::fill(coarse, coarse + static_cast<size_t>(w) * 16, uint16_t{0});
        std::fill(fine, fine + static_cast<size_t>(w) * 256, uint16_t{0});
        for (int y = r - h; y <= r + h; ++y) {
            const uint8_t* row = in[y] + x0;
            for (int x = 0; x < w; ++x) {
                ++coarse[x * 16 + (row[x] >> 4)];
                ++fine[FineBin(w, x, row[x])];
            }
        }
    } else {
        const uint8_t* add = in[r + h] + x0;
        const uint8_t* sub = in[r - h - 1] + x0;
        for (int x = 0; x < w; ++x) {
            // Read once: the counts' stores could alias the bytes as far as the compiler knows.
            const int a = add[x], s = sub[x];
            ++coarse[x * 16 + (a >> 4)];
            --coarse[x * 16 + (s >> 4)];
            ++fine[FineBin(w, x, a)];
            --fine[FineBin(w, x, s)];
        }
    }
    const int rank = n * n / 2;
    Bins H = {};
    for (int x = 0; x < n; ++x) H += LoadBins(coarse + x * 16);
    // The window's fine bins of each coarse bin, valid for the window centred at column at[b].
    Bins F[16] = {};
    int at[16];
    for (int& a : at) a = INT_MIN / 2;
    for (int c = h; c < w - h; ++c) {
        if (c > h) H += LoadBins(coarse + (c + h) * 16) - LoadBins(coarse + (c - h - 1) * 16);
        int below = 0;
        const int b = BinOfRank(H, rank, &below);
        Bins& f = F[b];
        if (c - at[b] >= n) {
            f = Bins{};
            for (int x = c - h; x <= c + h; ++x) f += LoadBins(fine + FineBin(w, x, b * 16));
        } else {
            for (int s = at[b] + 1; s <= c; ++s)
                f += LoadBins(fine + FineBin(w, s + h, b * 16)) - LoadBins(fine + FineBin(w, s - h - 1, b * 16));
        }
        at[b] = c;
        const int i = BinOfRank(f, rank, &below);
        out[c] = static_cast<uint8_t>(b * 16 + i);
    }
}
DARUR_VECTOR_KERNEL(HistogramRow,
                    (const uint8_t* const* in, int r, int x0, int w, int n, uint16_t* coarse, uint16_t* fine,
                     bool rebuild, uint8_t* out),
                    (in, r, x0, w, n, coarse, fine, rebuild, out))

}  // namespace

bool RowNeedsTotalOrder(const float* row, int width) {
    bool found = false;
    NeedsTotalOrderF32(row, width, &found);
    return found;
}
bool RowNeedsTotalOrder(const double* row, int width) {
    bool found = false;
    NeedsTotalOrderF64(row, width, &found);
    return found;
}

void ByteHistogramMedian::Init(int width, int window) {
    n_ = window;
    half_ = window / 2;
    next_ = -1;
    stripes_.clear();
    size_t columns = 0;
    for (int c = half_; c < width - half_; c += kStripe) {
        const int last = std::min(c + kStripe, width - half_);
        stripes_.push_back({c - half_, last - c + 2 * half_, columns});
        columns += static_cast<size_t>(last - c + 2 * half_);
    }
    coarse_.assign(columns * 16, 0);
    fine_.assign(columns * 256, 0);
}

void ByteHistogramMedian::Rows(const uint8_t* const* inputRows, int r0, int r1, uint8_t* const* outputRows) {
    for (const Stripe& st : stripes_)
        for (int r = r0; r < r1; ++r)
            HistogramRow(inputRows, r, st.x0, st.columns, n_, &coarse_[st.offset * 16], &fine_[st.offset * 256],
                         r == r0 && r0 != next_, outputRows[r]);
    next_ = r1;
}

}  // namespace speckle
