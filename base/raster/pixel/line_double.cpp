// Rows of pixels to and from rows of doubles.
#include <cmath>
#include <cstdint>

#include "LineDoubleConvert.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// Every component of `values` components, converted exactly.
template <class C>
void ComponentsToDouble(const void* source, double* destination, int64_t values) {
    const auto* s = static_cast<const unsigned char*>(source);
    for (int64_t i = 0; i < values; ++i) destination[i] = LoadDouble<C>(s + i * sizeof(C));
}

// The meaning of count depends on Cplx: real types take it as pixels and write that many doubles,
// complex types take it as components and write one amplitude for each two. A count of 10 gives 10
// values or 5 amplitudes, and an odd last component is ignored.
template <class C, bool Cplx>
void ToDoubleAmpl(const void* source, double* destination, uint64_t count) {
    const auto* s = static_cast<const unsigned char*>(source);
    if constexpr (!Cplx) {
        ComponentsToDouble<C>(source, destination, static_cast<int64_t>(count));
    } else {
        const uint64_t pixels = count / 2;
        for (uint64_t i = 0; i < pixels; ++i) {
            const unsigned char* p = s + i * 2 * sizeof(C);
            destination[i] = Amplitude(Re<C>(p), Im<C>(p));
        }
    }
}

// S: store type of the (component) samples.
template <class S, bool Cplx>
void FromDoublePolar(void* destination, const double* source, int count) {
    // For complex types source holds pairs of amplitude and phase in radians, so it must have 2 *
    // count doubles; here count is in pixels. The pair (2, 0) is stored as real part 2 and
    // imaginary part 0. Real types read one plain value per pixel and no phase.
    auto* d = static_cast<unsigned char*>(destination);
    for (int i = 0; i < count; ++i) {
        if constexpr (!Cplx) {
            Store<S>(d + static_cast<int64_t>(i) * sizeof(S), FromDouble<S>(source[i]));
        } else {
            const double a = source[2 * i];
            const double phi = source[2 * i + 1];
            unsigned char* p = d + static_cast<int64_t>(i) * 2 * sizeof(S);
            Store<S>(p, FromDouble<S>(std::cos(phi) * a));
            Store<S>(p + sizeof(S), FromDouble<S>(std::sin(phi) * a));
        }
    }
}

// Fills only the odd slots of destination, leaving the even ones as they are, so that amplitudes
// put there form the pairs FromDoublePolar reads. The columns are pixel indices, not byte offsets,
// and may repeat or come in any order: columns {5, 0} put the phase of pixel 5 in slot 1 and that
// of pixel 0 in slot 3.
template <class C>
void PhaseAtColumns(double* destination, const void* source, int count, const int* columns) {
    const auto* s = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = s + static_cast<int64_t>(columns[i]) * 2 * sizeof(C);
        destination[2 * i + 1] = Phase(Re<C>(p), Im<C>(p));
    }
}

// Both steps are in bytes, not elements: a srcStep of 16 takes every other double, such as the
// amplitudes out of a row of pairs.
template <class S>
void StoreStrided(BYTE* destination, const double* source, int count, int dstStep, int srcStep) {
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i)
        Store<S>(destination + static_cast<int64_t>(i) * dstStep,
                 FromDouble<S>(Load<double>(s + static_cast<int64_t>(i) * srcStep)));
}

using PFN_StoreStrided = void (*)(BYTE*, const double*, int, int, int);
// Indexed by type code - 1. The signed 8- and 16-bit codes go through the unsigned kernels of
// their width, while the two 32-bit codes have one each.
constexpr PFN_StoreStrided kStoreStrided[8] = {
    StoreStrided<uint8_t>,  StoreStrided<uint8_t>, StoreStrided<uint16_t>, StoreStrided<uint16_t>,
    StoreStrided<uint32_t>, StoreStrided<int32_t>, StoreStrided<float>,    StoreStrided<double>,
};

}  // namespace

// Indexed by type code - 1, so the order of the entries must follow the codes. The complex
// floating-point types come before the complex integers, so no fixed offset leads from a real type
// to its complex one: float is 7 and 9, uint8_t is 1 and 11.
const PFN_ToDoubleAmpl g_afunToDoubleAmpl[16] = {
    ToDoubleAmpl<uint8_t, false>, ToDoubleAmpl<int8_t, false>,   ToDoubleAmpl<uint16_t, false>,
    ToDoubleAmpl<int16_t, false>, ToDoubleAmpl<uint32_t, false>, ToDoubleAmpl<int32_t, false>,
    ToDoubleAmpl<float, false>,   ToDoubleAmpl<double, false>,   ToDoubleAmpl<float, true>,
    ToDoubleAmpl<double, true>,   ToDoubleAmpl<uint8_t, true>,   ToDoubleAmpl<int8_t, true>,
    ToDoubleAmpl<uint16_t, true>, ToDoubleAmpl<int16_t, true>,   ToDoubleAmpl<uint32_t, true>,
    ToDoubleAmpl<int32_t, true>,
};

// Codes of one store width and rule share one kernel.
const PFN_FromDoublePolar g_afunFromDoublePolar[16] = {
    FromDoublePolar<uint8_t, false>,  FromDoublePolar<uint8_t, false>,
    FromDoublePolar<uint16_t, false>, FromDoublePolar<uint16_t, false>,
    FromDoublePolar<uint32_t, false>, FromDoublePolar<int32_t, false>,
    FromDoublePolar<float, false>,    FromDoublePolar<double, false>,
    FromDoublePolar<float, true>,     FromDoublePolar<double, true>,
    FromDoublePolar<uint8_t, true>,   FromDoublePolar<uint8_t, true>,
    FromDoublePolar<uint16_t, true>,  FromDoublePolar<uint16_t, true>,
    FromDoublePolar<uint32_t, true>,  FromDoublePolar<int32_t, true>,
};

// The real codes 1 to 8 have no kernel, so a caller must rule them out before calling through the
// table.
const PFN_PhaseAtColumns g_afunPhaseAtColumns[16] = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    PhaseAtColumns<float>,
    PhaseAtColumns<double>,
    PhaseAtColumns<uint8_t>,
    PhaseAtColumns<int8_t>,
    PhaseAtColumns<uint16_t>,
    PhaseAtColumns<int16_t>,
    PhaseAtColumns<uint32_t>,
    PhaseAtColumns<int32_t>,
};

// Here count is in pixels, and a complex type yields two doubles for each, real part first, so
// destination needs twice the room. The count is widened before it is doubled, as 1.5e9 complex
// pixels have more components than an int can hold.
void ConvertLineToDouble(void* source, int count, int type, double* destination) {
    if (count <= 0) return;
    Dispatch(type, [&]<class C, bool Cplx>() {
        ComponentsToDouble<C>(source, destination, static_cast<int64_t>(count) * (Cplx ? 2 : 1));
    });
}

void ConvertLineFromDouble(int type, BYTE* destination, double* source, int count,
                           int destinationStep, int sourceStep) {
    // The table has entries for real types only, so this check must come before the lookup; for
    // other types destination stays untouched.
    if (!IsRealType(type)) return;
    kStoreStrided[type - 1](destination, source, count, destinationStep, sourceStep);
}

// The count goes to the kernel as it is, so for complex types it is in components, unlike that of
// ConvertLineToDouble. An unknown type leaves destination unwritten, with no sign to the caller.
void ConvertLineToDoubleAmpl(void* source, uint64_t count, int type, double* destination) {
    if (!IsPixelType(type)) return;
    g_afunToDoubleAmpl[type - 1](source, destination, count);
}
