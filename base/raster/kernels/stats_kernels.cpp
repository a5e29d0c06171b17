// Statistics kernels and row-reduction kernels, one template instance per pixel type.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "ComplexRows.h"
#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "ValueBins.h"
#include "RasterStats.h"
#include "SampleMoments.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

constexpr const char* kStatsText = "Statistician calculation";

// Value of a real pixel, or (re, im) of a complex one, of component type C at p.
template <class C>
inline double Value(const unsigned char* p) {
    return LoadDouble<C>(p);
}

// Extremes and sums about the first value, the NaN left out of both (SampleMoments.h).
struct RealAcc {
    double min = 0, max = 0, sum = 0, sum2 = 0;
    int64_t skipped = 0;
};

template <class C>
void CalcStatsReal(int64_t x0, int64_t x1, int64_t y0, int64_t y1, unsigned char** rows,
                   StatsTag& stats, StatsTag&, RealImagMinMaxTag&, int threads,
                   CMeterInfoBase* meter) {
    if (x1 <= x0 || y1 <= y0) return;  // nothing to describe; the records stay as they came
    const int nThreads = std::max(threads, 1);
    const double first = Value<C>(rows[y0] + x0 * sizeof(C));
    const double shift = moments::ShiftOf(first);
    RealAcc start;
    moments::StartExtremes(first, start.min, start.max);
    std::vector<RealAcc> acc(static_cast<size_t>(nThreads), start);
    KernelProgress progress(meter, y1 - y0, nThreads, true, kStatsText, true);
    ParallelRows(y0, y1, threads, [&](int64_t y, int t) {
        RealAcc a = acc[static_cast<size_t>(t)];
        const unsigned char* p = rows[y] + x0 * sizeof(C);
        for (int64_t x = x0; x < x1; ++x, p += sizeof(C)) {
            const double v = Value<C>(p);
            if (v > a.max) a.max = v;
            if (v < a.min) a.min = v;
            moments::Add(v, shift, a.sum, a.sum2, a.skipped);
        }
        acc[static_cast<size_t>(t)] = a;
        if (t == 0) progress.Row(y - y0);
    });
    progress.Finish();
    RealAcc all = acc[0];
    for (size_t t = 1; t < acc.size(); ++t) {
        all.min = std::min(all.min, acc[t].min);
        all.max = std::max(all.max, acc[t].max);
        all.sum += acc[t].sum;
        all.sum2 += acc[t].sum2;
        all.skipped += acc[t].skipped;
    }
    const double n = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0) -
                     static_cast<double>(all.skipped);
    moments::EndExtremes(all.min, all.max);
    stats.min = all.min;
    stats.max = all.max;
    stats.stats_ready = moments::Complete(shift, all.sum, all.sum2, n, stats.mean, stats.dev);
}

struct ComplexAcc {
    double reMin = 0, reMax = 0, imMin = 0, imMax = 0, aMin = 0, aMax = 0;
    double aSum = 0, pSum = 0, phSum = 0, phSum2 = 0;
    int64_t skipped = 0, phSkipped = 0;
};

// Extremes that may start empty (SampleMoments.h): both bounds are checked.
inline void MinMax(double v, double& lo, double& hi) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}

constexpr double kPhaseBinScale = 40.58451048843331;  // 255 / (2 pi)

inline int iPhaseBin(double p) {
    const double q = p * kPhaseBinScale;
    return q >= 0 && q < 256 ? static_cast<int>(q) : 0;
}

