// Line statistics and byte histograms.
#include <cmath>
#include <cstdint>

#include "LineStatistics.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// Gathers statistics over every step-th pixel of a row, and counts bytes into a histogram.
// StatsCalc adds to the totals and widens the extremes it is given, so the caller sets their
// starting values and can carry them from row to row. Real samples touch only the first four
// results; complex ones feed those with their amplitude and also update the phase totals and the
// extremes of both parts.
inline void Extremes(double v, double& minimum, double& maximum) {
    if (v > maximum)
        maximum = v;
    else if (v < minimum)
        minimum = v;
}

// Square as the totals take it: in single precision for float samples, else in double.
template <class C>
inline double Square(double v) {
    if constexpr (std::is_same_v<C, float>) {
        const float f = static_cast<float>(v);
        // The product is rounded to float before it joins the total: 4097 squared adds 16785408,
        // not 16785409.
        return static_cast<double>(f * f);
    } else {
        return v * v;
    }
}

}  // namespace

void StatsCalc(unsigned char* line, int type, int step, int count, double& minimum, double& maximum,
               double& sum, double& sumOfSquares, double& phaseSum, double& phaseSumOfSquares,
               double& realMinimum, double& realMaximum, double& imagMinimum, double& imagMaximum) {
    if (step < 1 || count < step) return;
    // For 10 pixels and a step of 3 this is 3: pixels 0, 3 and 6 are read.
    const int taken = count / step;
    Dispatch(type, [&]<class C, bool Cplx>() {
        constexpr int64_t size = Cplx ? 2 * sizeof(C) : sizeof(C);
        const int64_t stride = size * step;
        for (int i = 0; i < taken; ++i) {
            const unsigned char* p = line + i * stride;
            if constexpr (Cplx) {
                const double re = Re<C>(p);
                const double im = Im<C>(p);
                const double a = Amplitude(re, im);
                Extremes(a, minimum, maximum);
                sum += a;
                sumOfSquares += a * a;
                Extremes(re, realMinimum, realMaximum);
                Extremes(im, imagMinimum, imagMaximum);
                const double phi = Phase(re, im);
                phaseSum += phi;
                phaseSumOfSquares += phi * phi;
            } else {
                const double v = LoadDouble<C>(p);
                Extremes(v, minimum, maximum);
                sum += v;
                sumOfSquares += Square<C>(v);
            }
        }
    });
}

// The histogram needs 256 counters, one per byte value; the last argument is ignored.
void calchist(unsigned int* histogram, unsigned char* bytes, int count, int) {
    for (int i = 0; i < count; ++i) ++histogram[bytes[i]];
}
