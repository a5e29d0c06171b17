/*
 * Filters one raster, given as an array of row pointers, into a second array of rows with a square
 * window of odd size. RunDespeckle checks the arguments, builds a Despeckler for that one call and
 * starts Run, which picks a scheme by kind and method: a plain serial loop, rows shared among
 * threads, or row bands with running sums. Threads read the common input, write separate output
 * rows and keep scratch memory by thread or band. An exception inside a team is held until the
 * team has ended and then raised again. Pixels too near the edge for a full window are copied at
 * the end unless the scheme has already filtered them.
 */
#pragma once
// The speckle dispatcher shared by the real and the complex pixel types: one instance per
// component type C, accumulator A and component count NC (1 real, 2 complex). Internal to
// this folder; the per-type instances live in despeckle_real.cpp and despeckle_complex.cpp.
//
// Lee, Frost and Kuan take their statistics from a weight source: the value itself on real
// rasters, the intensity re^2 + im^2 on complex ones, and apply the result to every component
// (zero-mean I/Q components would otherwise give a zero mean and no filtering). Mean, median
// and sigma work per component.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "SarFilters.h"
#include "InstructionSets.h"
#include "MedianRows.h"
#include "MeterInfo.h"
#include "SortedColumnWindow.h"
#include "FilterOrder.h"
#include "TreeNodePool.h"

namespace speckle {

// i < 0 reads -i, i >= n reads 2n - i - 2 (the edge is not repeated); n > |overhang| is given.
inline int Mirror(int i, int n) { return i < 0 ? -i : i >= n ? 2 * n - i - 2 : i; }

// Brings an accumulator value back to the pixel type. Integers saturate and drop the fraction: for
// uint8_t, 99.9 gives 99, 300 gives 255 and -3.2 gives 0.
template <class C, class A>
inline C ToComponent(A a) {
    if constexpr (std::is_floating_point_v<C>) {
        return static_cast<C>(a);
    } else {
        // NaN is the one value unequal to itself. It has to be caught first, since both range
        // tests below are false for it and converting it to an integer is undefined.
        if (!(a == a)) return C{};
        // The limits are compared in A, before the cast, because converting an out-of-range
        // floating value to an integer is undefined behaviour.
        if (a <= static_cast<A>(std::numeric_limits<C>::lowest())) return std::numeric_limits<C>::lowest();
        if (a >= static_cast<A>(std::numeric_limits<C>::max())) return std::numeric_limits<C>::max();
        return static_cast<C>(a);  // toward zero
    }
}

// The first exception of a team, kept to be raised again on the calling thread.
class TeamError {
public:
    // Relaxed order is enough: the flag only tells loops to finish early, and error_ is read after
    // the team has joined.
    bool Stopped() const { return stop_.load(std::memory_order_relaxed); }
    // Call from inside a catch block, where current_exception has something to return. The
    // compare-exchange lets one thread through, so error_ has a single writer and later exceptions
    // are dropped.
    void Capture() {
        bool expected = false;
        if (stop_.compare_exchange_strong(expected, true)) error_ = std::current_exception();
    }
    // Call after the parallel region has closed. Its closing barrier makes error_ visible here,
    // and an exception may not cross the region's boundary itself.
    void Rethrow() {
        if (error_) std::rethrow_exception(error_);
    }

private:
    std::atomic<bool> stop_{false};
    std::exception_ptr error_;
};

// Holds the settings and row pointers of one run. The members set by the constructor stay fixed
// while threads work, so the methods share them without locks; anything that changes is local or
// indexed by thread or band.
template <class C, class A, int NC>
class Despeckler {
public:
    Despeckler(const DespeckleParams& p, int width, int height, CMeterInfoBase* meter, void** in, void** out,
               int threads, bool filterBorders)
        : p_(p), w_(width), h_(height), meter_(meter), in_(in), out_(out),
          fb_(NC == 1 && filterBorders) {
        // For window 5 this gives half_ 2, area_ 25 and areaHalf_ 12, the zero-based rank of the
        // median. An odd window is required, or the centre pixel and the middle rank would not
        // exist.
        half_ = p.window / 2;
        area_ = p.window * p.window;
        areaHalf_ = area_ / 2;
        areaF_ = static_cast<A>(area_);
        coef_ = static_cast<A>(p.coefficient);
        frostDamping_ = static_cast<A>(4) / (static_cast<A>(p.window) * coef_);
        t_ = iGetMaxThreads(std::max(1, threads));
    }

    // false: the sorted-column medians slide their lists over every row (the same values).
    void SetVectorMedian(bool on) { vectorMedian_ = on; }

