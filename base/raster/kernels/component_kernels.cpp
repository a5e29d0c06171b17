// Component kernels of complex rasters and the raster operations that call them.
#include "ComponentKernels.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "ConvertKernels.h"
#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// Amplitude saturated into D, phase truncated, real and imaginary part by the plain rule.
template <class C, class D>
inline void PutComponent(const unsigned char* s, unsigned char* d, int component) {
    const double re = Re<C>(s), im = Im<C>(s);
    switch (component) {
        case RDP_COMP_AMPLITUDE:
            // A byte destination shows why this saturates: (200, 200) has amplitude 282.8 and is
            // stored as 255 instead of wrapping.
            Store<D>(d, Saturate<D>(Amplitude(re, im)));
            break;
        case RDP_COMP_PHASE:
            Store<D>(d, FromDouble<D>(Phase(re, im)));
            break;
        case RDP_COMP_REAL:
            Store<D>(d, Convert<D>(Load<C>(s)));
            break;
        case RDP_COMP_IMAG:
            Store<D>(d, Convert<D>(Load<C>(s + sizeof(C))));
            break;
        default:
            break;
    }
}

// Walks the two row tables side by side on the calling thread. Both pointers are taken anew from
// their tables at each row, so the rasters may have different row strides; within a row the source
// advances by a pair of C and the destination by one D.
template <class C, class D>
void ComponentKernel(void** srcRows, void** dstRows, int64_t width, int64_t height, int component) {
    if (!IsComponent(component)) return;
    for (int64_t y = 0; y < height; ++y) {
        const auto* s = static_cast<const unsigned char*>(srcRows[y]);
        auto* d = static_cast<unsigned char*>(dstRows[y]);
        for (int64_t x = 0; x < width; ++x, s += 2 * sizeof(C), d += sizeof(D))
            PutComponent<C, D>(s, d, component);
    }
}

// Computes both outputs from one read of each pixel. The destinations must already exist in type D
// at the source size. Rows are independent, so the pixel writes need no locking; a cancellation
// leaves through ParallelRows and skips Finish, and the destructor of progress puts the old text
// back.
template <int S, int D>
void TwoComponentsKernel(void** srcRows, void** amplRows, void** phaseRows, int64_t width,
                         int64_t height, int threads, CMeterInfoBase* meter) {
    using C = typename KindOf<S>::E;
    using DT = typename KindOf<D>::E;
    char text[160];
    std::snprintf(text, sizeof text, "Создание амплитуды и фазы (типа %d) из комплексного RDP", D);
    // For 1000 rows and 4 threads the step is 1000 / 100 / 4 = 2 and the range 1000 / (4 * 2) + 1
    // = 126; thread 0 owns 250 rows and steps 125 times, and Finish supplies the last one.
    KernelProgress progress(meter, height, threads, true, text);
    ParallelRows(0, height, threads, [&](int64_t y, int t) {
        const auto* s = static_cast<const unsigned char*>(srcRows[y]);
        auto* a = static_cast<unsigned char*>(amplRows[y]);
        auto* p = static_cast<unsigned char*>(phaseRows[y]);
        for (int64_t x = 0; x < width; ++x, s += 2 * sizeof(C), a += sizeof(DT), p += sizeof(DT)) {
            const double re = Re<C>(s), im = Im<C>(s);
            Store<DT>(p, FromDouble<DT>(Phase(re, im)));
            Store<DT>(a, Saturate<DT>(Amplitude(re, im)));
        }
        // The static split gives thread 0 the rows from 0 on, so y is already the offset that Row
        // expects.
        if (t == 0) progress.Row(y);
    });
    progress.Finish();
}

