// CFileLayer: running and full-pass statistics, histograms, interpolated reads, zero fill.
#include <immintrin.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <numbers>
#include <type_traits>
#include <vector>

#include "ComplexRows.h"
#include "FileLayer.h"
#include "PhaseKernels.h"
#include "RDPLayer.h"
#include "FileMgrBlock.h"
#include "InstructionSets.h"
#include "Int16RowMoments.h"
#include "IntegerRows.h"
#include "LineStatistics.h"
#include "MeterInfo.h"
#include "file_layer_internal.h"
#include "layer_bins.h"
#include "layer_pixels.h"
#include "row_partner.h"
#include "running_sums.h"
#include "running_preview.h"
#include "plat/mfc/file.h"
#include "RDPTags.h"
#include "SampleMoments.h"
#include "ValueBins.h"
#include "raster/pixel/PixelTypeTraits.h"

namespace {

// Progress of one sampled pass over g rows: about 128 updates, ending at start + g.
class PassProgress {
public:
    PassProgress(CMeterInfoBase* meter, int height, int step) : m_pMeter(meter) {
        if (!m_pMeter) return;
        m_pMeter->GetPos(&m_iStart);
        m_iRows = height > 0 ? (height - 1) / step + 1 : 0;
        m_iK = m_iRows / 128;
        m_iEvery = m_iK > 0 ? m_iK : 1;
    }
    // After sampled row number i (0, 1, ...).
    void Row(int i) {
        if (m_pMeter && (i + 1) % m_iEvery == 0)
            m_pMeter->SetPos(m_iStart + std::min(i + 1, m_iRows));
    }
    void End() {
        if (m_pMeter) m_pMeter->SetPos(m_iStart + m_iRows);
    }

private:
    CMeterInfoBase* m_pMeter;
    int m_iStart = 0, m_iRows = 0, m_iK = 0, m_iEvery = 1;
};

// Running sums and extremes of sampled pixels (the sums start at 0, the extremes where the
// caller puts them). The sums are of value - shift and phase - pshift over the pixels whose
// value is not NaN; skipped counts the others.
struct Part {
    double mn, mx, sum = 0, sq = 0, ps = 0, psq = 0;
    double reMin, reMax, imMin, imMax;
    double shift = 0, pshift = 0;
    int64_t skipped = 0;
};

// What a layer holds while it gathers statistics, beside its records.
struct Held {
    double& shift;
    double& pshift;
    int64_t& skipped;
};

// The running sums and extremes a layer holds, as a Part, and back (the component extremes
// only for complex layers).
Part HeldPart(const StatsTag& stats, const StatsTag& phase, const RealImagMinMaxTag& reIm,
              const Held& held) {
    return Part{stats.min,     stats.max,     stats.mean,    stats.dev,
                phase.mean,    phase.dev,     reIm.real_min, reIm.real_max,
                reIm.imag_min, reIm.imag_max, held.shift,    held.pshift,
                held.skipped};
}

void KeepPart(const Part& part, bool complex, StatsTag& stats, StatsTag& phase,
              RealImagMinMaxTag& reIm, const Held& held) {
    stats.min = part.mn;
    stats.max = part.mx;
    stats.mean = part.sum;
    stats.dev = part.sq;
    phase.mean = part.ps;
    phase.dev = part.psq;
    held.shift = part.shift;
    held.pshift = part.pshift;
    held.skipped = part.skipped;
    if (complex) {
        reIm.real_min = part.reMin;
        reIm.real_max = part.reMax;
        reIm.imag_min = part.imMin;
        reIm.imag_max = part.imMax;
    }
}

// Sums started at zero about the first pixel and extremes at it (empty where it is NaN), as
// running statistics start.
Part StartedPart(int type, const BYTE* pixel) {
    Part part{};
    pixtype::Visit(type, [&](auto p) {
        using P = decltype(p);
        double re, im;
        pixtype::Components<P>(pixel, 0, re, im);
        const double v = pixtype::Value<P>(pixel, 0);
        moments::StartExtremes(v, part.mn, part.mx);
        part.shift = moments::ShiftOf(v);
        if constexpr (P::kComplex) {
            moments::StartExtremes(re, part.reMin, part.reMax);
            moments::StartExtremes(im, part.imMin, part.imMax);
            using E = typename P::E;
            const E re0 = pixtype::Load<E>(pixel), im0 = pixtype::Load<E>(pixel + sizeof(E));
            part.pshift = moments::ShiftOf(Arg(re0, im0));
        }
    });
    return part;
}

// The value of the first sample equal to zero: a zero extreme found among the samples has
// the sign of the first zero a scan in order meets.
template <class P>
double FirstZero(const BYTE* pixels, int step, int samples) {
    for (int i = 0; i < samples; ++i) {
        const double v = pixtype::Value<P>(pixels, int64_t{i} * step);
        if (v == 0) return v;
    }
    return 0.0;
}

// Float pixels: every pixel but NaN widened (exactly), less the shift, and added to the sums
// as the serial loop adds them, bit for bit (see running_sums.h). Answers the row's minimum
// and sets mx to its maximum, NaN skipped (+inf and -inf for a row of NaN only); the sign of
// a zero extreme is the caller's to settle.
double AddFloatRow(const BYTE* pixels, int samples, Part& part, double& mx) {
    float lo, hi;
    runningsums::Add(pixels, samples, part.sum, part.sq, &lo, &hi, part.shift, &part.skipped);
    mx = hi;
    return lo;
}


// Real pixels: the sums in order, one pixel after the other; the extremes two pixels at a time,
// which ends with the same values as one scan (ties and NaN keep what is held).
template <class P>
void AddRealSamples(const BYTE* pixels, int step, int count, Part& part) {
    const int samples = count / step;
    if constexpr (std::is_same_v<typename P::E, float>) {
        if (step == 1) {
            // The row's extremes, then the held ones kept unless the row goes beyond them.
            double rowMax = 0;
            const double rowMin = AddFloatRow(pixels, samples, part, rowMax);
            const double mn0 = part.mn, mx0 = part.mx;
            double mn = rowMin < mn0 ? rowMin : mn0;
            double mx = rowMax > mx0 ? rowMax : mx0;
            if (mn == 0 && !(mn0 == 0)) mn = FirstZero<P>(pixels, step, samples);
            if (mx == 0 && !(mx0 == 0)) mx = FirstZero<P>(pixels, step, samples);
            part.mn = mn;
            part.mx = mx;
            return;
        }
    }
    if constexpr (std::is_integral_v<typename P::E> && sizeof(typename P::E) <= 2) {
        // Integers of up to 16 bits about an integer shift: while the sums stay exact the
        // row's own, taken many pixels at a time, are the serial loop's; the extremes, with no
        // NaN among the pixels, are the held ones moved past by the row's.
        using E = typename P::E;
        constexpr int kType = std::is_same_v<E, uint8_t> ? 1 : std::is_same_v<E, int8_t> ? 2
                              : std::is_same_v<E, uint16_t> ? 3 : 4;
        integerrows::Sums row;
        if (step == 1 && samples > 0 && part.shift == std::trunc(part.shift) &&
            integerrows::Add(pixels, kType, samples, part.shift, row) &&
            integerrows::bExact(row, samples, part.shift, part.sum, part.sq)) {
            part.sum += row.s1;
            part.sq += row.s2;
            part.mn = std::min(part.mn, static_cast<double>(row.lo));
            part.mx = std::max(part.mx, static_cast<double>(row.hi));
            return;
        }
    }
    const double mn0 = part.mn, mx0 = part.mx, c = part.shift;
    double sum = part.sum, sq = part.sq;
    int64_t skipped = part.skipped;
    __m128d lo = _mm_set1_pd(mn0), hi = _mm_set1_pd(mx0);
    int i = 0;
    for (; i + 2 <= samples; i += 2) {
        const double a = pixtype::Value<P>(pixels, int64_t{i} * step);
        const double b = pixtype::Value<P>(pixels, int64_t{i + 1} * step);
        moments::Add(a, c, sum, sq, skipped);
        moments::Add(b, c, sum, sq, skipped);
        const __m128d v = _mm_set_pd(b, a);
        lo = _mm_min_pd(v, lo);
        hi = _mm_max_pd(v, hi);
    }
    double mn = std::min(_mm_cvtsd_f64(lo), _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
    double mx = std::max(_mm_cvtsd_f64(hi), _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
    if (i < samples) {
        const double v = pixtype::Value<P>(pixels, int64_t{i} * step);
        moments::Add(v, c, sum, sq, skipped);
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    if constexpr (std::is_floating_point_v<typename P::E>) {
        if (mn == 0 && !(mn0 == 0)) mn = FirstZero<P>(pixels, step, samples);
        if (mx == 0 && !(mx0 == 0)) mx = FirstZero<P>(pixels, step, samples);
    }
    part.mn = mn;
    part.mx = mx;
    part.sum = sum;
    part.sq = sq;
    part.skipped = skipped;
}

// The parts of samples pixels[i x step], i < samples, of complex pixels with components of
// type E as doubles, their amplitudes (as pixtype::Value has them) and phases: for float
// components the float rule's, exact; for the others the estimates of the double rule,
// which only the sums take (no phases when phases is false, nor parts for int16 rows at step
// 1 then). Bins (copies of 256, pixel i into copy i % copies, or all into the first as
// WideBins counts them; may be null) get the phase histogram of the exact phases. The arrays
// live in the calling thread's buffers until its next call.
struct RowParts {
    const double *re, *im, *amplitude, *phase;
};

// The bins of (v - lo) x scale (limited to 0 .. 255 and truncated, NaN in 0) of a long row,
// on eight lanes, all into the first copy (the copies are added up in the end); false where
// the row is short or the processor lacks the lanes, and nothing counted.
bool WideBins(const double* v, int n, double lo, double scale, uint32_t* bins) {
    if (n < 1024 || !valuebins::Wide()) return false;
    int64_t counts[256] = {};
    valuebins::Count256(v, n, lo, scale, counts);
    for (int b = 0; b < 256; ++b) bins[b] += static_cast<uint32_t>(counts[b]);
    return true;
}

template <class E>
RowParts ComplexParts(const BYTE* pixels, int step, int samples, uint32_t* bins, int copies = 1,
                      bool phases = true, int slot = 0) {
    struct Buffers {
        std::vector<double> re, im, amplitude, phase;
        std::vector<uint32_t> bins = std::vector<uint32_t>(4 * 256);
    };
    // Two sets, so that two rows can be taken side by side.
    thread_local Buffers sets[2];
    Buffers& b = sets[slot & 1];
    const size_t n = static_cast<size_t>(std::max(samples, 0));
    if (b.re.size() < n) b.re.resize(n), b.im.resize(n), b.amplitude.resize(n), b.phase.resize(n);
    constexpr int64_t kBytes = 2 * sizeof(E);
    double *re = b.re.data(), *im = b.im.data(), *amplitude = b.amplitude.data();
    if (step == 1 && std::is_same_v<E, int16_t>) {
        // The amplitudes straight from the row; the parts only for the phases.
        complexrows::AmplitudesInt16(pixels, samples, amplitude);
        if (!phases) return {nullptr, nullptr, amplitude, nullptr};
        complexrows::SplitInt16(pixels, samples, re, im);
    } else if (step == 1 && std::is_same_v<E, float>) {
        complexrows::SplitFloat(pixels, samples, re, im);
    } else if (step == 1) {
        for (int i = 0; i < samples; ++i) {
            E pair[2];
            std::memcpy(pair, pixels + int64_t{i} * kBytes, sizeof pair);
            re[i] = static_cast<double>(pair[0]);
            im[i] = static_cast<double>(pair[1]);
        }
    } else {
        for (int i = 0; i < samples; ++i) {
            const BYTE* q = pixels + int64_t{i} * step * kBytes;
            re[i] = static_cast<double>(pixtype::Load<E>(q));
            im[i] = static_cast<double>(pixtype::Load<E>(q + sizeof(E)));
        }
    }
    if (!(step == 1 && std::is_same_v<E, int16_t>)) complexrows::Amplitudes(re, im, samples, amplitude);
    double* out = b.phase.data();
    if (!phases) return {re, im, amplitude, nullptr};
    if constexpr (std::is_same_v<E, float>) {
        phase::FloatValues(re, im, samples, out);
        if (bins && !WideBins(out, samples, -0.0, phase::kByteScale, bins))
            for (int k = 0; k < samples; ++k)
                ++bins[(k % copies) * 256 + phase::Bin(out[k], 0.0, phase::kByteScale)];
    } else {
        if (bins) std::fill(b.bins.begin(), b.bins.end(), 0u);
        if constexpr (std::is_integral_v<E>)
            phase::IntegerEstimates(re, im, samples, out, bins ? b.bins.data() : nullptr);
        else
            phase::Estimates(re, im, samples, out, bins ? b.bins.data() : nullptr);
        if (bins) {
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 256; ++j) bins[(k % copies) * 256 + j] += b.bins[k * 256 + j];
        }
    }
    return {re, im, amplitude, out};
}

// Extremes of n values, two lanes at a time, from lo and hi: each lane ends as a scan of its
// values from the held ones would (NaN and ties keep what is held); a zero extreme takes the
// sign of the first zero of the values, as one scan would, unless the held one was zero.
void LaneExtremes(const double* v, int n, double& lo, double& hi) {
    const double lo0 = lo, hi0 = hi;
    // Four pairs of lanes, so that the lanes do not wait on each other; every lane starts at
    // the held extremes and moves only past them, so any number of lanes ends alike.
    __m128d l0 = _mm_set1_pd(lo0), l1 = l0, l2 = l0, l3 = l0;
    __m128d h0 = _mm_set1_pd(hi0), h1 = h0, h2 = h0, h3 = h0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128d x0 = _mm_loadu_pd(v + i), x1 = _mm_loadu_pd(v + i + 2);
        const __m128d x2 = _mm_loadu_pd(v + i + 4), x3 = _mm_loadu_pd(v + i + 6);
        l0 = _mm_min_pd(x0, l0);
        l1 = _mm_min_pd(x1, l1);
        l2 = _mm_min_pd(x2, l2);
        l3 = _mm_min_pd(x3, l3);
        h0 = _mm_max_pd(x0, h0);
        h1 = _mm_max_pd(x1, h1);
        h2 = _mm_max_pd(x2, h2);
        h3 = _mm_max_pd(x3, h3);
    }
    for (; i + 2 <= n; i += 2) {
        const __m128d x = _mm_loadu_pd(v + i);
        l0 = _mm_min_pd(x, l0);
        h0 = _mm_max_pd(x, h0);
    }
    // A lane that moved holds a value below (above) the held one: the order of the lanes
    // here does not matter.
    const __m128d l = _mm_min_pd(_mm_min_pd(l0, l1), _mm_min_pd(l2, l3));
    const __m128d h = _mm_max_pd(_mm_max_pd(h0, h1), _mm_max_pd(h2, h3));
    double mn = std::min(_mm_cvtsd_f64(l), _mm_cvtsd_f64(_mm_unpackhi_pd(l, l)));
    double mx = std::max(_mm_cvtsd_f64(h), _mm_cvtsd_f64(_mm_unpackhi_pd(h, h)));
    for (; i < n; ++i) {
        mn = std::min(mn, v[i]);
        mx = std::max(mx, v[i]);
    }
    const auto firstZero = [&] {
        for (int k = 0; k < n; ++k)
            if (v[k] == 0) return v[k];
        return 0.0;
    };
    if (mn == 0 && !(lo0 == 0)) mn = firstZero();
    if (mx == 0 && !(hi0 == 0)) mx = firstZero();
    lo = mn;
    hi = mx;
}

// Groups of complex int16 rows, count of them (up to rowmoments::kRows) with rows rows each,
// row k of group q at rowAt(q, k), each added to its own part as AddSamples adds it: the
// groups side by side, row k of each together, so that no group waits on its own additions.
// bins (may be null): 256 phase bins.
template <class RowAt>
void AddInt16Groups(RowAt&& rowAt, int count, int rows, int width, Part* const* parts,
                    uint32_t* bins) {
    rowmoments::Int16Row sums[rowmoments::kRows];
    for (int q = 0; q < count; ++q) {
        const Part& p = *parts[q];
        sums[q].sum = p.sum, sums[q].sq = p.sq, sums[q].ps = p.ps, sums[q].psq = p.psq;
        sums[q].shift = p.shift, sums[q].pshift = p.pshift;
    }
    uint32_t copies[4 * 256] = {};
    const BYTE* at[rowmoments::kRows];
    for (int k = 0; k < rows; ++k) {
        for (int q = 0; q < count; ++q) at[q] = rowAt(q, k);
        rowmoments::AddInt16Rows(at, count, width, sums, bins ? copies : nullptr);
    }
    for (int q = 0; q < count && rows > 0; ++q) {
        Part& p = *parts[q];
        const rowmoments::Int16Row& s = sums[q];
        p.sum = s.sum, p.sq = s.sq, p.ps = s.ps, p.psq = s.psq;
        // The parts are integers and the amplitudes roots of integers (no NaN, no negative
        // zero), and the root of the smallest or largest re^2 + im^2 is the smallest or
        // largest amplitude, so the integer extremes against the held ones are all there is.
        p.reMin = std::min(p.reMin, static_cast<double>(s.reLo));
        p.reMax = std::max(p.reMax, static_cast<double>(s.reHi));
        p.imMin = std::min(p.imMin, static_cast<double>(s.imLo));
        p.imMax = std::max(p.imMax, static_cast<double>(s.imHi));
        p.mn = std::min(p.mn, std::sqrt(static_cast<double>(s.powLo)));
        p.mx = std::max(p.mx, std::sqrt(static_cast<double>(s.powHi)));
    }
    if (bins)
        for (int c = 0; c < 4; ++c)
            for (int b = 0; b < 256; ++b) bins[b] += copies[c * 256 + b];
}

// Adds count / step pixels, every step-th from the first, to part.
template <class P>
void AddSamples(const BYTE* pixels, int step, int count, Part& part,
                uint32_t* phaseBins = nullptr) {
    if constexpr (!P::kComplex) {
        AddRealSamples<P>(pixels, step, count, part);
    } else {
        if constexpr (std::is_same_v<typename P::E, int16_t>) {
            if (step == 1) {
                // Complex int16 rows in one pass (the kernel of the groups side by side).
                Part* one = &part;
                AddInt16Groups([pixels](int, int) { return pixels; }, 1, 1, count, &one, phaseBins);
                return;
            }
        }
        // Others: the parts, amplitudes and phases of the row first, and the phase histogram
        // of the same samples as the histogram pass counts it; then the extremes, and the sums
        // in order, one pixel after the other.
        const int samples = count / step;
        const RowParts row = ComplexParts<typename P::E>(pixels, step, samples, phaseBins);
        if (std::is_same_v<typename P::E, float> && step == 1) {
            // Those of float parts in one sweep of the floats.
            complexrows::FloatExtremes(pixels, samples, part.reMin, part.reMax, part.imMin,
                                       part.imMax);
            LaneExtremes(row.amplitude, samples, part.mn, part.mx);
        } else {
            LaneExtremes(row.re, samples, part.reMin, part.reMax);
            LaneExtremes(row.im, samples, part.imMin, part.imMax);
            LaneExtremes(row.amplitude, samples, part.mn, part.mx);
        }
        if constexpr (std::is_integral_v<typename P::E>) {
            // Integer parts have no NaN amplitude: the value's and the phase's sums side by
            // side in the two lanes of a vector, each lane the same steps as one by one.
            const __m128d shift = _mm_set_pd(part.pshift, part.shift);
            __m128d sums = _mm_set_pd(part.ps, part.sum), squares = _mm_set_pd(part.psq, part.sq);
            for (int i = 0; i < samples; ++i) {
                const __m128d d = _mm_sub_pd(_mm_set_pd(row.phase[i], row.amplitude[i]), shift);
                sums = _mm_add_pd(sums, d);
                squares = _mm_add_pd(squares, _mm_mul_pd(d, d));
            }
            part.sum = _mm_cvtsd_f64(sums);
            part.ps = _mm_cvtsd_f64(_mm_unpackhi_pd(sums, sums));
            part.sq = _mm_cvtsd_f64(squares);
            part.psq = _mm_cvtsd_f64(_mm_unpackhi_pd(squares, squares));
            return;
        }
        double sum = part.sum, sq = part.sq, ps = part.ps, psq = part.psq;
        int64_t skipped = part.skipped;
        const double c = part.shift, pc = part.pshift;
        for (int i = 0; i < samples; ++i) {
            const double v = row.amplitude[i];
            // A pixel whose amplitude is NaN is left out of the phase sums too.
            if (v == v) {
                const double d = row.phase[i] - pc;
                ps += d;
                psq += d * d;
            }
            moments::Add(v, c, sum, sq, skipped);
        }
        part.sum = sum;
        part.sq = sq;
        part.ps = ps;
        part.psq = psq;
        part.skipped = skipped;
    }
}

// The groups of rows i0 .. i1 - 1 of a pass (groupRows to a group but the last; row i at
// rowOf(i)), from the first group's part on: complex int16 rows at step 1 four groups side by
// side, others one row after another (AddSamples).
template <class P, class RowOf>
void AddGroups(int i0, int i1, int groupRows, RowOf&& rowOf, int step, int width, Part* parts,
               uint32_t* bins) {
    if constexpr (std::is_same_v<P, pixtype::KindOf<RDP_CSINT16>>) {
        if (step == 1) {
            const int groups = (i1 - i0 + groupRows - 1) / groupRows;
            const auto rowsOf = [&](int q) { return std::min(i1, i0 + (q + 1) * groupRows) - (i0 + q * groupRows); };
            for (int q = 0; q < groups;) {
                int k = 1;
                while (k < rowmoments::kRows && q + k < groups && rowsOf(q + k) == rowsOf(q)) ++k;
                Part* p[rowmoments::kRows];
                for (int j = 0; j < k; ++j) p[j] = parts + q + j;
                AddInt16Groups(
                    [&](int j, int r) -> const BYTE* { return rowOf(i0 + (q + j) * groupRows + r); }, k,
                    rowsOf(q), width, p, bins);
                q += k;
            }
            return;
        }
    }
    for (int i = i0; i < i1; ++i)
        AddSamples<P>(rowOf(i), step, width, parts[(i - i0) / groupRows], bins);
}

// Counts every step-th pixel of a row of width pixels into the bins of the value, (v - lo) x
// scale truncated (NaN and values below lo in bin 0, the top at 255), and of complex pixels
// also the phase's. Copies of each histogram, so that runs of one bin do not wait on their
// own increments: eight of the value's for real pixels (hist[0 .. 2047]), four of the
// value's and four of the phase's (phase = hist + 1024) for complex ones (long complex rows
// count on eight lanes into the first copy of each).
template <class P>
void CountRow(int type, const BYTE* row, int width, int step, double lo, double scale,
              uint32_t* hist, uint32_t* phase) {
    // Without phase bins (counted already) complex pixels count only their amplitude.
    const int samples = (width + step - 1) / step;
    int i = 0;
    if constexpr (!P::kComplex) {
        if (layerbins::CountBins(type, row, samples, step, lo, scale, hist)) return;
    }
    if constexpr (P::kComplex) {
        const RowParts parts =
            ComplexParts<typename P::E>(row, step, samples, phase, 4, phase != nullptr);
        if (WideBins(parts.amplitude, samples, lo, scale, hist)) return;
        // Four at a time: (v - lo) x scale limited to 0 .. 255 and truncated, NaN in bin 0
        // (the rule of the loop below).
        using V4 = double __attribute__((vector_size(32)));
        using I4 = int __attribute__((vector_size(16)));
        const V4 vlo = V4{} + lo, vscale = V4{} + scale, top = V4{} + 255.0, zero = V4{};
        for (; i + 4 <= samples; i += 4) {
            V4 x;
            std::memcpy(&x, parts.amplitude + i, sizeof x);
            x = (x - vlo) * vscale;
            x = x > top ? top : x;
            x = x >= zero ? x : zero;
            const I4 k = __builtin_convertvector(x, I4);
            ++hist[k[0]];
            ++hist[256 + k[1]];
            ++hist[512 + k[2]];
            ++hist[768 + k[3]];
        }
        for (; i < samples; ++i) {
            const double b = (parts.amplitude[i] - lo) * scale;
            const int bin = b >= 0 ? static_cast<int>(std::min(b, 255.0)) : 0;
            ++hist[(i & 3) * 256 + bin];
        }
        return;
    }
    for (int c = 0; i < samples; ++i, c = (c + 1) & 3) {
        const int64_t x = int64_t{i} * step;
        const double b = (pixtype::Value<P>(row, x) - lo) * scale;
        const int bin = b >= 0 ? static_cast<int>(std::min(b, 255.0)) : 0;
        ++hist[c * 256 + bin];
    }
}

// Rows of a pass: about 64 KiB to a group, whose sums are kept apart and added in group order
// (so they round alike on any number of threads), and about 4 MiB to a batch.
constexpr int64_t kGroupBytes = 64 * 1024;
constexpr int64_t kBatchBytes = 4 * 1024 * 1024;

// Sampled rows of a pass and their grouping: about kGroupBytes to a group.
struct PassShape {
    int g = 0, groupRows = 1, groups = 0;
    PassShape(int height, int step, int64_t lineBytes) {
        g = height > 0 ? (height - 1) / step + 1 : 0;
        if (g == 0) return;
        groupRows = static_cast<int>(
            std::clamp<int64_t>(kGroupBytes / std::max<int64_t>(lineBytes, 1), 1, g));
        groups = (g + groupRows - 1) / groupRows;
    }
};

// Runs a pass over the sampled rows y = 0, step, ... below height. Team member 0 reads each
// batch of rows with read(buffer, y) -> bool (the manager serves one thread), the next one
// while the others work on the current one; work(group, i0, i1, rowOf, thread) runs for every
// task of `together` groups of sampled rows from group on (the last one may have fewer), rows
// i0 .. i1 - 1 (row i at rowOf(i)); after each batch member 0 calls batchDone(i0, i1). An
// exception of any of them stops the pass and leaves after it.
template <class Read, class Work, class Done>
void SampledPass(int height, int step, int64_t lineBytes, Read&& read, Work&& work,
                 Done&& batchDone, int together = 1) {
    const PassShape s(height, step, lineBytes);
    const int g = s.g, groupRows = s.groupRows * together;
    if (g == 0) return;
    const int batchGroups =
        static_cast<int>(std::max<int64_t>(1, kBatchBytes / (int64_t{groupRows} * lineBytes)));
    const int batchRows = static_cast<int>(std::min<int64_t>(int64_t{groupRows} * batchGroups, g));
    const int batches = (g + batchRows - 1) / batchRows;
    std::vector<BYTE> buffers[2];
    for (auto& b : buffers) b.resize(static_cast<size_t>(int64_t{batchRows} * lineBytes));
    const auto fill = [&](int b) {
        BYTE* to = buffers[b & 1].data();
        const int i0 = b * batchRows, i1 = std::min(g, i0 + batchRows);
        for (int i = i0; i < i1; ++i)
            if (!read(to + int64_t{i - i0} * lineBytes, i * step))
                AfxThrowRDPExcept(kFileLayerWriteError);
    };
    std::atomic<bool> stop{false};
    std::exception_ptr error;
    const auto fail = [&] {
#pragma omp critical(file_layer_pass_error)
        if (!error) error = std::current_exception();
        stop = true;
    };
    const int threads = std::max(1, std::min(iGetMaxThreads(), (s.groups + together - 1) / together));
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        if (t == 0) {
            try {
                fill(0);
            } catch (...) {
                fail();
            }
        }
#pragma omp barrier
        for (int b = 0; b < batches; ++b) {
            if (t == 0 && b + 1 < batches && !stop) {
                try {
                    fill(b + 1);
                } catch (...) {
                    fail();
                }
            }
            const int i0 = b * batchRows, i1 = std::min(g, i0 + batchRows);
            const int groups = (i1 - i0 + groupRows - 1) / groupRows;
            const BYTE* base = buffers[b & 1].data();
#pragma omp for schedule(dynamic, 1)
            for (int q = 0; q < groups; ++q) {
                if (stop) continue;
                const int r0 = i0 + q * groupRows, r1 = std::min(i1, r0 + groupRows);
                try {
                    work(
                        r0 / s.groupRows, r0, r1,
                        [&](int i) { return base + int64_t{i - i0} * lineBytes; }, t);
                } catch (...) {
                    fail();
                }
            }
            if (t == 0 && !stop) {
                try {
                    batchDone(i0, i1);
                } catch (...) {
                    fail();
                }
            }
        }
    }
    if (error) std::rethrow_exception(error);
}

// Runs tasks 0 .. tasks - 1 of a pass over g sampled rows on up to threads team members.
// The caller makes each member's reader (make()) before the team starts: made by the
// members, in the new threads of a process's first team, they held that pass up by
// milliseconds. task(reader, q, member) answers how many
// sampled rows it finished. Member 0 reports the rows finished by then after each of its
// tasks; the first exception stops the team and leaves after it.
template <class Make, class Task, class Done>
void TeamPass(int tasks, int g, int threads, Make&& make, Task&& task, Done&& rowsDone) {
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::exception_ptr error;
    int reported = 0;  // member 0 only
    using Reader = decltype(make());
    std::vector<std::unique_ptr<Reader>> readers;
    for (int t = 0; t < threads; ++t)
        readers.push_back(std::unique_ptr<Reader>(new Reader(make())));
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        Reader& reader = *readers[static_cast<size_t>(t)];
#pragma omp for schedule(dynamic, 1)
        for (int q = 0; q < tasks; ++q) {
            if (stop) continue;
            try {
                const int n = task(reader, q, t);
                const int now = done.fetch_add(n) + n;
                if (t == 0) {
                    rowsDone(reported, now);
                    reported = now;
                }
            } catch (...) {
#pragma omp critical(file_layer_pass_error)
                if (!error) error = std::current_exception();
                stop = true;
            }
        }
    }
    if (error) std::rethrow_exception(error);
    rowsDone(reported, g);
}

