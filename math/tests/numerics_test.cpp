/*
 * Checks scalar helpers, array reductions, vector operations, window functions, linear solvers and
 * two-variable polynomial fits against values worked out by hand or from a closed form. Each test
 * builds its own small inputs, so the tests need no particular order. Many expectations fix edge
 * behaviour that callers may lean on: ties, NaN, empty ranges, singular systems and output that
 * aliases input. Where a failed call must leave its output alone, the output is filled beforehand
 * with a marker such as 42 or -7 and read again afterwards.
 */
#include "Interpolation2D.h"
#include "LinearAlgebra.h"
#include "MathFunctions.h"
#include "WindowFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.141592653589793;

TEST(Scalars, AnglesSignsAndReductions) {
    // The first argument is the ordinate, and angles run from 0 up towards 2*pi: straight down
    // gives 3*pi/2, where std::atan2 would give -pi/2.
    EXPECT_DOUBLE_EQ(AcTan(-1, 0), 4.71238898038469);
    EXPECT_DOUBLE_EQ(AcTan(0, -1), kPi);
    // Wraps into the half-open range from 0 to 2*pi, so a full turn maps to 0 and not to itself.
    EXPECT_DOUBLE_EQ(Fmod2p(-1), 2 * kPi - 1);
    EXPECT_DOUBLE_EQ(Fmod2p(2 * kPi), 0);
    // The result takes the sign of the divisor: -7 = -3 * 3 + 2. std::fmod would return -1.
    EXPECT_DOUBLE_EQ(Modulus(-7, 3), 2);
    // Sign has no zero result: 0 counts as positive, while NaN, which fails every ordered
    // comparison, ends up at -1.
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-0.5), -1);
    EXPECT_EQ(Sign(std::nan("")), -1);
    EXPECT_DOUBLE_EQ(Radians(180), kPi);
    EXPECT_DOUBLE_EQ(Degrees(kPi), 180);
    // The value is returned with its sign; only the comparison uses magnitudes. On a tie, as with
    // 2 and -2 below, Min_ABS returns the second argument.
    EXPECT_EQ(Max_ABS(2, -5), -5);
    EXPECT_EQ(Min_ABS(2, -2), -2);
    EXPECT_EQ(Cube(3), 27);
    EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
}

TEST(Scalars, PowersOfTwo) {
    // Rounds up to a power of two, with 2 as the smallest result here: 0.5 and 1 both give 2, and
    // 3 gives 4.
    const std::pair<double, double> next[] = {{1000, 1024}, {1024, 1024}, {0.5, 2},
                                              {1, 2},       {3, 4},       {2, 2}};
    for (auto [x, want] : next) EXPECT_EQ(Add_to_Power_of_2(x), want) << x;
    // Exact powers of two are kept even where the ratio of logarithms rounds above the
    // integer, and results beyond 2^31 are right.
    for (int e = 1; e < 60; ++e) {
        // ldexp builds 2^e without rounding. Adding a quarter lands strictly between two powers,
        // so for e = 1 the value 2.5 must go up to 4.
        const double x = std::ldexp(1.0, e);
        ASSERT_EQ(Add_to_Power_of_2(x), x) << e;
        ASSERT_EQ(Add_to_Power_of_2(x + x / 4), 2 * x) << e;
    }
    EXPECT_EQ(Power_of_two(1024), 10);
    EXPECT_EQ(Power_of_two(2), 1);
}

TEST(Scalars, NoiseHasTheRequestedMeanAndVariance) {
    const int n = 20000;
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        // The second parameter is the variance, not the standard deviation: 4.0 means a spread of
        // 2.
        const double v = Noise_normal(3.0, 4.0);
        s += v;
        s2 += v * v;
    }
    // Variance as mean square minus squared mean, ideally 13 - 9 = 4. The sample mean has a
    // standard error of 2 / sqrt(20000), about 0.014, so the 0.1 tolerance leaves about seven of
    // them.
    const double mean = s / n, var = s2 / n - mean * mean;
    EXPECT_NEAR(mean, 3.0, 0.1);
    EXPECT_NEAR(var, 4.0, 0.25);
}