    void Run() {
        // This range suits Serial, which reports absolute row numbers. RunRows and RunBands set
        // ranges of their own.
        if (meter_) meter_->SetRange(half_, h_ - half_);
        const auto kind = static_cast<DespeckleKind>(p_.kind);
        if (kind == DespeckleKind::Copy) {
            for (int r = 0; r < h_; ++r) {
                if (meter_) meter_->SetPos(r);
                std::memcpy(out_[r], in_[r], sizeof(C) * NC * static_cast<size_t>(w_));
            }
            return;
        }
        bool bordersDone = false;
        switch (kind) {
            case DespeckleKind::Mean:
                // Method -1 selects the direct form of a filter, which works each window out from
                // its own pixels. For the mean it is still spread over threads; for the other
                // kinds it runs on the calling thread.
                if (p_.method == -1) {
                    RunRows(half_, h_ - half_, [&](int, int r) { MeanRowDirect(r); });
                } else {
                    RunBands(false);
                    // RunBands(false) writes the border rows and columns exactly when fb_ is set,
                    // so the copy below must then be skipped or it would overwrite them.
                    bordersDone = fb_;
                }
                break;
            case DespeckleKind::Median:
                bordersDone = RunMedian();
                break;
            case DespeckleKind::Lee:
            case DespeckleKind::Frost:
            case DespeckleKind::Kuan:
                if (p_.method == -1) {
                    Serial([&](int r, int c) { StatsOut(r, c, DirectStats(r, c), false); });
                } else {
                    RunBands(true);
                }
                break;
            case DespeckleKind::Sigma:
                if (p_.method == -1)
                    Serial([&](int r, int c) { SigmaOut(r, c); });
                else
                    RunRows(half_, h_ - half_, [&](int, int r) {
                        for (int c = half_; c < w_ - half_; ++c) SigmaOut(r, c);
                    });
                break;
            default:
                // An unknown kind leaves the output untouched, border included.
                return;
        }
        if (!bordersDone) CopyBorder();
    }

private:
    struct Stats {
        A m[NC];  // component means
        A mw;     // mean of the weight source
        A var;    // its variance (divisor area - 1)
    };

    const C* In(int r) const { return static_cast<const C*>(in_[r]); }
    C* Out(int r) const { return static_cast<C*>(out_[r]); }
    A Weight(const C* px) const {
        if constexpr (NC == 1) {
            return static_cast<A>(px[0]);
        } else {
            // Converted to A before squaring, so narrow integer types are not multiplied as int:
            // two components of -32768 would already sum to 2^31.
            const A re = px[0], im = px[1];
            return re * re + im * im;
        }
    }

    // ---- schemes -------------------------------------------------------------------------

    // Rows [r0, r1) shared out in contiguous runs; body(team member, row), or
    // body(team member, row, end of the member's run).
    template <class Body>
    void RunRows(int r0, int r1, Body body) {
        const int rows = r1 - r0;
        if (rows <= 0) return;
        // Progress follows member 0 alone, so the range is scaled to its share. With 1000 rows and
        // 4 threads step is 2 and the range 126; member 0 has 250 rows and makes 125 steps, and
        // the final SetPos fills the rest.
        const int step = std::max(1, rows / (t_ * 100));
        if (meter_) {
            meter_->SetRange(0, rows / (t_ * step) + 1);
            meter_->SetPos(0);
        }
        TeamError error;
#pragma omp parallel num_threads(t_)
        {
            // The team may be smaller than requested, so shares are cut by its real size n.
            // Buffers indexed by id are sized for t_, which is the upper limit.
            const int id = omp_get_thread_num(), n = omp_get_num_threads();
            // The product is taken in 64 bits because rows * id can exceed int. Since one member's
            // end is the next one's start, no row is lost or doubled: 10 rows over 4 members give
            // 0-2, 2-5, 5-7 and 7-10, ends excluded.
            const int b = r0 + static_cast<int>(static_cast<int64_t>(rows) * id / n);
            const int e = r0 + static_cast<int>(static_cast<int64_t>(rows) * (id + 1) / n);
            try {
                for (int r = b; r < e && !error.Stopped(); ++r) {
                    // A body taking three ints also gets the end of its run, so it can write rows
                    // ahead without entering the next member's share.
                    if constexpr (std::is_invocable_v<Body, int, int, int>)
                        body(id, r, e);
                    else
                        body(id, r);
                    if (id == 0 && meter_ && (r - b + 1) % step == 0) meter_->StepIt();
                }
            } catch (...) {
                // An exception leaving a parallel region would end the program. The other members
                // see the flag before their next row and stop.
                error.Capture();
            }
        }
        error.Rethrow();
        if (meter_) meter_->SetPos(rows / (t_ * step) + 1);
    }

    // Runs body(r, c) over the interior pixels in order on one thread, so a body may reuse
    // captured scratch memory, as the method -1 median does.
    template <class Body>
    void Serial(Body body) {
        for (int r = half_; r < h_ - half_; ++r) {
            if (meter_) meter_->SetPos(r);
            for (int c = half_; c < w_ - half_; ++c) body(r, c);
        }
    }

