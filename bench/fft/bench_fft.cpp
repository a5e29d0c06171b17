// Time per complex single-precision transform of 2^6 .. 2^21 values: the fast engine
// (BFastFT_RI4_RI4), the row transform of BFFT_RI4_RI4 and FFTW3 with FFTW_ESTIMATE and
// FFTW_MEASURE plans, on one thread and on 8 threads (one buffer per thread; the count can be
// given as the first argument). Target: both engines within 1.3 x FFTW_MEASURE at every
// order; each row says whether it is met, and a summary line follows each table.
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
    explicit Buffer(std::size_t values) : p(static_cast<float*>(fftwf_malloc(8 * values))), n(values)
    {
        // Zeros: the transforms are data-oblivious, and repeated forward transforms of other
        // data would overflow to infinities after a few rounds.
        std::memset(p, 0, 8 * values);
    }
    ~Buffer() { fftwf_free(p); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// Seconds per transform; 'make' gives each thread its transform of a buffer.
double Time(std::size_t n, int threads, const std::function<std::function<void(float*)>(int)>& make)
{
    const double budget = 0.3;
    std::vector<double> perThread(threads, 0);
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        Buffer buf(n);
        auto run = make(t);
        run(buf.p); // warm up
        long reps = 0;
        const auto t0 = Clock::now();
        double elapsed = 0;
        long batch = 1;
        while (elapsed < budget || reps < 4) {
            for (long i = 0; i < batch; ++i)
                run(buf.p);
            reps += batch;
            batch *= 2;
            elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        perThread[t] = elapsed / double(reps);
    }
    // Throughput of the whole team: mean time per transform divided by the team size.
    double sum = 0;
    for (double v : perThread)
        sum += v;
    return sum / threads / threads;
}

constexpr double kTarget = 1.3;

const char* Met(double ratio) { return ratio <= kTarget ? "met" : "not met"; }

} // namespace

int main(int argc, char** argv)
{
    const int cores = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    std::printf("Complex single-precision forward FFT, in place; time per transform in microseconds.\n");
    std::printf("the second table runs %d threads, each on its own buffer, and gives wall time per transform of the team.\n",
                cores);
    std::printf("ratio = engine time / FFTW time (below 1: faster than FFTW); target: fast/meas and rc/meas <= %.1f.\n",
                kTarget);
    std::printf("Calcwerk kernels: %s (AVX on this processor: %s; permitted by ProgrammInstructionsSet.ini: %s)\n\n",
                calcwerk::fast::UseAvx() ? "AVX" : "SSE", calcwerk::fast::CpuHasAvx() ? "yes" : "no",
                (getFlagsProgrammInstructionsSet() & kISetAVX) ? "yes" : "no");
    for (int threads : {1, cores}) {
        std::printf("threads: %d\n", threads);
        std::printf("%3s %9s %10s %10s %10s %10s %9s %9s %9s %9s  %-8s %-8s\n", "p", "N", "fast", "rowcol",
                    "fftw-est", "fftw-meas", "fast/est", "fast/meas", "rc/est", "rc/meas", "fast", "rowcol");
        int metFast = 0, metRow = 0, orders = 0;
        double worstFast = 0, worstRow = 0;
        for (int p = 6; p <= 21; ++p) {
            const std::size_t n = std::size_t(1) << p;
            BFastFT_RI4_RI4 fast;
            fast.SetFourieOrder(p);
            BFFT_RI4_RI4 rowcol;
            rowcol.iSetFourieOrderRows(p);
            const double tFast = Time(n, threads, [&](int) {
                BFastFT_RI4_RI4 e = fast; // each thread its own object
                return std::function<void(float*)>([e](float* d) { e.FFT(d); });
            });
            const double tRow = Time(n, threads, [&](int) {
                return std::function<void(float*)>([&rowcol](float* d) { rowcol.FFT(d); });
            });
            double tFftw[2];
            const unsigned flags[2] = {FFTW_ESTIMATE, FFTW_MEASURE};
            for (int k = 0; k < 2; ++k) {
                Buffer plan(n);
                fftwf_complex* c = reinterpret_cast<fftwf_complex*>(plan.p);
                fftwf_plan pl = fftwf_plan_dft_1d(int(n), c, c, FFTW_FORWARD, flags[k]);
                tFftw[k] = Time(n, threads, [&](int) {
                    return std::function<void(float*)>([pl](float* d) {
                        fftwf_complex* z = reinterpret_cast<fftwf_complex*>(d);
                        fftwf_execute_dft(pl, z, z);
                    });
                });
                fftwf_destroy_plan(pl);
            }
            const double rFast = tFast / tFftw[1], rRow = tRow / tFftw[1];
            std::printf("%3d %9zu %10.3f %10.3f %10.3f %10.3f %9.2f %9.2f %9.2f %9.2f  %-8s %-8s\n", p, n,
                        tFast * 1e6, tRow * 1e6, tFftw[0] * 1e6, tFftw[1] * 1e6, tFast / tFftw[0], rFast,
                        tRow / tFftw[0], rRow, Met(rFast), Met(rRow));
            ++orders;
            metFast += rFast <= kTarget;
            metRow += rRow <= kTarget;
            worstFast = std::max(worstFast, rFast);
            worstRow = std::max(worstRow, rRow);
            std::fflush(stdout);
        }
        std::printf("summary, %d thread(s): fast %d of %d orders met (worst %.2f), rowcol %d of %d met (worst %.2f): "
                    "target %s\n\n",
                    threads, metFast, orders, worstFast, metRow, orders, worstRow,
                    metFast == orders && metRow == orders ? "met" : "not met");
    }
    return 0;
}