TEST(Scalars, NoiseFromSeveralThreads) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so no reallocation can move the elements while they are
    // written.
    std::vector<double> sums(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread adds to its own element, which leaves the generator behind Noise_normal
            // as the only thing the threads contend for. The index t is captured by value because
            // the loop changes it.
            for (int i = 0; i < 2000; ++i) sums[t] += Noise_normal(0, 1);
        });
    for (auto& t : threads) t.join();
    // The mean of 2000 unit-variance samples has a standard error of about 0.022, so 0.15 is far
    // outside normal scatter.
    for (double s : sums) EXPECT_LT(std::fabs(s / 2000), 0.15);
}

TEST(Arrays, ExtremaAndSums) {
    const double a[] = {3, 7, 7, 1};
    // Among equal extrema the first index wins: the 7 at index 1, not the one at 2.
    EXPECT_EQ(Max_mass_index(a, 4), 1);
    const double b[] = {3, 1, 5, 1};
    EXPECT_EQ(Min_mass_index(b, 4), 1);
    EXPECT_EQ(Min_mass_index(b, 1), 0);
    const double c[] = {2, -5, 5};
    // Magnitudes are compared but the signed element is returned; -5 and 5 tie, and the earlier
    // one is kept.
    EXPECT_EQ(Max_mass_ABS(c, 3), -5);
    EXPECT_EQ(Max_mass_ABS_index(c, 3), 1);
    EXPECT_EQ(Min_mass_ABS(c, 3), 2);
    EXPECT_EQ(Max_mass(c, 3), 5);
    EXPECT_EQ(Min_mass(c, 3), -5);
    // Comparisons with NaN are false, so a NaN in first place is never replaced as the running
    // maximum, while a later one is passed over.
    const double withNan[] = {std::nan(""), 4, 9};
    EXPECT_TRUE(std::isnan(Max_mass(withNan, 3)));
    const double nanLater[] = {1, std::nan(""), 2};
    EXPECT_EQ(Max_mass(nanLater, 3), 2);
    EXPECT_EQ(Sum_mass(a, 0), 0);
    // An empty array has sum 0, and its mean is 0 / 0, hence NaN.
    EXPECT_TRUE(std::isnan(Mean(a, 0)));
    EXPECT_DOUBLE_EQ(Mean(a, 4), 4.5);
}

TEST(Vectors, ArithmeticAndGeometry) {
    const double x[] = {1, 0, 0}, y[] = {0, 1, 0};
    double out[3];
    Cross(x, y, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1);
    EXPECT_DOUBLE_EQ(Angle(x, y, 3), kPi / 2);
    // sqrt(3) * sqrt(3) rounds to just below 3, so the cosine comes out slightly above 1 and acos
    // returns NaN. Callers with parallel vectors must expect this.
    const double ones[] = {1, 1, 1};
    EXPECT_TRUE(std::isnan(Angle(ones, ones, 3)));  // the quotient is not clamped
    double v[] = {3, 4};
    // Source and destination are the same array, so the length has to be known before the first
    // element is overwritten: 3 / 5 = 0.6.
    Normalize(v, v, 2);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    const double zero[] = {0, 0};
    // A zero vector has length 0, and 0 / 0 leaves NaN in the output.
    Normalize(zero, v, 2);
    EXPECT_TRUE(std::isnan(v[0]));
    // The following calls all write over one of their inputs. Traced: a = b - a = {2, 3}, a = a *
    // b = {6, 15}, b = 2 * b = {6, 10}, a = a + b = {12, 25}.
    double a[] = {1, 2}, b[] = {3, 5};
    Vec_Sub(b, a, a, 2);
    EXPECT_EQ(a[1], 3);
    Vector_Multiply(a, b, a, 2);
    EXPECT_EQ(a[1], 15);
    Const_Multiply(2, b, b, 2);
    EXPECT_EQ(b[1], 10);
    Vec_Add(a, b, a, 2);
    EXPECT_EQ(a[1], 25);
    EXPECT_EQ(Magnitude(x, 3), 1);
}

