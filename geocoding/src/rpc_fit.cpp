// Conjugate-gradient fit of rational function coefficients with random restarts.
#include <omp.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "plat/time.h"
#include "MeterInfo.h"
#include "RpcFit.h"

void RpcMonomials(double L, double P, double H, double* m) {
    m[0] = 1;
    m[1] = L;
    m[2] = P;
    m[3] = H;
    m[4] = L * P;
    m[5] = L * H;
    m[6] = P * H;
    m[7] = L * L;
    m[8] = P * P;
    m[9] = H * H;
    m[10] = P * L * H;
    m[11] = L * L * L;
    m[12] = L * P * P;
    m[13] = L * H * H;
    m[14] = L * L * P;
    m[15] = P * P * P;
    m[16] = P * H * H;
    m[17] = L * L * H;
    m[18] = P * P * H;
    m[19] = H * H * H;
}

namespace {

double dot20(const double* m, const double* c) {
    double s = 0;
    for (int k = 0; k < 20; ++k) s += m[k] * c[k];
    return s;
}

}  // namespace

double RpcObjective(double* rec, int n, const double* c, double* g) {
    std::memset(g, 0, 80 * sizeof(double));
    double E = 0;
    for (int i = 0; i < n; ++i) {
        double* r = rec + i * kRpcRecord;
        const double Np = dot20(r, c), Dp = dot20(r, c + 20), Nl = dot20(r, c + 40),
                     Dl = dot20(r, c + 60);
        r[22] = Np;
        r[23] = Dp;
        r[24] = Nl;
        r[25] = Dl;
        if (Dp == 0 || Dl == 0) continue;
        const double qp = Np / Dp, ql = Nl / Dl;
        const double rp = r[20] - qp, rl = r[21] - ql;
        const double wp = 2 * rp / Dp, wl = 2 * rl / Dl;
        for (int k = 0; k < 20; ++k) {
            g[k] -= wp * r[k];
            g[40 + k] -= wl * r[k];
            if (k > 0) {
                g[20 + k] += qp * wp * r[k];
                g[60 + k] += ql * wl * r[k];
            }
        }
        E += rp * rp + rl * rl;
    }
    return E;
}

void RpcApplyStep(double* out, const double* c, double s, const double* d) {
    for (int i = 0; i < 80; ++i) out[i] = c[i] + s * d[i];
    out[20] = out[60] = 1;
}

double RpcLineSearch(double* rec, int n, const double* c, const double* d, double* x,
                     double tolAlpha) {
    for (int i = 0; i < n; ++i) {
        double* r = rec + i * kRpcRecord;
        r[26] = dot20(r, d);
        r[27] = dot20(r, d + 20);
        r[28] = dot20(r, d + 40);
        r[29] = dot20(r, d + 60);
    }
    double alpha = 0;
    for (int it = 0; it < kRpcLineSearchLimit; ++it) {
        double d1 = 0, d2 = 0;
        bool bad = false;
        for (int i = 0; i < n && !bad; ++i) {
            const double* r = rec + i * kRpcRecord;
            for (int q = 0; q < 2; ++q) {
                const double N = r[22 + 2 * q], D = r[23 + 2 * q], np = r[26 + 2 * q],
                             dp = r[27 + 2 * q];
                const double t = r[20 + q];
                const double Da = D - alpha * dp;
                if (Da == 0) {
                    bad = true;
                    break;
                }
                const double w = dp * N - np * D;
                const double ra = t - (N - alpha * np) / Da;
                d1 += -2 * w * ra / (Da * Da);
                d2 += 2 * w * ((3 * N - 2 * t * Da) * dp - (D + 2 * alpha * dp) * np) /
                      (Da * Da * Da * Da);
            }
        }
        if (bad || d2 == 0 || !std::isfinite(d1) || !std::isfinite(d2)) {
            if (it == 0) alpha = 0;
            break;
        }
        const double next = alpha - d1 / d2;
        if (!std::isfinite(next)) break;
        const double change = std::fabs(next - alpha);
        alpha = next;
        if (change <= tolAlpha) break;
    }
    RpcApplyStep(x, c, -alpha, d);
    return alpha;
}

void RpcConjugateDirection(double* out, const double* oldDir, const double* newGrad,
                           const double* oldGrad) {
    double a = 0, b = 0;
    for (int i = 0; i < 80; ++i) {
        a += newGrad[i] * newGrad[i];
        b += oldGrad[i] * oldGrad[i];
    }
    const double beta = b != 0 ? a / b : 0.0;
    for (int i = 0; i < 80; ++i) out[i] = newGrad[i] + beta * oldDir[i];
}

