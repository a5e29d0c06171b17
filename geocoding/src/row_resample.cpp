// Row resampling with a constant step.
#include "RowResample.h"

#include <cmath>
#include <cstdint>

template <class T>
const T* RowInterpolateLinear(double* dst, const T* src, int64_t count, double step) {
    double p = step / 2;
    int64_t last = 0;
    for (int64_t k = 0; k < count; ++k, p += step) {
        const int64_t i = static_cast<int64_t>(std::floor(p));
        const double u = p - i;
        dst[k] = src[i] + u * (static_cast<double>(src[i + 1]) - src[i]);
        last = i + 1;
    }
    return src + last + 1;
}

template <class T>
void RowResample(double* dst, const T* src, int64_t count, double step) {
    if (count < 1) return;
    if (step <= 1) {
        RowInterpolateLinear(dst, src, count, step);
        return;
    }
    for (int64_t k = 0; k < count; ++k) {
        const double a = k * step, b = (k + 1) * step;
        const int64_t ia = static_cast<int64_t>(std::floor(a));
        const int64_t ib = static_cast<int64_t>(std::floor(b));
        double sum = src[ia] * (1 - (a - ia));
        for (int64_t i = ia + 1; i <= ib; ++i) sum += src[i];
        sum += src[ib + 1] * (b - ib);
        dst[k] = sum / (step + 1);
    }
}

int64_t RowResampleSourceCount(int64_t count, double step) {
    if (count < 1) return 0;
    if (step <= 1) return static_cast<int64_t>(std::floor(step / 2 + (count - 1) * step)) + 2;
    return static_cast<int64_t>(std::floor(count * step)) + 2;
}

template <class T>
static void entry(double* dst, const void* src, int64_t count, double step) {
    RowResample(dst, static_cast<const T*>(src), count, step);
}

#define DARUR_ROW_RESAMPLE(T)                                                      \
    template const T* RowInterpolateLinear<T>(double*, const T*, int64_t, double); \
    template void RowResample<T>(double*, const T*, int64_t, double);
DARUR_ROW_RESAMPLE(uint8_t)
DARUR_ROW_RESAMPLE(int8_t)
DARUR_ROW_RESAMPLE(uint16_t)
DARUR_ROW_RESAMPLE(int16_t)
DARUR_ROW_RESAMPLE(uint32_t)
DARUR_ROW_RESAMPLE(int32_t)
DARUR_ROW_RESAMPLE(float)
DARUR_ROW_RESAMPLE(double)
#undef DARUR_ROW_RESAMPLE

const RowResampleFun g_afunRowResample[8] = {entry<uint8_t>, entry<int8_t>,   entry<uint16_t>,
                                             entry<int16_t>, entry<uint32_t>, entry<int32_t>,
                                             entry<float>,   entry<double>};
