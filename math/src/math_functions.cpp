/*
 * Collects scalar helpers, searches over arrays, vector arithmetic, linear resampling and circular
 * shifts. Public functions are mostly thin wrappers that pass a comparison or operation to the
 * templates above them. Results go to caller-owned arrays, and lengths are taken as given.
 * Noise_normal is the one function that keeps state between calls, a generator guarded by a mutex.
 */
#include "MathFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// For positive b this wraps a into the range from 0 up to b: -7 with b = 5 truncates to -1, leaves
// -2 and returns 3. A tiny negative a can round to b itself.
double Reduce(double a, double b) {
    const double w = std::trunc(a / b);
    const double r = a - w * b;
    return r >= 0 ? r : r + b;
}

// Index of the element that wins under 'better' (strict, so ties keep the first).
template <class Key, class Better>
int BestIndex(const double* a, int n, Key key, Better better) {
    // With fewer than two elements the answer is 0 and the array is not read, so n = 0 is
    // accepted.
    if (n < 2) return 0;
    int best = 0;
    double value = key(a[0]);
    for (int i = 1; i < n; ++i)
        if (better(key(a[i]), value)) {
            best = i;
            value = key(a[i]);
        }
    return best;
}

template <class Better>
double BestValue(const double* a, int n, Better better) {
    // Reads a[0] before looking at n, so the array needs at least one element.
    double v = a[0];
    for (int i = 1; i < n; ++i)
        if (better(a[i], v)) v = a[i];
    return v;
}

const auto kGreater = [](double x, double y) { return x > y; };
const auto kLess = [](double x, double y) { return x < y; };
const auto kSelf = [](double x) { return x; };
const auto kAbs = [](double x) { return std::fabs(x); };

template <class Op>
void Elementwise(const double* a, const double* b, double* out, int n, Op op) {
    for (int i = 0; i < n; ++i) out[i] = op(a[i], b[i]);
}

template <class T>
void Rotate(T* a, int n, int shift) {
    if (n <= 0) return;
    // Positive shifts move data towards higher indices: 0 1 2 3 4 by 2 becomes 3 4 0 1 2. A shift
    // of -1 turns into 4 and gives 1 2 3 4 0.
    int s = shift % n;
    if (s < 0) s += n;
    if (s == 0) return;
    std::rotate(a, a + (n - s), a + n);
}

}  // namespace

double Qrt(double x) {
    return x * x;
}
double Cube(double x) {
    return (x * x) * x;
}
// Zero counts as positive, and NaN gives -1.
int Sign(double x) {
    return x >= 0 ? 1 : -1;
}
double Radians(double degrees) {
    return degrees * kPi / 180;
}
double Degrees(double radians) {
    return radians * 180 / kPi;
}

// Moves the atan2 result from -pi..pi to 0..2 pi: y = -1, x = 0 gives 3 pi / 2.
double AcTan(double y, double x) {
    const double a = std::atan2(y, x);
    return a < 0 ? a + kTwoPi : a;
}

double Fmod2p(double x) {
    return Reduce(x, kTwoPi);
}
double Modulus(double a, double b) {
    return Reduce(a, b);
}
double Max(double a, double b) {
    return a > b ? a : b;
}
double Min(double a, double b) {
    return a < b ? a : b;
}
// Compares magnitudes but returns the signed value, so -5 and 3 give -5. On equal magnitudes b is
// returned, here and in Min_ABS.
double Max_ABS(double a, double b) {
    return std::fabs(a) > std::fabs(b) ? a : b;
}
double Min_ABS(double a, double b) {
    return std::fabs(b) > std::fabs(a) ? a : b;
}
// Works through the logarithm, so a negative base gives NaN even for a whole exponent, unlike
// std::pow.
double Power(double a, double b) {
    return std::exp(b * std::log(a));
}

// Base-2 logarithm of x: halvings are counted until x is at most 2, and the remainder goes through
// log. For 8 that is two halvings plus log2(2), giving 3.
double Power_of_two(double x) {
    int k = 0;
    while (x > 2) {
        x /= 2;
        ++k;
    }
    return std::log(x) / std::log(2.0) + k;
}

double Add_to_Power_of_2(double x) {
    // The negated test also sends NaN here.
    if (!(x > 1)) return 2;
    // Exact test on the binary exponent: a power of two is kept as it is, anything
    // else goes to the next power above it.
    int e = 0;
    const double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= m < 1
    if (m == 0.5) return x;
    return std::ldexp(1.0, e);
}