    // Row bands with running column sums (mean: the components; statistics: also the weight
    // source and its square).
    void RunBands(bool stats) {
        // Slots of one column's sums. On real rasters the value is its own weight source, so slot
        // 0 serves as both and slot 1 holds the square. On complex ones slots 0 and 1 are the
        // components, 2 the intensity and 3 its square.
        constexpr int kWs = NC == 1 ? 0 : NC;
        constexpr int kWs2 = NC == 1 ? 1 : NC + 1;
        const int ns = stats ? kWs2 + 1 : NC;
        int bands = t_;
        int perBand = h_ / bands;
        // Starting a band means summing a full window height, so bands are kept at 4 * half_ + 2
        // rows or more where the image allows. Window 7 needs 14: 50 rows on 8 threads would give
        // 6 each, so 3 bands are used instead.
        if (perBand < 4 * half_ + 2) {
            bands = std::max(1, h_ / (4 * half_ + 2));
            perBand = h_ / bands;
        }
        const int remainder = h_ % bands;
        size_t L = static_cast<size_t>(w_) + 32;
        // At least 32 unused columns follow each band's sums, then the length is rounded up to a
        // multiple of 32: width 100 gives 160. The gap keeps threads from writing to the same
        // cache line at a band's edge.
        L = (L + 31) / 32 * 32;
        std::vector<A> work(static_cast<size_t>(bands) * L * ns);
        const int step = std::max(1, (perBand - half_) / 100);
        if (meter_) {
            meter_->SetRange(0, (perBand - half_) / step + 1);
            meter_->SetPos(0);
        }
        const bool borders = fb_ && !stats;
        const int outR0 = borders ? 0 : half_, outR1 = borders ? h_ : h_ - half_;
        const int outC0 = borders ? 0 : half_, outC1 = borders ? w_ : w_ - half_;
        const bool frost3 = NC == 1 && half_ == 1 && p_.kind == static_cast<int>(DespeckleKind::Frost);
        TeamError error;
#pragma omp parallel num_threads(bands)
        {
            const int id = omp_get_thread_num(), n = omp_get_num_threads();
            try {
                // Bands are dealt out in turn, so all are processed even when the team is smaller
                // than their number.
                for (int band = id; band < bands && !error.Stopped(); band += n) {
                    // The first remainder bands take one extra row: 50 rows in 3 bands start at 0,
                    // 17 and 34. Clipping to the output rows then trims the outer bands where the
                    // border is left out.
                    const int start = band * perBand + std::min(band, remainder);
                    const int count = perBand + (band < remainder ? 1 : 0);
                    const int R0 = std::max(start, outR0), R1 = std::min(start + count, outR1);
                    A* col = &work[static_cast<size_t>(band) * L * ns];
                    A values[kWs2 + 1];
                    // Loads the slots of one pixel into values, which the next call overwrites.
                    // Rows are mirrored because border output asks for rows outside the image;
                    // inside it Mirror changes nothing.
                    auto read = [&](int r, int x) {
                        const C* px = In(speckle::Mirror(r, h_)) + static_cast<size_t>(x) * NC;
                        for (int k = 0; k < NC; ++k) values[k] = static_cast<A>(px[k]);
                        if (stats) {
                            const A wv = Weight(px);
                            values[kWs] = wv;
                            values[kWs2] = wv * wv;
                        }
                    };
                    for (int R = R0; R < R1 && !error.Stopped(); ++R) {
                        if (R == R0) {
                            // A band's first row builds its column sums from nothing, so no band
                            // depends on another and they can run in any order.
                            std::fill(col, col + L * ns, A{});
                            for (int d = -half_; d <= half_; ++d)
                                for (int x = 0; x < w_; ++x) {
                                    read(R + d, x);
                                    for (int s = 0; s < ns; ++s) col[x * ns + s] += values[s];
                                }
                        } else {
                            // Moves each column sum down one row. With half_ 1 and R 5, row 6
                            // comes in and row 3 goes out, leaving rows 4 to 6. This relies on R
                            // rising by one within the band.
                            for (int x = 0; x < w_; ++x) {
                                read(R + half_, x);
                                for (int s = 0; s < ns; ++s) col[x * ns + s] += values[s];
                                read(R - half_ - 1, x);
                                for (int s = 0; s < ns; ++s) col[x * ns + s] -= values[s];
                            }
                        }
                        // T is the sum over the whole window. It is built once per row from the
                        // column sums and then slides, so the cost per pixel does not grow with
                        // the window.
                        A T[kWs2 + 1] = {};
                        for (int d = -half_; d <= half_; ++d) {
                            const int x = speckle::Mirror(outC0 + d, w_);
                            for (int s = 0; s < ns; ++s) T[s] += col[x * ns + s];
                        }
                        for (int c = outC0; c < outC1; ++c) {
                            if (c > outC0) {
                                // Mirrored columns enter and leave by the same rule, which keeps
                                // the sum consistent at the edges. With half_ 1, pixel 0 holds
                                // columns 1, 0, 1; moving to pixel 1 adds 2 and drops one copy of
                                // 1, leaving 0, 1, 2.
                                const int add = speckle::Mirror(c + half_, w_), sub = speckle::Mirror(c - half_ - 1, w_);
                                for (int s = 0; s < ns; ++s) T[s] += col[add * ns + s] - col[sub * ns + s];
                            }
                            if (!stats) {
                                C* o = Out(R) + static_cast<size_t>(c) * NC;
                                for (int k = 0; k < NC; ++k) o[k] = ToComponent<C, A>(T[k] / areaF_);
                            } else {
                                Stats st;
                                for (int k = 0; k < NC; ++k) st.m[k] = T[k] / areaF_;
                                st.mw = T[kWs] / areaF_;
                                // Expanded form of the sum of squared deviations, so one pass over
                                // the sums is enough. For the values 1 to 9, T is 45, the mean 5
                                // and the square sum 285: (225 - 450 + 285) / 8 = 7.5.
                                const A v = (areaF_ * st.mw * st.mw - 2 * st.mw * T[kWs] + T[kWs2]) / (areaF_ - 1);
                                // Rounding can leave a nearly flat window slightly below zero, and
                                // Kuan's square root would turn that into NaN.
                                st.var = v > 0 ? v : A{};
                                StatsOut(R, c, st, frost3);
                            }
                        }
                        if (band == 0 && meter_ && (R - R0 + 1) % step == 0) meter_->StepIt();
                    }
                }
            } catch (...) {
                error.Capture();
            }
        }
        error.Rethrow();
        if (meter_) meter_->SetPos((perBand - half_) / step + 1);
    }

