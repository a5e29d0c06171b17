// Line kernels per pixel type: stretch to bytes (with or without a histogram), minimum and
// maximum, histograms with a linear bin mapping.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "LineKernels.h"
#include "StretchRows.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// Turns rows of raw samples into bytes, extremes or bin counts, with one set of templates for real
// and complex samples of eight component types. The loops here read pixels as doubles through
// Pixel::Value, and thin wrappers fix the template flags so that the tables at the end can offer
// each kernel by index. Nothing is kept between calls: results go to the caller's buffers, and
// histograms are added to, not cleared.
inline unsigned char StretchByte(double s) {
    if (s > 255.0) return 255;
    // Both bounds are settled before the cast, because converting a double outside the byte range
    // is undefined. The fraction is cut, not rounded: 254.9 gives 254.
    if (s >= 0.0) return static_cast<unsigned char>(s);
    return 0;  // below 0, or NaN
}

// Value of pixel i: the sample, or its component by `comp` for complex codes.
template <class C, bool Cplx>
struct Pixel {
    // A complex pixel takes two components, so 8 bytes for float. The 64-bit type keeps i * kSize
    // from overflowing an int on long rows.
    static constexpr int64_t kSize = Cplx ? 2 * sizeof(C) : sizeof(C);
    static double Value(const unsigned char* src, int64_t i, int comp) {
        const unsigned char* p = src + i * kSize;
        if constexpr (Cplx)
            return Component(Re<C>(p), Im<C>(p), comp);
        else
            return LoadDouble<C>(p);
    }
};

template <class C, bool Cplx>
void ToBytes(unsigned char* dst, uint32_t* hist, const unsigned char* src, int count, int comp,
             double minimum, double scale) {
    // An unknown component leaves dst and hist untouched. Real types skip the test, so the 0 their
    // wrappers pass as comp has no effect.
    if (Cplx && !IsComponent(comp)) return;
    for (int i = 0; i < count; ++i) {
        // With minimum 100 and scale 2, a sample of 150 becomes 100, one of 300 is held at 255 and
        // one of 90 at 0.
        const unsigned char b =
            StretchByte((Pixel<C, Cplx>::Value(src, i, comp) - minimum) * scale);
        dst[i] = b;
        if (hist) ++hist[b];
    }
}

template <class C>
void ReadLineToByte(unsigned char* dst, const unsigned char* src, int count, double minimum,
                    double scale) {
    ToBytes<C, false>(dst, nullptr, src, count, 0, minimum, scale);
}

template <class C>
void ReadLineToByteAndAddHist(unsigned char* dst, uint32_t* hist, const unsigned char* src,
                              int count, double minimum, double scale) {
    // Float rows four doubles at a time where the processor can (the same bytes), the rest
    // one by one.
    if constexpr (std::is_same_v<C, float>) {
        const int done = stretchrows::FloatRowToBytes(dst, hist, src, count, minimum, scale);
        // Steps past the pixels already converted: one byte each in dst, four in src. hist stays
        // put, since it is indexed by value and not by position.
        dst += done, src += int64_t{done} * 4, count -= done;
    }
    ToBytes<C, false>(dst, hist, src, count, 0, minimum, scale);
}

template <class C>
void ReadLineComplexToByte(unsigned char* dst, const unsigned char* src, int count, int comp,
                           double minimum, double scale) {
    ToBytes<C, true>(dst, nullptr, src, count, comp, minimum, scale);
}

template <class C>
void ReadLineComplexToByteAndAddHist(unsigned char* dst, uint32_t* hist, const unsigned char* src,
                                     int count, int comp, double minimum, double scale) {
    ToBytes<C, true>(dst, hist, src, count, comp, minimum, scale);
}

template <class C, bool Cplx>
void MinMax(const void* source, int count, int comp, double& minimum, double& maximum) {
    // Empty rows and unknown components leave the caller's minimum and maximum as they were.
    if (count < 1 || (Cplx && !IsComponent(comp))) return;
    const auto* src = static_cast<const unsigned char*>(source);
    double lo = Pixel<C, Cplx>::Value(src, 0, comp);
    // Both bounds start at the first pixel, so a later value can pass at most one of them and the
    // else below is enough.
    double hi = lo;
    for (int i = 1; i < count; ++i) {
        const double v = Pixel<C, Cplx>::Value(src, i, comp);
        if (v < lo)
            lo = v;
        else if (v > hi)
            hi = v;
    }
    minimum = lo;
    maximum = hi;
}

template <class C>
void CalkMinMax(const void* src, int count, double& minimum, double& maximum) {
    MinMax<C, false>(src, count, 0, minimum, maximum);
}

template <class C>
void CalkMinMaxComplex(const void* src, int count, int comp, double& minimum, double& maximum) {
    MinMax<C, true>(src, count, comp, minimum, maximum);
}