// A member's own read handle of a file in row layout and its group buffer.
struct FileRows {
    FileRows(const std::string& path, size_t bytes) : buffer(bytes) {
        open = file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone) != 0;
    }
    ~FileRows() { file.Abort(); }
    CFile file;
    bool open = false;
    std::vector<BYTE> buffer;
};

// The same pass over a file in row layout: the rows lie back to back from dataOffset, so
// every thread reads its own groups with its own handle (the caller has had the manager
// write back what it holds).
template <class Work, class Done>
void DirectPass(const std::string& path, int64_t dataOffset, int height, int step,
                int64_t lineBytes, Work&& work, Done&& rowsDone, int together = 1) {
    const PassShape s(height, step, lineBytes);
    if (s.g == 0) return;
    const int taskRows = s.groupRows * together, tasks = (s.groups + together - 1) / together;
    const auto make = [&] {
        return FileRows(path, static_cast<size_t>(int64_t{taskRows} * lineBytes));
    };
    const auto task = [&](FileRows& r, int p, int t) {
        const int q = p * together;
        const int i0 = q * s.groupRows, i1 = std::min(s.g, i0 + taskRows);
        if (!r.open) AfxThrowRDPExcept(kFileLayerWriteError);
        // One read for neighbouring rows, else one per sampled row.
        const auto readAt = [&](int64_t pos, BYTE* to, int64_t n) {
            r.file.Seek(pos, CFile::begin);
            if (r.file.Read(to, static_cast<UINT>(n)) != static_cast<UINT>(n))
                AfxThrowRDPExcept(kFileLayerWriteError);
        };
        BYTE* base = r.buffer.data();
        if (step == 1) {
            readAt(dataOffset + int64_t{i0} * lineBytes, base, int64_t{i1 - i0} * lineBytes);
        } else {
            for (int i = i0; i < i1; ++i)
                readAt(dataOffset + int64_t{i} * step * lineBytes,
                       base + int64_t{i - i0} * lineBytes, lineBytes);
        }
        work(
            q, i0, i1, [&](int i) -> const BYTE* { return base + int64_t{i - i0} * lineBytes; }, t);
        return i1 - i0;
    };
    TeamPass(tasks, s.g, std::max(1, std::min(iGetMaxThreads(), tasks)), make, task, rowsDone);
}