TEST(Vectors, LinearResampling) {
    const double src[] = {0, 10, 20};
    double dst[5] = {-1, -1, -1, -1, -1};
    // End points map onto end points, so the source position advances by (3 - 1) / (5 - 1) = 0.5
    // per output value, and dst[1] is midway between 0 and 10.
    Scale(src, dst, 3, 5);
    const double want[] = {0, 5, 10, 15, 20};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(dst[i], want[i]);
    double one = -1;
    // With a single output point the step would divide by 1 - 1 = 0; the destination keeps its
    // content.
    Scale(src, &one, 3, 1);
    EXPECT_EQ(one, -1);
}

TEST(Vectors, CyclicShift) {
    // A positive shift moves values towards higher indices: with 2, the value at index 0 goes to
    // index 2. A negative one moves them down, and a shift of the whole length changes nothing.
    struct Case {
        int shift;
        std::vector<double> want;
    } cases[] = {{2, {4, 5, 1, 2, 3}},
                 {-2, {3, 4, 5, 1, 2}},
                 {0, {1, 2, 3, 4, 5}},
                 {5, {1, 2, 3, 4, 5}},
                 {-5, {1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        std::vector<double> re = {1, 2, 3, 4, 5}, im = {10, 20, 30, 40, 50};
        ShiftData(re.data(), im.data(), 5, c.shift);
        EXPECT_EQ(re, c.want) << c.shift;
        // The imaginary parts start as ten times the real ones, so this shows that both arrays
        // moved together.
        EXPECT_EQ(im[0], c.want[0] * 10) << c.shift;
    }
    COMPLEX_FLOAT32 z[3] = {{1, -1}, {2, -2}, {3, -3}};
    ShiftData(z, 3, 1);
    EXPECT_EQ(z[0].re, 3);
    EXPECT_EQ(z[0].im, -3);
    EXPECT_EQ(z[1].re, 1);
}

// Arguments are the sample index and the window length. Length 11 puts a sample exactly in the
// centre, at index 5.
TEST(Windows, ValuesAtEdgesAndCentre) {
    EXPECT_EQ(Uniform(3, 8), 1);
    EXPECT_EQ(Hanning(0, 16), 0);
    // Compared exactly, including the rounding left by the subtraction; a rearranged formula may
    // fail here.
    EXPECT_EQ(Hamming(0, 16), 0.08000000000000007);
    // Triangle 1 - |n - 5| / 5, for example 1 - 3 / 5 = 0.4 at n = 2.
    const double bartlett[] = {0, 0.2, 0.4, 0.6, 0.8, 1, 0.8, 0.6, 0.4, 0.2, 0};
    for (int n = 0; n < 11; ++n) EXPECT_NEAR(Bartlett(n, 11), bartlett[n], 1e-15) << n;
    EXPECT_NEAR(Blackman_Harris(0, 11), 6.0e-05, 1e-15);
    EXPECT_NEAR(Blackman_Harris(5, 11), 1, 1e-15);
    // The centre of the sinc is 0 / 0 and must come out as exactly 1. At the edge sin(pi) / pi
    // leaves a residue of about 4e-17.
    EXPECT_EQ(Lanczos(5, 11), 1);
    EXPECT_NEAR(Lanczos(0, 11), 0, 1e-16);
    // The peak is not normalised to 1: the coefficient magnitudes add up to 4.64 in the centre and
    // nearly cancel at the edge.
    EXPECT_NEAR(Flat_Top(5, 11), 4.64, 1e-12);
    EXPECT_NEAR(Flat_Top(0, 11), 0.004, 1e-12);
    EXPECT_NEAR(Welch(5, 11), 1, 1e-15);
    EXPECT_NEAR(Sinusoidal(5, 11), 1, 1e-15);
    EXPECT_NEAR(Gaussian(0.5, 5, 11), 1, 1e-15);
    // Sigma is relative to the half width: (0 - 5) / (0.5 * 5) = -2, and exp(-0.5 * 4) = exp(-2).
    EXPECT_NEAR(Gaussian(0.5, 0, 11), std::exp(-2.0), 1e-15);
    EXPECT_NEAR(Bartlett_Hanning(0, 11), 0.62 - 0.24 - 0.38, 1e-15);
    EXPECT_NEAR(Blackman(0, 11), 0, 1e-15);
    EXPECT_NEAR(Nuttall(5, 11), 1, 1e-6);
    EXPECT_NEAR(Blackman_Nuttall(5, 11), 1, 1e-6);
}

TEST(Windows, WindowsAreSymmetric) {
    // Gaussian and Kaiser take a further shape argument, so they do not fit this pointer type.
    double (*windows[])(int, int) = {Bartlett, Welch,    Sinusoidal,       Hanning,
                                     Hamming,  Blackman, Blackman_Harris,  Blackman_Nuttall,
                                     Nuttall,  Flat_Top, Bartlett_Hanning, Lanczos};
    for (auto w : windows)
        for (int N : {8, 11})
            for (int n = 0; n < N; ++n)
                ASSERT_NEAR(w(n, N), w(N - 1 - n, N), 1e-12) << N << " " << n;
}

TEST(Windows, KaiserAndBessel) {
    EXPECT_EQ(Bessel_NULL(0), 1);
    EXPECT_NEAR(Bessel_NULL(5), 27.23987182358567, 1e-12);
    // At the edge the window is I0(0) / I0(5) = 1 / 27.2399, about 0.0367. With shape 0 numerator
    // and denominator agree, which gives the flat window checked below.
    EXPECT_NEAR(Kaiser(5, 0, 11), 0.036710892271311975, 1e-15);
    EXPECT_NEAR(Kaiser(5, 5, 11), 1, 1e-15);
    for (int n = 0; n < 11; ++n) EXPECT_EQ(Kaiser(0, n, 11), 1);
}

TEST(LinearSystems, SolveAndPivot) {
    // The system is passed as an augmented matrix by rows, each row ending in its right-hand side:
    // 4x = 10.
    double one[] = {4, 10};
    double x1;
    Solve_System(1, one, &x1);
    EXPECT_EQ(x1, 2.5);
    // Zero first diagonal entry: solved through the row exchange.
    double a[] = {0, 2, 1, 7, 1, 1, 1, 4, 2, 1, 3, 9};
    // Elimination by hand gives x = -1, y = 2, z = 3. The checks use literal coefficients, so they
    // hold whatever the solver leaves in a.
    double x[3];
    Solve_System(3, a, x);
    // 2y + z = 7, x + y + z = 4, 2x + y + 3z = 9 -> (0.6..): check by substitution
    EXPECT_NEAR(2 * x[1] + x[2], 7, 1e-12);
    EXPECT_NEAR(x[0] + x[1] + x[2], 4, 1e-12);
    EXPECT_NEAR(2 * x[0] + x[1] + 3 * x[2], 9, 1e-12);
}

TEST(LinearSystems, RowExchangeOrderAndTies) {
    // Rows [p, a, b] with |p| < |a| < |b| become [b, p, a].
    double aug[] = {1, 0, 0, 1, 2, 0, 0, 2, 3, 0, 0, 3};
    // Rows are four wide, so they start at 0, 4 and 8. Each larger entry found is exchanged at
    // once: 1, 2, 3 becomes 2, 1, 3 and then 3, 1, 2. One final swap with the largest would give
    // 3, 2, 1 instead.
    ChangeRow_IJ(1, 1, 3, aug);
    EXPECT_EQ(aug[0], 3);
    EXPECT_EQ(aug[4], 1);
    EXPECT_EQ(aug[8], 2);
    double tie[] = {2, 0, 1, -2, 0, 2};
    ChangeRow_IJ(1, 1, 2, tie);
    EXPECT_EQ(tie[0], 2);  // equal magnitudes keep the upper row
}

TEST(LinearSystems, InversionAndDeterminant) {
    const double a[] = {1, 2, 3, 2, 1, 1, 7, 1, 2};
    double inv[9], prod[9];
    ASSERT_EQ(MatrixInversion(3, a, inv), 1);
    Matrix_Multiply(inv, a, prod, 3, 3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(prod[3 * r + c], r == c ? 1 : 0, 1e-12);
    // Has zero entries but no zero row; its determinant is 1 * (21 - 24) - 2 * (0 - 20) = 37, so
    // inversion must succeed.
    const double zeroRow[] = {1, 2, 0, 0, 3, 4, 5, 6, 7};
    const double zeroRow2[] = {1, 2, 3, 0, 0, 0, 5, 6, 7};
    double keep[9] = {42, 42, 42, 42, 42, 42, 42, 42, 42};
    // The failing call comes first, while keep still holds only markers; the successful one then
    // overwrites it.
    EXPECT_EQ(MatrixInversion(3, zeroRow2, keep), 0);
    EXPECT_EQ(keep[0], 42);
    EXPECT_EQ(MatrixInversion(3, zeroRow, keep), 1);

    double d[] = {2, 0, 0, 3};
    double ln = 0;
    EXPECT_EQ(LnAbsDeterminant(&ln, 2, d), 1);
    EXPECT_DOUBLE_EQ(ln, std::log(6.0));
    // The second row is twice the first, 1 * 4 - 2 * 2 = 0. No logarithm exists, so 0 is returned
    // and ln stays at 99.
    double s[] = {1, 2, 2, 4};
    ln = 99;
    EXPECT_EQ(LnAbsDeterminant(&ln, 2, s), 0);
    EXPECT_EQ(ln, 99);
    // An empty matrix has determinant 1, the empty product, so the logarithm is 0 and the call
    // succeeds.
    EXPECT_EQ(LnAbsDeterminant(&ln, 0, s), 1);
    EXPECT_EQ(ln, 0);
}

TEST(LinearSystems, ProductInPlace) {
    const double a0[] = {1, 2, 3, 4}, b[] = {5, 6, 7, 8};
    double sep[4], a[4] = {1, 2, 3, 4};
    Matrix_Multiply(a0, b, sep, 2, 2, 2);
    // The output is also the left factor. Writing results straight into it would spoil the row:
    // after a[0] = 19, a[1] would become 19 * 6 + 2 * 8 = 130 instead of 22.
    Matrix_Multiply(a, b, a, 2, 2, 2);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a[k], sep[k]);
    EXPECT_EQ(sep[0], 19);
    EXPECT_EQ(sep[3], 50);
}

TEST(LinearSystems, FixedSizeSolver) {
    // Rows have a fixed width of five whatever the order; here only the leading 2 by 2 part
    // counts. The zero in the first pivot position forces a row exchange.
    const double a[2][5] = {{0, 1}, {1, 1}};
    double b[] = {1, 2}, x[2] = {-7, -7};
    EXPECT_EQ(lin_yr(2, a, b, x), 1);
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_DOUBLE_EQ(x[1], 1);
    // The first unknown appears in neither equation, so the matrix is singular: the result is -1
    // and y keeps its markers.
    const double s[2][5] = {{0, 1}, {0, 1}};
    double b2[] = {1, 2}, y[2] = {-7, -7};
    EXPECT_EQ(lin_yr(2, s, b2, y), -1);
    EXPECT_EQ(y[0], -7);
}

TEST(LeastSquares, QuarticAndSurface) {
    const double coef[] = {1, -2, 0.5, 0.25, -0.125};
    std::vector<double> x, y;
    for (int i = 0; i < 21; ++i) {
        const double t = -2 + 0.2 * i;
        x.push_back(t);
        y.push_back(coef[0] + t * (coef[1] + t * (coef[2] + t * (coef[3] + t * coef[4]))));
    }
    double c[5] = {};
    // The first argument counts coefficients, not the degree: five for a quartic. Ordinates come
    // before abscissae.
    mnk(5, 21, y.data(), x.data(), c);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(c[k], coef[k], 1e-9) << k;
    // Too few distinct points: the solver fails and c keeps its content.
    const double px[] = {1, 1, 1}, py[] = {2, 2, 2};
    double keep[3] = {5, 6, 7};
    mnk(3, 3, py, px, keep);
    EXPECT_EQ(keep[0], 5);

    std::vector<double> gx, gy, gz;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            gx.push_back(i);
            gy.push_back(j);
            gz.push_back(1 + 2.0 * i - j + i * j);
        }
    double s[6];
    // Here the first argument is the degree, giving six coefficients. The surface 1 + 2x - y + xy
    // shows their order: constant, x, y, with xy at index 4.
    mnk2(2, 9, gz.data(), gx.data(), gy.data(), s);
    const double want[] = {1, 2, -1, 0, 1, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], want[k], 1e-10) << k;
}

