// Histogram counting of real pixels: eight pixels at a time, converted to double in vector
// registers, in an AVX2 build and a baseline one.
#include "layer_bins.h"

#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "InstructionSets.h"

// The vector body is inlined into its callers, which are built for one instruction set each:
// the note that the return convention of vectors differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#define DARUR_INLINE inline __attribute__((always_inline))

namespace layerbins {

namespace {

using V = double __attribute__((vector_size(32)));
using VI = int __attribute__((vector_size(16)));

// Broadcasts as a macro: a function giving a vector has no single calling convention across
// the two builds (clang refuses it outright).
#define SPLAT(x) (V{(x), (x), (x), (x)})

// The memcpy lets a pixel sit at any byte offset: a cast to E* and a load would be undefined for a
// misaligned row.
template <class E>
DARUR_INLINE E At(const unsigned char* p) {
    E v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The bin of one value, as the vector lanes take it: max(b, 0) sends NaN and what lies below
// to 0, min(., 255) the rest to the top.
DARUR_INLINE int ScalarBin(double v, double lo, double scale) {
    // With lo = 10 and scale = 0.5, v = 25 gives b = 7.5 and bin 7, while v = 1000 gives 495 and
    // bin 255.
    const double b = (v - lo) * scale;
    // A NaN fails b >= 0 and so lands in bin 0. The upper clamp comes before the cast, because
    // converting a double outside the range of int is undefined.
    return b >= 0 ? static_cast<int>(b < 255.0 ? b : 255.0) : 0;
}

// VE: a vector of four E.
template <class E, class VE, bool Contiguous>
DARUR_INLINE void CountBody(const unsigned char* row, int n, int step, double lo, double scale,
                            uint32_t* bins) {
    // Contiguous is a template argument so that the choice of load is made at compile time and
    // costs nothing in the loop. The limits are doubles for every E, and a double holds each of
    // the integer pixel types exactly, so these lanes and ScalarBin work on the same numbers.
    const V low = SPLAT(lo), k = SPLAT(scale), zero = SPLAT(0.0), top = SPLAT(255.0);
    // Bytes from one counted pixel to the next: step 3 over uint16_t gives 6. It is 64 bits wide
    // so that i * stride below does not overflow an int on a long row.
    const int64_t stride = int64_t{Contiguous ? 1 : step} * int64_t{sizeof(E)};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned char* p = row + i * stride;
        VE a, b;
        // Adjacent pixels load as two whole vectors. The bound i + 8 <= n keeps both inside the
        // row.
        if constexpr (Contiguous) {
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&b, p + sizeof a, sizeof b);
        } else {
            // Spaced pixels are gathered one lane at a time, pixels 0-3 into a and 4-7 into b, so
            // the lane order matches the contiguous load and the copies chosen below stay the
            // same.
            for (int l = 0; l < 4; ++l) {
                a[l] = At<E>(p + l * stride);
                b[l] = At<E>(p + (l + 4) * stride);
            }
        }
        V x = (__builtin_convertvector(a, V) - low) * k;
        V y = (__builtin_convertvector(b, V) - low) * k;
        // The lower clamp has to come first. A NaN compares false and becomes 0 here; if the upper
        // clamp met it first, the same false comparison would turn it into 255.
        x = x > zero ? x : zero;
        y = y > zero ? y : zero;
        x = x < top ? x : top;
        y = y < top ? y : top;
        // The conversion truncates, and after the clamps the lanes lie in 0 to 255, so they index
        // a copy of 256 bins without a further check.
        const VI bx = __builtin_convertvector(x, VI), by = __builtin_convertvector(y, VI);
        // i is a multiple of 8 here, so lane l is pixel i + l and belongs to copy l, at offset l *
        // 256. The eight increments therefore touch eight different counters, even when the pixels
        // are all equal.
        ++bins[bx[0]];
        ++bins[256 + bx[1]];
        ++bins[512 + bx[2]];
        ++bins[768 + bx[3]];
        ++bins[1024 + by[0]];
        ++bins[1280 + by[1]];
        ++bins[1536 + by[2]];
        ++bins[1792 + by[3]];
    }
    // The last n % 8 pixels go on with the same copy rule: with n = 13 the loop above takes pixels
    // 0-7, and pixels 8-12 go to copies 0-4.
    for (; i < n; ++i)
        ++bins[(i & 7) * 256 + ScalarBin(static_cast<double>(At<E>(row + i * stride)), lo, scale)];
}

template <class E, class VE>
DARUR_INLINE void CountAny(const unsigned char* row, int n, int step, double lo, double scale,
                           uint32_t* bins) {
    // VE has to be exactly four E wide, as CountBody copies sizeof(VE) bytes per half and steps
    // eight pixels at a time.
    static_assert(sizeof(VE) == 4 * sizeof(E));
    if (step == 1)
        CountBody<E, VE, true>(row, n, step, lo, scale, bins);
    else
        CountBody<E, VE, false>(row, n, step, lo, scale, bins);
}

// Contiguous pixels in AVX2 registers: each type widened straight to doubles, the clamps as
// max(v, 0) and min(., 255) (the first operand kept only when it compares above or below),
// the bins taken out two at a time.
template <class E>
__attribute__((target("avx2"))) void CountContiguousAvx2(const unsigned char* row, int n,
                                                         double lo, double scale, uint32_t* bins) {
    // These constants and the steps below mirror CountBody. A change to the clamps or the rounding
    // in one has to be made in the other and in ScalarBin, or the bins would depend on the kernel.
    const __m256d low = _mm256_set1_pd(lo), k = _mm256_set1_pd(scale);
    const __m256d zero = _mm256_setzero_pd(), top = _mm256_set1_pd(255.0);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned char* p = row + int64_t{i} * int64_t{sizeof(E)};
        __m256d x, y;
        if constexpr (std::is_same_v<E, double>) {
            x = _mm256_loadu_pd(reinterpret_cast<const double*>(p));
            y = _mm256_loadu_pd(reinterpret_cast<const double*>(p + 32));
        } else if constexpr (std::is_same_v<E, float>) {
            x = _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(p)));
            y = _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(p + 16)));
        } else if constexpr (std::is_same_v<E, int32_t>) {
            x = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            y = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        } else if constexpr (std::is_same_v<E, uint32_t>) {
            // v - 2^31 as a signed integer, converted, plus 2^31: exact.
            const __m128i flip = _mm_set1_epi32(INT32_MIN);
            const __m256d half = _mm256_set1_pd(2147483648.0);
            // The instruction converts signed integers only, hence the shift by 2^31 and back. For
            // v = 3000000000, flipping the top bit gives 852516352, and adding 2147483648 restores
            // 3000000000.
            x = _mm256_add_pd(
                _mm256_cvtepi32_pd(_mm_xor_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), flip)),
                half);
            y = _mm256_add_pd(
                _mm256_cvtepi32_pd(_mm_xor_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), flip)),
                half);
        } else if constexpr (sizeof(E) == 2) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // The widening takes the four lowest 16-bit lanes, so pixels 4-7 are moved down by 8
            // bytes first.
            const __m128i h = _mm_srli_si128(w, 8);
            if constexpr (std::is_signed_v<E>) {
                x = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(w));
                y = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(h));
            } else {
                x = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(w));
                y = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(h));
            }
        } else {
            static_assert(sizeof(E) == 1);
            // Loads just 8 bytes, which is all that eight one-byte pixels occupy; a 16-byte load
            // could run past the end of the row.
            const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            const __m128i h = _mm_srli_si128(w, 4);
            if constexpr (std::is_signed_v<E>) {
                x = _mm256_cvtepi32_pd(_mm_cvtepi8_epi32(w));
                y = _mm256_cvtepi32_pd(_mm_cvtepi8_epi32(h));
            } else {
                x = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(w));
                y = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(h));
            }
        }
        x = _mm256_mul_pd(_mm256_sub_pd(x, low), k);
        y = _mm256_mul_pd(_mm256_sub_pd(y, low), k);
        // The operand order matters: max_pd returns its second operand when either one is NaN, so
        // max(x, zero) gives 0. With the operands swapped the NaN would pass through, and min_pd
        // would then turn it into 255.
        x = _mm256_min_pd(_mm256_max_pd(x, zero), top);
        y = _mm256_min_pd(_mm256_max_pd(y, zero), top);
        const __m128i bx = _mm256_cvttpd_epi32(x), by = _mm256_cvttpd_epi32(y);
        // One 64-bit word carries two bins, the even lane in the low half and the odd lane in the
        // high half. Bins 7 and 200 give 200 * 2^32 + 7: the cast to uint32_t yields 7 and the
        // shift by 32 yields 200.
        const auto x01 = static_cast<uint64_t>(_mm_cvtsi128_si64(bx));
        const auto x23 = static_cast<uint64_t>(_mm_extract_epi64(bx, 1));
        const auto y01 = static_cast<uint64_t>(_mm_cvtsi128_si64(by));
        const auto y23 = static_cast<uint64_t>(_mm_extract_epi64(by, 1));
        ++bins[static_cast<uint32_t>(x01)];
        ++bins[256 + (x01 >> 32)];
        ++bins[512 + static_cast<uint32_t>(x23)];
        ++bins[768 + (x23 >> 32)];
        ++bins[1024 + static_cast<uint32_t>(y01)];
        ++bins[1280 + (y01 >> 32)];
        ++bins[1536 + static_cast<uint32_t>(y23)];
        ++bins[1792 + (y23 >> 32)];
    }
    for (; i < n; ++i)
        ++bins[(i & 7) * 256 + ScalarBin(static_cast<double>(At<E>(row + i * sizeof(E))), lo, scale)];
}