// The same pass over the pixels of a mapped file: every thread takes its groups straight
// from the mapping (rows of the block layout gathered into a buffer of its own).
template <class Work, class Done>
void MappedPass(const CLayerPixels& pixels, int height, int step, int64_t lineBytes, Work&& work,
                Done&& rowsDone, int together = 1) {
    const PassShape s(height, step, lineBytes);
    if (s.g == 0) return;
    const int taskRows = s.groupRows * together, tasks = (s.groups + together - 1) / together;
    const auto make = [&] {
        return std::vector<BYTE>(
            pixels.bInPlace() ? 0 : static_cast<size_t>(int64_t{taskRows} * lineBytes));
    };
    const auto task = [&](std::vector<BYTE>& buffer, int p, int t) {
        const int q = p * together;
        const int i0 = q * s.groupRows, i1 = std::min(s.g, i0 + taskRows);
        work(
            q, i0, i1,
            [&](int i) -> const BYTE* {
                return pixels.Row(i * step, buffer.data() + int64_t{i - i0} * lineBytes);
            },
            t);
        return i1 - i0;
    };
    TeamPass(tasks, s.g, std::max(1, std::min(iGetMaxThreads(), tasks)), make, task, rowsDone);
}

// The histogram pass of a mapped file made with the rows of the preview reduction: each
// output row of the reduction is one task, which reduces its source rows and then counts
// the sampled rows it owns (from its first source row to the next task's), mostly still in
// the cache.
// fused, when given (threads x 256 bins, step 1): the value bins of each owned row come from
// the reduction's own values as it takes the row; work then counts only the rows it did not.
template <class Work, class Done>
void PreviewPass(const CLayerPixels& pixels, CFileLayer& layer, int step, Work&& work,
                 Done&& rowsDone, int64_t* fused = nullptr, double lo = 0, double scale = 0) {
    const int64_t H = layer.Height();
    const int64_t lineBytes = layer.LineSize();
    const double B = static_cast<double>(H - 1) / kRDPPreviewSide;
    const auto firstRow = [&](int j) {
        return j < kRDPPreviewSide ? static_cast<int>(static_cast<int64_t>(j * B)) : int(H);
    };
    // Sampled rows i (row i x step) from row y on.
    const auto sampled = [&](int y) { return (y + step - 1) / step; };
    unsigned char* typed = layer.pGetPreView()->GetSourceData();
    const auto make = [&] {
        return std::vector<BYTE>(pixels.bInPlace() ? 0 : static_cast<size_t>(lineBytes) * 2);
    };
    const auto task = [&](std::vector<BYTE>& buffer, int j, int t) {
        const int i0 = sampled(firstRow(j)), i1 = sampled(firstRow(j + 1));
        // Each owned sampled row is counted as the reduction takes it, while it is in the
        // cache; any the reduction did not take is read once more.
        std::vector<char> counted(static_cast<size_t>(std::max(0, i1 - i0)), 0);
        const auto count = [&](int i, const BYTE* row) {
            counted[static_cast<size_t>(i - i0)] = 1;
            work(
                j, i, i + 1, [&](int) { return row; }, t);
        };
        if (fused && step == 1) {
            ReductionBins bins;
            bins.lo = lo;
            bins.scale = scale;
            bins.into = [&](int r) -> int64_t* {
                if (r < i0 || r >= i1 || counted[static_cast<size_t>(r - i0)]) return nullptr;
                counted[static_cast<size_t>(r - i0)] = 1;
                return fused + static_cast<size_t>(t) * 256;
            };
            ReducePreviewRows(layer, pixels, typed, j, j + 1, {}, &bins);
        } else {
            ReducePreviewRows(layer, pixels, typed, j, j + 1, [&](int r, const BYTE* row) {
                if (r % step != 0) return;
                const int i = r / step;
                if (i >= i0 && i < i1 && !counted[static_cast<size_t>(i - i0)]) count(i, row);
            });
        }
        for (int i = i0; i < i1; ++i)
            if (!counted[static_cast<size_t>(i - i0)])
                count(i, pixels.Row(i * step, buffer.data()));
        return i1 - i0;
    };
    const int threads = std::min(iThreadsForBytes(H * lineBytes), int(kRDPPreviewSide));
    TeamPass(kRDPPreviewSide, sampled(int(H)), threads, make, task, rowsDone);
}

