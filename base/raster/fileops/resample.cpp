// Resampling row and column passes for every pixel type.
#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "LineDoubleConvert.h"
#include "MeterInfo.h"
#include "PhaseKernels.h"
#include "RDPPixelTypes.h"
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"
#include "raster/fileops/resample_internal.h"

namespace resample_detail {

namespace {
// Resamples a raster to n x m pixels: each source row is first brought to n pixels as a line of
// doubles, then neighbouring lines are combined into output rows. iResampleRaster interpolates
// between rows up to a step of one source row and averages beyond, and RowPass makes the same
// choice for columns. When rows are averaged, complex pixels keep their mean amplitude and take
// the phase from one chosen source row. Source rows are asked for in ascending order, except the
// phase rows of the in-memory variant. The hook is shared by the whole process.
ChosenRowsHook& Hook() {
    static ChosenRowsHook hook;
    return hook;
}
}  // namespace

void SetChosenRowsHook(ChosenRowsHook hook) {
    Hook() = std::move(hook);
}

}  // namespace resample_detail

namespace {


// Calls f.template operator()<component type, components per pixel>() for a code 1-16.
template <class F>
bool Dispatch(int type, F&& f) {
    switch (type) {
        case 1:
            f.template operator()<uint8_t, 1>();
            return true;
        case 2:
            f.template operator()<int8_t, 1>();
            return true;
        case 3:
            f.template operator()<uint16_t, 1>();
            return true;
        case 4:
            f.template operator()<int16_t, 1>();
            return true;
        case 5:
            f.template operator()<uint32_t, 1>();
            return true;
        case 6:
            f.template operator()<int32_t, 1>();
            return true;
        case 7:
            f.template operator()<float, 1>();
            return true;
        case 8:
            f.template operator()<double, 1>();
            return true;
        case 9:
            f.template operator()<float, 2>();
            return true;
        case 10:
            f.template operator()<double, 2>();
            return true;
        case 11:
            f.template operator()<uint8_t, 2>();
            return true;
        case 12:
            f.template operator()<int8_t, 2>();
            return true;
        case 13:
            f.template operator()<uint16_t, 2>();
            return true;
        case 14:
            f.template operator()<int16_t, 2>();
            return true;
        case 15:
            f.template operator()<uint32_t, 2>();
            return true;
        case 16:
            f.template operator()<int32_t, 2>();
            return true;
        default:
            return false;
    }
}

// s[k] + (s[k + 1] - s[k]) * f; float differences in single precision.
template <class T>
double Lerp(T lo, T hi, double f) {
    // Integers are widened before the subtraction, because going from 200 to 10 in uint32_t would
    // wrap around; at f 0.5 the result is 105.
    if constexpr (std::is_same_v<T, float>)
        return static_cast<double>(static_cast<float>(hi - lo)) * f + lo;
    else
        return (static_cast<double>(hi) - static_cast<double>(lo)) * f + static_cast<double>(lo);
}

template <class T>
double Amplitude(T re, T im) {
    if constexpr (std::is_same_v<T, float>)
        return std::sqrt(static_cast<double>(re * re + im * im));
    else
        return std::sqrt(static_cast<double>(re) * re + static_cast<double>(im) * im);
}

double Phase(double re, double im) {
    return phase::Double(re, im);
}

// What the two slots of a complex pixel hold: real and imaginary part, amplitude and phase, or
// amplitude and zero. One-component types ignore it.
enum class Form { Cartesian, Polar, Amplitude };

// Samples at the middle of each step, x = a / 2 + i * a. Pixels 10, 20, 30 brought to 4 have a =
// 0.5, so x is 0.25, 0.75, 1.25, 1.75 and the results are 12.5, 17.5, 22.5, 27.5.
template <class T, int C>
void Interp(double* dst, const void* src, int n, double a, int W) {
    const T* s = static_cast<const T*>(src);
    double x = a * 0.5;
    for (int i = 0; i < n; ++i, x += a) {
        int k = static_cast<int>(x);
        double f = x - k;
        if (k >= W - 1) {  // one-pixel rows: nothing to the right
            k = W - 1;
            f = 0;
        }
        for (int c = 0; c < C; ++c) {
            const T lo = s[k * C + c];
            // With f at 0 the right neighbour is not touched, which keeps the last pixel from
            // reading past the row.
            dst[i * C + c] = f == 0 ? static_cast<double>(lo) : Lerp<T>(lo, s[(k + 1) * C + c], f);
        }
    }
}

// Weighted sums of one destination pixel's window.
template <class T, int C>
struct WindowSum {
    double v = 0, ampl = 0, cs = 0, sn = 0;
    void Add(const T* s, int k, double w) {
        if constexpr (C == 1) {
            v += static_cast<double>(s[k]) * w;
        } else {
            const T re = s[2 * k], im = s[2 * k + 1];
            ampl += Amplitude<T>(re, im) * w;
            // The mean phase is the direction of the summed unit vectors, so that phases
            // on both sides of 0 average near 0 and not near pi.
            const double p = Phase(static_cast<double>(re), static_cast<double>(im));
            cs += std::cos(p) * w;
            sn += std::sin(p) * w;
        }
    }
    void Store(double* out, double scale, Form form) const {
        if constexpr (C == 1) {
            out[0] = v * scale;
        } else {
            // Only the amplitude is scaled: the phase is a direction, and the length of (cs, sn)
            // does not change it.
            const double amp = ampl * scale;
            const double phase = Phase(cs, sn);
            switch (form) {
                case Form::Polar:
                    out[0] = amp;
                    out[1] = phase;
                    break;
                case Form::Amplitude:
                    out[0] = amp;
                    out[1] = 0;
                    break;
                case Form::Cartesian: {
                    const float p = static_cast<float>(phase);
                    out[0] = static_cast<double>(std::cos(p)) * amp;
                    out[1] = static_cast<double>(std::sin(p)) * amp;
                    break;
                }
            }
        }
    }
};

// Destination pixel i covers [i * a, (i + 1) * a + 1) of the source row.
template <class T, int C>
void Average(double* dst, const void* src, int n, double a, int W, Form form) {
    const T* s = static_cast<const T*>(src);
    // The weights of a window add up to a + 1. For W = 6 and n = 2, a is 2.5: pixels 0 to 3 weigh
    // 1, 1, 1, 0.5, then pixels 2 to 5 weigh 0.5, 1, 1, 1, each sum divided by 3.5.
    const double scale = 1.0 / (a + 1.0);
    // Held at W - 2 so that the partial pixel b + 1 still lies in the row; in the last window that
    // pixel then gets weight 1.
    auto lastFull = [W](double x) { return std::min(static_cast<int>(x), W - 2); };
    int f = 0;
    double g = 1.0, S = 0.0;
    int b = lastFull(a);
    for (int i = 0; i < n; ++i) {
        WindowSum<T, C> sum;
        sum.Add(s, f, g);
        for (int k = f + 1; k <= b; ++k) sum.Add(s, k, 1.0);
        S += a;
        const double d = S - b;
        sum.Add(s, b + 1, d);
        sum.Store(dst + static_cast<size_t>(i) * C, scale, form);
        f = b;
        g = 1.0 - d;
        b = lastFull(S + a);
    }
}

void RowPass(double* dst, const void* src, int type, int n, double a, int W, Form form) {
    Dispatch(type, [&]<class T, int C>() {
        if (a > 1.0) {
            Average<T, C>(dst, src, n, a, W, form);
            return;
        }
        Interp<T, C>(dst, src, n, a, W);
        // Interpolation works on real and imaginary parts whatever the form, so polar and
        // amplitude output is converted afterwards; Average builds the form itself.
        if constexpr (C == 2) {
            // Interpolated Cartesian pairs to the form the caller asked for.
            if (form == Form::Cartesian) return;
            for (int i = 0; i < n; ++i) {
                const double re = dst[2 * i], im = dst[2 * i + 1];
                dst[2 * i] = std::hypot(re, im);
                dst[2 * i + 1] = form == Form::Polar ? Phase(re, im) : 0.0;
            }
        }
    });
}

void Step(CMeterInfoBase* meter) {
    if (meter) meter->StepIt();
}

// Three rows of r doubles, on the stack when small.
class RowBuffers {
public:
    explicit RowBuffers(size_t r) : m_r(r) {
        // Rows of 999 doubles (2997 in all) stay on the stack, rows of 1000 go to the heap. The
        // object must not be copied, as m_base can point into it.
        if (3 * r < kStack) {
            m_base = m_stack;
        } else {
            m_heap.resize(3 * r);
            m_base = m_heap.data();
        }
    }
    double* Row(int i) { return m_base + static_cast<size_t>(i) * m_r; }

private:
    static constexpr size_t kStack = 3000;
    size_t m_r;
    double m_stack[kStack];
    std::vector<double> m_heap;
    double* m_base;
};

// Steps a and l are source pixels and source rows per output pixel and row. source and sink are
// references, so the caller's callbacks have to outlive the pass.
struct Pass {
    int type, W, H, n, m, C;
    double a, l;
    const ResampleRowSource& source;
    const ResampleRowSink& sink;
    CMeterInfoBase* meter;
    size_t r() const { return static_cast<size_t>(n) * C; }
};

// Keeps two reduced lines, source rows k and k + 1, and mixes them with weight f. For H = 3 and m
// = 4 the step is 0.5, so y runs 0.25, 0.75, 1.25, 1.75 and the lines move down once, before
// output row 2.
int InterpolationPass(const Pass& p) {
    RowBuffers rows(p.r());
    double* cur = rows.Row(0);
    double* next = rows.Row(1);
    double* out = rows.Row(2);
    const void* s0 = p.source(0);
    if (!s0) return 0;
    // Cartesian, because real and imaginary parts can be mixed linearly between rows and a phase
    // that wraps cannot. Columns may still be averaged here when a is above 1.
    DegradeLineCartesian(cur, s0, p.type, p.n, p.a, p.W);
    if (p.H > 1) {
        const void* s1 = p.source(1);
        if (!s1) return 0;
        DegradeLineCartesian(next, s1, p.type, p.n, p.a, p.W);
    } else {
        std::copy_n(cur, p.r(), next);  // one source row: nothing below it
    }
    const int component = GetRDPTypeComponent(p.type);
    const int step = GetSize(component);
    double y = p.l * 0.5, f = y;
    int k = 0;
    for (int j = 0; j < p.m; ++j) {
        for (size_t i = 0; i < p.r(); ++i) out[i] = (next[i] - cur[i]) * f + cur[i];
        void* dst = p.sink(j);
        if (!dst) return 0;
        ConvertLineFromDouble(component, static_cast<BYTE*>(dst), out, static_cast<int>(p.r()),
                              step, sizeof(double));
        Step(p.meter);
        y += p.l;
        const int k2 = static_cast<int>(y);
        f = y - k2;
        // The step is at most 1, so k moves by one row at most and the old lower line becomes the
        // upper one. After the last output row nothing more is read.
        if (k2 != k && j != p.m - 1) {
            std::swap(cur, next);
            if (k2 + 1 <= p.H - 1) {
                const void* s = p.source(k2 + 1);
                if (!s) return 0;
                DegradeLineCartesian(next, s, p.type, p.n, p.a, p.W);
            } else {
                std::copy_n(cur, p.r(), next);
            }
            k = k2;
        }
    }
    return 1;
}

// Phases of the chosen pixels of complex rasters in the averaging pass.
class ChosenPhases {
public:
    bool Init(const Pass& p, ResampleVariant variant) {
        m_n = p.n;
        m_variant = variant;
        m_fn = g_afunPhaseAtColumns[p.type - 1];
        if (!m_cols.Allocate(p.n, 5) || !m_rows.Allocate(p.m, 5) || !m_phase.Allocate(6 * p.n, 5))
            return false;
        // The chosen pixel is the centre of each output pixel's share: W = 9 to n = 3 gives qw 1.5
        // and columns 1, 4, 7.
        const double qw = static_cast<double>(p.W) / (2.0 * p.n);
        const double qh = static_cast<double>(p.H) / (2.0 * p.m);
        for (int i = 0; i < p.n; ++i)
            m_cols[i] = std::clamp(iRound((2 * i + 1) * qw - 0.5), 0, p.W - 1);
        for (int j = 0; j < p.m; ++j)
            m_rows[j] = std::clamp(iRound((2 * j + 1) * qh - 0.5), 0, p.H - 1);
        if (const auto& hook = resample_detail::Hook()) {
            hook(m_rows.Get(), p.m);
            for (int j = 0; j < p.m; ++j) m_rows[j] = std::clamp(m_rows[j], 0, p.H - 1);
        }
        m_rowCount = p.m;
        return true;
    }
    // Stream variant: called for every source row read, in order; takes the phases of each
    // chosen row equal to k. failure: the check code of the read (2, 3 or 4) reported when all
    // three phase rows are pending already.
    int OnRead(int k, const void* src, int failure) {
        if (m_variant != ResampleVariant::Stream) return resample_detail::kPhaseOk;
        // Works only while both k and the chosen rows ascend, as m_taken never goes back. The loop
        // lets one source row serve several output rows. Each hit joins a ring of three slots,
        // with the oldest at m_head.
        for (; m_taken < m_rowCount && k == m_rows[m_taken]; ++m_taken) {
            if (m_pending == 3) return failure;
            m_fn(Slot((m_head + m_pending) % 3), src, m_n, m_cols.Get());
            ++m_pending;
        }
        return resample_detail::kPhaseOk;
    }
    // Puts the phases of destination row j into the odd slots of acc: 0, a check code (5)
    // or -1 when the source gives no row.
    int Apply(int j, double* acc, const ResampleRowSource& source) {
        const double* phases;
        // This variant asks for the chosen row again at output time, out of ascending order, so
        // the source must allow any row to be fetched.
        if (m_variant == ResampleVariant::InMemory) {
            const void* src = source(m_rows[j]);
            if (!src) return -1;
            m_fn(Slot(0), src, m_n, m_cols.Get());
            phases = Slot(0);
        } else {
            if (m_pending == 0) return resample_detail::kPhaseMissing;
            phases = Slot(m_head);
            m_head = (m_head + 1) % 3;
            --m_pending;
        }
        // Only the phases are replaced; the even slots keep the averaged amplitudes.
        for (int i = 0; i < m_n; ++i) acc[2 * i + 1] = phases[2 * i + 1];
        return resample_detail::kPhaseOk;
    }

private:
    double* Slot(int i) { return m_phase.Get() + static_cast<size_t>(i) * 2 * m_n; }
    int m_n = 0, m_rowCount = 0, m_taken = 0, m_pending = 0, m_head = 0;
    ResampleVariant m_variant = ResampleVariant::Stream;
    PFN_PhaseAtColumns m_fn = nullptr;
    AlignedArray<int> m_cols, m_rows;
    AlignedArray<double> m_phase;
};

// Shows "Error <code>" captioned "Error !".
void ShowPhaseCheck(int code) {
    const std::string text = "Error " + std::to_string(code);
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), GetResourceString(278), MB_OK);
}