// Creates its two destinations itself, unlike the kernel above. src must be another raster than
// ampl and norm, because they are set up before its rows are read.
template <int N, int S, int A>
void AmplAndNormalizeKernel(CMemoryMapRDP& src, CMemoryMapRDP& ampl, CMemoryMapRDP& norm,
                            int threads, CMeterInfoBase* meter) {
    using C = typename KindOf<S>::E;
    using AT = typename KindOf<A>::E;
    constexpr int normType = N == 0 ? 9 : 10;
    using NT = typename KindOf<normType>::E;
    const int64_t width = src.i64GetW(), height = src.i64GetH();
    ampl.bCreateDataOfType(width, height, A, 1);
    norm.bCreateDataOfType(width, height, normType, 1);
    char text[200];
    std::snprintf(text, sizeof text,
                  "Создание амплитуды (типа %d) и нормализированного (типа %d) из комплексного RDP",
                  A, normType);
    void** srcRows = src.ppGetData();
    void** amplRows = ampl.ppGetData();
    void** normRows = norm.ppGetData();
    KernelProgress progress(meter, height, threads, true, text);
    ParallelRows(0, height, threads, [&](int64_t y, int t) {
        const auto* s = static_cast<const unsigned char*>(srcRows[y]);
        auto* a = static_cast<unsigned char*>(amplRows[y]);
        auto* n = static_cast<unsigned char*>(normRows[y]);
        for (int64_t x = 0; x < width;
             ++x, s += 2 * sizeof(C), a += sizeof(AT), n += 2 * sizeof(NT)) {
            const double re = Re<C>(s), im = Im<C>(s);
            const double amp = Amplitude(re, im);
            Store<AT>(a, Saturate<AT>(amp));
            // Divides by the unsaturated amplitude: (300, 400) stores 255 in a byte ampl, yet
            // gives (0.6, 0.8) here. A zero pixel would be 0 / 0 and becomes (1, 0) instead, which
            // keeps its modulus at one.
            Store<NT>(n, static_cast<NT>(amp == 0 ? 1.0 : re / amp));
            Store<NT>(n + sizeof(NT), static_cast<NT>(amp == 0 ? 0.0 : im / amp));
        }
        if (t == 0) progress.Row(y);
    });
    progress.Finish();
}

// Inverts the slot formula: I = 19 gives S = 19 / 8 + 9 = 11 and D = 19 % 8 + 1 = 4, and (11 - 9)
// * 8 + 3 is 19 again.
template <size_t I>
constexpr ComplexComponentFun ComponentEntry() {
    using C = typename KindOf<static_cast<int>(I / 8 + 9)>::E;
    using D = typename KindOf<static_cast<int>(I % 8 + 1)>::E;
    return &ComponentKernel<C, D>;
}

template <class Seq>
struct Tables;
// The index sequence is expanded at compile time into one kernel instance for each slot, so the
// entries follow the slot order and none is null.
template <size_t... I>
struct Tables<std::index_sequence<I...>> {
    static constexpr ComplexComponentFun native[8] = {
        &ComponentKernel<typename KindOf<static_cast<int>(I + 9)>::E,
                         typename KindOf<static_cast<int>(I + 9)>::E>...};
};
template <class Seq>
struct Tables64;
template <size_t... I>
struct Tables64<std::index_sequence<I...>> {
    static constexpr ComplexComponentFun component[64] = {ComponentEntry<I>()...};
    static constexpr ComplexTwoComponentsFun two[64] = {
        &TwoComponentsKernel<static_cast<int>(I / 8 + 9), static_cast<int>(I % 8 + 1)>...};
};
template <class Seq>
struct Tables128;
template <size_t... I>
struct Tables128<std::index_sequence<I...>> {
    static constexpr AmplAndNormalizeFun v[128] = {
        &AmplAndNormalizeKernel<static_cast<int>(I / 64), static_cast<int>(I % 64 / 8 + 9),
                                static_cast<int>(I % 8 + 1)>...};
};

// Source that the component operations accept: complex with pixel rows.
bool bComplexSource(const CMemoryMapRDP& self) {
    // Besides refusing empty rasters this keeps type - 9 within 0-7, which the table indices below
    // rely on.
    return IsComplexType(self.iGetType()) && self.ppGetData();
}

CMemoryMapRDP* pcmmComponent(const CMemoryMapRDP& self, ComplexComponentFun entry, int type,
                             int component) {
    if (!entry) return nullptr;
    // The smart pointer frees the raster if creating or filling it throws; release then hands it
    // to the caller.
    auto result = std::make_unique<CMemoryMapRDP>();
    result->bCreateDataOfType(self.i64GetW(), self.i64GetH(), type, 5);
    entry(self.ppGetData(), result->ppGetData(), self.i64GetW(), self.i64GetH(), component);
    return result.release();
}

}  // namespace

