// Times the row kernels of the histogram and preview pass of CFileLayer's Close on one
// thread: the reduction of 8192-pixel rows to 200 outputs, and the histogram counting of the
// same rows with each instruction set the processor runs; and the statistics of complex rows
// of speckle as an import hands them to the layer while it writes them (AddRowSums, four
// groups at a time: extremes, sums, phase sums and phase bins), rows as wide as those of an
// IW SLC swath. Prints the best of several runs in nanoseconds per pixel. No target of its own: these kernels are parts of the close pass, whose
// target (at least 10 x faster than gdalinfo -stats -hist of the same file) bench_filestats
// measures on the whole pass; a share of it for each kernel would be a figure made up here.
//
//   bench_closepass
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <cstdint>
#include <filesystem>
#include <random>
#include <type_traits>
#include <string>

#include "FileLayer.h"
#include "MemoryMapRDP.h"
#include "layer_bins.h"

namespace {

constexpr int kWidth = 8192, kRows = 64, kRuns = 7, kRepeats = 20;

// Best time of kRuns runs of kRepeats sweeps over the rows, per pixel.
template <class F>
double NsPerPixel(F&& sweep) {
    double best = 1e30;
    for (int r = 0; r < kRuns; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kRepeats; ++k) sweep();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best * 1e9 / (double(kRepeats) * kRows * kWidth);
}

// Rows of the file layer benchmark's pixels, as type E.
template <class E>
std::vector<E> Pixels() {
    std::vector<E> v(size_t(kWidth) * kRows);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            v[size_t(y) * kWidth + x] = static_cast<E>(
                1000.0 + 500.0 * std::sin(0.001 * x) * std::cos(0.0007 * y) + (x * 7 + y * 13) % 101);
    return v;
}

template <class E>
void Report(const char* name, int type, bool complex) {
    std::vector<E> px = Pixels<E>();
    const int perRow = complex ? kWidth / 2 : kWidth;
    std::vector<double> out(400);
    const auto degrade = CMemoryMapRDP::g_afunHistAndRowDegrade[type - 1];
    const double reduce = NsPerPixel([&] {
        for (int y = 0; y < kRows; ++y)
            degrade(out.data(), px.data() + size_t(y) * kWidth, 200, perRow,
                    double(perRow - 1) / 200, nullptr, 0, 0, 0);
    });
    std::printf("%-8s reduction to 200   %6.3f ns/pixel\n", name, complex ? reduce * 2 : reduce);
    if (complex) return;
    std::vector<uint32_t> bins(2048);
    for (int isa : {int{layerbins::kIsaBase}, int{layerbins::kIsaAvx2}}) {
        const auto* row = reinterpret_cast<const unsigned char*>(px.data());
        if (!layerbins::CountBinsWith(isa, type, row, 1, 1, 0, 1, bins.data())) continue;
        const double count = NsPerPixel([&] {
            for (int y = 0; y < kRows; ++y)
                layerbins::CountBinsWith(isa, type, row + size_t(y) * kWidth * sizeof(E), kWidth,
                                         1, 500.0, 255.0 / 1100, bins.data());
        });
        std::printf("%-8s histogram (%s)  %6.3f ns/pixel\n", name,
                    isa == layerbins::kIsaAvx2 ? "avx2" : "base", count);
    }
}

// Complex speckle (Gaussian parts of deviation 120, a fixed seed) of width x 64 pixels, the
// parts of type E.
template <class E>
std::vector<E> Speckle(int width) {
    std::vector<E> v(size_t(width) * 2 * kRows);
    std::mt19937 rng(7);
    std::normal_distribution<double> g(0.0, 120.0);
    for (E& x : v) x = static_cast<E>(std::is_integral_v<E> ? std::round(g(rng)) : g(rng));
    return v;
}

template <class E>
void RowSums(const char* name, int type) {
    constexpr int kSwathWidth = 21504;
    const std::vector<E> px = Speckle<E>(kSwathWidth);
    const std::string path =
        (std::filesystem::temp_directory_path() / "bench_closepass_sums.rdp").string();
    CFileLayer layer;
    if (layer.Create(path.c_str(), kSwathWidth, kRows, type, 273, 7) != 1) return;
    const auto* rows = reinterpret_cast<const unsigned char*>(px.data());
    if (layer.BeginRowSums(rows)) {
        const int group = layer.RowSumsGroup(), groups = kRows / group;
        const size_t groupBytes = size_t(group) * layer.LineSize();
        double best = 1e30;
        for (int r = 0; r < kRuns; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int q = 0; q + 4 <= groups; q += 4) layer.AddRowSums(q, rows + q * groupBytes, 4);
            const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
            best = std::min(best, d.count());
        }
        std::printf("%-8s row sums, %d wide  %6.3f ns/pixel\n", name, kSwathWidth,
                    best * 1e9 / (double(kSwathWidth) * (groups / 4 * 4) * group));
    }
    layer.DestroyLayer();
}

}  // namespace

int main() {
    Report<uint16_t>("uint16", 3, false);
    Report<float>("float32", 7, false);
    Report<double>("float64", 8, false);
    Report<float>("cfloat32", 9, true);
    RowSums<int16_t>("cint16", 14);
    RowSums<float>("cfloat32", 9);
    std::printf("no target of its own: the close pass these kernels serve has its target "
                "(>= 10 x gdalinfo -stats -hist) in bench_filestats\n");
    return 0;
}