// Slides a weighted window down the rows with the same weights as Average uses along one. The
// window's sums need each source row read only once: lines shared by two windows are kept in held
// and partial.
int AveragingPass(const Pass& p, ResampleVariant variant) {
    using namespace resample_detail;
    const Form form = variant == ResampleVariant::Stream ? Form::Polar : Form::Amplitude;
    const bool complex = p.C == 2;
    auto phases = std::make_unique<ChosenPhases>();
    if (complex && !phases->Init(p, variant)) return 0;
    int failed = kPhaseOk;
    auto read = [&](int k, double* into, int check) {
        const void* s = p.source(k);
        if (!s) return false;
        // The phases are taken from the raw row, before it is reduced. A null row leaves failed at
        // kPhaseOk, so only failed checks are shown.
        if (complex && (failed = phases->OnRead(k, s, check)) != kPhaseOk) return false;
        RowPass(into, s, p.type, p.n, p.a, p.W, form);
        return true;
    };
    // A failed check is shown once the work memory is freed.
    const int result = [&]() -> int {
        RowBuffers rows(p.r());
        double* acc = rows.Row(0);
        double* held = rows.Row(1);     // the window's row A + 1, then its last full row
        double* partial = rows.Row(2);  // the window's row u + 1
        const size_t r = p.r();
        auto lastFull = [&](double x) { return std::min(static_cast<int>(x), p.H - 2); };
        if (!read(0, acc, kPhaseAtStart) || !read(1, held, kPhaseAtStart)) return 0;
        int A = 0, u = lastFull(p.l);
        double w = 1.0, S = 0.0;
        const double scale = 1.0 / (p.l + 1.0);
        const PFN_FromDoublePolar store = g_afunFromDoublePolar[p.type - 1];
        for (int j = 0; j < p.m; ++j) {
            for (size_t i = 0; i < r; ++i) acc[i] *= w;
            for (int k = A + 1; k <= u; ++k) {
                // Row A + 1 is already in held, read at the start or as the last window's partial
                // row; a second read would break the ascending order.
                if (k > A + 1 && !read(k, held, kPhaseInWindow)) return 0;
                for (size_t i = 0; i < r; ++i) acc[i] += held[i];
            }
            S += p.l;
            const int u2 = lastFull(S + p.l);
            const double d = S - u;
            if (!read(u + 1, partial, kPhaseAtPartial)) return 0;
            for (size_t i = 0; i < r; ++i) acc[i] = (partial[i] * d + acc[i]) * scale;
            if (complex) {
                const int applied = phases->Apply(j, acc, p.source);
                if (applied != kPhaseOk) {
                    if (applied > 0) failed = applied;
                    return 0;
                }
            }
            void* dst = p.sink(j);
            if (!dst) return 0;
            store(dst, acc, p.n);
            Step(p.meter);
            // Row u starts the next window with weight 1 - d; row u + 1 is its first full row.
            std::copy_n(held, r, acc);
            std::swap(held, partial);
            A = u;
            w = 1.0 - d;
            u = u2;
        }
        return 1;
    }();
    if (failed != kPhaseOk) {
        phases.reset();
        ShowPhaseCheck(failed);
    }
    return result;
}

}  // namespace