// Complex samples are binned by amplitude, with no component to choose. Values beyond either end
// count in the end bins instead of being dropped.
template <class C, bool Cplx>
void CalkHist(int64_t* hist, int64_t bins, const unsigned char* src, int64_t count, double minimum,
              double scale) {
    if (bins < 1) return;
    const double top = static_cast<double>(bins - 1);
    for (int64_t i = 0; i < count; ++i) {
        // With 256 bins, minimum 0 and scale 0.5, a value of 101 gives 50.5 and counts in bin 50,
        // 600 gives 300 and counts in bin 255, and -4 counts in bin 0.
        const double d = (Pixel<C, Cplx>::Value(src, i, RDP_COMP_AMPLITUDE) - minimum) * scale;
        if (d > top)
            ++hist[bins - 1];
        else if (d >= 0.0)
            ++hist[static_cast<int64_t>(d)];
        else if (d < 0.0)
            ++hist[0];
        // NaN has no bin.
    }
}

}  // namespace

const PFN_ReadLineToByte g_afunReadLineToByte[8] = {
    ReadLineToByte<uint8_t>, ReadLineToByte<int8_t>,   ReadLineToByte<uint16_t>,
    ReadLineToByte<int16_t>, ReadLineToByte<uint32_t>, ReadLineToByte<int32_t>,
    ReadLineToByte<float>,   ReadLineToByte<double>,
};

const PFN_ReadLineToByteAndAddHist g_afunReadLineToByteAndAddHist[8] = {
    ReadLineToByteAndAddHist<uint8_t>,  ReadLineToByteAndAddHist<int8_t>,
    ReadLineToByteAndAddHist<uint16_t>, ReadLineToByteAndAddHist<int16_t>,
    ReadLineToByteAndAddHist<uint32_t>, ReadLineToByteAndAddHist<int32_t>,
    ReadLineToByteAndAddHist<float>,    ReadLineToByteAndAddHist<double>,
};

// The complex tables start with float and double, unlike the real ones: index 0 is float here but
// uint8_t in g_afunReadLineToByte, so an index for one order picks the wrong sample type in the
// other.
const PFN_ReadLineComplexToByte g_afunReadLineComplexToByte[8] = {
    ReadLineComplexToByte<float>,    ReadLineComplexToByte<double>,
    ReadLineComplexToByte<uint8_t>,  ReadLineComplexToByte<int8_t>,
    ReadLineComplexToByte<uint16_t>, ReadLineComplexToByte<int16_t>,
    ReadLineComplexToByte<uint32_t>, ReadLineComplexToByte<int32_t>,
};

const PFN_ReadLineComplexToByteAndAddHist g_afunReadLineComplexToByteAndAddHist[8] = {
    ReadLineComplexToByteAndAddHist<float>,    ReadLineComplexToByteAndAddHist<double>,
    ReadLineComplexToByteAndAddHist<uint8_t>,  ReadLineComplexToByteAndAddHist<int8_t>,
    ReadLineComplexToByteAndAddHist<uint16_t>, ReadLineComplexToByteAndAddHist<int16_t>,
    ReadLineComplexToByteAndAddHist<uint32_t>, ReadLineComplexToByteAndAddHist<int32_t>,
};

const PFN_CalkMinMax g_afunCalkMinMax[8] = {
    CalkMinMax<uint8_t>,  CalkMinMax<int8_t>,  CalkMinMax<uint16_t>, CalkMinMax<int16_t>,
    CalkMinMax<uint32_t>, CalkMinMax<int32_t>, CalkMinMax<float>,    CalkMinMax<double>,
};

const PFN_CalkMinMaxComplex g_afunCalkMinMaxComplex[8] = {
    CalkMinMaxComplex<float>,    CalkMinMaxComplex<double>,   CalkMinMaxComplex<uint8_t>,
    CalkMinMaxComplex<int8_t>,   CalkMinMaxComplex<uint16_t>, CalkMinMaxComplex<int16_t>,
    CalkMinMaxComplex<uint32_t>, CalkMinMaxComplex<int32_t>,
};

// Entries 0 to 7 keep the order of the real tables and 8 to 15 that of the complex ones; the
// pointer below relies on this split.
const PFN_CalkHist g_afunCalkHist[16] = {
    CalkHist<uint8_t, false>, CalkHist<int8_t, false>,   CalkHist<uint16_t, false>,
    CalkHist<int16_t, false>, CalkHist<uint32_t, false>, CalkHist<int32_t, false>,
    CalkHist<float, false>,   CalkHist<double, false>,   CalkHist<float, true>,
    CalkHist<double, true>,   CalkHist<uint8_t, true>,   CalkHist<int8_t, true>,
    CalkHist<uint16_t, true>, CalkHist<int16_t, true>,   CalkHist<uint32_t, true>,
    CalkHist<int32_t, true>,
};

// Index 0 here is entry 8 above, complex float, and the last valid index is 7.
const PFN_CalkHist* const g_afunCalkHistComplexAmpl = g_afunCalkHist + 8;