// Every pixel of a mapped file in block layout counted where it lies, a block row's blocks
// about 1 MiB to a task: a block inside the raster in one piece, one at its right or bottom
// edge row by row. count(pixels, n, thread) counts n pixels from pixels. False (nothing
// counted) when the tasks do not fit a count.
template <class Count, class Done>
bool bBlockCountPass(const CLayerPixels& pixels, int height, int64_t lineBytes, int pixelBytes,
                     Count&& count, Done&& rowsDone) {
    constexpr int64_t kSide = FMB_BLOCK_SIDE, kTaskBlocks = 16;
    const int64_t cols = pixels.BlockCols(), groups = (cols + kTaskBlocks - 1) / kTaskBlocks;
    const int64_t blockRows = (height + kSide - 1) / kSide;
    if (blockRows * groups > INT_MAX) return false;
    const int tasks = static_cast<int>(blockRows * groups);
    const auto make = [] { return 0; };
    const auto task = [&](int, int q, int t) {
        const int64_t r = q / groups, g = q % groups;
        const int64_t rows = std::min<int64_t>(kSide, height - r * kSide);
        for (int64_t c = g * kTaskBlocks; c < std::min(cols, (g + 1) * kTaskBlocks); ++c) {
            const BYTE* block = pixels.Block(r, c);
            const int64_t bytes = std::min<int64_t>(kSide, lineBytes - c * kSide);
            if (bytes == kSide && rows == kSide)
                count(block, static_cast<int>(kSide * kSide / pixelBytes), t);
            else
                for (int64_t y = 0; y < rows; ++y)
                    count(block + y * kSide, static_cast<int>(bytes / pixelBytes), t);
        }
        // The rows of a block row count once, with its last group of blocks.
        return g == groups - 1 ? static_cast<int>(rows) : 0;
    };
    TeamPass(tasks, height, std::max(1, std::min(iGetMaxThreads(), tasks)), make, task, rowsDone);
    return true;
}

