#pragma once
// Statistics of rasters in memory blocks and in mapped files, and the per-type row
// accumulators they run over contiguous rows.
#include <cstdint>

#include "RDPTags.h"

class CMeterInfoBase;

// Adds count contiguous pixels to an accumulator record laid out as a StatsTag that starts
// with min +DBL_MAX, max -DBL_MAX, mean 0 and dev 0: the extremes are lowered / raised to the
// row's, `mean` collects the sum and `dev` the sum of squares. Null arguments or count < 1
// change nothing.
using PFN_RowStatsAccumulate = void (*)(const void* row, int64_t count, StatsTag* record);
// By pixel type code - 1: entries for codes 1..8, null for complex codes.
extern const PFN_RowStatsAccumulate g_afunRowStatsAccumulate[16];
// The same for rows in the opposite byte order: entries for codes 1 and 2 only.
extern const PFN_RowStatsAccumulate g_afunRowStatsAccumulateSwap[16];

// Statistics of a raster in memory: row r at data + r * rowStride, width pixels pixelStride
// bytes apart, only read. min, max, mean and dev of the value (the amplitude of complex
// types); stats_ready 1 when pixels were counted; the histogram (component 0) when asked (for
// a complex type phaseHistogram also runs that pass). A type outside 1..16 or a null block
// gives the new record. Cancellation leaves as CRDPExcept.
StatsTag CalcStatistics(void* data, int rowStride, int pixelStride, int type, int width, int rows,
                        int statistics, int histogram, int phaseHistogram, CMeterInfoBase* meter);

// min, max, mean and dev (no histogram, flag left to the caller) of rows rows of width
// contiguous pixels at data + dataOffset + r * rowStride; swap: opposite byte order (the
// block is only read). 0 done (nothing touched when statistics is 0), -10 type outside 1..16,
// -200 type without a row accumulator (complex), -1 null data or record or a negative size.
int iCalcStatistics(void* data, int64_t rowStride, int64_t dataOffset, int type, int64_t width,
                    int64_t rows, int swap, int statistics, int, int, StatsTag* stats,
                    StatsTag* phaseStats, RealImagMinMaxTag* reIm, PreViewTag*, PreViewTagComplex*,
                    PreViewExTag*, CMeterInfoBase* meter, int);
// The same over the file mapped read-only (dataOffset from the start of the file); 10 after
// the open error message when the file cannot be mapped or does not hold every row.
int iCalcStatistics(const char* path, int64_t rowStride, int64_t dataOffset, int type,
                    int64_t width, int64_t rows, int swap, int statistics, int, int,
                    StatsTag* stats, StatsTag* phaseStats, RealImagMinMaxTag* reIm, PreViewTag*,
                    PreViewTagComplex*, PreViewExTag*, CMeterInfoBase* meter, int);

// The file entry point over a mapped file (rows as iCalcStatistics): statistics of every
// pixel type (real types through the row accumulators, complex types the amplitude with the
// phase record and tag 5), histograms and previews as CalcStatisticsSrc with component 0.
// 1 done; 0 after the open error message when the file cannot be mapped or does not hold
// every row, or for a bad argument.
int CalcStatisticsFast(const char* path, int64_t rowStride, int, int64_t dataOffset, int type,
                       int64_t width, int64_t rows, int swap, int statistics, int histogram,
                       int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                       RealImagMinMaxTag* reIm, PreViewTag* preview,
                       PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                       CMeterInfoBase* meter, int, int64_t*, int64_t*);
