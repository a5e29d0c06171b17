// Statistics and histogram members of the in-memory raster.
#include "MemoryMapRDP.h"
#include "PixelTypeTraits.h"
#include "RasterStats.h"

namespace {

// The kernels address pixels by byte offset within a row, so the row table is viewed as byte rows.
unsigned char** Rows(const CMemoryMapRDP& r) {
    return reinterpret_cast<unsigned char**>(r.ppGetData());
}

}  // namespace

void CMemoryMapRDP::SetStatsCalc(int set, int threads, int withHist, CMeterInfoBase* meter) {
    if (set != 0 && set != 1) return;
    const int64_t x0 = i64GetW0(set), y0 = i64GetH0(set);
    // The ends are exclusive: a start of 2 and a width of 100 give x1 = 102, for columns 2..101.
    const int64_t x1 = x0 + i64GetW(set), y1 = y0 + i64GetH(set);
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    RasterInitStatsRecords(stats, phase, reIm);
    if (!Rows(*this)) return;
    // A refused calculation returns before SetTag, so tags already stored for this set keep their
    // old values.
    if (!RasterStatsCalc(Rows(*this), m_iType, x0, x1, y0, y1, threads, withHist, meter, stats,
                         phase, reIm))
        return;
    SetTag(set, kRDPTagStats, sizeof stats, &stats);
    // Phase and real/imaginary limits are stored for complex types only.
    if (pixtype::IsComplexType(m_iType)) {
        SetTag(set, kRDPTagPhaseStats, sizeof phase, &phase);
        SetTag(set, kRDPTagRealImagMinMax, sizeof reIm, &reIm);
    }
}

// The corners x1 and y1 are inclusive here, unlike the ends used in SetStatsCalc.
void CMemoryMapRDP::CalcHist(StatsTag& stats, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                             int threads) const {
    RasterCalcHist(Rows(*this), m_iType, stats, x0, y0, x1, y1, threads);
}

void CMemoryMapRDP::CalcHist(int64_t* hist, int64_t binCount, double min, double max, int64_t x0,
                             int64_t y0, int64_t x1, int64_t y1, int threads) const {
    RasterCalcHist(Rows(*this), m_iType, hist, binCount, min, max, x0, y0, x1, y1, threads);
}

void CMemoryMapRDP::s_HistLimitation(unsigned int* dst, const int64_t* src, int64_t count,
                                     int64_t limit) {
    RasterHistLimitation(dst, src, count, limit);
}

// Overwrites parts: its first count entries end up holding the sums.
void CMemoryMapRDP::s_HistSumAndLimitation(unsigned int* dst, int64_t* parts, int partCount,
                                           int64_t count, int64_t limit) {
    RasterHistSumAndLimitation(dst, parts, partCount, count, limit);
}