    // Border band (rows then the side columns) copied from the input.
    void CopyBorder() {
        const size_t px = sizeof(C) * NC;
        for (int r = 0; r < h_; ++r) {
            // Top and bottom rows are copied whole, the rest only in their first and last half_
            // columns. The filtered interior is not touched, so the order against the filters does
            // not matter.
            const bool full = r < half_ || r >= h_ - half_;
            if (full) {
                std::memcpy(out_[r], in_[r], px * static_cast<size_t>(w_));
            } else {
                std::memcpy(out_[r], in_[r], px * static_cast<size_t>(half_));
                const size_t right = static_cast<size_t>(w_ - half_);
                std::memcpy(Out(r) + right * NC, In(r) + right * NC, px * static_cast<size_t>(half_));
            }
        }
    }

    // ---- mean ----------------------------------------------------------------------------

    void MeanRowDirect(int r) {
        for (int c = half_; c < w_ - half_; ++c) {
            A s[NC] = {};
            for (int x = c - half_; x <= c + half_; ++x)
                for (int y = r - half_; y <= r + half_; ++y)
                    for (int k = 0; k < NC; ++k) s[k] += static_cast<A>(In(y)[static_cast<size_t>(x) * NC + k]);
            for (int k = 0; k < NC; ++k) Out(r)[static_cast<size_t>(c) * NC + k] = ToComponent<C, A>(s[k] / areaF_);
        }
    }

    // ---- Lee, Frost, Kuan ----------------------------------------------------------------

    Stats DirectStats(int r, int c) const {
        // The first pass finds the means and the second sums squared deviations from the weight
        // mean, so var cannot come out negative and needs no clamp, unlike the value from running
        // sums.
        Stats st{};
        A sw = 0;
        for (int y = r - half_; y <= r + half_; ++y)
            for (int x = c - half_; x <= c + half_; ++x) {
                const C* px = In(y) + static_cast<size_t>(x) * NC;
                for (int k = 0; k < NC; ++k) st.m[k] += static_cast<A>(px[k]);
                sw += Weight(px);
            }
        for (int k = 0; k < NC; ++k) st.m[k] /= areaF_;
        st.mw = sw / areaF_;
        A ss = 0;
        for (int y = r - half_; y <= r + half_; ++y)
            for (int x = c - half_; x <= c + half_; ++x) {
                const A d = st.mw - Weight(In(y) + static_cast<size_t>(x) * NC);
                ss += d * d;
            }
        st.var = ss / (areaF_ - 1);
        return st;
    }

