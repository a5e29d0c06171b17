// The vector form of the line statistics, on the row kernels of the statistics passes.
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "LineStatistics.h"
#include "raster/fileops/stats_rows.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// Square as StatsCalc takes it: in single precision for float samples, else in double.
template <class C>
inline double Square(double v) {
    if constexpr (std::is_same_v<C, float>) {
        const float f = static_cast<float>(v);
        return static_cast<double>(f * f);
    } else {
        return v * v;
    }
}

// Extremes of a run of values into the running ones: only a value beyond them replaces one.
inline void Fold(const rstats::Acc& a, double& minimum, double& maximum) {
    if (a.minCount > 0 && a.minimum < minimum) minimum = a.minimum;
    if (a.maxCount > 0 && a.maximum > maximum) maximum = a.maximum;
}

// The sums of a run added to running ones about 0 as StatsCalc adds every value: a NaN
// value, which the run's sums leave out, spoils them.
inline void AddSums(const rstats::Acc& a, double& sum, double* sumOfSquares) {
    const double spoil = a.skipped > 0 ? std::nan("") : 0.0;
    sum += a.sum + spoil;
    if (sumOfSquares) *sumOfSquares += a.sumOfSquares + spoil;
}

}  // namespace

void StatsCalcFast(unsigned char* line, int type, int step, int count, double& minimum,
                   double& maximum, double& sum, double& sumOfSquares, double& phaseSum,
                   double& phaseSumOfSquares, double& realMinimum, double& realMaximum,
                   double& imagMinimum, double& imagMaximum) {
    if (step < 1 || count < step) return;
    const int taken = count / step;
    thread_local std::vector<double> re, im, v;
    re.resize(static_cast<size_t>(taken));
    im.resize(re.size());
    v.resize(re.size());
    Dispatch(type, [&]<class C, bool Cplx>() {
        constexpr int64_t size = Cplx ? 2 * sizeof(C) : sizeof(C);
        const int64_t stride = size * step;
        if constexpr (Cplx) {
            for (int i = 0; i < taken; ++i) {
                re[static_cast<size_t>(i)] = Re<C>(line + i * stride);
                im[static_cast<size_t>(i)] = Im<C>(line + i * stride);
            }
            rstats::Acc a, r, m, p;
            rstats::Amplitudes(re.data(), im.data(), taken, v.data());
            rstats::AddValues(v.data(), taken, a);
            rstats::AddValues(re.data(), taken, r);
            rstats::AddValues(im.data(), taken, m);
            if constexpr (std::is_integral_v<C>)
                phase::IntegerEstimates(re.data(), im.data(), taken, v.data());
            else
                phase::Estimates(re.data(), im.data(), taken, v.data());
            rstats::AddValues(v.data(), taken, p);
            Fold(a, minimum, maximum);
            Fold(r, realMinimum, realMaximum);
            Fold(m, imagMinimum, imagMaximum);
            AddSums(a, sum, &sumOfSquares);
            AddSums(p, phaseSum, &phaseSumOfSquares);
        } else {
            for (int i = 0; i < taken; ++i) v[static_cast<size_t>(i)] = LoadDouble<C>(line + i * stride);
            rstats::Acc a;
            rstats::AddValues(v.data(), taken, a);
            Fold(a, minimum, maximum);
            if constexpr (std::is_same_v<C, float>) {
                double q[4] = {};
                int i = 0;
                for (; i + 4 <= taken; i += 4)
                    for (int j = 0; j < 4; ++j) q[j] += Square<C>(v[static_cast<size_t>(i + j)]);
                for (; i < taken; ++i) q[0] += Square<C>(v[static_cast<size_t>(i)]);
                AddSums(a, sum, nullptr);
                sumOfSquares += (q[0] + q[1]) + (q[2] + q[3]);
            } else {
                AddSums(a, sum, &sumOfSquares);
            }
        }
    });
}

