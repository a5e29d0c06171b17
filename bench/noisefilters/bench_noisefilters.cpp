// The median filter (8-bit windows 3, 5, 7 and 17; float32 windows 3 and 5) and the banded
// mean filter over an 8192 x 8192 gamma-speckle raster with 1 and 8 threads, each beside
// OpenCV's medianBlur / blur on the same pixels and thread count, in rounds that alternate
// which runs first. Per line: the medians of both times, the median of the ratio ours /
// OpenCV's with its range, the goal (median lines: at most 1.0) and the load averages; and
// whether the interiors agree (the median exactly, the mean within one grey level for 8-bit
// data, where the two round differently). The exit status is 1 when an interior differs or
// a goal is not met.
//
//   bench_noisefilters [side] [rounds] [only]   (only: the lines whose label holds this text)
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "../BenchStats.h"
#include "MemoryMapRDP.h"

namespace {

template <class F>
double Seconds(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<void*> Rows(cv::Mat& m) {
    std::vector<void*> rows(m.rows);
    for (int r = 0; r < m.rows; ++r) rows[r] = m.ptr(r);
    return rows;
}

// Largest difference over the interior.
double InteriorDiff(const cv::Mat& a, const cv::Mat& b, int half) {
    cv::Mat da, db;
    a.convertTo(da, CV_64F);
    b.convertTo(db, CV_64F);
    const cv::Rect inner(half, half, a.cols - 2 * half, a.rows - 2 * half);
    double mx = 0;
    cv::minMaxLoc(cv::abs(da(inner) - db(inner)), nullptr, &mx);
    return mx;
}

// goal 0: the line has none.
const char* g_only = "";

bool Run(const char* what, int type, int kind, int method, int window, cv::Mat& in, int threads, double tolerance,
         double goal, int rounds) {
    const std::string label = std::string(what) + " window " + std::to_string(window) + " threads " +
                              std::to_string(threads);
    if (label.find(g_only) == std::string::npos) return true;
    cv::Mat ours(in.size(), in.type()), theirs(in.size(), in.type());
    auto inRows = Rows(in), outRows = Rows(ours);
    const auto runOurs = [&] {
        return Seconds([&] {
            CMemoryMapRDP::s_DespeckleFilter(type, kind, method, window, 0, in.cols, in.rows, inRows.data(),
                                             outRows.data(), threads, nullptr, false);
        });
    };
    const auto runTheirs = [&] {
        cv::setNumThreads(threads);
        return Seconds([&] {
            if (kind == 1)
                cv::medianBlur(in, theirs, window);
            else
                cv::blur(in, theirs, cv::Size(window, window), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
        });
    };
    std::vector<double> tOurs, tTheirs, ratio;
    for (int r = 0; r < rounds; ++r) {
        double a, b;
        if (r % 2 == 0) {
            a = runOurs();
            b = runTheirs();
        } else {
            b = runTheirs();
            a = runOurs();
        }
        tOurs.push_back(a);
        tTheirs.push_back(b);
        ratio.push_back(a / b);
    }
    std::sort(ratio.begin(), ratio.end());
    const double m = Median(ratio);
    const double diff = InteriorDiff(ours, theirs, window / 2);
    const bool agrees = diff <= tolerance;
    const bool met = goal <= 0 || m <= goal;
    char goalText[32] = "no goal";
    if (goal > 0) std::snprintf(goalText, sizeof goalText, "goal <= %.2f %s", goal, met ? "met" : "NOT met");
    std::printf("%-31s window %2d threads %d: ours %7.3f s  opencv %7.3f s  ratio %6.2f (%.2f-%.2f) %s; "
                "interior %s (max diff %g); load %s\n",
                what, window, threads, Median(tOurs), Median(tTheirs), m, ratio.front(), ratio.back(), goalText,
                agrees ? "agrees" : "DIFFERS", diff, Load().c_str());
    std::fflush(stdout);
    return agrees && met;
}

}  // namespace

int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 8192;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc > 3) g_only = argv[3];
    std::mt19937 rng(1);
    std::gamma_distribution<float> speckle(4.0f, 25.0f);
    cv::Mat u8(side, side, CV_8U), f32(side, side, CV_32F);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const float v = std::min(255.0f, speckle(rng));
            u8.at<uint8_t>(r, c) = static_cast<uint8_t>(v);
            f32.at<float>(r, c) = v;
        }
    bool ok = true;
    for (int threads : {1, 8}) {
        for (int window : {3, 5, 7, 17})
            ok &= Run("median uint8 (sorted columns)", 1, 1, 0, window, u8, threads, 0, 1.0, rounds);
        // OpenCV's float median takes windows 3 and 5 only.
        for (int window : {3, 5})
            ok &= Run("median float32 (sorted columns)", 7, 1, 0, window, f32, threads, 0, 1.0, rounds);
        for (int window : {3, 5, 7}) ok &= Run("mean uint8 (bands)", 1, 0, 0, window, u8, threads, 1, 0, rounds);
        for (int window : {3, 5, 7}) ok &= Run("mean float32 (bands)", 7, 0, 0, window, f32, threads, 1e-3, 0, rounds);
    }
    return ok ? 0 : 1;
}