    // Writes one output pixel from its window statistics, for both the direct and the banded
    // route. The gain or weights come from the weight source alone and are applied alike to each
    // component, so a complex pixel's parts are treated the same.
    void StatsOut(int r, int c, const Stats& st, bool frost3) {
        C* o = Out(r) + static_cast<size_t>(c) * NC;
        const C* xc = In(r) + static_cast<size_t>(c) * NC;
        // The formulas below divide by the mean or its square, so a zero mean is answered with a
        // zero pixel.
        if (st.mw == 0) {
            for (int k = 0; k < NC; ++k) o[k] = C{};
            return;
        }
        const A m2 = st.mw * st.mw, c2 = coef_ * coef_;
        switch (static_cast<DespeckleKind>(p_.kind)) {
            case DespeckleKind::Lee: {
                // Estimated variance of the signal without speckle. With mean 10, variance 30 and
                // coefficient 0.5 it is 130 / 1.25 - 100 = 4, so K is 4 / 29, about 0.14, and a
                // centre of 20 becomes about 11.4.
                A varX = (m2 + st.var) / (1 + c2) - m2;
                // Negative when the spread is less than the coefficient alone accounts for; K is
                // then 0 and the plain mean is written.
                if (varX < 0) varX = 0;
                const A K = varX / (m2 * c2 + varX);
                for (int k = 0; k < NC; ++k) o[k] = ToComponent<C, A>(st.m[k] + K * (static_cast<A>(xc[k]) - st.m[k]));
                break;
            }
            case DespeckleKind::Kuan: {
                const A cv2 = st.var / m2;
                const A ci = std::sqrt(st.var) / st.mw;
                // Below the coefficient the window counts as uniform and gets its mean. Past this
                // test cv2 is at least c2, so W is not negative: mean 10, variance 50 and
                // coefficient 0.5 give W 0.4, and a centre of 20 becomes 14.
                if (ci < coef_) {
                    for (int k = 0; k < NC; ++k) o[k] = ToComponent<C, A>(st.m[k]);
                } else {
                    const A W = (1 - c2 / cv2) / (1 + c2);
                    for (int k = 0; k < NC; ++k)
                        o[k] = ToComponent<C, A>(W * static_cast<A>(xc[k]) + (1 - W) * st.m[k]);
                }
                break;
            }
            case DespeckleKind::Frost: {
                // Weights fall off as exp(-D * distance). A flat window has D 0 and all weights 1,
                // which is the mean; a larger relative variance raises D and favours the centre
                // pixel.
                const A D = frostDamping_ * (st.var / m2);
                if (frost3) {
                    // A 3 x 3 window has just two distances besides the centre, 1 and the square
                    // root of 2, so two exponentials replace nine. The divisor 4 * (E + B) + 1 is
                    // the sum of all nine weights.
                    const A B = std::exp(-D), E = std::exp(-D * static_cast<A>(std::sqrt(2.0)));
                    A diag = 0, edge = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            if (!dy && !dx) continue;
                            const A v = static_cast<A>(In(r + dy)[static_cast<size_t>(c + dx)]);
                            (dy && dx ? diag : edge) += v;
                        }
                    o[0] = ToComponent<C, A>((E * diag + B * edge + static_cast<A>(xc[0])) / (4 * (E + B) + 1));
                    break;
                }
                A sw = 0, s[NC] = {};
                for (int dy = -half_; dy <= half_; ++dy)
                    for (int dx = -half_; dx <= half_; ++dx) {
                        // At the centre the distance is 0 and the weight 1, so for finite D the
                        // sum sw is at least 1 and the division below is defined.
                        const A wgt = std::exp(-D * std::sqrt(static_cast<A>(dy * dy + dx * dx)));
                        const C* px = In(r + dy) + static_cast<size_t>(c + dx) * NC;
                        for (int k = 0; k < NC; ++k) s[k] += wgt * static_cast<A>(px[k]);
                        sw += wgt;
                    }
                for (int k = 0; k < NC; ++k) o[k] = ToComponent<C, A>(s[k] / sw);
                break;
            }
            default:
                break;
        }
    }

    // ---- sigma ---------------------------------------------------------------------------

    // Mean of the window values within xc (1 -+ 2 coefficient), per component.
    void SigmaOut(int r, int c) {
        C* o = Out(r) + static_cast<size_t>(c) * NC;
        for (int k = 0; k < NC; ++k) {
            const A xc = static_cast<A>(In(r)[static_cast<size_t>(c) * NC + k]);
            A lo = xc * (1 - 2 * coef_), hi = xc * (1 + 2 * coef_);
            // A negative centre turns the bounds round: -100 with coefficient 0.25 gives -50 and
            // -150, and without the swap no value would fit.
            if (lo > hi) std::swap(lo, hi);
            A sum = 0;
            int count = 0;
            for (int y = r - half_; y <= r + half_; ++y)
                for (int x = c - half_; x <= c + half_; ++x) {
                    const A v = static_cast<A>(In(y)[static_cast<size_t>(x) * NC + k]);
                    if (lo <= v && v <= hi) {
                        sum += v;
                        ++count;
                    }
                }
            // A NaN centre makes both bounds NaN, so nothing matches; count stays 0 and the input
            // value is passed through.
            o[k] = count ? ToComponent<C, A>(sum / static_cast<A>(count)) : In(r)[static_cast<size_t>(c) * NC + k];
        }
    }

