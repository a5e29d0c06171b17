// Conjugate-gradient fit of rational function coefficients.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

#include "MeterInfo.h"
#include "NullMeter.h"
#include "Orthogen.h"
#include "RpcFit.h"

namespace {

// Records of a smooth mapping over [-1, 1]^3: pixel = 0.8 L + 0.1 P^2, line = 0.9 P - 0.05 L H.
std::vector<double> Records() {
    std::vector<double> rec;
    for (double L = -1; L <= 1.001; L += 0.25)
        for (double P = -1; P <= 1.001; P += 0.25)
            for (double H = -1; H <= 1.001; H += 0.5) {
                double r[kRpcRecord] = {};
                RpcMonomials(L, P, H, r);
                r[20] = 0.8 * L + 0.1 * P * P;
                r[21] = 0.9 * P - 0.05 * L * H;
                rec.insert(rec.end(), r, r + kRpcRecord);
            }
    return rec;
}

struct CancellingMeter : NullMeter {
    void StepIt() override { throw new CRDPExcept(kRdpCancel, "cancelled"); }
};

}  // namespace

TEST(RpcFit, DenominatorConstantsStayOne) {
    std::vector<double> rec = Records();
    const int n = static_cast<int>(rec.size() / kRpcRecord);
    double c[80], d[80], g[80], x[80];
    for (int i = 0; i < 80; ++i) {
        c[i] = 0.01 * std::sin(i);
        d[i] = 0.3;
    }
    c[20] = c[60] = 1;
    RpcObjective(rec.data(), n, c, g);
    EXPECT_EQ(g[20], 0);
    EXPECT_EQ(g[60], 0);
    RpcLineSearch(rec.data(), n, c, d, x, 1e-11);
    EXPECT_EQ(x[20], 1);
    EXPECT_EQ(x[60], 1);
    RpcApplyStep(x, c, 2.0, d);
    EXPECT_EQ(x[20], 1);
    EXPECT_DOUBLE_EQ(x[5], c[5] + 0.6);
}

TEST(RpcFit, ConjugateDirection) {
    double d[80], g[80], out[80], zero[80] = {};
    for (int i = 0; i < 80; ++i) {
        d[i] = i;
        g[i] = 1;
    }
    RpcConjugateDirection(out, d, g, g);
    EXPECT_EQ(out[7], 1 + 7);
    RpcConjugateDirection(out, d, g, zero);  // stationary start: the gradient alone
    EXPECT_EQ(out[7], 1);
}

TEST(RpcFit, ZeroDenominatorsDoNotPoisonTheSearch) {
    std::vector<double> rec = Records();
    const int n = static_cast<int>(rec.size() / kRpcRecord);
    double c[80] = {}, d[80] = {}, g[80], x[80];
    c[20] = 0;  // pixel denominator zero everywhere before RpcObjective fixes nothing
    c[60] = 1;
    const double E = RpcObjective(rec.data(), n, c, g);
    EXPECT_TRUE(std::isfinite(E));
    d[21] = 1;  // the direction makes D(alpha) vanish at alpha = 0 for the pixel ratio
    const double a = RpcLineSearch(rec.data(), n, c, d, x, 1e-11);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_EQ(x[20], 1);
}

TEST(RpcFit, RestartsFitASmoothModel) {
    std::vector<double> rec = Records();
    const int n = static_cast<int>(rec.size() / kRpcRecord);
    const int T = 2;
    std::vector<std::vector<double>> copies(T, rec);
    double* ptrs[T] = {copies[0].data(), copies[1].data()};
    std::mt19937 gens[T];
    double best[T], coeffs[80 * T];
    int cancelled = 0, ok[T] = {};
#pragma omp parallel num_threads(T)
    ok[omp_get_thread_num()] = RpcFitRestarts(gens, -0.01, 0.01, 1, 100, 3.0, 4, 1e-12, 1e-11, best,
                                              coeffs, ptrs, n, nullptr, &cancelled);
    EXPECT_EQ(cancelled, 0);
    const int win = (best[1] >= 0 && best[1] < best[0]) ? 1 : 0;
    EXPECT_EQ(ok[win], 1);
    double maxAbs = 0;
    RpcResiduals(rec.data(), n, coeffs + 80 * win, 0, &maxAbs);
    EXPECT_LT(maxAbs, 1e-3);
    // The fitted model through the evaluator (offsets 0, scales 1).
    const double o[5] = {0, 0, 0, 0, 0}, s[5] = {1, 1, 1, 1, 1};
    double p[5] = {0.3, -0.4, 0.5, 0, 0};
    execFun_5(p, o, s, coeffs + 80 * win);
    EXPECT_NEAR(p[3], 0.8 * 0.3 + 0.1 * 0.16, 1e-3);
    EXPECT_NEAR(p[4], 0.9 * -0.4 - 0.05 * 0.3 * 0.5, 1e-3);
}

TEST(RpcFit, CancellationLeavesTheRegionAndIsReported) {
    std::vector<double> rec = Records();
    const int n = static_cast<int>(rec.size() / kRpcRecord);
    double* ptrs[1] = {rec.data()};
    std::mt19937 gens[1];
    double best[1], coeffs[80];
    int cancelled = 0, ok = 1;
    CancellingMeter meter;
#pragma omp parallel num_threads(1)
    ok = RpcFitRestarts(gens, -0.01, 0.01, 1, 100, 0.2, 16, 1e-12, 1e-11, best, coeffs, ptrs, n,
                        &meter, &cancelled);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_GE(best[0], 0);  // the restarts before the cancellation were kept
}
