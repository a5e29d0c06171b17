#pragma once
// Statistics of all four quantities of a complex raster file in one reading: amplitude
// (tag 2), phase (tag 3), real and imaginary parts, each with its histogram and the counts of
// values at its extremes.
#include <cstdint>

#include "RDPTags.h"

class CMeterInfoBase;

// Geometry, swap and previews as CalcStatisticsSrc. stats receives the amplitude (the value
// of a real type), its flag left to the caller; phaseStats, realStats and imagStats (each may
// be null; a histogram of a null record is not made) are marked ready when they received
// pixels with finite results. For a real type with the phase histogram requested the phase,
// real and imaginary histograms and the complex preview are dropped. 1 done; 0 on the
// failures of CalcStatisticsSrc.
int CalcStatisticsOfComplexImage(
    const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type, int width,
    int rows, int swap, int statistics, int amplitudeHistogram, int phaseHistogram,
    int realHistogram, int imagHistogram, StatsTag* stats, StatsTag* phaseStats,
    StatsTag* realStats, StatsTag* imagStats, RealImagMinMaxTag* reIm, PreViewTag* preview,
    PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview, CMeterInfoBase* meter, int,
    int64_t* amplitudeMinCount, int64_t* amplitudeMaxCount, int64_t* phaseMinCount,
    int64_t* phaseMaxCount, int64_t* realMinCount, int64_t* realMaxCount, int64_t* imagMinCount,
    int64_t* imagMaxCount);