// Interpolates for any step. Above 1 it passes over source pixels, where the three functions below
// average them.
void DegradeLineInterp(double* destination, const void* source, int type, int n, double a, int W) {
    Dispatch(type, [&]<class T, int C>() { Interp<T, C>(destination, source, n, a, W); });
}

void DegradeLineCartesian(double* destination, const void* source, int type, int n, double a,
                          int W) {
    RowPass(destination, source, type, n, a, W, Form::Cartesian);
}

void DegradeLinePolar(double* destination, const void* source, int type, int n, double a, int W) {
    RowPass(destination, source, type, n, a, W, Form::Polar);
}

void DegradeLineAmplitude(double* destination, const void* source, int type, int n, double a,
                          int W) {
    RowPass(destination, source, type, n, a, W, Form::Amplitude);
}

int iResampleRaster(int type, int W, int H, int n, int m, const ResampleRowSource& source,
                    const ResampleRowSink& sink, CMeterInfoBase* meter, ResampleVariant variant) {
    // An empty std::function would throw when called, so it is refused along with sizes and types
    // out of range.
    if (type < 1 || type > 16 || W < 1 || H < 1 || n < 1 || m < 1 || !source || !sink) return 0;
    const int C = IsRDPTypeComplex(type) ? 2 : 1;
    // Bounds the three work lines together: 400 million complex pixels a row make 2.4e9 doubles
    // and are refused.
    if (static_cast<int64_t>(n) * C * 3 > (int64_t{1} << 31)) return 0;
    // W - 1 and not W: the steps span the distance between the first and last source pixels, which
    // leaves room for the right neighbour and the window's extra pixel.
    const Pass p{
        type,   W,    H,    n, m, C, static_cast<double>(W - 1) / n, static_cast<double>(H - 1) / m,
        source, sink, meter};
    // A step of exactly 1 interpolates. The variant matters only for averaging.
    return p.l <= 1.0 ? InterpolationPass(p) : AveragingPass(p, variant);
}