// Row layout: pixels in the file row after row, as the manager reads them.
bool RowLayout(CFileMgrBase* manager) {
    return dynamic_cast<CFileMgrRaster*>(manager) != nullptr;
}

// The layer's pixels through a mapping of its file, once the manager has written back what
// it holds in memory; false when the file cannot be mapped.
bool MapPixels(CLayerPixels& pixels, CFileMgrBase* manager, const std::string& path, int height,
               int64_t lineBytes) {
    if (!manager->bFlush()) AfxThrowRDPExcept(kFileLayerWriteError);
    return pixels.bOpen(path, manager->GetDataOffset(), RowLayout(manager), height, lineBytes);
}

// A pass over the sampled rows: in row layout from the file read by each thread (steadier
// than faulting in a fresh mapping of just written rows), in block layout from the mapped
// file, else through the manager.
// together: groups to a task of work (see SampledPass).
template <class Work, class Done>
void AnyPass(CFileMgrBase* manager, const std::string& path, int width, int height, int step,
             int64_t lineBytes, Work&& work, Done&& rowsDone, int together = 1) {
    CLayerPixels pixels;
    if (RowLayout(manager)) {
        if (!manager->bFlush()) AfxThrowRDPExcept(kFileLayerWriteError);
        DirectPass(path, manager->GetDataOffset(), height, step, lineBytes, work, rowsDone,
                   together);
    } else if (MapPixels(pixels, manager, path, height, lineBytes)) {
        MappedPass(pixels, height, step, lineBytes, work, rowsDone, together);
    } else {
        SampledPass(
            height, step, lineBytes,
            [&](BYTE* to, int y) { return manager->ReadRow(to, 0, y, width) != 0; }, work,
            rowsDone, together);
    }
}

// Groups of a pass of g sampled rows.
int PassGroups(int height, int step, int64_t lineBytes) {
    return PassShape(height, step, lineBytes).groups;
}

}  // namespace

// ---- statistics taken while the rows are written ---------------------------------------

// The groups of the statistics pass of Close (every row, step 1), each started as the pass
// starts it, and the phase bins the pass would count for the histogram pass after it.
struct CRowSums {
    PassShape shape;
    Part start;
    std::vector<Part> parts;
    std::vector<char> done;
    bool phase = false;
    std::mutex binsLock;
    std::vector<uint32_t> bins;
    CRowSums(int height, int64_t lineBytes) : shape(height, 1, lineBytes) {}
};

