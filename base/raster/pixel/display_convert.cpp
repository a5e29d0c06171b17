// Display conversion of raster lines to 8-bit and 16-bit values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "DisplayConvert.h"
#include "RDPPixelTypes.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// Reverses the bytes of every component of count samples at source + i * step.
void SwapSamples(unsigned char* source, int step, int type, int count) {
    const int size = GetSize(type);
    if (size == 0) return;
    const int comps = IsRDPTypeComplex(type) ? 2 : 1;
    const int width = size / comps;
    for (int i = 0; i < count; ++i) {
        unsigned char* p = source + static_cast<int64_t>(i) * step;
        for (int c = 0; c < comps; ++c) std::reverse(p + c * width, p + (c + 1) * width);
    }
}

// Offset of the byte the plain copy takes from a sample, or -1 when it writes nothing.
int PlainCopyByte(int type, bool swapped) {
    if (!swapped || type == 1) return 0;
    if (type == 3) return 1;
    if (type == 5) return 3;
    return -1;
}

// Runs out(i, value) for count samples with the value by the component code; nothing for
// codes outside 1-16 or complex samples with a component code outside 0-3.
template <class Out>
void ForEachValue(const unsigned char* source, int step, int type, int component, int count,
                  Out&& out) {
    Dispatch(type, [&]<class C, bool Cplx>() {
        if (Cplx && !IsComponent(component)) return;
        for (int i = 0; i < count; ++i) {
            const unsigned char* p = source + static_cast<int64_t>(i) * step;
            if constexpr (Cplx)
                out(i, Component(Re<C>(p), Im<C>(p), component));
            else
                out(i, LoadDouble<C>(p));
        }
    });
}

// cast(limit(linear(x))) for the output type T.
template <class T>
std::function<T(double)> Stretch(double minimum, double scale) {
    std::function<double(double)> linear = sar::Linear<double>(-minimum, scale);
    std::function<double(double)> limit = sar::Limit<double, T>();
    std::function<T(double)> cast = sar::Type_cast<double, T>();
    using std::placeholders::_1;
    return std::bind(cast, std::bind(limit, std::bind(linear, _1)));
}

}  // namespace

void ReadLineToByte(unsigned char* destination, int destinationStep, unsigned char* source,
                    int sourceStep, int type, int component, int swap, int count, double* minimum,
                    double* scale) {
    if (count <= 0) return;
    if (swap) SwapSamples(source, sourceStep, type, count);
    if (!minimum || !scale) {
        const int at = type < 11 ? PlainCopyByte(type, swap != 0) : -1;
        if (at < 0) return;
        for (int i = 0; i < count; ++i)
            destination[static_cast<int64_t>(i) * destinationStep] =
                source[static_cast<int64_t>(i) * sourceStep + at];
        return;
    }
    const auto f = Stretch<unsigned char>(*minimum, *scale);
    ForEachValue(source, sourceStep, type, component, count, [&](int i, double v) {
        destination[static_cast<int64_t>(i) * destinationStep] = f(v);
    });
}

void Internal2ushort(unsigned short* destination, void* source, int count, int sourceStep, int type,
                     int component, int swap, const double* minimum, const double* maximum) {
    if (count <= 0) return;
    auto* src = static_cast<unsigned char*>(source);
    if (swap) SwapSamples(src, sourceStep, type, count);
    // Cells are written through memcpy: an in-place conversion aliases them with the source.
    auto store = [destination](int i, unsigned short v) {
        std::memcpy(destination + i, &v, sizeof v);
    };
    if (!minimum || !maximum) {
        const int at = PlainCopyByte(type, swap != 0);
        if (at < 0) return;
        for (int i = 0; i < count; ++i) store(i, src[static_cast<int64_t>(i) * sourceStep + at]);
        return;
    }
    const auto f = Stretch<unsigned short>(*minimum, 65535.0 / (*maximum - *minimum));
    ForEachValue(src, sourceStep, type, component, count, [&](int i, double v) { store(i, f(v)); });
}

void MoveDataToDegradeLine(unsigned char* destination, int destinationStep, unsigned char* source,
                           int pixelStep, int length, int* columns, int count) {
    if (length <= 0) return;
    for (int i = 0; i < count; ++i) {
        std::memmove(destination, source + static_cast<int64_t>(columns[i]) * pixelStep,
                     static_cast<size_t>(length));
        destination += destinationStep;
    }
}

void ExtractDesiredComponent(double* source, int count, double* destination, int component) {
    for (int i = 0; i < count; ++i) {
        const double re = source[2 * i];
        const double im = source[2 * i + 1];
        destination[i] = Component(re, im, component);  // other codes: amplitude
    }
}
