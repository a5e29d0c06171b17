/*
 * Two-dimensional FFT over arrays of row pointers: rows are transformed from source into
 * destination, then columns in place within destination. The forward direction accepts several
 * pixel types, pads with zeros to powers of two and divides by the padded area; the inverse takes
 * complex float or double of power-of-two size and adds no division. Results are interleaved (re,
 * im) pairs. CVeryFastFT puts flat square float planes on top of this by building row tables.
 */
#include "fft2d.h"

#include "FFTClass.h"
#include "MeterInfo.h"
#include "PixelTypeTraits.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace calcwerk {
namespace {

// i counts components of type T, not pixels. Copying through memcpy avoids any alignment demand on
// the row.
template <class T>
double Read(const void* row, std::size_t i) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(row) + i * sizeof(T), sizeof(T));
    return double(v);
}

using Reader = double (*)(const void*, std::size_t);

// Component reader of a convertible pixel type, null for the others.
Reader ComponentReader(int type, bool& complex) {
    // Indexed by type - 1, so type 1 reads uint8 and type 8 reads double. IsRealType must accept
    // nothing outside 1 to 8 for the lookup to stay in range.
    static const Reader kReal[8] = {Read<std::uint8_t>, Read<std::int8_t>,   Read<std::uint16_t>,
                                    Read<std::int16_t>, Read<std::uint32_t>, Read<std::int32_t>,
                                    Read<float>,        Read<double>};
    // This flag decides whether callers step by one or two components, so it has to agree with the
    // complex types listed in the switch.
    complex = pixtype::IsComplexType(type);
    switch (type) {
        case 9:
            return Read<float>;
        case 10:
            return Read<double>;
        case 12:
            return Read<std::int8_t>;
        case 14:
            return Read<std::int16_t>;
        case 16:
            return Read<std::int32_t>;
        default:
            return pixtype::IsRealType(type) ? kReal[type - 1] : nullptr;
    }
}

template <class T>
void Forward1D(T* re, T* im, int order, int shift) {
    if (shift < 0)
        CFFTClass::fft(re, im, order);
    else
        CFFTClass::fft_new(re, im, order, shift);
}

// range must equal the number of Step calls that follow, which is one per row and one per column.
void Begin(CMeterInfoBase* meter, int range) {
    if (!meter) return;
    meter->SetRange(0, range);
    meter->SetStep(1);
    meter->SetText("...");  // the caption strings 700 and 701 are defined by no module
}

void Step(CMeterInfoBase* meter) {
    if (meter) meter->StepIt();
}

// Column pass over n rows of complex T: gather column k, transform, store (optionally divided).
template <class T, class Transform>
void Columns(void** rows, int columns, int n, std::vector<T>& re, std::vector<T>& im,
             Transform transform, T divisor, CMeterInfoBase* meter) {
    // The 1-D transforms need contiguous arrays, so a column is copied out and back. re and im
    // must hold at least n elements.
    for (int k = 0; k < columns; ++k) {
        for (int r = 0; r < n; ++r) {
            // A complex value takes two T, hence the offset 2k.
            const T* v = static_cast<const T*>(rows[r]) + 2 * std::size_t(k);
            re[r] = v[0];
            im[r] = v[1];
        }
        transform(re.data(), im.data());
        for (int r = 0; r < n; ++r) {
            T* v = static_cast<T*>(rows[r]) + 2 * std::size_t(k);
            // The forward pass hands in nh here, the inverse 1.
            v[0] = re[r] / divisor;
            v[1] = im[r] / divisor;
        }
        Step(meter);
    }
}

// src has height rows, but dst must have nh rows of nw complex values. A 5 x 3 image gives pw = 3
// and ph = 2, so dst needs 4 rows of 16 T.
template <class T>
int Forward(void** src, void** dst, int width, int height, Reader read, bool complex, int shift,
            CMeterInfoBase* meter) {
    const int pw = int(CFFTClass::CeilPowerOfTwo(width)),
              ph = int(CFFTClass::CeilPowerOfTwo(height));
    const int nw = 1 << pw, nh = 1 << ph;
    // One pair of buffers serves both passes, so it takes the longer of the two lengths.
    std::vector<T> re(std::max(nw, nh)), im(std::max(nw, nh));
    Begin(meter, nw + nh);
    for (int r = 0; r < height; ++r) {
        for (int k = 0; k < width; ++k) {
            // The whole row is gathered before dst[r] is written, so both may be the same memory
            // if it is large enough for the output.
            re[k] = T(read(src[r], complex ? 2 * std::size_t(k) : std::size_t(k)));
            im[k] = complex ? T(read(src[r], 2 * std::size_t(k) + 1)) : T(0);
        }
        // The buffers still hold the previous row's spectrum, so the tail must be cleared for each
        // row and not just once.
        std::fill(re.begin() + width, re.begin() + nw, T(0));
        std::fill(im.begin() + width, im.begin() + nw, T(0));
        Forward1D(re.data(), im.data(), pw, shift);
        T* out = static_cast<T*>(dst[r]);
        for (int k = 0; k < nw; ++k) {
            // Together with the division by nh in the column pass this scales by 1/(nw · nh), 1/32
            // for an 8 x 4 result.
            out[2 * k] = re[k] / T(nw);
            out[2 * k + 1] = im[k] / T(nw);
        }
        Step(meter);
    }
    // The transform of a zero row is zero, so no FFT is run. The rows must still be cleared
    // because the column pass reads all nh of them.
    for (int r = height; r < nh; ++r) {
        std::memset(dst[r], 0, sizeof(T) * 2 * std::size_t(nw));
        Step(meter);
    }
    Columns<T>(
        dst, nw, nh, re, im, [&](T* a, T* b) { Forward1D(a, b, ph, shift); }, T(nh), meter);
    return 1;
}

