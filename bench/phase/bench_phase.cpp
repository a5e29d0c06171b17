// Nanoseconds per pixel of the phase row kernels (Estimates, IntegerEstimates, FloatValues,
// with the histogram counted in the same pass) over rows of 16384 pixels: complex Gaussian
// speckle with int16 parts, the imaginary axis (0 + 1i, and zero real parts beside speckle
// imaginary ones), the real axis and blank rows. Each line: the median over the rounds and the
// median ratio to speckle with its range (rounds alternate the inputs); pixels on the axes
// have their angles by rule, so the goal is that none costs more than speckle: a ratio of at
// most 1.05 (the noise of paired rounds on a busy machine).
//
//   bench_phase [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PhaseKernels.h"
#include "SafeGenerator.h"
#include "../BenchStats.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoal = 1.05;
constexpr int kWidth = 16384, kRows = 64;

struct Input {
    const char* name;
    std::vector<double> re, im;
};

Input Make(const char* name, const std::function<void(int, int, double&, double&)>& at) {
    Input in{name, {}, {}};
    in.re.resize(size_t(kWidth) * kRows);
    in.im.resize(in.re.size());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kWidth; ++c) at(r, c, in.re[size_t(r) * kWidth + c], in.im[size_t(r) * kWidth + c]);
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const safegen::Speckle speckle{7, 120.0};
    const auto part = [&](int r, int c, bool imag) {
        const uint32_t v = speckle.Complex16(r, c);
        return double(int16_t(imag ? v >> 16 : v & 0xFFFF));
    };
    std::vector<Input> inputs;
    inputs.push_back(Make("speckle", [&](int r, int c, double& x, double& y) {
        x = part(r, c, false), y = part(r, c, true);
    }));
    inputs.push_back(Make("0 + 1i", [](int, int, double& x, double& y) { x = 0, y = 1; }));
    inputs.push_back(Make("0 + speckle i", [&](int r, int c, double& x, double& y) {
        x = 0, y = part(r, c, true);
        if (y == 0) y = 1;
    }));
    inputs.push_back(Make("1 + 0i", [](int, int, double& x, double& y) { x = 1, y = 0; }));
    inputs.push_back(Make("blank", [](int, int, double& x, double& y) { x = 0, y = 0; }));
    struct Kernel {
        const char* name;
        void (*run)(const double*, const double*, int, double*, uint32_t*);
    };
    const Kernel kernels[] = {
        {"Estimates", [](const double* re, const double* im, int n, double* out, uint32_t* bins) {
             phase::Estimates(re, im, n, out, bins);
         }},
        {"IntegerEstimates", [](const double* re, const double* im, int n, double* out, uint32_t* bins) {
             phase::IntegerEstimates(re, im, n, out, bins);
         }},
        {"FloatValues", [](const double* re, const double* im, int n, double* out, uint32_t* bins) {
             phase::FloatValues(re, im, n, out, nullptr, bins);
         }},
    };
    std::printf("phase kernels, %d x %d pixels per input, %d rounds; load %s\n", kWidth, kRows, rounds,
                Load().c_str());
    bool met = true;
    std::vector<double> out(kWidth);
    std::vector<uint32_t> bins(4 * 256);
    for (const Kernel& k : kernels) {
        std::vector<std::vector<double>> ns(inputs.size());
        for (int round = 0; round < rounds; ++round)
            for (size_t i = 0; i < inputs.size(); ++i) {
                const Input& in = inputs[i];
                const auto t0 = Clock::now();
                for (int r = 0; r < kRows; ++r)
                    k.run(in.re.data() + size_t(r) * kWidth, in.im.data() + size_t(r) * kWidth, kWidth,
                          out.data(), bins.data());
                ns[i].push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                                (double(kWidth) * kRows));
            }
        std::printf("%s\n", k.name);
        for (size_t i = 0; i < inputs.size(); ++i) {
            std::vector<double> ratio;
            for (int round = 0; round < rounds; ++round) ratio.push_back(ns[i][round] / ns[0][round]);
            std::sort(ratio.begin(), ratio.end());
            const double m = Median(ratio);
            const bool ok = i == 0 || m <= kGoal;
            met = met && ok;
            char goal[48] = "";
            if (i) std::snprintf(goal, sizeof goal, "  goal <= %.2f %s", kGoal, ok ? "met" : "NOT met");
            std::printf("  %-14s %6.2f ns/pixel  ratio to speckle %.2f (%.2f-%.2f)%s\n", inputs[i].name,
                        Median(ns[i]), m, ratio.front(), ratio.back(), goal);
        }
    }
    std::printf("goals %s; load %s\n", met ? "met" : "NOT met", Load().c_str());
    return 0;
}