    // ---- median --------------------------------------------------------------------------

    void FillWindow(int r, int c, int k, C* dst, bool mirrored) const {
        // Gathers one component of the window row by row into area_ consecutive values. Mirroring
        // is requested for border pixels only; interior windows lie wholly inside the image.
        int i = 0;
        for (int y = r - half_; y <= r + half_; ++y) {
            const C* row = In(mirrored ? speckle::Mirror(y, h_) : y);
            for (int x = c - half_; x <= c + half_; ++x)
                dst[i++] = row[static_cast<size_t>(mirrored ? speckle::Mirror(x, w_) : x) * NC + k];
        }
    }

    // Picks the median of buf with the chosen sort. The sorts may reorder buf, so it has to be
    // filled again before each call. Method 3 alone uses spare, and its result is read through the
    // returned pointer; method 6 arrives at the default.
    C SortedRank(int method, C* buf, C* spare) const {
        switch (method) {
            case 1: QuickSortRange(buf, 0, area_ - 1); return buf[areaHalf_];
            case 2: PartialQuickSortRange(buf, 0, area_ - 1, areaHalf_); return buf[areaHalf_];
            case 3: return MergeSortRange(buf, spare, 0, area_ - 1)[areaHalf_];
            case 4: ShellSortValues(buf, area_); return buf[areaHalf_];
            case 5: SelectionSortValues(buf, area_); return buf[areaHalf_];
            default: PartialSelectionSortValues(buf, area_, areaHalf_); return buf[areaHalf_];
        }
    }

    // true when the border band was filtered.
    bool RunMedian() {
        const int method = DespeckleMedianMethod(NC == 2, p_.method);
        if (method == -1) {
            std::vector<A> values(area_);
            Serial([&](int r, int c) {
                for (int k = 0; k < NC; ++k) {
                    int i = 0;
                    for (int y = r - half_; y <= r + half_; ++y)
                        for (int x = c - half_; x <= c + half_; ++x)
                            values[i++] = static_cast<A>(In(y)[static_cast<size_t>(x) * NC + k]);
                    // Ordered through CompareAscending because the plain less-than is not a valid
                    // ordering for std::sort once NaN is present.
                    std::sort(values.begin(), values.end(), [](A a, A b) { return CompareAscending(&a, &b) < 0; });
                    Out(r)[static_cast<size_t>(c) * NC + k] = ToComponent<C, A>(values[areaHalf_]);
                }
            });
            return false;
        }
        if (method >= 1 && method <= 6) {
            const size_t slice = static_cast<size_t>(area_);
            // One slice of area_ values per thread, found by id * slice, so members never share
            // scratch memory.
            std::vector<C> buf(static_cast<size_t>(t_) * slice), spare(method == 3 ? buf.size() : 0);
            RunRows(half_, h_ - half_, [&](int id, int r) {
                C* b = &buf[id * slice];
                C* s = method == 3 ? &spare[id * slice] : nullptr;
                for (int c = half_; c < w_ - half_; ++c)
                    for (int k = 0; k < NC; ++k) {
                        FillWindow(r, c, k, b, false);
                        Out(r)[static_cast<size_t>(c) * NC + k] = SortedRank(method, b, s);
                    }
            });
            // The border runs after the team has finished, on the calling thread, and can
            // therefore reuse slice 0. fb_ implies one component, hence the fixed component 0.
            if (method == 6 && fb_) {
                C* b = buf.data();
                auto border = [&](int r, int c) {
                    FillWindow(r, c, 0, b, true);
                    Out(r)[c] = SortedRank(6, b, nullptr);
                };
                for (int r = 0; r < h_; ++r) {
                    if (r < half_ || r >= h_ - half_) {
                        for (int c = 0; c < w_; ++c) border(r, c);
                    } else {
                        for (int c = 0; c < half_; ++c) border(r, c);
                        for (int c = w_ - half_; c < w_; ++c) border(r, c);
                    }
                }
                return true;
            }
            return false;
        }
        if constexpr (NC == 1) {
            if (method == 0 || method == 8) {
                SortedColumnsMedian(method);
                // Method 8 does not filter the border, so it reports false and Run copies the
                // band.
                return fb_ && method == 0;
            }
        }
        // Counted tree, per component (real method 7, complex method 0).
        std::vector<std::unique_ptr<TreeNodePool<C>>> trees;
        for (int i = 0; i < t_ * NC; ++i) trees.push_back(std::make_unique<TreeNodePool<C>>(area_));
        RunRows(half_, h_ - half_, [&](int id, int r) {
            for (int k = 0; k < NC; ++k) {
                TreeNodePool<C>& tree = *trees[id * NC + k];
                // The tree carries over nothing from the previous row, so a row's result does not
                // depend on which thread had it or what that thread did before.
                tree.ReleaseAll();
                for (int y = r - half_; y <= r + half_; ++y)
                    for (int x = 0; x < 2 * half_ + 1; ++x)
                        if (!tree.Insert(In(y)[static_cast<size_t>(x) * NC + k])) throw std::bad_alloc();
                Out(r)[static_cast<size_t>(half_) * NC + k] = tree.RankValue(areaHalf_);
                for (int c = half_ + 1; c < w_ - half_; ++c) {
                    for (int y = r - half_; y <= r + half_; ++y) {
                        // Removing before inserting keeps the tree at no more than area_ values,
                        // the number its pool is created with. A failed insert becomes bad_alloc,
                        // which the team hands to the calling thread.
                        tree.Remove(In(y)[static_cast<size_t>(c - half_ - 1) * NC + k]);
                        if (!tree.Insert(In(y)[static_cast<size_t>(c + half_) * NC + k])) throw std::bad_alloc();
                    }
                    Out(r)[static_cast<size_t>(c) * NC + k] = tree.RankValue(areaHalf_);
                }
            }
        });
        return false;
    }