// width and height must equal 2^pw and 2^ph, which Inverse2D verifies. Source and destination
// share one layout, so a row may be transformed onto itself.
template <class T>
int Inverse(void** src, void** dst, int width, int height, int pw, int ph, CMeterInfoBase* meter) {
    std::vector<T> re(std::max(width, height)), im(std::max(width, height));
    Begin(meter, width + height);
    for (int r = 0; r < height; ++r) {
        const T* in = static_cast<const T*>(src[r]);
        for (int k = 0; k < width; ++k) {
            re[k] = in[2 * k];
            im[k] = in[2 * k + 1];
        }
        CFFTClass::ifft(re.data(), im.data(), pw);
        T* out = static_cast<T*>(dst[r]);
        for (int k = 0; k < width; ++k) {
            out[2 * k] = re[k];
            out[2 * k + 1] = im[k];
        }
        Step(meter);
    }
    Columns<T>(
        dst, width, height, re, im, [&](T* a, T* b) { CFFTClass::ifft(a, b, ph); }, T(1), meter);
    return 1;
}

}  // namespace

int Forward2D(void** source, void** destination, int width, int height, int type, int shift,
              CMeterInfoBase* meter) {
    bool complex = false;
    const Reader read = ComponentReader(type, complex);
    if (!read || !source || !destination || width < 1 || height < 1) return 0;
    try {
        // Just double and complex double input are computed in double. The 32-bit integers go
        // through float, so 16777217 enters as 16777216.
        if (type == 8 || type == 10)
            return Forward<double>(source, destination, width, height, read, complex, shift, meter);
        return Forward<float>(source, destination, width, height, read, complex, shift, meter);
    } catch (const std::bad_alloc&) {
        return 0;  // no work buffers: nothing done
    }
}

int Inverse2D(void** source, void** destination, int width, int height, int type,
              CMeterInfoBase* meter) {
    if (!source || !destination || width < 1 || height < 1) return 0;
    const int pw = int(CFFTClass::CeilPowerOfTwo(width)),
              ph = int(CFFTClass::CeilPowerOfTwo(height));
    // No padding in this direction: a width of 6 gives pw = 3, and 8 differs from 6, so the call
    // returns 0.
    if ((1 << pw) != width || (1 << ph) != height) return 0;
    try {
        if (type == 9) return Inverse<float>(source, destination, width, height, pw, ph, meter);
        if (type == 10) return Inverse<double>(source, destination, width, height, pw, ph, meter);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

}  // namespace calcwerk

int CFFTClass::FFT_2D(void** source, void** destination, int width, int height, int type,
                      CMeterInfo* meter) {
    return calcwerk::Forward2D(source, destination, width, height, type, -1, meter);
}

// A shift of 1 centres the spectrum, 0 leaves it in plain order, and a negative value behaves like
// FFT_2D.
int CFFTClass::FFT_2D_NEW(void** source, void** destination, int width, int height, int type,
                          int shift, CMeterInfo* meter) {
    return calcwerk::Forward2D(source, destination, width, height, type, shift, meter);
}

int CFFTClass::IFFT_2D(void** source, void** destination, int width, int height, int type,
                       CMeterInfo* meter) {
    return calcwerk::Inverse2D(source, destination, width, height, type, meter);
}

// An order outside 0 to 30 gives size 0. m_size must be declared ahead of the row arrays, because
// members are initialised in declaration order and the arrays are sized from it.
CVeryFastFT::CVeryFastFT(int order)
    : m_order(order),
      m_size(order >= 0 && order < 31 ? 1 << order : 0),
      m_inRows(new (std::nothrow) void*[m_size]()),
      m_outRows(new (std::nothrow) void*[m_size]()) {
    if (!m_inRows || !m_outRows) m_size = 0;  // without row tables every transform returns 0
}

void CVeryFastFT::SetRows(float* in, float* out) {
    // Square plane: N rows of N complex values, 2N floats apart.
    for (int i = 0; i < m_size; ++i) {
        // The size_t cast keeps the product out of int: at order 15 the offset reaches nearly 2 ·
        // 32768 · 32768 = 2^31.
        m_inRows[i] = in + 2 * std::size_t(m_size) * i;
        m_outRows[i] = out + 2 * std::size_t(m_size) * i;
    }
}

// Both planes hold N x N complex floats (type 9). The row tables belong to the object and are
// rewritten on each call, so one object can't serve two calls at once.
int CVeryFastFT::FFT_2D_Rect(float* in, float* out) {
    if (!in || !out || m_size == 0) return 0;
    SetRows(in, out);
    return CFFTClass::FFT_2D(m_inRows.get(), m_outRows.get(), m_size, m_size, 9, nullptr);
}

int CVeryFastFT::IFFT_2D_Rect(float* in, float* out) {
    if (!in || !out || m_size == 0) return 0;
    SetRows(in, out);
    return CFFTClass::IFFT_2D(m_inRows.get(), m_outRows.get(), m_size, m_size, 9, nullptr);
}