bool CFileLayer::BeginRowSums(const BYTE* firstRow) {
    m_pRowSums.reset();
    m_bRowSumsBroken = false;
    if (!IsOpen() || !firstRow || !(m_dwCloseFlags & (FL_CLOSE_STATS | FL_CLOSE_HIST)) ||
        (m_dwCloseState & FL_STATE_RUNNING) || GetStatsStep(m_iWidth, m_iHeight) != 1)
        return false;
    auto sums = std::make_shared<CRowSums>(m_iHeight, m_iLineBytes);
    if (sums->shape.groups <= 0) return false;
    sums->start = StartedPart(m_iType, firstRow);
    sums->parts.assign(static_cast<size_t>(sums->shape.groups), sums->start);
    sums->done.assign(static_cast<size_t>(sums->shape.groups), 0);
    sums->phase = IsComplex() && (m_dwCloseFlags & FL_CLOSE_HIST);
    sums->bins.assign(sums->phase ? 256 : 0, 0u);
    m_pRowSums = std::move(sums);
    return true;
}

int CFileLayer::RowSumsGroup() const {
    return m_pRowSums ? m_pRowSums->shape.groupRows : 0;
}

void CFileLayer::AddRowSums(int group, const BYTE* rows, int groups) {
    CRowSums* sums = m_pRowSums.get();
    if (!sums || !rows || groups < 1 || group < 0 || groups > sums->shape.groups - group) return;
    const int R = sums->shape.groupRows, g = sums->shape.g;
    const auto rowsOf = [&](int q) { return std::min(g, (q + 1) * R) - q * R; };
    uint32_t local[256] = {};
    uint32_t* bins = sums->phase ? local : nullptr;
    int q = 0;
    // Complex int16 groups up to rowmoments::kRows at a time (those of as many rows), their
    // sums side by side.
    if (m_iType == RDP_CSINT16)
        while (q < groups) {
            int k = 1;
            while (k < rowmoments::kRows && q + k < groups && rowsOf(group + q + k) == rowsOf(group + q))
                ++k;
            Part* parts[rowmoments::kRows];
            for (int j = 0; j < k; ++j) {
                parts[j] = &sums->parts[static_cast<size_t>(group + q + j)];
                sums->done[static_cast<size_t>(group + q + j)] = 1;
            }
            AddInt16Groups(
                [&](int j, int r) { return rows + (int64_t{q + j} * R + r) * m_iLineBytes; }, k,
                rowsOf(group + q), m_iWidth, parts, bins);
            q += k;
        }
    for (; q < groups; ++q) {
        const BYTE* at = rows + int64_t{q} * R * m_iLineBytes;
        Part& part = sums->parts[static_cast<size_t>(group + q)];
        pixtype::Visit(m_iType, [&](auto p) {
            for (int i = 0; i < rowsOf(group + q); ++i)
                AddSamples<decltype(p)>(at + int64_t{i} * m_iLineBytes, 1, m_iWidth, part, bins);
        });
        sums->done[static_cast<size_t>(group + q)] = 1;
    }
    if (sums->phase) {
        std::lock_guard<std::mutex> hold(sums->binsLock);
        for (int b = 0; b < 256; ++b) sums->bins[static_cast<size_t>(b)] += local[b];
    }
}

// ---- statistics ------------------------------------------------------------------------

void CFileLayer::StartExtremes(const BYTE* pixel) {
    KeepPart(StartedPart(m_iType, pixel), IsComplex(), m_stats, m_phaseStats, m_reIm,
             Held{m_dStatsShift, m_dPhaseShift, m_i64StatsSkipped});
}

void CFileLayer::AddPixels(const BYTE* pixels, int step, int count) {
    if (step < 1) return;
    const Held held{m_dStatsShift, m_dPhaseShift, m_i64StatsSkipped};
    Part part = HeldPart(m_stats, m_phaseStats, m_reIm, held);
    if (!pixtype::Visit(m_iType,
                        [&](auto p) { AddSamples<decltype(p)>(pixels, step, count, part); }))
        return;
    KeepPart(part, IsComplex(), m_stats, m_phaseStats, m_reIm, held);
}

void CFileLayer::StatsCalc(BYTE* pixels, int count) {
    if (!(m_dwCloseState & FL_STATE_RUNNING)) {
        m_dwCloseState |= FL_STATE_RUNNING | FL_STATE_WHOLE;
        StartExtremes(pixels);
    }
    AddPixels(pixels, 1, count);
}

void CFileLayer::AddRunning(const BYTE* pixels, int x, int y, int count, bool row, bool on) {
    DropRunningPreview();
    if (count <= 0) return;
    if (on) {
        if (!m_bRunningBroken && row && x == 0 && count == m_iWidth && y == m_iRunningRows)
            ++m_iRunningRows;
        else
            m_bRunningBroken = true;
        // The extremes follow every counted write; the sums are redone at completion when
        // the writes were not one in-order pass.
        if (pixels) StatsCalc(const_cast<BYTE*>(pixels), count);
        return;
    }
    // A plain write before the running statistics started is covered by the rows they take
    // later, or by the full pass when they do not take every row.
    if (m_iRunningRows > 0 || (m_dwCloseState & FL_STATE_RUNNING)) m_bRunningBroken = true;
}

int CFileLayer::iWriteCountedRow(BYTE* buf, int x, int y, int count) {
    // The sums go on from where they are, or start at this row as StartExtremes starts them.
    const bool started = (m_dwCloseState & FL_STATE_RUNNING) != 0;
    const Held held{m_dStatsShift, m_dPhaseShift, m_i64StatsSkipped};
    Part part =
        started ? HeldPart(m_stats, m_phaseStats, m_reIm, held) : StartedPart(m_iType, buf);
    // The phase histogram of Close's pass at step 1 comes with the sums of the next whole
    // row, as long as every row before it came so.
    const bool next = !m_bRunningBroken && x == 0 && count == m_iWidth && y == m_iRunningRows;
    if (next && y == 0 && IsComplex() && (m_dwCloseFlags & FL_CLOSE_HIST) &&
        GetStatsStep(m_iWidth, m_iHeight) == 1) {
        m_pRunningPhaseBins = std::make_unique<uint32_t[]>(256);
        m_iRunningBinRows = 0;
    }
    const int binRows = m_iRunningBinRows;
    uint32_t* phaseBins =
        next && m_pRunningPhaseBins && binRows == y ? m_pRunningPhaseBins.get() : nullptr;
    // Until the row is written and taken, the bins may hold it or not.
    if (phaseBins) m_iRunningBinRows = -1;
    struct Sums {
        int type;
        const BYTE* pixels;
        int count;
        Part* part;
        uint32_t* phaseBins;
        static void Add(void* p) {
            const Sums& s = *static_cast<const Sums*>(p);
            pixtype::Visit(s.type, [&](auto px) {
                AddSamples<decltype(px)>(s.pixels, 1, s.count, *s.part, s.phaseBins);
            });
        }
    } sums{m_iType, buf, count, &part, phaseBins};
    // The preview takes the row when it is the next whole row.
    if (m_pRunningPreview && !(x == 0 && count == m_iWidth && y == m_pRunningPreview->Rows()))
        DropRunningPreview();
    struct Reduction {
        CRunningPreview* preview;
        const BYTE* pixels;
        static void Add(void* p) {
            const Reduction& r = *static_cast<const Reduction*>(p);
            r.preview->AddRow(r.pixels);
        }
    } reduction{m_pRunningPreview.get(), buf};
    int written = 0;
    // Inside a parallel region the other cores have work of their own: this thread does both.
    const bool beside = iGetMaxThreads() > 1 && !omp_in_parallel();
    if (beside && !m_pPartner) m_pPartner = std::make_unique<CRowPartner>();
    if (beside && m_pPartner->bPost(&Sums::Add, &sums)) {
        // With two threads the caller reduces the row after writing it: a third one would
        // take turns with them.
        const bool third = reduction.preview && iGetMaxThreads() > 2;
        if (third && !m_pPreviewPartner) m_pPreviewPartner = std::make_unique<CRowPartner>();
        const bool reducing = third && m_pPreviewPartner->bPost(&Reduction::Add, &reduction);
        // The partners read the caller's row until they are done, also when the write throws;
        // a row the preview took and the file may not have leaves the preview to the file.
        try {
            written = m_pMgr->WriteRow(buf, x, y, count);
        } catch (...) {
            m_pPartner->Wait();
            if (reducing) m_pPreviewPartner->Wait();
            DropRunningPreview();
            throw;
        }
        m_pPartner->Wait();
        if (reducing) m_pPreviewPartner->Wait();
        if (!written)
            DropRunningPreview();
        else if (reduction.preview && !reducing)
            Reduction::Add(&reduction);
    } else {
        written = m_pMgr->WriteRow(buf, x, y, count);
        if (written) {
            Sums::Add(&sums);
            if (reduction.preview) Reduction::Add(&reduction);
        } else {
            DropRunningPreview();
        }
    }
    if (!written) return 0;
    if (next)
        ++m_iRunningRows;
    else
        m_bRunningBroken = true;
    if (phaseBins) m_iRunningBinRows = binRows + 1;
    if (!started) m_dwCloseState |= FL_STATE_RUNNING | FL_STATE_WHOLE;
    KeepPart(part, IsComplex(), m_stats, m_phaseStats, m_reIm, held);
    return 1;
}