ComplexComponentFun const (&g_afunComplexComponentNative)[8] =
    Tables<std::make_index_sequence<8>>::native;
ComplexComponentFun const (&g_afunComplexComponent)[64] =
    Tables64<std::make_index_sequence<64>>::component;
ComplexTwoComponentsFun const (&g_afunComplexTwoComponents)[64] =
    Tables64<std::make_index_sequence<64>>::two;
AmplAndNormalizeFun const (&g_afunAmplAndNormalize)[128] =
    Tables128<std::make_index_sequence<128>>::v;

namespace mmrdp {

CMemoryMapRDP* pcmmCreateComplexComponent(const CMemoryMapRDP& self, int component, int,
                                          CMeterInfoBase*) {
    if (!bComplexSource(self) || !IsComponent(component)) return nullptr;
    const int source = self.iGetType();
    // The type given to the new raster must match the element type the native kernel writes, or
    // the kernel's steps along a row would not fit its pixels.
    return pcmmComponent(self, g_afunComplexComponentNative[source - 9],
                         s_iGetComplexSubType(source), component);
}

CMemoryMapRDP* pcmmCreateComplexComponent(const CMemoryMapRDP& self, int component, int type, int,
                                          CMeterInfoBase*) {
    if (!bComplexSource(self) || !IsComponent(component) || !IsRealType(type)) return nullptr;
    return pcmmComponent(self, g_afunComplexComponent[(self.iGetType() - 9) * 8 + (type - 1)], type,
                         component);
}

// With two destinations one threaded pass fills both; with one, the single component kernel runs
// on the calling thread, and threads and meter go unused. Without a destination the call returns 0
// and does nothing, but bad types are still reported first.
int iCreateComplexComponent(const CMemoryMapRDP& self, CMemoryMapRDP* ampl, CMemoryMapRDP* phase,
                            int type, int threads, CMeterInfoBase* meter) {
    if (!bComplexSource(self) || !IsRealType(type)) return -1;
    const int slot = (self.iGetType() - 9) * 8 + (type - 1);
    const int64_t width = self.i64GetW(), height = self.i64GetH();
    auto prepare = [&](CMemoryMapRDP& r) { r.bCreateDataOfType(width, height, type, 5, 1); };
    if (ampl && phase) {
        // The slot is looked up before prepare runs, so a refused call leaves the destinations as
        // they were.
        const ComplexTwoComponentsFun entry = g_afunComplexTwoComponents[slot];
        if (!entry) return 30;
        prepare(*ampl);
        prepare(*phase);
        entry(self.ppGetData(), ampl->ppGetData(), phase->ppGetData(), width, height, threads,
              meter);
        return 0;
    }
    CMemoryMapRDP* target = ampl ? ampl : phase;
    if (!target) return 0;
    const ComplexComponentFun entry = g_afunComplexComponent[slot];
    if (!entry) return ampl ? 20 : 10;
    prepare(*target);
    entry(self.ppGetData(), target->ppGetData(), width, height,
          ampl ? RDP_COMP_AMPLITUDE : RDP_COMP_PHASE);
    return 0;
}

int iGetAmplAndNormalize(CMemoryMapRDP& self, CMemoryMapRDP& ampl, int amplType,
                         CMemoryMapRDP& norm, int normType, int threads, CMeterInfoBase* meter) {
    if (!bComplexSource(self) || !IsRealType(amplType) || (normType != 9 && normType != 10))
        return -1;
    // With normType 10, source type 12 and amplType 7 the slot is 64 + 24 + 6 = 94. The checks
    // above must come first, since a type out of range could index outside the table.
    const AmplAndNormalizeFun entry =
        g_afunAmplAndNormalize[(normType - 9) * 64 + (self.iGetType() - 9) * 8 + (amplType - 1)];
    if (!entry) return 30;
    entry(self, ampl, norm, threads, meter);
    return 0;
}

}  // namespace mmrdp
