// Time per complex single-precision transform of 2^6 .. 2^21 values: the fast engine
// (BFastFT_RI4_RI4), the row transform of BFFT_RI4_RI4 and FFTW3 with FFTW_ESTIMATE and
// FFTW_MEASURE plans, on one thread and on 8 threads (one buffer per thread; the count can be
// given as the first argument, an order range as the next two). Target: both engines within 1.3 x
// FFTW_MEASURE at every order; each row says whether it is met, and a summary line follows each
// table.
#include "FastFT.h"
#include "RowColFFT.h"
#include "InstructionSets.h"
#include "fast_tables.h"

#include <fftw3.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Buffer {
    float* p;
    std::size_t n;
    explicit Buffer(std::size_t values)
        : p(static_cast<float*>(fftwf_malloc(8 * values))), n(values) {
        // Zeros: the transforms are data-oblivious, and repeated forward transforms of other
        // data would overflow to infinities after a few rounds.
        std::memset(p, 0, 8 * values);
    }
    ~Buffer() { fftwf_free(p); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

using Transform = std::function<void(float*)>;
using Maker = std::function<Transform(int)>;

// Seconds per transform of each candidate; 'make' gives each thread its transform of a
// buffer. The candidates take turns trial by trial, and each thread keeps its best trial
// per candidate, so that other load on the machine falls on all of them alike.
std::vector<double> Time(std::size_t n, int threads, const std::vector<Maker>& make) {
    const double trialBudget = 0.03;
    const int trials = 9;
    const std::size_t count = make.size();
    std::vector<std::vector<double>> perThread(threads, std::vector<double>(count, 1e30));
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        Buffer buf(n);
        std::vector<Transform> run;
        for (const Maker& m : make) run.push_back(m(t));
        for (auto& r : run) r(buf.p);  // warm up
        for (int trial = 0; trial < trials; ++trial)
            for (std::size_t e = 0; e < count; ++e) {
#pragma omp barrier
                long reps = 0;
                const auto t0 = Clock::now();
                double elapsed = 0;
                long batch = 1;
                while (elapsed < trialBudget || reps < 4) {
                    for (long i = 0; i < batch; ++i) run[e](buf.p);
                    reps += batch;
                    batch *= 2;
                    elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
                }
                perThread[t][e] = std::min(perThread[t][e], elapsed / double(reps));
            }
    }
    // Throughput of the whole team: mean time per transform divided by the team size.
    std::vector<double> result(count, 0);
    for (std::size_t e = 0; e < count; ++e) {
        for (int t = 0; t < threads; ++t) result[e] += perThread[t][e];
        result[e] /= double(threads) * threads;
    }
    return result;
}

constexpr double kTarget = 1.3;

const char* Met(double ratio) {
    return ratio <= kTarget ? "met" : "not met";
}

}  // namespace

int main(int argc, char** argv) {
    const int cores = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    // Optional order range (default 6 .. 21).
    const int first = argc > 2 ? std::max(6, std::atoi(argv[2])) : 6;
    const int last = argc > 3 ? std::min(21, std::atoi(argv[3])) : 21;
    std::printf(
        "Complex single-precision forward FFT, in place; time per transform in microseconds.\n");
    std::printf(
        "the second table runs %d threads, each on its own buffer, and gives wall time per "
        "transform of the team.\n",
        cores);
    std::printf(
        "ratio = engine time / FFTW time (below 1: faster than FFTW); target: fast/meas and "
        "rc/meas <= %.1f.\n",
        kTarget);
    std::printf(
        "Calcwerk kernels: %s (AVX on this processor: %s; permitted by "
        "ProgrammInstructionsSet.ini: %s)\n\n",
        calcwerk::fast::UseAvx() ? "AVX" : "SSE", calcwerk::fast::CpuHasAvx() ? "yes" : "no",
        (getFlagsProgrammInstructionsSet() & kISetAVX) ? "yes" : "no");
    for (int threads : {1, cores}) {
        std::printf("threads: %d\n", threads);
        std::printf("%3s %9s %10s %10s %10s %10s %9s %9s %9s %9s  %-8s %-8s\n", "p", "N", "fast",
                    "rowcol", "fftw-est", "fftw-meas", "fast/est", "fast/meas", "rc/est", "rc/meas",
                    "fast", "rowcol");
        int metFast = 0, metRow = 0, orders = 0;
        double worstFast = 0, worstRow = 0;
        for (int p = first; p <= last; ++p) {
            const std::size_t n = std::size_t(1) << p;
            BFastFT_RI4_RI4 fast;
            fast.SetFourieOrder(p);
            BFFT_RI4_RI4 rowcol;
            rowcol.iSetFourieOrderRows(p);
            Buffer planBuf(n);
            fftwf_complex* c = reinterpret_cast<fftwf_complex*>(planBuf.p);
            fftwf_plan plans[2] = {fftwf_plan_dft_1d(int(n), c, c, FFTW_FORWARD, FFTW_ESTIMATE),
                                   fftwf_plan_dft_1d(int(n), c, c, FFTW_FORWARD, FFTW_MEASURE)};
            std::vector<Maker> make{
                [&](int) {
                    BFastFT_RI4_RI4 e = fast;  // each thread its own object
                    return Transform([e](float* d) { e.FFT(d); });
                },
                [&](int) { return Transform([&rowcol](float* d) { rowcol.FFT(d); }); }};
            for (fftwf_plan pl : plans)
                make.push_back([pl](int) {
                    return Transform([pl](float* d) {
                        fftwf_complex* z = reinterpret_cast<fftwf_complex*>(d);
                        fftwf_execute_dft(pl, z, z);
                    });
                });
            const std::vector<double> times = Time(n, threads, make);
            for (fftwf_plan pl : plans) fftwf_destroy_plan(pl);
            const double tFast = times[0], tRow = times[1], tFftw[2] = {times[2], times[3]};
            const double rFast = tFast / tFftw[1], rRow = tRow / tFftw[1];
            std::printf("%3d %9zu %10.3f %10.3f %10.3f %10.3f %9.2f %9.2f %9.2f %9.2f  %-8s %-8s\n",
                        p, n, tFast * 1e6, tRow * 1e6, tFftw[0] * 1e6, tFftw[1] * 1e6,
                        tFast / tFftw[0], rFast, tRow / tFftw[0], rRow, Met(rFast), Met(rRow));
            ++orders;
            metFast += rFast <= kTarget;
            metRow += rRow <= kTarget;
            worstFast = std::max(worstFast, rFast);
            worstRow = std::max(worstRow, rRow);
            std::fflush(stdout);
        }
        std::printf(
            "summary, %d thread(s): fast %d of %d orders met (worst %.2f), rowcol %d of %d met "
            "(worst %.2f): "
            "target %s\n\n",
            threads, metFast, orders, worstFast, metRow, orders, worstRow,
            metFast == orders && metRow == orders ? "met" : "not met");
    }
    return 0;
}
