// The phase rule of complex samples and its row kernels.
#include "PhaseKernels.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "InstructionSets.h"
#include "VectorKernels.h"
#include "phase_angles.h"
#include "phase_kernels_512.h"

// The vector helpers are inlined into their callers, which are built for one instruction
// set each: the note that their return convention differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#define DARUR_INLINE inline __attribute__((always_inline))

// The binary128 arctangent of libquadmath (declared here: clang does not ship its header).
extern "C" __float128 atan2q(__float128, __float128);

namespace phase {

namespace {

using V = double __attribute__((vector_size(32)));
using VF = float __attribute__((vector_size(16)));
using VI = int __attribute__((vector_size(16)));
constexpr int kLanes = 4;
using angles::kHalfPi;
using angles::kPi;
using angles::kTwoPi;
// The wrapped angle of the negative imaginary axis, rounded as Double rounds it.
constexpr double kThreeHalvesPi = -kHalfPi + kTwoPi;

#define LOADV(p) __extension__({ V v_; std::memcpy(&v_, (p), sizeof v_); v_; })
#define SPLAT(x) (V{(x), (x), (x), (x)})

inline double Wrap(double angle) {
    return angle < 0 ? angle + kTwoPi : angle;
}

// The float of every value within e of x, when they all round to one (NaN to itself).
template <class T>
bool Settled(T x, T e, float& f) {
    f = static_cast<float>(x);
    if (x != x) return true;
    return static_cast<float>(x - e) == static_cast<float>(x + e);
}

}  // namespace

double Double(double re, double im) {
    // atan2 of a zero imaginary part is that zero (re at or above +0) or pi (re at or below
    // -0, where -pi moves to pi).
    if (im == 0 && re == re) return std::signbit(re) ? kPi : im;
    return Wrap(std::atan2(im, re));
}

double Float(float re, float im) {
    // atan2 in double is within two units in its last place of the exact angle, in long
    // double within two of its own; binary128 settles what is left.
    const double y = im, x = re;
    const double d = std::atan2(y, x);
    float f;
    if (!Settled(d, 0x1p-51 * std::fabs(d), f)) {
        const long double l = atan2l(y, x);
        if (!Settled(l, 0x1p-62L * fabsl(l), f)) f = static_cast<float>(atan2q(y, x));
    }
    return Wrap(f);
}

namespace {

using angles::Angles;
using angles::FastAngles;

template <int L>
struct FloatsOf;
template <>
struct FloatsOf<4> {
    using type = float __attribute__((vector_size(16)));
};

// Pixels L at a time in vectors W of doubles, the rest one by one.
template <class W>
DARUR_INLINE void EstimateBody(const double* re, const double* im, int n, double* out) {
    constexpr int L = sizeof(W) / sizeof(double);
    int i = 0;
    for (; i + L <= n; i += L) {
        W r, m;
        std::memcpy(&r, re + i, sizeof r);
        std::memcpy(&m, im + i, sizeof m);
        // Pixels on the real axis (blank rows, constant parts) have their angle without the
        // arctangent: the one FastAngles would give them.
        const auto axis = (m == W{}) & (r == r);
        if (ALL_LANES(axis)) {
            // Double's rule: pi where the real part's sign is set, else the zero itself.
            std::remove_const_t<decltype(axis)> reSign;
            std::memcpy(&reSign, &r, sizeof reSign);
            const W a = reSign < decltype(reSign){} ? W{} + kPi : m;
            std::memcpy(out + i, &a, sizeof a);
            continue;
        }
        // Pixels on the imaginary axis (a zero real part, an imaginary one neither zero nor
        // NaN) likewise: pi / 2, or -pi / 2 moved by 2 pi, as atan2 has them.
        if (ALL_LANES((r == W{}) & ((m < W{} ? -m : m) > W{}))) {
            const W a = m < W{} ? W{} + kThreeHalvesPi : W{} + kHalfPi;
            std::memcpy(out + i, &a, sizeof a);
            continue;
        }
        const Angles<W> g = FastAngles<W>(r, m);
        const W a = g.s < W{} ? g.s + kTwoPi : g.s;
        std::memcpy(out + i, &a, sizeof a);
        if (!ALL_LANES(g.plain))
            for (int j = 0; j < L; ++j)
                if (!g.plain[j]) out[i + j] = Double(re[i + j], im[i + j]);
    }
    for (; i < n; ++i) out[i] = Double(re[i], im[i]);
}

template <class W>
DARUR_INLINE void FloatBody(const double* re, const double* im, int n, double* out,
                            double* estimate) {
    constexpr int L = sizeof(W) / sizeof(double);
    using WF = typename FloatsOf<L>::type;
    int i = 0;
    for (; i + L <= n; i += L) {
        W r, m;
        std::memcpy(&r, re + i, sizeof r);
        std::memcpy(&m, im + i, sizeof m);
        const Angles<W> g = FastAngles<W>(r, m);
        // Every angle within the bound of the estimate rounds to the same float: that is
        // the float of the exact one.
        const W e = (g.s < W{} ? -g.s : g.s) * kTolerance;
        const WF f = __builtin_convertvector(g.s, WF);
        const WF lo = __builtin_convertvector(g.s - e, WF), hi = __builtin_convertvector(g.s + e, WF);
        const W w = __builtin_convertvector(f, W);
        const W a = w < W{} ? w + kTwoPi : w;
        std::memcpy(out + i, &a, sizeof a);
        if (estimate) {
            const W d = g.s < W{} ? g.s + kTwoPi : g.s;
            std::memcpy(estimate + i, &d, sizeof d);
            if (!ALL_LANES(g.plain))
                for (int j = 0; j < L; ++j)
                    if (!g.plain[j]) estimate[i + j] = Double(re[i + j], im[i + j]);
        }
        const auto sure = g.plain & __builtin_convertvector(lo == hi, decltype(g.plain));
        if (!ALL_LANES(sure))
            for (int j = 0; j < L; ++j)
                if (!sure[j])
                    out[i + j] = Float(static_cast<float>(re[i + j]), static_cast<float>(im[i + j]));
    }
    for (; i < n; ++i) {
        out[i] = Float(static_cast<float>(re[i]), static_cast<float>(im[i]));
        if (estimate) estimate[i] = Double(re[i], im[i]);
    }
}

__attribute__((target("avx2,fma"))) void Estimate256(const double* re, const double* im, int n,
                                                       double* out) {
    EstimateBody<V>(re, im, n, out);
}
void EstimateBase(const double* re, const double* im, int n, double* out) {
    EstimateBody<V>(re, im, n, out);
}
__attribute__((target("avx2,fma"))) void Float256(const double* re, const double* im, int n,
                                                double* out, double* estimate) {
    FloatBody<V>(re, im, n, out, estimate);
}
void FloatBase(const double* re, const double* im, int n, double* out, double* estimate) {
    FloatBody<V>(re, im, n, out, estimate);
}

// Estimates of integer parts (integer pixel types widened), as Estimates gives them. The fast
// formula serves every such pixel (angles::IntegerAngles): a zero part puts it on an axis,
// whose angle the formula gives exactly (both parts zero too), and no ratio of integer parts is
// small or large enough to leave its range. So the blocks need neither the exact fallback nor
// the axis shortcuts of EstimateBody; two blocks to a turn of the loop, their divisions side by
// side.
static DARUR_INLINE void IntegerAngles(const double* re, const double* im, double* out, int at) {
    const V a = angles::IntegerAngles<V>(LOADV(re + at), LOADV(im + at));
    std::memcpy(out + at, &a, sizeof a);
}

static DARUR_INLINE void IntegerBody(const double* re, const double* im, int n, double* out) {
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        IntegerAngles(re, im, out, i);
        IntegerAngles(re, im, out, i + kLanes);
    }
    for (; i + kLanes <= n; i += kLanes) IntegerAngles(re, im, out, i);
    for (; i < n; ++i) out[i] = Double(re[i], im[i]);
}

__attribute__((target("avx2,fma"))) void Integer256(const double* re, const double* im, int n,
                                                  double* out) {
    IntegerBody(re, im, n, out);
}

static_assert(int{kIsaBase} == int{kVectorBase} && int{kIsaAvx2} == int{kVectorAvx2} &&
              int{kIsaAvx512} == int{kVectorAvx512});

// The widest set the processor runs (for a set named by the caller) and the one the
// installation permits (for the kernels' own choice).
int Runs() {
    return iCpuVectorLevel();
}
int Best() {
    return iVectorLevel();
}

}  // namespace

