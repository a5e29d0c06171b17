// Statistics records, histograms over rectangles and the limiting of histogram counts.
#include "RasterStats.h"

#include <algorithm>
#include <cstring>

#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "PixelTypeTraits.h"
#include "LineKernels.h"
#include "RDPPixelTypes.h"

// Too large counts are scaled down together, not clipped, so the shape of the histogram stays.
// With limit 1000 and a largest count of 4000 the factor is 0.25: 10 becomes 2 and 3 becomes 0, as
// fractions are cut off.
void RasterHistLimitation(unsigned int* dst, const int64_t* src, int64_t count, int64_t limit) {
    int64_t m = 0;
    for (int64_t i = 0; i < count; ++i) m = std::max(m, src[i]);
    if (m <= limit) {
        for (int64_t i = 0; i < count; ++i) dst[i] = static_cast<unsigned int>(src[i]);
        return;
    }
    const double k = static_cast<double>(limit) / static_cast<double>(m);
    for (int64_t i = 0; i < count; ++i)
        dst[i] = static_cast<unsigned int>(static_cast<int64_t>(k * static_cast<double>(src[i])));
}

void RasterHistSumAndLimitation(unsigned int* dst, int64_t* parts, int partCount, int64_t count,
                                int64_t limit) {
    // Adds the later blocks onto the first one in place; a single block goes straight to the
    // limiting.
    for (int p = 1; p < partCount; ++p)
        for (int64_t i = 0; i < count; ++i) parts[i] += parts[i + p * count];
    RasterHistLimitation(dst, parts, count, limit);
}

void RasterInitStatsRecords(StatsTag& stats, StatsTag& phaseStats, RealImagMinMaxTag& reIm) {
    for (StatsTag* s : {&stats, &phaseStats}) {
        std::memset(static_cast<void*>(s), 0, sizeof(StatsTag));
        s->length = sizeof(StatsTag);
        // Reversed limits let the first value replace both. A record that met no value keeps max <
        // min, which RasterCalcHist takes as nothing to count.
        s->min = DBL_MAX;
        s->max = -DBL_MAX;
    }
    reIm = RealImagMinMaxTag{};
}

// Takes exclusive ends x1 and y1 and returns 0 without touching the records for an unknown type or
// an empty rectangle. The caller initialises the records first.
int RasterStatsCalc(unsigned char** rows, int type, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                    int threads, int withHist, CMeterInfoBase* meter, StatsTag& stats,
                    StatsTag& phaseStats, RealImagMinMaxTag& reIm) {
    if (!pixtype::IsPixelType(type) || !CMemoryMapRDP::g_afunCalcStats[type - 1]) return 0;
    if (x1 <= x0 || y1 <= y0) return 0;
    CMemoryMapRDP::g_afunCalcStats[type - 1](x0, x1, y0, y1, rows, stats, phaseStats, reIm, threads,
                                             meter);
    // Has to follow the statistics, whose min and max set the bins. The histogram takes inclusive
    // corners in another order, so an end of 100 becomes 99.
    if (withHist) RasterCalcHist(rows, type, stats, x0, y0, x1 - 1, y1 - 1, threads);
    return 1;
}

namespace {

// Counts the inclusive rectangle into threads x bins counters (or the caller's bins with one
// thread) and sums them into the first bins.
void CountRect(unsigned char** rows, int type, int64_t* hist, int64_t bins, double min,
               double scale, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int threads,
               int64_t* parts) {
    const PFN_CalkHist line = g_afunCalkHist[type - 1];
    // A byte offset to the first pixel: x0 = 10 with 4-byte pixels skips 40 bytes.
    const int64_t offset = x0 * GetSize(type);
    const int64_t count = x1 - x0 + 1;
    // A single thread counts straight into hist, so parts may then be empty.
    if (threads < 2) {
        for (int64_t y = y0; y <= y1; ++y) line(hist, bins, rows[y] + offset, count, min, scale);
        return;
    }
    // ParallelRows takes an exclusive end, hence y1 + 1.
    ParallelRows(y0, y1 + 1, threads, [&](int64_t y, int t) {
        line(parts + t * bins, bins, rows[y] + offset, count, min, scale);
    });
    // Adds to hist, so the caller must have cleared it.
    for (int t = 0; t < threads; ++t)
        for (int64_t i = 0; i < bins; ++i) hist[i] += parts[t * bins + i];
}

bool bHistArgs(int type, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return pixtype::IsPixelType(type) && g_afunCalkHist[type - 1] && x1 >= x0 && y1 >= y0;
}

}  // namespace

void RasterCalcHist(unsigned char** rows, int type, StatsTag& stats, int64_t x0, int64_t y0,
                    int64_t x1, int64_t y1, int threads) {
    // Cleared before the checks, so a refused call leaves an all-zero histogram instead of an old
    // one.
    std::fill(std::begin(stats.histogram), std::end(stats.histogram), 0u);
    if (!bHistArgs(type, x0, y0, x1, y1) || stats.max < stats.min) return;
    const int n = std::max(threads, 1);
    // Counted in 64 bits first, then limited to fit the unsigned int bins of the record.
    AlignedArray local(256, 5);
    // Below two threads the count is 0 and nothing is allocated.
    AlignedArray parts(threads < 2 ? 0 : int64_t{n} * 256, 6);
    // Equal limits: scale 0 puts every value into bin 0.
    const double scale = stats.max > stats.min ? 255.0 / (stats.max - stats.min) : 0.0;
    CountRect(rows, type, local.data(), 256, stats.min, scale, x0, y0, x1, y1, threads,
              parts.data());
    RasterHistLimitation(stats.histogram, local.data(), 256, kRasterHistLimit);
}

void RasterCalcHist(unsigned char** rows, int type, int64_t* hist, int64_t binCount, double min,
                    double max, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int threads) {
    if (!hist || binCount <= 0) return;
    // The caller's bins are zeroed even when the rectangle or the limits are then refused.
    std::fill(hist, hist + binCount, int64_t{0});
    if (!bHistArgs(type, x0, y0, x1, y1) || max < min) return;
    const int n = std::max(threads, 1);
    AlignedArray parts(threads < 2 ? 0 : int64_t{n} * binCount, 6);
    // The scale is in bins per unit: limits 0 and 10 with 5 bins give 0.5, so a bin spans 2. These
    // counts stay 64-bit and are not limited.
    const double scale = max > min ? static_cast<double>(binCount) / (max - min) : 0.0;
    CountRect(rows, type, hist, binCount, min, scale, x0, y0, x1, y1, threads, parts.data());
}
