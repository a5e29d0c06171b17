#pragma once
// Row kernels of the statistics passes over arrays of doubles: extremes, counts, sums and
// histogram bins of many values at a time, the amplitude and a fast phase.
//
// Extremes, their counts and bins come out exactly as a scan of the values in order gives
// them (the step rule of Acc::Add, the bin rule of Bin). PhaseValues takes the phase
// estimates (phase::Estimates) only where they cannot change the result: values near the
// row's extremes are taken with the exact phase, so that only the sums carry their error.
#include <cstdint>

#include "raster/fileops/raster_stats_engine.h"
#include "raster/pixel/ComplexRows.h"
#include "raster/pixel/PhaseKernels.h"

namespace rstats {

// The phase rule and its fast estimates (PhaseKernels.h).
constexpr double kPhaseTolerance = phase::kTolerance;

// The parts and amplitudes of complex rows (ComplexRows.h).
using complexrows::Amplitudes;
using complexrows::SplitFloat;
using complexrows::SplitInt16;

// acc.Merge of the values v[0 .. n - 1] taken one by one (sums about acc.shift).
void AddValues(const double* v, int n, Acc& acc);

// AddValues of phases: the sums in sixteen lanes (the phase estimates' as well, PhaseValues).
void AddPhases(const double* v, int n, Acc& acc);

// The extremes of acc after the values v[0 .. n - 1] taken one by one, as AddValues leaves
// them; counts and sums untouched (for a record of extremes only).
void AddExtremes(const double* v, int n, Acc& acc);

// acc.Merge of the phases (phase::Double) of the n pixels, given their estimates: the sums of the
// estimates about acc.shift, the extremes and counts of the exact phases (computed only near the
// row's extremes, and only where they can reach those acc holds). Integral: the parts are
// integers (their estimates are never NaN).
void PhaseValues(const double* re, const double* im, const double* estimate, int n, Acc& acc,
                 bool integral = false);

// Bins by the rule of Bin(v, addend, scale) of the values, pixel i into copy i % 4 of 256.
void BinValues(const double* v, int n, double addend, double scale, uint32_t* bins);

}  // namespace rstats