namespace {

bool EstimatesOf(int isa, bool integral, const double* re, const double* im, int n, double* out,
                 uint32_t* bins) {
    if (isa > Runs()) return false;
    // Eight-lane blocks first; the rest as the four-lane sets take it.
    int done = 0;
    if (isa == kIsaAvx512)
        done = integral ? avx512::IntegerEstimates(re, im, n, out, bins)
                        : avx512::Estimates(re, im, n, out, bins);
    re += done, im += done, out += done, n -= done;
    if (integral && isa >= kIsaAvx2)
        Integer256(re, im, n, out);
    else if (isa >= kIsaAvx2)
        Estimate256(re, im, n, out);
    else
        EstimateBase(re, im, n, out);
    if (bins) Bins(re, im, out, n, bins);
    return true;
}

}  // namespace

bool EstimatesWith(int isa, const double* re, const double* im, int n, double* out,
                   uint32_t* bins) {
    return EstimatesOf(isa, false, re, im, n, out, bins);
}

void Estimates(const double* re, const double* im, int n, double* out, uint32_t* bins) {
    EstimatesOf(Best(), false, re, im, n, out, bins);
}

bool IntegerEstimatesWith(int isa, const double* re, const double* im, int n, double* out,
                          uint32_t* bins) {
    return EstimatesOf(isa, true, re, im, n, out, bins);
}