void RpcFitConjugateGradient(double* rec, int n, const double* start, double* result,
                             double tolAlpha, double tolF, double limit, int period) {
    const double t0 = plat::ThreadCpuSeconds();
    double x[80], g[80], g2[80], d[80], d2[80], x2[80];
    double F = RpcObjective(rec, n, start, g);
    std::memcpy(d, g, sizeof d);
    RpcLineSearch(rec, n, start, d, x, tolAlpha);
    int m = 1, stall = 0;
    for (;;) {
        if (m % 2 == 0 && period > 0 && m % period == 0 && limit > 0 &&
            plat::ThreadCpuSeconds() - t0 >= limit)
            break;
        const double F2 = RpcObjective(rec, n, x, g2);
        stall = std::fabs(F2 - F) <= tolF ? stall + 1 : 0;
        if (stall > 3) break;
        F = F2;
        RpcConjugateDirection(d2, d, g2, g);
        std::memcpy(d, d2, sizeof d);
        std::memcpy(g, g2, sizeof g);
        const double alpha = RpcLineSearch(rec, n, x, d, x2, tolAlpha);
        std::memcpy(x, x2, sizeof x);
        ++m;
        if (alpha <= tolAlpha) break;
    }
    std::memcpy(result, x, sizeof x);
}

double RpcMaxCoefficient(const double* c) {
    double m = 0;
    for (int i = 0; i < 80; ++i)
        if (i != 20 && i != 60) m = std::fmax(m, std::fabs(c[i]));
    return m;
}

double RpcResiduals(const double* rec, int n, const double* c, int flags, double* maxAbs) {
    double E = 0, M = 0;
    for (int i = 0; i < n; ++i) {
        const double* r = rec + i * kRpcRecord;
        const double Dp = dot20(r, c + 20), Dl = dot20(r, c + 60);
        const double rp = Dp != 0 ? r[20] - dot20(r, c) / Dp : INFINITY;
        const double rl = Dl != 0 ? r[21] - dot20(r, c + 40) / Dl : INFINITY;
        E += rp * rp + rl * rl;
        M = std::fmax(M, std::fmax(std::fabs(rp), std::fabs(rl)));
    }
    if (flags & 1) std::printf("dMaxAbsErr = %lg ; (dFun=%lg) ; ", M, E);
    if (flags & 2) std::printf("   Max(Coeff[i]) = %lg", RpcMaxCoefficient(c));
    if (flags) std::printf("\n");
    if (maxAbs) *maxAbs = M;
    return E;
}

int RpcFitRestarts(std::mt19937* gens, double lo, double hi, int divisor, int period, double limit,
                   int restarts, double tolF, double tolAlpha, double* best, double* bestCoeffs,
                   double* const* records, int n, CMeterInfoBase* meter, int* cancelled) {
    const int th = omp_get_thread_num();
    std::mt19937& gen = gens[th];
    gen.seed(static_cast<uint32_t>(th + 1));
    best[th] = -1000000;
    double* rec = records[th];
    double* mine = bestCoeffs + 80 * th;
#pragma omp for schedule(dynamic, 1)
    for (int r = 0; r < restarts; ++r) {
        int stop;
#pragma omp atomic read
        stop = *cancelled;
        if (stop) continue;
        double start[80], result[80];
        for (int i = 0; i < 80; ++i) {
            const uint64_t w0 = gen(), w1 = gen();
            const double u = (static_cast<double>(w0) + static_cast<double>(w1) * 4294967296.0) /
                             18446744073709551616.0;
            start[i] = u * (hi - lo) + lo;
        }
        start[20] = start[60] = 1;
        RpcFitConjugateGradient(rec, n, start, result, tolAlpha, tolF, limit, period);
        const double e = RpcResiduals(rec, n, result, 0);
        if (best[th] < 0 || best[th] > e) {
            best[th] = e;
            std::memcpy(mine, result, sizeof result);
        }
        if (th == 0 && meter && r > 0 && divisor > 0 && r % divisor == 0) {
            try {
                meter->StepIt();
            } catch (CRDPExcept* ex) {
                ex->Delete();
#pragma omp atomic write
                *cancelled = 1;
            }
        }
    }
    int stop;
#pragma omp atomic read
    stop = *cancelled;
    return stop ? 0 : 1;
}