// The pixel type codes 1-8 and their component types.
#define DARUR_COUNT_CASE(code, E)                                                        \
    case code:                                                                           \
        CountAny<E, E __attribute__((vector_size(4 * sizeof(E))))>(row, n, step, lo,     \
                                                                   scale, bins);         \
        return true;
// Expands to a switch that returns on every path, so a function may end with it. It uses row, n,
// step, lo, scale and bins by name from the enclosing function, and an unknown code returns before
// any bin is touched.
#define DARUR_COUNT_BY_TYPE(type)            \
    switch (type) {                          \
        DARUR_COUNT_CASE(1, uint8_t)         \
        DARUR_COUNT_CASE(2, int8_t)          \
        DARUR_COUNT_CASE(3, uint16_t)        \
        DARUR_COUNT_CASE(4, int16_t)         \
        DARUR_COUNT_CASE(5, uint32_t)        \
        DARUR_COUNT_CASE(6, int32_t)         \
        DARUR_COUNT_CASE(7, float)           \
        DARUR_COUNT_CASE(8, double)          \
        default:                             \
            return false;                    \
    }

template <class E>
__attribute__((target("avx2"))) bool Contiguous256(const unsigned char* row, int n, double lo,
                                                   double scale, uint32_t* bins) {
    CountContiguousAvx2<E>(row, n, lo, scale, bins);
    return true;
}