template <class C>
void CalcStatsComplex(int64_t x0, int64_t x1, int64_t y0, int64_t y1, unsigned char** rows,
                      StatsTag& stats, StatsTag& phaseStats, RealImagMinMaxTag& reIm, int threads,
                      CMeterInfoBase* meter) {
    if (x1 <= x0 || y1 <= y0) return;
    const int nThreads = std::max(threads, 1);
    const unsigned char* p0 = rows[y0] + x0 * 2 * sizeof(C);
    const double re0 = Re<C>(p0), im0 = Im<C>(p0), a0 = Amplitude(re0, im0);
    ComplexAcc start;
    moments::StartExtremes(re0, start.reMin, start.reMax);
    moments::StartExtremes(im0, start.imMin, start.imMax);
    moments::StartExtremes(a0, start.aMin, start.aMax);
    const double shift = moments::ShiftOf(a0), phShift = moments::ShiftOf(Phase(re0, im0));
    std::vector<ComplexAcc> acc(static_cast<size_t>(nThreads), start);
    AlignedArray hist(int64_t{nThreads} * 256, 5);
    KernelProgress progress(meter, y1 - y0, nThreads, true, kStatsText, true);
    ParallelRows(y0, y1, threads, [&](int64_t y, int t) {
        ComplexAcc a = acc[static_cast<size_t>(t)];
        int64_t* h = hist.data() + int64_t{t} * 256;
        const unsigned char* p = rows[y] + x0 * 2 * sizeof(C);
        for (int64_t x = x0; x < x1; ++x, p += 2 * sizeof(C)) {
            const double re = Re<C>(p), im = Im<C>(p);
            MinMax(re, a.reMin, a.reMax);
            MinMax(im, a.imMin, a.imMax);
            const double amp = std::sqrt(re * re + im * im);
            MinMax(amp, a.aMin, a.aMax);
            const double ph = Phase(re, im);
            ++h[iPhaseBin(ph)];
            // A pixel whose amplitude is NaN is left out of the phase sums too.
            if (amp != amp) {
                ++a.skipped;
                continue;
            }
            moments::Add(amp, shift, a.aSum, a.pSum, a.skipped);
            moments::Add(ph, phShift, a.phSum, a.phSum2, a.phSkipped);
        }
        acc[static_cast<size_t>(t)] = a;
        if (t == 0) progress.Row(y - y0);
    });
    progress.Finish();
    ComplexAcc all = acc[0];
    for (size_t t = 1; t < acc.size(); ++t) {
        const ComplexAcc& a = acc[t];
        all.reMin = std::min(all.reMin, a.reMin);
        all.reMax = std::max(all.reMax, a.reMax);
        all.imMin = std::min(all.imMin, a.imMin);
        all.imMax = std::max(all.imMax, a.imMax);
        all.aMin = std::min(all.aMin, a.aMin);
        all.aMax = std::max(all.aMax, a.aMax);
        all.aSum += a.aSum;
        all.pSum += a.pSum;
        all.phSum += a.phSum;
        all.phSum2 += a.phSum2;
        all.skipped += a.skipped;
        all.phSkipped += a.phSkipped;
    }
    RasterHistSumAndLimitation(phaseStats.histogram, hist.data(), nThreads, 256, kRasterHistLimit);
    const double n = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0) -
                     static_cast<double>(all.skipped);
    moments::EndExtremes(all.aMin, all.aMax);
    moments::EndExtremes(all.reMin, all.reMax);
    moments::EndExtremes(all.imMin, all.imMax);
    stats.min = all.aMin;
    stats.max = all.aMax;
    // The sums of squares about the shift stand where the power was summed.
    stats.stats_ready = moments::Complete(shift, all.aSum, all.pSum, n, stats.mean, stats.dev);
    phaseStats.min = 0;
    phaseStats.max = kTwoPi;
    phaseStats.stats_ready =
        moments::Complete(phShift, all.phSum, all.phSum2, n - static_cast<double>(all.phSkipped),
                          phaseStats.mean, phaseStats.dev);
    reIm.real_min = all.reMin;
    reIm.real_max = all.reMax;
    reIm.imag_min = all.imMin;
    reIm.imag_max = all.imMax;
}

// Value of pixel k of a row: the value, or the amplitude of complex pixels.
template <class C, bool Cplx>
inline double PixelValue(const unsigned char* row, int64_t k) {
    if constexpr (Cplx) {
        const unsigned char* p = row + k * 2 * sizeof(C);
        return Amplitude(Re<C>(p), Im<C>(p));
    } else {
        return LoadDouble<C>(row + k * sizeof(C));
    }
}

// Outputs whose sums run side by side: each sum is added in its own order, one term after
// the other, but the chains of neighbouring outputs overlap in the pipeline. Float pixels
// are converted as they are added (each is a term of one output, or of two at a boundary);
// the values of integer pixels and the amplitudes of complex ones are taken first, in one
// sweep over the span of the outputs (integers converted in the chains were slower).
constexpr int64_t kChains = 8;

// The pixels of outputs j0 .. j0 + n - 1: output j0 + c sums pixel g[c] (by its uncovered
// part), g[c] + 1 .. e[c], and e[c] + 1 (by its covered part) when there is one. pos is the
// start of output j0 and comes back as the start of the next one.
struct Spans {
    int64_t g[kChains], e[kChains];
    double head[kChains], tail[kChains];
};

inline void TakeSpans(Spans& s, int64_t n, int64_t inCount, double factor, double& pos) {
    const int64_t last = inCount - 1;
    for (int64_t c = 0; c < n; ++c) {
        const double next = pos + factor;
        s.g[c] = std::min(static_cast<int64_t>(pos), last);
        s.e[c] = std::min(static_cast<int64_t>(next), last);
        s.head[c] = 1.0 - (pos - std::floor(pos));
        s.tail[c] = next - std::floor(next);
        pos = next;
    }
}