    // Columns [c0, c1) of row r from a sorted-column window sliding along the row (reads mirrored).
    void SortedColumnsRow(SortedColumnWindow<C>& win, int method, int r, int c0, int c1) const {
        // Each column goes through the same order: fill the incoming slot, insert or replace it,
        // then advance. Because reads are mirrored, the method serves the interior, whole border
        // rows and the narrow side strips alike.
        win.Reset();
        auto column = [&](int x) {
            C* slot = win.Incoming();
            const int xm = speckle::Mirror(x, w_);
            for (int d = -half_; d <= half_; ++d) slot[d + half_] = In(speckle::Mirror(r + d, h_))[xm];
        };
        // Loads all but the last column of the first window. With window 5 and c0 2 these are
        // columns 0 to 3; column 4 follows and completes the window, giving the first median.
        for (int x = c0 - half_; x < c0 + half_; ++x) {
            column(x);
            win.InsertColumn();
            win.Advance();
        }
        column(c0 + half_);
        Out(r)[c0] = win.InsertColumnRank(areaHalf_);
        win.Advance();
        for (int c = c0 + 1; c < c1; ++c) {
            column(c + half_);
            // Method 0 swaps the leaving column for the new one in a single call, while method 8
            // does it as a removal and an insertion.
            if (method == 0) {
                Out(r)[c] = win.ReplaceColumnRank(areaHalf_);
            } else {
                win.RemoveOutgoing();
                Out(r)[c] = win.InsertColumnRank(areaHalf_);
            }
            win.Advance();
        }
    }

    // The rows a team member has looked at for values the ordinary less-than cannot rank
    // alone (NaN, negative zero): from..to, the last of them holding such values at lastFlagged.
    struct RowScan {
        int from = 0, to = -1;
        int lastFlagged = INT_MIN;
    };
    // Looks at the rows of lo..hi not looked at yet (floating types; integers rank alone).
    void LookAt(RowScan& scan, int lo, int hi) const {
        if constexpr (std::is_floating_point_v<C>) {
            // Restarts when lo does not touch the rows already seen, so from..to never has a gap.
            // After rows 0 to 9, asking for 5 to 11 looks only at 10 and 11, while asking for 20
            // starts afresh there.
            if (lo < scan.from || lo > scan.to + 1) scan = RowScan{lo, lo - 1, INT_MIN};
            for (int y = scan.to + 1; y <= hi; ++y) {
                if (RowNeedsTotalOrder(In(y), w_)) scan.lastFlagged = y;
                scan.to = y;
            }
        } else {
            (void)scan;
            (void)lo;
            (void)hi;
        }
    }
    // Row y, the one after the last looked at, as a kernel found it.
    static void Note(RowScan& scan, int y, bool flagged) {
        if (flagged) scan.lastFlagged = std::max(scan.lastFlagged, y);
        // Extended only by the adjoining row; a jump would mark rows in between as looked at when
        // they were not.
        if (y == scan.to + 1) scan.to = y;
    }