// The target attribute lets the always-inline bodies compile here with AVX2, so callers must make
// sure the processor has it before entering. Adjacent pixels take the intrinsics kernel.
__attribute__((target("avx2"))) bool Count256(int type, const unsigned char* row, int n, int step,
                                              double lo, double scale, uint32_t* bins) {
    if (step == 1) {
        switch (type) {
            case 1: return Contiguous256<uint8_t>(row, n, lo, scale, bins);
            case 2: return Contiguous256<int8_t>(row, n, lo, scale, bins);
            case 3: return Contiguous256<uint16_t>(row, n, lo, scale, bins);
            case 4: return Contiguous256<int16_t>(row, n, lo, scale, bins);
            case 5: return Contiguous256<uint32_t>(row, n, lo, scale, bins);
            case 6: return Contiguous256<int32_t>(row, n, lo, scale, bins);
            case 7: return Contiguous256<float>(row, n, lo, scale, bins);
            case 8: return Contiguous256<double>(row, n, lo, scale, bins);
            default: return false;
        }
    }
    // step differs from 1 here, so CountAny picks the gathering form of CountBody.
    DARUR_COUNT_BY_TYPE(type)
}

// Same bodies as the spaced path of Count256, compiled for the instruction set of the build; the
// compiler splits the 32-byte vectors where the registers are narrower. Adjacent pixels also go
// through CountBody.
bool CountBase(int type, const unsigned char* row, int n, int step, double lo, double scale,
               uint32_t* bins) {
    DARUR_COUNT_BY_TYPE(type)
}

// The processor is asked once, at the first call, and the answer is kept.
bool CpuHasAvx2() {
    static const bool has = bCpuHasInstructionSets(kISetAVX2);
    return has;
}

}  // namespace

bool CountBinsWith(int isa, int type, const unsigned char* row, int n, int step, double lo,
                   double scale, uint32_t* bins) {
    // The test short-circuits, so AVX2 code is not entered on a processor without it. An isa that
    // is neither constant falls through to false with the bins untouched.
    if (isa == kIsaAvx2) return CpuHasAvx2() && Count256(type, row, n, step, lo, scale, bins);
    return isa == kIsaBase && CountBase(type, row, n, step, lo, scale, bins);
}

bool CountBins(int type, const unsigned char* row, int n, int step, double lo, double scale,
               uint32_t* bins) {
    // The installation may forbid the wider set.
    static const int best = iVectorLevel() >= kVectorAvx2 ? kIsaAvx2 : kIsaBase;
    // best is fixed at the first call, so a later change of the vector level has no effect in the
    // running process.
    return best == kIsaAvx2 ? Count256(type, row, n, step, lo, scale, bins)
                            : CountBase(type, row, n, step, lo, scale, bins);
}

}  // namespace layerbins