bool CFileLayer::bRunningCoversFile() const {
    // Sums placed by the caller (no rows taken here) are trusted as they are.
    return !m_bRunningBroken && (m_iRunningRows == 0 || m_iRunningRows == m_iHeight);
}

void CFileLayer::StatsCalc(int step, int force) {
    if (!IsOpen() || step < 1) return;
    double n = 0;
    const bool running = (m_dwCloseState & FL_STATE_RUNNING) != 0;
    // Running statistics that did not take every row of the file.
    const bool partial = running && (m_dwCloseState & FL_STATE_WHOLE) && !bRunningCoversFile();
    if (!running || force || partial) {
        // Statistics that were to come from the written pixels come from every pixel of the
        // file, as they would have had each row been written once in order.
        if (!force && partial) step = 1;
        PassProgress progress(m_pMeterInfo, m_iHeight, step);
        // The phase histogram the histogram pass of Close will want, counted from the same
        // samples (its columns are this pass's when the step divides the width).
        const bool phase = IsComplex() && m_iPhaseStep == step && m_iWidth % step == 0;
        // Sums taken from every row as it was written are the pass's own.
        const std::shared_ptr<CRowSums> taken =
            !running && !force && step == 1 && m_pRowSums && !m_bRowSumsBroken &&
                    (!phase || m_pRowSums->phase) &&
                    std::all_of(m_pRowSums->done.begin(), m_pRowSums->done.end(),
                                [](char d) { return d != 0; })
                ? m_pRowSums
                : nullptr;
        m_pRowSums.reset();
        std::vector<BYTE> row(taken ? 0 : static_cast<size_t>(m_iLineBytes));
        if (!taken && !m_pMgr->ReadRow(row.data(), 0, 0, m_iWidth))
            AfxThrowRDPExcept(kFileLayerWriteError);
        // Every group starts from the extremes of the first pixel, its sums about it; the
        // groups' results are merged in order, as one scan would have taken them.
        const Part start = taken ? taken->start : StartedPart(m_iType, row.data());
        KeepPart(start, IsComplex(), m_stats, m_phaseStats, m_reIm,
                 Held{m_dStatsShift, m_dPhaseShift, m_i64StatsSkipped});
        std::vector<Part> parts =
            taken ? taken->parts
                  : std::vector<Part>(
                        static_cast<size_t>(PassGroups(m_iHeight, step, m_iLineBytes)), start);
        std::vector<uint32_t> phaseBins(
            phase ? (taken ? size_t{256} : static_cast<size_t>(iGetMaxThreads()) * 256) : 0);
        if (phase && taken) phaseBins = taken->bins;
        if (!taken) pixtype::Visit(m_iType, [&](auto p) {
            using P = decltype(p);
            const int groupRows = PassShape(m_iHeight, step, m_iLineBytes).groupRows;
            const auto work = [&](int group, int i0, int i1, auto rowOf, int t) {
                uint32_t* bins = phase ? phaseBins.data() + static_cast<size_t>(t) * 256 : nullptr;
                AddGroups<P>(i0, i1, groupRows, rowOf, step, m_iWidth,
                             parts.data() + static_cast<size_t>(group), bins);
            };
            const auto rowsDone = [&](int i0, int i1) {
                for (int i = i0; i < i1; ++i) progress.Row(i);
            };
            // Complex int16 groups four to a task, taken side by side.
            const int together = m_iType == RDP_CSINT16 && step == 1 ? rowmoments::kRows : 1;
            AnyPass(m_pMgr.get(), m_strPath, m_iWidth, m_iHeight, step, m_iLineBytes, work,
                    rowsDone, together);
        });
        Part all = start;
        for (const Part& q : parts) {
            all.mn = std::min(all.mn, q.mn);
            all.mx = std::max(all.mx, q.mx);
            all.sum += q.sum;
            all.sq += q.sq;
            all.ps += q.ps;
            all.psq += q.psq;
            all.skipped += q.skipped;
            all.reMin = std::min(all.reMin, q.reMin);
            all.reMax = std::max(all.reMax, q.reMax);
            all.imMin = std::min(all.imMin, q.imMin);
            all.imMax = std::max(all.imMax, q.imMax);
        }
        m_stats.min = all.mn;
        m_stats.max = all.mx;
        m_stats.mean = all.sum;
        m_stats.dev = all.sq;
        m_phaseStats.mean = all.ps;
        m_phaseStats.dev = all.psq;
        m_i64StatsSkipped = all.skipped;
        if (IsComplex()) {
            m_reIm.real_min = all.reMin;
            m_reIm.real_max = all.reMax;
            m_reIm.imag_min = all.imMin;
            m_reIm.imag_max = all.imMax;
        }
        progress.End();
        if (phase) {
            m_pPhaseBins = std::make_unique<uint32_t[]>(256);
            for (size_t i = 0; i < phaseBins.size(); ++i) m_pPhaseBins[i & 255] += phaseBins[i];
        }
        // The samples the pass took: every step-th row from 0, width / step pixels of each.
        const int sampledRows = m_iHeight > 0 ? (m_iHeight - 1) / step + 1 : 0;
        n = static_cast<double>(sampledRows) * (m_iWidth / step);
        // The pass completed what the running statistics had begun.
        if (partial) m_dwCloseState &= ~DWORD{FL_STATE_WHOLE};
    } else if ((m_dwCloseState & (FL_STATE_RUNNING | FL_STATE_WHOLE)) ==
               (FL_STATE_RUNNING | FL_STATE_WHOLE)) {
        n = static_cast<double>(m_iHeight) * m_iWidth;
        // The sums become mean and deviation once.
        m_dwCloseState &= ~DWORD{FL_STATE_WHOLE};
        // The phase histogram of every row, counted as each was written, is the one the
        // histogram pass of Close at step 1 would count.
        if (IsComplex() && step == 1 && m_iPhaseStep == 1 && m_pRunningPhaseBins &&
            m_iRunningBinRows == m_iHeight && m_iRunningRows == m_iHeight)
            m_pPhaseBins = std::move(m_pRunningPhaseBins);
    } else {
        return;
    }
    // The samples not NaN; their mean and deviation from the sums about the shift, so that a
    // constant image has its value as mean and deviation 0. Without such samples the record
    // is not ready.
    n -= static_cast<double>(m_i64StatsSkipped);
    moments::EndExtremes(m_stats.min, m_stats.max);
    if (IsComplex()) {
        moments::EndExtremes(m_reIm.real_min, m_reIm.real_max);
        moments::EndExtremes(m_reIm.imag_min, m_reIm.imag_max);
    }
    const auto complete = [n](StatsTag& s, double shift) {
        s.stats_ready = moments::Complete(shift, s.mean, s.dev, n, s.mean, s.dev) ? 1 : 0;
    };
    complete(m_stats, m_dStatsShift);
    if (IsComplex()) {
        m_phaseStats.min = 0;
        m_phaseStats.max = 2 * std::numbers::pi;
        complete(m_phaseStats, m_dPhaseShift);
    }
    m_dStatsShift = m_dPhaseShift = 0;
    m_i64StatsSkipped = 0;
    m_pRunningPhaseBins.reset();
    m_iRunningBinRows = 0;
}

void CFileLayer::HistCalc(int step) {
    HistPass(step, nullptr);
}

