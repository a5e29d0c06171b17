#pragma once
// Statistics and histograms of rasters held in memory as a row pointer table, and the
// limiting of 64-bit histogram counts to the 32-bit counters of the statistics tags.
#include <cstdint>

#include "RDPTags.h"

class CMeterInfoBase;

// Largest count a stored histogram bin holds.
constexpr int64_t kRasterHistLimit = 1000000000;

// dst[i] = src[i] when the largest count is within limit; otherwise every count is scaled by
// limit / largest (truncated), so the largest becomes limit.
void RasterHistLimitation(unsigned int* dst, const int64_t* src, int64_t count, int64_t limit);
// Adds partCount consecutive histograms of count bins into the first one, then limits it.
void RasterHistSumAndLimitation(unsigned int* dst, int64_t* parts, int partCount, int64_t count,
                                int64_t limit);

// New statistics records: zero bytes, lengths 1064 / 40, minima at the largest double and
// maxima at its negative.
void RasterInitStatsRecords(StatsTag& stats, StatsTag& phaseStats, RealImagMinMaxTag& reIm);

// Statistics of columns x0..x1-1 and rows y0..y1-1 (values, or amplitudes, phases and
// component extremes of complex types) into the three records; with withHist also the
// 256-bin histogram of stats. 1 when computed; 0 for a type outside 1..16 or an empty area
// (records untouched).
int RasterStatsCalc(unsigned char** rows, int type, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                    int threads, int withHist, CMeterInfoBase* meter, StatsTag& stats,
                    StatsTag& phaseStats, RealImagMinMaxTag& reIm);

// 256-bin histogram of the inclusive rectangle (x0, y0) .. (x1, y1) over stats.min ..
// stats.max, limited to kRasterHistLimit. Equal minimum and maximum put every pixel in bin
// 0; a minimum above the maximum, an empty rectangle or a bad type leave all bins zero.
void RasterCalcHist(unsigned char** rows, int type, StatsTag& stats, int64_t x0, int64_t y0,
                    int64_t x1, int64_t y1, int threads);
// binCount 64-bit counters over min .. max (scale binCount / (max - min)), no limit; the
// counters are cleared first. min == max counts every pixel in bin 0; min > max leaves them
// zero.
void RasterCalcHist(unsigned char** rows, int type, int64_t* hist, int64_t binCount, double min,
                    double max, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int threads);