TEST(Interpolation2D, FitsAndTermOrder) {
    // N = 1: terms 1, y, x.
    const double x[] = {0, 1, 0, 2}, y[] = {0, 0, 1, 3};
    double z[4];
    for (int i = 0; i < 4; ++i) z[i] = 3 + 2 * y[i] - x[i];
    CLagrangeInterpolation2D lin(1, 4, x, y, z);
    EXPECT_EQ(lin.GetSuccessFlag(), 1);
    EXPECT_EQ(lin.GetPolynomOrder(), 1);
    // Far outside the data points, so swapped x and y coefficients would show: 3 + 2 * (-1) - 5 =
    // -4.
    EXPECT_NEAR(lin.GetInterpolatedValue(5, -1), 3 - 2 - 5, 1e-10);

    // N = 2 through six points in general position reproduces them.
    const double qx[] = {0, 1, 2, 0, 1, 3}, qy[] = {0, 0, 1, 2, 3, 1};
    double qz[6];
    // The sine is no quadratic, so agreement is expected at the six nodes only.
    for (int i = 0; i < 6; ++i) qz[i] = std::sin(qx[i]) + qy[i] * qy[i];
    CLagrangeInterpolation2D quad(2, 6, qx, qy, qz);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(quad.GetInterpolatedValue(qx[i], qy[i]), qz[i], 1e-9) << i;

    // Degree 0 fits a constant, the mean of the values: (3 + 2 + 5 + 7) / 4 = 4.25 everywhere.
    CLagrangeInterpolation2D mean(0, 4, x, y, z);
    EXPECT_NEAR(mean.GetInterpolatedValue(100, 100), (z[0] + z[1] + z[2] + z[3]) / 4, 1e-12);
    CLagrangeInterpolation2D none(2, 0, x, y, z);
    EXPECT_EQ(none.GetSuccessFlag(), 0);
}

