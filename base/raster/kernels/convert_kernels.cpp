// Whole-raster type conversion (saturating) and rectangle copy (plain conversion) kernels,
// their tables, and the raster operations that call them.
#include "ConvertKernels.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ComponentKernels.h"
#include "InstructionSets.h"
#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// ---- whole-raster conversion ---------------------------------------------------------------

template <int S, int D>
void ConvertTypeKernel(void** srcRows, void** dstRows, int64_t width, int64_t height, int threads,
                       CMeterInfoBase* meter) {
    using ST = typename KindOf<S>::E;
    using DT = typename KindOf<D>::E;
    char text[128];
    // snprintf cuts the text at the buffer size, so the caption stays terminated inside text even
    // if the wording grows.
    std::snprintf(text, sizeof text, "Преобразование RDP с типом %d в тип %d", S, D);
    KernelProgress progress(meter, height, threads, true, text);
    ParallelRows(0, height, threads, [&](int64_t y, int t) {
        const auto* s = static_cast<const unsigned char*>(srcRows[y]);
        auto* d = static_cast<unsigned char*>(dstRows[y]);
        // Equal types are copied as raw bytes, so the pixels keep their exact bits instead of
        // passing through a double and Saturate.
        if constexpr (S == D) {
            std::memcpy(d, s, static_cast<size_t>(width) * sizeof(ST));
        } else {
            // Going through double loses nothing on the way in: integers of up to 32 bits and
            // floats are exactly representable there, so a change of value comes from Saturate
            // alone.
            for (int64_t x = 0; x < width; ++x, s += sizeof(ST), d += sizeof(DT))
                Store<DT>(d, Saturate<DT>(static_cast<double>(Load<ST>(s))));
        }
        // Rows may run on several threads, so reporting is left to the worker with index 0 and the
        // meter sees just the rows that worker handles.
        if (t == 0) progress.Row(y);
    });
    progress.Finish();
}

template <class Seq>
struct ConvertTable;
// Flattens the source and target pair into one index. Entry 10 is source 10 / 8 + 1 = 2 and target
// 10 % 8 + 1 = 3, which pcmmConvertType finds again as (2 - 1) * 8 + (3 - 1) = 10.
template <size_t... I>
struct ConvertTable<std::index_sequence<I...>> {
    static constexpr ConvertTypeFun v[sizeof...(I)] = {
        &ConvertTypeKernel<static_cast<int>(I / 8 + 1), static_cast<int>(I % 8 + 1)>...};
};

// ---- rectangle copy ------------------------------------------------------------------------

// Types of one copy after removing what does not change its bits: the sign of an integer
// destination is irrelevant unless the value arrives through a double into 32 bits (float
// source, or amplitude and phase of a complex source), and the sign of an integer source is
// irrelevant when the destination is no wider.
template <class S, bool SX, class D, bool DX>
struct CopyCanon {
    // The inner conditional_t in DC and SC swaps a floating type for int because make_unsigned_t
    // is ill-formed for floats, and both branches are named even when one is not chosen. Example:
    // int32 to int16 becomes uint32 to uint16, while int8 to int32 keeps its signed source, so
    // that -1 still widens to 0xFFFFFFFF.
    static constexpr bool viaDouble = std::is_floating_point_v<S> || (SX && !DX);
    using DC =
        std::conditional_t<std::is_integral_v<D> && (!viaDouble || sizeof(D) < 4),
                           std::make_unsigned_t<std::conditional_t<std::is_integral_v<D>, D, int>>,
                           D>;
    using SC = std::conditional_t<
        std::is_integral_v<S> && std::is_integral_v<D> && !(SX && !DX) && sizeof(D) <= sizeof(S),
        std::make_unsigned_t<std::conditional_t<std::is_integral_v<S>, S, int>>, S>;
};

// Converts one pixel, with the branch for real or complex on either side settled at compile time.
// The component argument matters just for complex to real.
template <class S, bool SX, class D, bool DX>
inline void CopyPixel(const unsigned char* s, unsigned char* d, int component) {
    if constexpr (!SX) {
        Store<D>(d, Convert<D>(Load<S>(s)));
        // A real value becomes a complex one with a zero imaginary part, which is written
        // explicitly because the destination may hold older data.
        if constexpr (DX) Store<D>(d + sizeof(D), D{0});
    } else if constexpr (DX) {
        Store<D>(d, Convert<D>(Load<S>(s)));
        Store<D>(d + sizeof(D), Convert<D>(Load<S>(s + sizeof(S))));
    } else {
        // Amplitude and phase are computed as doubles and need FromDouble, while the real and
        // imaginary parts are stored values and take the same Convert as a real source.
        switch (component) {
            case RDP_COMP_AMPLITUDE:
                Store<D>(d, FromDouble<D>(Amplitude(Re<S>(s), Im<S>(s))));
                break;
            case RDP_COMP_PHASE:
                Store<D>(d, FromDouble<D>(Phase(Re<S>(s), Im<S>(s))));
                break;
            case RDP_COMP_REAL:
                Store<D>(d, Convert<D>(Load<S>(s)));
                break;
            case RDP_COMP_IMAG:
                Store<D>(d, Convert<D>(Load<S>(s + sizeof(S))));
                break;
            default:
                break;
        }
    }
}