void CFileLayer::HistPass(int step, const CLayerPixels* preview) {
    if ((m_dwCloseState & FL_STATE_OWN_HIST) || !IsOpen() || step < 1) return;
    const double lo = m_stats.min;
    const double scale = m_stats.max != m_stats.min ? 255.0 / (m_stats.max - m_stats.min) : 0.0;
    std::fill(std::begin(m_stats.histogram), std::end(m_stats.histogram), 0u);
    std::fill(std::begin(m_phaseStats.histogram), std::end(m_phaseStats.histogram), 0u);
    PassProgress progress(m_pMeterInfo, m_iHeight, step);
    // Bins per thread, the value's and the phase's; counts add up alike in any split.
    const int threads = std::max(1, iGetMaxThreads());
    constexpr size_t kBinsPerThread = 8 * 256;
    std::vector<uint32_t> bins(static_cast<size_t>(threads) * kBinsPerThread, 0);
    // The phase histogram counted by the statistics pass just before, if it was.
    const std::unique_ptr<uint32_t[]> counted =
        m_iPhaseStep == step ? std::move(m_pPhaseBins) : nullptr;
    m_pPhaseBins.reset();
    // Complex rows whose phase bins are counted already: the preview reduction takes their
    // amplitudes once, for its cells and for the bins.
    std::vector<int64_t> fused(
        preview && counted && IsComplex() && step == 1 ? static_cast<size_t>(threads) * 256 : 0);
    pixtype::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        const auto work = [&](int, int i0, int i1, auto rowOf, int t) {
            uint32_t* hist = bins.data() + static_cast<size_t>(t) * kBinsPerThread;
            uint32_t* phase = counted ? nullptr : hist + 4 * 256;
            for (int i = i0; i < i1; ++i)
                CountRow<P>(m_iType, rowOf(i), m_iWidth, step, lo, scale, hist, phase);
        };
        const auto rowsDone = [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i) progress.Row(i);
        };
        // Every real pixel of the block layout is counted in its blocks.
        const auto count = [&](const BYTE* pixels, int n, int t) {
            uint32_t* hist = bins.data() + static_cast<size_t>(t) * kBinsPerThread;
            CountRow<P>(m_iType, pixels, n, 1, lo, scale, hist, nullptr);
        };
        CLayerPixels blocks;
        const bool inBlocks = !preview && step == 1 && !P::kComplex && !RowLayout(m_pMgr.get()) &&
                              MapPixels(blocks, m_pMgr.get(), m_strPath, m_iHeight, m_iLineBytes);
        if (preview)
            PreviewPass(*preview, *this, step, work, rowsDone,
                        fused.empty() ? nullptr : fused.data(), lo, scale);
        else if (!inBlocks ||
                 !bBlockCountPass(blocks, m_iHeight, m_iLineBytes, m_iPixelBytes, count, rowsDone))
            AnyPass(m_pMgr.get(), m_strPath, m_iWidth, m_iHeight, step, m_iLineBytes, work,
                    rowsDone);
    });
    // Real pixels count into all eight copies, complex ones into four of each histogram.
    const bool real = !IsComplex();
    for (int t = 0; t < threads; ++t)
        for (int c = 0; c < 8; ++c)
            for (int b = 0; b < 256; ++b) {
                const size_t at = static_cast<size_t>(t) * kBinsPerThread + size_t(c) * 256 + b;
                (real || c < 4 ? m_stats.histogram : m_phaseStats.histogram)[b] += bins[at];
            }
    for (size_t i = 0; i < fused.size(); ++i)
        m_stats.histogram[i & 255] += static_cast<uint32_t>(fused[i]);
    if (counted)
        for (int b = 0; b < 256; ++b) m_phaseStats.histogram[b] = counted[b];
    progress.End();
    if (step > 1) {
        const uint64_t k = uint64_t(step) * uint64_t(step);
        for (int b = 0; b < 256; ++b) {
            m_stats.histogram[b] =
                static_cast<uint32_t>(std::min<uint64_t>(m_stats.histogram[b] * k, UINT32_MAX));
            m_phaseStats.histogram[b] = static_cast<uint32_t>(
                std::min<uint64_t>(m_phaseStats.histogram[b] * k, UINT32_MAX));
        }
    }
}

// ---- interpolated reads ----------------------------------------------------------------

bool CFileLayer::bReadNear(unsigned char* buf, double& x, double& y, double& fx, double& fy) {
    if (!IsOpen() || !(std::isfinite(x) && std::isfinite(y))) return false;
    const double tx = std::trunc(x), ty = std::trunc(y);
    if (tx < 0 || ty < 0 || tx >= m_iWidth || ty >= m_iHeight) return false;
    const int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
    fx = x - tx;
    fy = y - ty;
    const int p = m_iPixelBytes;
    m_pMgr->ReadNearValues(buf, x0, y0);
    // Neighbours beyond the last column or row repeat the pixel beside them.
    if (x0 + 1 >= m_iWidth) {
        std::copy_n(buf, p, buf + p);
        std::copy_n(buf + 2 * p, p, buf + 3 * p);
    }
    if (y0 + 1 >= m_iHeight) std::copy_n(buf, 2 * p, buf + 2 * p);
    return true;
}

static double Lerp2(const double v[4], double fx, double fy) {
    const double top = v[0] + (v[1] - v[0]) * fx;
    const double bottom = v[2] + (v[3] - v[2]) * fx;
    return top + (bottom - top) * fy;
}

void CFileLayer::ReadInterpValue(double* out, double& x, double& y) {
    unsigned char buf[64] = {};
    double fx = 0, fy = 0;
    *out = 0;
    if (!bReadNear(buf, x, y, fx, fy)) return;
    pixtype::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double v[4];
        for (int i = 0; i < 4; ++i) v[i] = pixtype::Value<P>(buf, i);
        *out = Lerp2(v, fx, fy);
    });
}

void CFileLayer::ReadBinaryInterpValue(double* out, double& x, double& y) {
    unsigned char buf[64] = {};
    double fx = 0, fy = 0;
    *out = 0;
    if (!bReadNear(buf, x, y, fx, fy)) return;
    pixtype::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double sum = 0;
        for (int i = 0; i < 4; ++i) sum += pixtype::Value<P>(buf, i);
        *out = sum != 0 || std::isnan(sum) ? 1.0 : 0.0;
    });
}

void CFileLayer::ReadInterpValue(COMPLEX_FLOAT64* out, double& x, double& y) {
    unsigned char buf[64] = {};
    double fx = 0, fy = 0;
    *out = {0, 0};
    if (!bReadNear(buf, x, y, fx, fy)) return;
    pixtype::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double re[4], im[4];
        for (int i = 0; i < 4; ++i) pixtype::Components<P>(buf, i, re[i], im[i]);
        *out = {Lerp2(re, fx, fy), Lerp2(im, fx, fy)};
    });
}

void CFileLayer::SetZero() {
    if (!IsOpen()) return;
    m_bRowSumsBroken = true;
    std::vector<BYTE> zeros(static_cast<size_t>(m_iWidth) * m_iPixelBytes, 0);
    for (int y = 0; y < m_iHeight; ++y) m_pMgr->WriteRow(zeros.data(), 0, y, m_iWidth);
    AddRunning(nullptr, 0, 0, m_iWidth, false, false);
}

bool CFileLayer::bTakeRunningPreview() {
    if (!IsOpen() || bOwnPreview() || !m_pRunningPreview || m_pRunningPreview->Rows() != m_iHeight)
        return false;
    ClearPreviews();
    m_bPreviewReduced = m_pRunningPreview->bFinish(pGetPreView()->GetSourceData());
    DropRunningPreview();
    return m_bPreviewReduced;
}

bool CFileLayer::bHistAndPreview(int step) {
    // Rows of the reduction that cover more than one source row each, so that every source
    // row lies in the span of one of them.
    if (!IsOpen() || step < 1 || (m_dwCloseState & FL_STATE_OWN_HIST) || bOwnPreview() ||
        m_iWidth <= 1 || static_cast<double>(m_iHeight - 1) / kRDPPreviewSide <= 1)
        return false;
    CLayerPixels pixels;
    if (!MapPixels(pixels, m_pMgr.get(), m_strPath, m_iHeight, m_iLineBytes)) return false;
    ClearPreviews();
    HistPass(step, &pixels);
    m_bPreviewReduced = true;
    return true;
}