void IntegerEstimates(const double* re, const double* im, int n, double* out, uint32_t* bins) {
    EstimatesOf(Best(), true, re, im, n, out, bins);
}

bool FloatValuesWith(int isa, const double* re, const double* im, int n, double* out,
                     double* estimate, uint32_t* bins) {
    if (isa > Runs()) return false;
    const int done = isa == kIsaAvx512 ? avx512::FloatValues(re, im, n, out, estimate, bins) : 0;
    re += done, im += done, out += done, n -= done;
    if (estimate) estimate += done;
    // Bins without an estimate row: the estimates of pieces of four hundred pixels (a multiple
    // of four, so that every pixel keeps its copy).
    constexpr int kPiece = 400;
    double own[kPiece];
    for (int at = 0; at < n;) {
        const int k = bins && !estimate ? std::min(kPiece, n - at) : n - at;
        double* e = estimate ? estimate + at : bins ? own : nullptr;
        if (isa >= kIsaAvx2)
            Float256(re + at, im + at, k, out + at, e);
        else
            FloatBase(re + at, im + at, k, out + at, e);
        if (bins) Bins(re + at, im + at, e, k, bins);
        at += k;
    }
    return true;
}

void FloatValues(const double* re, const double* im, int n, double* out, double* estimate,
                 uint32_t* bins) {
    FloatValuesWith(Best(), re, im, n, out, estimate, bins);
}

static DARUR_INLINE void BinsBody(const double* re, const double* im, const double* estimate, int n, uint32_t* bins) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const auto b = angles::BinsOfEstimates<V, VI>(LOADV(estimate + i));
        if (ALL_LANES(b.sure)) {
            ++bins[b.bin[0]];
            ++bins[256 + b.bin[1]];
            ++bins[512 + b.bin[2]];
            ++bins[768 + b.bin[3]];
            continue;
        }
        for (int j = 0; j < kLanes; ++j) {
            const unsigned k = b.sure[j] ? static_cast<unsigned>(b.bin[j])
                                         : Bin(Double(re[i + j], im[i + j]), 0.0, kByteScale);
            ++bins[j * 256 + k];
        }
    }
    for (; i < n; ++i) ++bins[(i & 3) * 256 + Bin(Double(re[i], im[i]), 0.0, kByteScale)];
}
DARUR_VECTOR_KERNEL(Bins, (const double* re, const double* im, const double* estimate, int n, uint32_t* bins), (re, im, estimate, n, bins))


}  // namespace phase