double Noise_normal(double mean, double variance) {
    // Sum of twenty uniform draws on [0, 1] in steps of 1/32767.
    static std::mutex lock;
    // Default seeding makes the sequence the same in each run; callers on different threads draw
    // from it in turn.
    static std::mt19937 engine;
    std::uniform_int_distribution<int> draw(0, 32767);
    double s = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (int i = 0; i < 20; ++i) s += draw(engine) / 32767.0;
    }
    // Twenty uniform draws have mean 10 and variance about 20/12, which is removed before scaling.
    // The result stays within about 7.75 standard deviations of the mean.
    return (s - 10) / std::sqrt(1.6666666666666667) * std::sqrt(variance) + mean;
}

double Sum_mass(const double* a, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += a[i];
    return s;
}

double Mean(const double* a, int n) {
    return Sum_mass(a, n) / n;
}
double Max_mass(const double* a, int n) {
    return BestValue(a, n, kGreater);
}
double Min_mass(const double* a, int n) {
    return BestValue(a, n, kLess);
}

double Max_mass_ABS(const double* a, int n) {
    return BestValue(a, n, [](double x, double r) { return std::fabs(x) > std::fabs(r); });
}

double Min_mass_ABS(const double* a, int n) {
    return BestValue(a, n, [](double x, double r) { return std::fabs(r) > std::fabs(x); });
}

int Max_mass_index(const double* a, int n) {
    return BestIndex(a, n, kSelf, kGreater);
}
int Min_mass_index(const double* a, int n) {
    return BestIndex(a, n, kSelf, kLess);
}
int Max_mass_ABS_index(const double* a, int n) {
    return BestIndex(a, n, kAbs, kGreater);
}
int Min_mass_ABS_index(const double* a, int n) {
    return BestIndex(a, n, kAbs, kLess);
}

double Scalar_Multiply(const double* a, const double* b, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

double Magnitude(const double* a, int n) {
    return std::sqrt(Scalar_Multiply(a, a, n));
}

// A zero vector makes the quotient 0/0, so the angle is NaN.
double Angle(const double* a, const double* b, int n) {
    return std::acos(Scalar_Multiply(a, b, n) / (Magnitude(b, n) * Magnitude(a, n)));
}

void Normalize(const double* in, double* out, int n) {
    // The length is fixed before writing starts, so in and out may be the same array.
    const double m = Magnitude(in, n);
    for (int i = 0; i < n; ++i) out[i] = in[i] / m;
}

void Const_Multiply(double k, const double* in, double* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = k * in[i];
}

void Vec_Add(const double* a, const double* b, double* out, int n) {
    Elementwise(a, b, out, n, [](double x, double y) { return x + y; });
}

void Vec_Sub(const double* a, const double* b, double* out, int n) {
    Elementwise(a, b, out, n, [](double x, double y) { return x - y; });
}

void Vector_Multiply(const double* a, const double* b, double* out, int n) {
    Elementwise(a, b, out, n, [](double x, double y) { return x * y; });
}

void Cross(const double* a, const double* b, double* out) {
    // Temporaries let out be the same array as a or b.
    const double x = a[1] * b[2] - b[1] * a[2];
    const double y = b[0] * a[2] - a[0] * b[2];
    const double z = b[1] * a[0] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Linear resampling that maps both end points onto each other. From 3 to 5 samples the step is
// 0.5, so output 3 lies halfway between src[1] and src[2]. When stretching, dst must not share
// memory with src, or written values would be read again.
void Scale(const double* src, double* dst, int nSrc, int nDst) {
    if (nDst < 2 || nSrc < 1) return;
    const double step = double(nSrc - 1) / double(nDst - 1);
    for (int i = 0; i < nDst; ++i) {
        const double x = i * step;
        int k = int(x);
        if (k > nSrc - 1) k = nSrc - 1;
        // The last sample has no right neighbour, so it is copied instead of reading past the end.
        dst[i] = k + 1 >= nSrc ? src[k] : (src[k + 1] - src[k]) * (x - k) + src[k];
    }
}

void ShiftData(double* re, double* im, int n, int shift) {
    Rotate(re, n, shift);
    Rotate(im, n, shift);
}

void ShiftData(COMPLEX_FLOAT32* data, int n, int shift) {
    Rotate(data, n, shift);
}
