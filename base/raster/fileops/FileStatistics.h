#pragma once
// Statistics and histograms of raster files, read in bands of rows on all threads: extremes,
// mean, deviation and the 256-bin histogram of one quantity of the pixels, and for complex
// pixels the real/imaginary extremes and the phase statistics.
//
// Histogram rule: bin = trunc((v - min) * 255 / (max - min)) limited to 0..255 (scale 0 when
// max equals min; NaN to bin 0); the phase histogram spans 0..2 pi.
#include <cstdint>
#include <memory>

#include "RDPTags.h"

class CMeterInfoBase;

namespace sar {

// Running statistics of doubles. Copies share one record, so that every copy handed to a
// row loop adds into the same totals.
class Stats {
public:
    struct DATA {
        int64_t count = 0;
        int64_t minCount = 0;  // values equal to the current minimum
        int64_t maxCount = 0;  // values equal to the current maximum
        double minimum = 1.7976931348623157e308;
        double maximum = -1.7976931348623157e308;
        double sum = 0;
        double sumOfSquares = 0;
    };

    Stats() : m_data(std::make_shared<DATA>()) {}

    // A NaN is counted and spoils the sums, but never becomes or equals an extreme.
    void operator()(double v) const {
        DATA& d = *m_data;
        ++d.count;
        if (v < d.minimum) {
            d.minCount = 0;
            d.minimum = v;
        }
        if (v == d.minimum) ++d.minCount;
        if (v > d.maximum) {
            d.maxCount = 0;
            d.maximum = v;
        }
        if (v == d.maximum) ++d.maxCount;
        d.sum += v;
        d.sumOfSquares += v * v;
    }

    const DATA& Data() const { return *m_data; }
    double Mean() const { return m_data->sum / static_cast<double>(m_data->count); }
    // sqrt(|sumOfSquares / count - mean^2|).
    double Deviation() const;

private:
    std::shared_ptr<DATA> m_data;
};

}  // namespace sar

// Statistics of `rows` rows of `width` pixels of `type` in the file at path: row r starts at
// dataOffset + r * rowStride, its pixels pixelStride bytes apart. swap: pixels are stored in
// the opposite byte order. statistics / histogram / phaseHistogram choose the passes; the
// histogram ranges over stats->min .. stats->max as they stand after the statistics pass (or
// as given). component chooses the quantity of complex types: 0 amplitude, 1 real part,
// other imaginary part. phaseStats gets the phase statistics and histogram, reIm the
// real/imaginary extremes; the previews are built from the file as an internal raster file.
// The phase record is marked ready only when it holds pixels and finite values; stats's flag
// is left to the caller. 1 done; 0 when the file cannot be opened (after the open error
// message), a row cannot be read in full, the type is outside 1..16, a size is negative or a
// pass is asked for without stats. Cancellation leaves as CRDPExcept.
int CalcStatisticsSrc(const char* path, int rowStride, int pixelStride, int64_t dataOffset,
                      int type, int width, int rows, int swap, int statistics, int histogram,
                      int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                      RealImagMinMaxTag* reIm, PreViewTag* preview,
                      PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                      CMeterInfoBase* meter, int component, int64_t* minCount, int64_t* maxCount);
int CalcStatistics(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                   int width, int rows, int swap, int statistics, int histogram, int phaseHistogram,
                   StatsTag* stats, StatsTag* phaseStats, RealImagMinMaxTag* reIm,
                   PreViewTag* preview, PreViewTagComplex* complexPreview,
                   PreViewExTag* extendedPreview, CMeterInfoBase* meter, int component,
                   int64_t* minCount, int64_t* maxCount);
int CalcStatistics(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                   int width, int rows, int swap, int statistics, int histogram, int phaseHistogram,
                   StatsTag* stats, StatsTag* phaseStats, RealImagMinMaxTag* reIm,
                   PreViewTag* preview, PreViewTagComplex* complexPreview, CMeterInfoBase* meter,
                   int component, int64_t* minCount, int64_t* maxCount);
