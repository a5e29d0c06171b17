/*
 * Computes window weights sample by sample, from index n and length N, without shared mutable
 * state. The cosine-sum windows differ only in the coefficients they pass to CosineSum; the others
 * use closed formulas, and Kaiser takes its Bessel values from Bessel_NULL. Indices run from 0 to
 * N - 1, and N must exceed 1 wherever N - 1 is a divisor.
 */
#include "WindowFunctions.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPiK[5] = {0, 6.283185307179586, 12.566370614359172, 18.84955592153876,
                               25.132741228718345};

// Sum of a_k * cos(n * 2 pi k / M), k = 0..K-1, the cosine terms with alternating signs
// folded into the coefficients.
template <int K>
double CosineSum(const double (&a)[K], int n, int N) {
    const double x = n, m = double(N) - 1;
    double s = a[0];
    // With {0.5, -0.5} and N = 5, n = 0 gives 0.5 - 0.5 = 0 and n = 2 gives 0.5 + 0.5 = 1. kTwoPiK
    // has five entries, so K may not exceed 5.
    for (int k = 1; k < K; ++k) s += a[k] * std::cos(x * kTwoPiK[k] / m);
    return s;
}

}  // namespace

double Uniform(int, int) {
    return 1;
}

double Bartlett(int n, int N) {
    const double m = double(N) - 1;
    return 1 - std::fabs(n / (m * 0.5) - 1);
}

double Welch(int n, int N) {
    const double m = double(N) - 1;
    const double q = (n - m * 0.5) / (m * 0.5);
    return 1 - q * q;
}

double Sinusoidal(int n, int N) {
    return std::sin(n * kPi / (double(N) - 1));
}

double Hanning(int n, int N) {
    static constexpr double a[] = {0.5, -0.5};
    return CosineSum(a, n, N);
}

double Hamming(int n, int N) {
    static constexpr double a[] = {0.54, -(1 - 0.54)};
    return CosineSum(a, n, N);
}

double Blackman(int n, int N) {
    static constexpr double a[] = {0.42, -0.5, 0.08};
    return CosineSum(a, n, N);
}

double Blackman_Harris(int n, int N) {
    static constexpr double a[] = {0.35875, -0.48829, 0.14128, -0.01168};
    return CosineSum(a, n, N);
}

double Blackman_Nuttall(int n, int N) {
    static constexpr double a[] = {0.3635819, -0.4891775, 0.1365995, -0.0106411};
    return CosineSum(a, n, N);
}

double Nuttall(int n, int N) {
    static constexpr double a[] = {0.355768, -0.487396, 0.144232, -0.012604};
    return CosineSum(a, n, N);
}

double Flat_Top(int n, int N) {
    static constexpr double a[] = {1, -1.93, 1.29, -0.388, 0.032};
    return CosineSum(a, n, N);
}

double Bartlett_Hanning(int n, int N) {
    const double m = double(N) - 1;
    return 0.62 - 0.48 * std::fabs(n / m - 0.5) - 0.38 * std::cos(n * kTwoPiK[1] / m);
}

double Lanczos(int n, int N) {
    const double a = (2.0 * n / (double(N) - 1) - 1) * kPi;
    // The centre of an odd length gives a = 0 (n = 2, N = 5), where the quotient would be 0 / 0;
    // its limit is 1.
    return a == 0 ? 1 : std::sin(a) / a;
}

double Gaussian(double sigma, int n, int N) {
    const double m = double(N) - 1;
    const double g = (n - m * 0.5) / (m * 0.5 * sigma);
    return std::exp(-0.5 * g * g);
}

double Kaiser(double beta, int n, int N) {
    const double r = (2.0 * n - N + 1) / (double(N) - 1);
    return Bessel_NULL(beta * std::sqrt(1 - r * r)) / Bessel_NULL(beta);
}

// Sums the power series of the modified Bessel function I0: after k steps p is (x * x / 4)^k and f
// is k!. It ends once the last term added is at most 1e-8; x = 2 adds 1 + 1 + 0.25 + ..., about
// 2.28.
double Bessel_NULL(double x) {
    double sum = 1, p = 1, f = 1;
    int k = 1;
    while (std::fabs(p / f / f) > 1e-8) {
        p = p * x * x * 0.25;
        f = f * k;
        ++k;
        sum = sum + p / f / f;
    }
    return sum;
}