    // The sorted-column medians (methods 0 and 8). Interior rows go through the vector kernels
    // where one serves the type and window and the rows rank by the ordinary less-than (then
    // every window's median is one value, whatever the method); the rest slide the lists.
    void SortedColumnsMedian(int method) {
        const bool borders = fb_ && method == 0;
        const int r0 = borders ? 0 : half_, r1 = borders ? h_ : h_ - half_;
        const int c0 = borders ? 0 : half_, c1 = borders ? w_ : w_ - half_;
        std::vector<SortedColumnWindow<C>> windows(t_);
        for (auto& win : windows) win.Init(p_.window);
        // Chooses the fast path once for the run: network kernels up to window 7, histograms for
        // larger windows on uint8_t, and otherwise the sliding lists alone.
        const bool network = vectorMedian_ && p_.window <= 7;
        constexpr bool kBytes = std::is_same_v<C, uint8_t>;
        const bool histogram = vectorMedian_ && kBytes && !network;
        std::vector<ByteHistogramMedian> histograms(histogram ? t_ : 0);
        for (auto& hist : histograms) hist.Init(w_, p_.window);
        std::vector<const C*> inputRows(histogram ? h_ : 0);
        std::vector<C*> outputRows(histogram ? h_ : 0);
        for (size_t y = 0; y < inputRows.size(); ++y) {
            inputRows[y] = In(static_cast<int>(y));
            outputRows[y] = Out(static_cast<int>(y));
        }
        std::vector<RowScan> scans(t_);
        std::vector<int> written(t_, -1);  // the member wrote the rows up to this one ahead
        // One pointer more than the window height, because the pair kernel also needs the lowest
        // row of the following window.
        const size_t slot = static_cast<size_t>(p_.window) + 1;
        std::vector<const C*> rowSets(static_cast<size_t>(t_) * slot);
        RunRows(r0, r1, [&](int id, int r, int end) {
            SortedColumnWindow<C>& win = windows[id];
            bool done = r <= written[id];
            const bool interior = r >= half_ && r < h_ - half_;
            if (!done && interior && histogram) {
                // Blocks of rows, so that the histograms go down a block stripe by stripe.
                const int last = std::min({r + kHistogramRows, end, h_ - half_});
                if constexpr (kBytes) histograms[id].Rows(inputRows.data(), r, last, outputRows.data());
                written[id] = last - 1;
                done = true;
            } else if (!done && interior && network) {
                // The kernels look at the rows they add last; the others are looked at here.
                RowScan& scan = scans[id];
                LookAt(scan, r - half_, r + half_ - 1);
                // One flagged row rules out every window containing it. With half_ 2 and row 9
                // flagged, rows up to 11 slide the lists and row 12 is the first that may use a
                // kernel again.
                if (scan.lastFlagged < r - half_) {
                    const C** rows = &rowSets[static_cast<size_t>(id) * slot];
                    // On the last interior row the extra pointer would lie one past the image, so
                    // it is held at the last row. The pair kernel, which needs it, is not called
                    // there.
                    for (int d = -half_; d <= half_ + 1; ++d) rows[d + half_] = In(std::min(r + d, h_ - 1));
                    bool flagged[2] = {};
                    if (r + 1 < end && r + 1 < h_ - half_ &&
                        MedianRowPair(rows, Out(r), Out(r + 1), w_, p_.window, flagged)) {
                        Note(scan, r + half_, flagged[0]);
                        Note(scan, r + half_ + 1, flagged[1]);
                        done = !flagged[0];
                        // If only the second row is flagged, row r stands but r + 1 is not marked
                        // as written, so the next pass computes it again from the lists and
                        // overwrites it.
                        if (done && !flagged[1]) written[id] = r + 1;
                    } else if (MedianRow(rows, Out(r), w_, p_.window, flagged)) {
                        Note(scan, r + half_, flagged[0]);
                        done = !flagged[0];
                    }
                }
            }
            if (!done) {
                SortedColumnsRow(win, method, r, c0, c1);
            } else if (borders) {
                // Kernel and histogram rows count as done for the interior only, so the two side
                // strips are still filled from the lists. This also applies to rows written ahead,
                // which pass through here on their own turn.
                SortedColumnsRow(win, method, r, 0, half_);
                SortedColumnsRow(win, method, r, w_ - half_, w_);
            }
        });
    }

    static constexpr int kHistogramRows = 32;

    DespeckleParams p_;
    int w_, h_;
    CMeterInfoBase* meter_;
    void** in_;
    void** out_;
    bool fb_;
    bool vectorMedian_ = true;
    int half_ = 1, area_ = 9, areaHalf_ = 4, t_ = 1;
    A areaF_ = 9, coef_ = 0, frostDamping_ = 0;
};

// Type serves only the argument check and must agree with C and NC. Refused arguments return
// silently with the output unchanged, while an exception from the filter reaches the caller.
template <int Type, class C, class A, int NC>
void RunDespeckle(DespeckleParams params, int32_t width, int32_t height, CMeterInfoBase* meter, void** in, void** out,
                  int32_t threads, bool filterBorders) {
    if (!in || !out || !DespeckleArgumentsValid(Type, params, width, height)) return;
    Despeckler<C, A, NC>(params, width, height, meter, in, out, threads, filterBorders).Run();
}

}  // namespace speckle