// Outputs j0 .. j0 + n - 1 of spans s, from term(k - origin), the value of pixel k.
template <bool Cplx, class Term>
void DegradeChains(double* out, int64_t j0, int64_t n, int64_t inCount, double factor,
                   const Spans& s, int64_t origin, Term&& term) {
    const double divisor = factor + 1.0;
    double sum[kChains];
    int64_t common = INT64_MAX;
    for (int64_t c = 0; c < n; ++c) {
        sum[c] = term(s.g[c] - origin) * s.head[c];
        common = std::min(common, s.e[c] - s.g[c]);
    }
    if (n == kChains) {
        static_assert(kChains == 8);
        const int64_t g0 = s.g[0] - origin, g1 = s.g[1] - origin, g2 = s.g[2] - origin;
        const int64_t g3 = s.g[3] - origin, g4 = s.g[4] - origin, g5 = s.g[5] - origin;
        const int64_t g6 = s.g[6] - origin, g7 = s.g[7] - origin;
        double s0 = sum[0], s1 = sum[1], s2 = sum[2], s3 = sum[3];
        double s4 = sum[4], s5 = sum[5], s6 = sum[6], s7 = sum[7];
        for (int64_t k = 1; k <= common; ++k) {
            s0 += term(g0 + k);
            s1 += term(g1 + k);
            s2 += term(g2 + k);
            s3 += term(g3 + k);
            s4 += term(g4 + k);
            s5 += term(g5 + k);
            s6 += term(g6 + k);
            s7 += term(g7 + k);
        }
        sum[0] = s0, sum[1] = s1, sum[2] = s2, sum[3] = s3;
        sum[4] = s4, sum[5] = s5, sum[6] = s6, sum[7] = s7;
    } else {
        common = 0;
    }
    for (int64_t c = 0; c < n; ++c) {
        double v = sum[c];
        for (int64_t k = s.g[c] + common + 1; k <= s.e[c]; ++k) v += term(k - origin);
        if (s.e[c] + 1 < inCount) v += term(s.e[c] + 1 - origin) * s.tail[c];
        const int64_t j = j0 + c;
        out[Cplx ? 2 * j : j] = v / divisor;
    }
}