template <class S, bool SX, class D, bool DX>
void CopyRectKernel(void** srcRows, int64_t srcX, int64_t srcY, void** dstRows, int64_t dstX,
                    int64_t dstY, int64_t width, int64_t height, int component, int threads,
                    CMeterInfoBase* meter) {
    // Step of a whole pixel in bytes, both components included, so that srcX and dstX count pixels
    // and not components.
    constexpr int64_t sSize = sizeof(S) * (SX ? 2 : 1);
    constexpr int64_t dSize = sizeof(D) * (DX ? 2 : 1);
    // Decided once per call. A complex to real copy with an unknown component leaves the
    // destination untouched, yet the progress still runs to its end.
    const bool write = !(SX && !DX) || IsComponent(component);
    KernelProgress progress(meter, height, threads, false);
    ParallelRows(0, height, threads, [&](int64_t i, int t) {
        if (write) {
            // Rows are reached through the pointer tables, so neither raster needs its rows to be
            // contiguous. The rectangle must already be clipped, as no bounds are tested here.
            const auto* s = static_cast<const unsigned char*>(srcRows[srcY + i]) + srcX * sSize;
            auto* d = static_cast<unsigned char*>(dstRows[dstY + i]) + dstX * dSize;
            for (int64_t j = 0; j < width; ++j, s += sSize, d += dSize)
                CopyPixel<S, SX, D, DX>(s, d, component);
        }
        if (t == 0) progress.Row(i);
    });
    progress.Finish();
}

// Maps a pair of type codes to the kernel of its canonical types, so several table entries share
// one instantiation: the four pairings of uint8 and int8 all give the uint8 to uint8 kernel.
template <int S, int D>
constexpr CopyRectFun CopyEntry() {
    using SP = KindOf<S>;
    using DP = KindOf<D>;
    using Canon = CopyCanon<typename SP::E, SP::kComplex, typename DP::E, DP::kComplex>;
    return &CopyRectKernel<typename Canon::SC, SP::kComplex, typename Canon::DC, DP::kComplex>;
}

template <class Seq>
struct CopyTable;
// Same layout as ConvertTable but with 16 types a side: entry 18 is source 2 and target 3, found
// as (2 - 1) * 16 + (3 - 1).
template <size_t... I>
struct CopyTable<std::index_sequence<I...>> {
    static constexpr CopyRectFun v[sizeof...(I)] = {
        CopyEntry<static_cast<int>(I / 16 + 1), static_cast<int>(I % 16 + 1)>()...};
};

// Clips one axis of a copy: n < 0 takes what both sides allow; 0 when nothing is left.
int64_t i64ClipExtent(int64_t n, int64_t srcPos, int64_t srcSize, int64_t dstPos, int64_t dstSize) {
    // Example with srcPos 30 of 100 and dstPos 10 of 50: n = -1 gives min(70, 40) = 40, and n = 80
    // is cut to 70 by the source and then to 40 by the destination. A position beyond an end can
    // yield a negative result, so the caller has to test for less than 1.
    if (n < 0) return std::min(srcSize - srcPos, dstSize - dstPos);
    if (srcPos + n > srcSize) n = srcSize - srcPos;
    if (n < 1) return 0;
    if (dstPos + n > dstSize) n = dstSize - dstPos;
    return n;
}

}  // namespace

ConvertTypeFun const (&g_afunConvertType)[64] = ConvertTable<std::make_index_sequence<64>>::v;
CopyRectFun const (&g_afunCopyRect)[256] = CopyTable<std::make_index_sequence<256>>::v;

int GetRDPUnsignedTypeComponent(int type) {
    // Slot 0 is a filler so that the type code indexes directly. Signed types map to their
    // unsigned partner and complex types to their component: 4 gives 3, and 12 gives 1. An invalid
    // code gives 0.
    static constexpr int kMap[17] = {0, 1, 1, 3, 3, 5, 5, 7, 8, 7, 8, 1, 1, 3, 3, 5, 5};
    return IsPixelType(type) ? kMap[type] : 0;
}

int GetRDPsignedComplexType(int type) {
    // Integers of either sign go to the signed complex type of the same width, so 3 and 4 both
    // give 14, while 7 and 8 go to 9 and 10. A code that is not a real type gives 0.
    static constexpr int kMap[9] = {0, 12, 12, 14, 14, 16, 16, 9, 10};
    return IsRealType(type) ? kMap[type] : 0;
}

