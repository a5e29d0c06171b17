#pragma once
// Resampling of a raster of W x H pixels to n x m pixels, one destination row at a time,
// reading the source rows in increasing order. Each axis by itself: interpolated when the
// source has at most as many steps as the destination, area-averaged otherwise.
//
// Row passes turn one source row into n values (real codes) or n pairs (complex codes) of
// doubles; a = (W - 1) / n is the row step and W the source width. With a <= 1 every pass
// interpolates. Complex averages take the mean amplitude and the mean phase on the circle.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>

class CMeterInfoBase;

// Interpolated values, or interpolated Cartesian pairs (re, im).
void DegradeLineInterp(double* destination, const void* source, int type, int n, double a, int W);
// Area averages; complex: Cartesian pairs from the mean amplitude and the mean phase.
void DegradeLineCartesian(double* destination, const void* source, int type, int n, double a,
                          int W);
// Area averages; complex: polar pairs (mean amplitude, mean phase in [0, 2pi)).
void DegradeLinePolar(double* destination, const void* source, int type, int n, double a, int W);
// Area averages; complex: pairs (mean amplitude, 0).
void DegradeLineAmplitude(double* destination, const void* source, int type, int n, double a,
                          int W);

// Row source: address of source row k. Row sink: where destination row j is written
// (n pixels of the source's type).
using ResampleRowSource = std::function<const void*(int row)>;
using ResampleRowSink = std::function<void*(int row)>;

enum class ResampleVariant {
    // File and memory-buffer sources: rows asked for once each, in increasing order; the
    // phase of a complex output pixel is taken from its chosen source pixel as the pass reads.
    Stream,
    // In-memory raster: the chosen source row of each output row is asked for again when the
    // row is written, so the source must allow any row at any time.
    InMemory,
};

// Resamples with the interpolation column pass (l = (H - 1) / m <= 1) or the averaging
// column pass (l > 1), stepping the progress object once per destination row (its
// cancellation exception passes through). 1 on success; 0 for a bad argument, a source row
// that is null or an internal check of the phase rows that failed.
int iResampleRaster(int type, int W, int H, int n, int m, const ResampleRowSource& source,
                    const ResampleRowSink& sink, CMeterInfoBase* meter,
                    ResampleVariant variant = ResampleVariant::Stream);

// A block of count elements whose start is aligned to 2^power bytes (power 2-10; any other
// power: no alignment). A count of zero or less leaves it empty.
template <class T>
class AlignedArray {
public:
    AlignedArray() = default;
    ~AlignedArray() { Release(); }
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;

    // Frees any previous block first; false when out of memory.
    bool Allocate(int count, int power) {
        Release();
        if (count <= 0) return true;
        const size_t align = power >= 2 && power <= 10 ? size_t{1} << power : 0;
        const size_t bytes = align ? (static_cast<size_t>(count) + 1) * sizeof(T) + 2 * align
                                   : static_cast<size_t>(count) * sizeof(T);
        m_raw = static_cast<std::byte*>(::operator new(bytes, std::nothrow));
        if (!m_raw) return false;
        const uintptr_t raw = reinterpret_cast<uintptr_t>(m_raw);
        m_data = reinterpret_cast<T*>(align ? m_raw + (align - raw % align) % align : m_raw);
        std::uninitialized_value_construct_n(m_data, static_cast<size_t>(count));
        return true;
    }
    void Release() {
        ::operator delete(m_raw);
        m_raw = nullptr;
        m_data = nullptr;
    }
    T* Get() const { return m_data; }
    T& operator[](size_t i) const { return m_data[i]; }

private:
    std::byte* m_raw = nullptr;
    T* m_data = nullptr;
};