template <class C, bool Cplx>
void HistAndRowDegrade(double* out, void* rowPtr, int64_t outCount, int64_t inCount, double factor,
                       int64_t* hist, int64_t binCount, double histMin, double histScale) {
    const auto* row = static_cast<const unsigned char*>(rowPtr);
    if (inCount <= 0) return;
    double pos = 0;
    Spans spans;
    if constexpr (!Cplx && std::is_floating_point_v<C>) {
        const auto term = [row](int64_t k) { return LoadDouble<C>(row + k * sizeof(C)); };
        for (int64_t j0 = 0; j0 < outCount; j0 += kChains) {
            const int64_t n = std::min(kChains, outCount - j0);
            TakeSpans(spans, n, inCount, factor, pos);
            DegradeChains<Cplx>(out, j0, n, inCount, factor, spans, 0, term);
        }
    }
    // The values of every pixel once, for the terms and the bins (the amplitude of a complex
    // pixel costs a root).
    thread_local std::vector<double> values;
    const bool once = !(!Cplx && std::is_floating_point_v<C>);
    if (once) {
        if (static_cast<int64_t>(values.size()) < inCount) values.resize(static_cast<size_t>(inCount));
        if constexpr (Cplx) {
            // The parts first, then the roots: the amplitudes as Amplitude gives them.
            thread_local std::vector<double> parts;
            if (static_cast<int64_t>(parts.size()) < 2 * inCount)
                parts.resize(static_cast<size_t>(2 * inCount));
            double *re = parts.data(), *im = parts.data() + inCount;
            // In pieces that an int counts.
            constexpr int64_t kPiece = int64_t{1} << 30;
            for (int64_t k0 = 0; k0 < inCount; k0 += kPiece) {
                const int n = static_cast<int>(std::min(kPiece, inCount - k0));
                const unsigned char* from = row + k0 * 2 * static_cast<int64_t>(sizeof(C));
                if constexpr (std::is_same_v<C, int16_t>) {
                    complexrows::AmplitudesInt16(from, n, values.data() + k0);
                    continue;
                } else if constexpr (std::is_same_v<C, float>) {
                    complexrows::SplitFloat(from, n, re + k0, im + k0);
                } else {
                    for (int k = 0; k < n; ++k) {
                        re[k0 + k] = LoadDouble<C>(from + 2 * k * sizeof(C));
                        im[k0 + k] = LoadDouble<C>(from + (2 * k + 1) * sizeof(C));
                    }
                }
                complexrows::Amplitudes(re + k0, im + k0, n, values.data() + k0);
            }
        } else {
            for (int64_t k = 0; k < inCount; ++k)
                values[static_cast<size_t>(k)] = PixelValue<C, Cplx>(row, k);
        }
        const double* v = values.data();
        for (int64_t j0 = 0; j0 < outCount; j0 += kChains) {
            const int64_t n = std::min(kChains, outCount - j0);
            TakeSpans(spans, n, inCount, factor, pos);
            DegradeChains<Cplx>(out, j0, n, inCount, factor, spans, 0,
                                [v](int64_t i) { return v[i]; });
        }
    }
    if (!hist || binCount <= 0) return;
    const double top = static_cast<double>(binCount - 1);
    const auto binOf = [&](double value) {
        const double b = (value - histMin) * histScale;
        int64_t bin = 0;
        if (b >= top)
            bin = binCount - 1;
        else if (b > 0)
            bin = static_cast<int64_t>(b);
        return bin;
    };
    if (once && binCount == 256) {
        valuebins::Count256(values.data(), inCount, histMin, histScale, hist);
        return;
    }
    if (once && binCount <= 4096) {
        // Four copies of the bins, so that runs of one bin do not wait on their own counts.
        thread_local std::vector<int64_t> copies;
        copies.assign(static_cast<size_t>(4 * binCount), 0);
        int64_t* c = copies.data();
        const double* v = values.data();
        int64_t k = 0;
        // Four at a time by the same rule: limited to top, NaN and values below 0 to bin 0,
        // truncated.
        using V4 = double __attribute__((vector_size(32)));
        using I4 = int __attribute__((vector_size(16)));
        const V4 vlo = V4{} + histMin, vscale = V4{} + histScale, vtop = V4{} + top, zero = V4{};
        for (; k + 4 <= inCount; k += 4) {
            V4 x;
            std::memcpy(&x, v + k, sizeof x);
            x = (x - vlo) * vscale;
            x = x >= vtop ? vtop : x;
            x = x > zero ? x : zero;
            const I4 b = __builtin_convertvector(x, I4);
            ++c[b[0]];
            ++c[binCount + b[1]];
            ++c[2 * binCount + b[2]];
            ++c[3 * binCount + b[3]];
        }
        for (; k < inCount; ++k) ++c[binOf(v[k])];
        for (int64_t b = 0; b < binCount; ++b)
            hist[b] += c[b] + c[binCount + b] + c[2 * binCount + b] + c[3 * binCount + b];
        return;
    }
    for (int64_t k = 0; k < inCount; ++k) {
        const double b = ((once ? values[static_cast<size_t>(k)] : PixelValue<C, Cplx>(row, k)) -
                          histMin) *
                         histScale;
        int64_t bin = 0;
        if (b >= top)
            bin = binCount - 1;
        else if (b > 0)
            bin = static_cast<int64_t>(b);
        ++hist[bin];
    }
}

}  // namespace

CMemoryMapRDP::CalcStatsFun CMemoryMapRDP::g_afunCalcStats[16] = {
    CalcStatsReal<uint8_t>,     CalcStatsReal<int8_t>,     CalcStatsReal<uint16_t>,
    CalcStatsReal<int16_t>,     CalcStatsReal<uint32_t>,   CalcStatsReal<int32_t>,
    CalcStatsReal<float>,       CalcStatsReal<double>,     CalcStatsComplex<float>,
    CalcStatsComplex<double>,   CalcStatsComplex<uint8_t>, CalcStatsComplex<int8_t>,
    CalcStatsComplex<uint16_t>, CalcStatsComplex<int16_t>, CalcStatsComplex<uint32_t>,
    CalcStatsComplex<int32_t>,
};

CMemoryMapRDP::HistAndRowDegradeFun CMemoryMapRDP::g_afunHistAndRowDegrade[16] = {
    HistAndRowDegrade<uint8_t, false>,  HistAndRowDegrade<int8_t, false>,
    HistAndRowDegrade<uint16_t, false>, HistAndRowDegrade<int16_t, false>,
    HistAndRowDegrade<uint32_t, false>, HistAndRowDegrade<int32_t, false>,
    HistAndRowDegrade<float, false>,    HistAndRowDegrade<double, false>,
    HistAndRowDegrade<float, true>,     HistAndRowDegrade<double, true>,
    HistAndRowDegrade<uint8_t, true>,   HistAndRowDegrade<int8_t, true>,
    HistAndRowDegrade<uint16_t, true>,  HistAndRowDegrade<int16_t, true>,
    HistAndRowDegrade<uint32_t, true>,  HistAndRowDegrade<int32_t, true>,
};