bool bIsDoubleEQ(double a, double b) {
    // Not the same as a == b for infinities: under IEEE rules inf - inf is not-a-number, so two
    // equal infinities compare as different.
    return a - b == 0.0;
}
bool bIsFloatEQ(float a, float b) {
    return a - b == 0.0f;
}

namespace mmrdp {

int s_iGetComplexSubType(int type) {
    return IsComplexType(type) ? GetRDPTypeComponent(type) : 0;
}

// Returns a new raster that the caller owns, or nullptr when the target is not a real type, the
// source type is invalid or the source has no rows. A complex source is reduced to its amplitude.
CMemoryMapRDP* pcmmConvertType(const CMemoryMapRDP& self, int type, int threads,
                               CMeterInfoBase* meter) {
    const int source = self.iGetType();
    if (!IsRealType(type) || !IsPixelType(source) || !self.ppGetData()) return nullptr;
    ComplexComponentFun complexEntry = nullptr;
    ConvertTypeFun realEntry = nullptr;
    if (IsComplexType(source))
        complexEntry = g_afunComplexComponent[(source - 9) * 8 + (type - 1)];
    else
        realEntry = g_afunConvertType[(source - 1) * 8 + (type - 1)];
    if (!complexEntry && !realEntry) return nullptr;

    // Held by unique_ptr until the end, so an exception during the conversion or the tag transfer
    // frees the raster.
    auto result = std::make_unique<CMemoryMapRDP>();
    result->bCreateDataOfType(self.i64GetW(), self.i64GetH(), type, 5);
    // The complex kernel takes neither threads nor meter, so this path reports no progress from
    // here.
    if (complexEntry)
        complexEntry(self.ppGetData(), result->ppGetData(), self.i64GetW(), self.i64GetH(),
                     RDP_COMP_AMPLITUDE);
    else
        realEntry(self.ppGetData(), result->ppGetData(), self.i64GetW(), self.i64GetH(), threads,
                  meter);

    std::vector<TagMemInfo> tags;
    self.iGetTags(tags, 0, 7, INT_MAX, 0);
    for (const TagMemInfo& tag : tags) result->SetTag(0, tag.id, tag.size, tag.data);
    return result.release();
}

// Returns 1 after copying and 0 when the request is refused, in which case no pixel has been
// written. A negative width or height asks for as much as both rasters allow.
int bCopyRect(CMemoryMapRDP& self, const CMemoryMapRDP& src, int useWindow, int64_t srcX,
              int64_t srcY, int64_t dstX, int64_t dstY, int64_t width, int64_t height,
              int component, int threads, CMeterInfoBase* meter) {
    const int srcType = src.iGetType();
    const int dstType = self.iGetType();
    if (!IsPixelType(srcType) || !IsPixelType(dstType)) return 0;
    if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0 || width == 0 || height == 0) return 0;
    if (!src.ppGetData() || !self.ppGetData()) return 0;
    // Complex to real needs a known component; an unknown one would copy nothing.
    if (IsComplexType(srcType) && IsRealType(dstType) && !IsComponent(component)) return 0;

    const int window = useWindow ? 1 : 0;
    // srcX and srcY are relative to this origin, which is added when the rows are addressed.
    const int64_t x0 = src.i64GetW0(window), y0 = src.i64GetH0(window);
    const int64_t areaW = src.i64GetW(window), areaH = src.i64GetH(window);
    // A window reaching outside the source would address rows that are not there.
    if (x0 < 0 || y0 < 0 || x0 + areaW > src.i64GetW() || y0 + areaH > src.i64GetH()) return 0;

    // The source side is clipped to the window's size and not to the whole raster, so the copy
    // cannot run past the window.
    width = i64ClipExtent(width, srcX, areaW, dstX, self.i64GetW());
    height = i64ClipExtent(height, srcY, areaH, dstY, self.i64GetH());
    if (width < 1 || height < 1) return 0;
    threads = iGetMaxThreads(threads);

    if (srcType != dstType) {
        g_afunCopyRect[(srcType - 1) * 16 + (dstType - 1)](src.ppGetData(), srcX + x0, srcY + y0,
                                                           self.ppGetData(), dstX, dstY, width,
                                                           height, component, threads, meter);
        return 1;
    }
    // Equal types need no conversion, so whole row pieces are copied as bytes. The component
    // argument has no effect here, and a complex pixel moves with both parts.
    const int64_t bpp = self.iGetBytesPerPixel();
    void** srcRows = src.ppGetData();
    void** dstRows = self.ppGetData();
    KernelProgress progress(meter, height, threads, false);
    ParallelRows(0, height, threads, [&](int64_t i, int t) {
        std::memcpy(static_cast<unsigned char*>(dstRows[dstY + i]) + dstX * bpp,
                    static_cast<const unsigned char*>(srcRows[srcY + y0 + i]) + (srcX + x0) * bpp,
                    static_cast<size_t>(width * bpp));
        if (t == 0) progress.Row(i);
    });
    progress.Finish();
    return 1;
}

}  // namespace mmrdp