TEST(Interpolation2D, TooFewOrDegeneratePointsFail) {
    // Degree 2 has six terms: five points cannot fix them, six can.
    const double x[] = {0, 1, 2, 0, 1, 3}, y[] = {0, 0, 1, 2, 3, 1}, z[] = {1, 2, 3, 4, 5, 6};
    for (int n = 1; n <= 5; ++n) {
        CLagrangeInterpolation2D few(2, n, x, y, z);
        EXPECT_EQ(few.GetSuccessFlag(), 0) << n;
        // A failed fit can still be evaluated and yields 0, so callers need the success flag to
        // tell it from a real zero.
        EXPECT_EQ(few.GetInterpolatedValue(0.5, 0.5), 0) << n;
    }
    EXPECT_EQ(CLagrangeInterpolation2D(2, 6, x, y, z).GetSuccessFlag(), 1);
    CLagrangeInterpolation2D plane(1, 2, x, y, z);  // three terms, two points
    EXPECT_EQ(plane.GetSuccessFlag(), 0);
    // Enough points, all on one vertical line: no plane.
    const double lx[] = {1, 1, 1, 1}, ly[] = {0, 1, 2, 3}, lz[] = {1, 2, 3, 4};
    // With x = 1 throughout, the x term equals the constant term and the two coefficients cannot
    // be separated.
    EXPECT_EQ(CLagrangeInterpolation2D(1, 4, lx, ly, lz).GetSuccessFlag(), 0);
}

TEST(Interpolation2D, PlaneThroughFourCorners) {
    double a = 0, b = 0, c = 0;
    auto z = [](double x, double y) { return 2 * x - 3 * y + 5; };
    // Corners are passed as x, y, z triples, and the plane comes back as a * x + b * y + c.
    EXPECT_EQ(GetRectInterpolationCoefficients(&a, &b, &c, 0, 0, z(0, 0), 1, 0, z(1, 0), 1, 1,
                                               z(1, 1), 0, 1, z(0, 1)),
              1);
    EXPECT_NEAR(a, 2, 1e-12);
    EXPECT_NEAR(b, -3, 1e-12);
    EXPECT_NEAR(c, 5, 1e-12);
    a = b = c = 7;
    // Four corners with x = 1 define no unique plane; the call returns 0 and leaves a alone.
    EXPECT_EQ(GetRectInterpolationCoefficients(&a, &b, &c, 1, 0, 1, 1, 1, 2, 1, 2, 3, 1, 3, 4), 0);
    EXPECT_EQ(a, 7);
}

}  // namespace
