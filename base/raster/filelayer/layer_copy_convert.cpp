// Row conversion between pixel types: one loop per (source, destination) pair.
#include <cmath>
#include <cstring>
#include <limits>

#include "LayerCopy.h"
#include "raster/pixel/PixelTypeTraits.h"

namespace {

template <class D, class S>
D Scalar(S v) {
    if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(v);
    } else if constexpr (std::is_integral_v<S>) {
        // Out-of-range integers wrap instead of saturating: 300 becomes 44 in uint8_t, and -1
        // becomes 65535 in uint16_t.
        return static_cast<D>(v);  // modulo 2^width since C++20
    } else if constexpr (std::is_same_v<D, uint32_t>) {
        // The upper half of uint32_t, such as 3000000000, does not fit in int32_t, hence the wider
        // intermediate.
        return static_cast<D>(pixtype::TruncateClamped<int64_t>(v));
    } else {
        // Narrower types are then cut from the int32_t by the modulo rule, so an intermediate of
        // 300 again ends as 44 in uint8_t, not 255.
        return static_cast<D>(pixtype::TruncateClamped<int32_t>(v));
    }
}

template <class SP, class DP>
void ConvertRow(unsigned char* dst, const unsigned char* src, int64_t count) {
    using SE = typename SP::E;
    using DE = typename DP::E;
    // Offset of the imaginary part, stored right after the real one.
    constexpr size_t kHalf = sizeof(DE);
    for (int64_t i = 0; i < count; ++i, src += SP::kBytes, dst += DP::kBytes) {
        const SE re = pixtype::Load<SE>(src);
        if constexpr (!SP::kComplex && !DP::kComplex) {
            pixtype::Store(dst, Scalar<DE>(re));
        } else if constexpr (!SP::kComplex) {
            pixtype::Store(dst, Scalar<DE>(re));
            pixtype::Store(dst + kHalf, DE{0});
        } else {
            const SE im = pixtype::Load<SE>(src + sizeof(SE));
            if constexpr (DP::kComplex) {
                pixtype::Store(dst, Scalar<DE>(re));
                pixtype::Store(dst + kHalf, Scalar<DE>(im));
            } else {
                // Complex to real stores the magnitude: 3 and 4 give 5. Squaring in double avoids
                // integer overflow, as 50000 squared already exceeds int32_t.
                const double r = static_cast<double>(re), m = static_cast<double>(im);
                pixtype::Store(dst, Scalar<DE>(std::sqrt(r * r + m * m)));
            }
        }
    }
}

}  // namespace

// Two nested visits turn the run-time codes into a pair of static types. done is set by the inner
// visit alone, so it stays false if the source code is not matched.
int ConvertPixelRow(void* dst, int dstType, const void* src, int srcType, int64_t count) {
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    bool done = false;
    pixtype::Visit(srcType, [&](auto sp) {
        using SP = decltype(sp);
        done = pixtype::Visit(dstType, [&](auto dp) {
            using DP = decltype(dp);
            // A count of zero or less writes nothing.
            if (count <= 0) return;
            if constexpr (std::is_same_v<SP, DP>) {
                // Equal types are copied as bytes, which keeps bit patterns and allows the two
                // rows to overlap.
                std::memmove(d, s, static_cast<size_t>(count) * SP::kBytes);
            } else {
                ConvertRow<SP, DP>(d, s, count);
            }
        });
    });
    return done ? 1 : 0;
}
