#pragma once
// Resampling of one raster row into doubles with a constant step (source samples per output
// sample), one instance per real pixel type.
//
// step <= 1: linear interpolation at the positions step/2 + k step. step > 1: the average
// over a window of step + 1 samples beginning at k step, the partial samples at its ends
// weighted by their covered fraction. Both read one source sample beyond the last window:
// the caller supplies RowResampleSourceCount(count, step) samples. count < 1 writes nothing.
#include <cstdint>

template <class T>
const T* RowInterpolateLinear(double* dst, const T* src, int64_t count, double step);
template <class T>
void RowResample(double* dst, const T* src, int64_t count, double step);

// Source samples that RowResample reads for count outputs.
int64_t RowResampleSourceCount(int64_t count, double step);

using RowResampleFun = void (*)(double* dst, const void* src, int64_t count, double step);
// Entry type - 1 for the real pixel types 1..8.
extern const RowResampleFun g_afunRowResample[8];
