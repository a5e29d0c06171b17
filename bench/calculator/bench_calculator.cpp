// Times the file calculator (run_calculation) on (a*b+sqrt(abs(a)))/2 over two 8192 x 8192
// float32 rasters of speckle (gamma-distributed values, every pixel its own), beside two peers
// doing the same work on the same pixels: gdal_calc.py (GDAL's calculator, needs python3-gdal
// and python3-numpy) on GeoTIFF copies, and numpy reading raw copies, computing in float32 and
// writing the result. The language has no square root: ours computes sqrt |a| as
// exp(ln(abs(#1))/2), in complex doubles, and writes a float32 file with its statistics,
// histogram and preview. Rounds alternate ours and the peers; the summary gives the median
// of our times, the median of our time over each peer's with its range, the machine's load
// and the goals (at most 0.5 of gdal_calc.py's time, at most numpy's), and how far the
// outputs lie apart. A peer that cannot run is skipped with a message.
//
//   bench_calculator [folder] [rounds] [side]     (default: the current folder, 5, 8192)
#include <gdal.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CalculationJob.h"
#include "FileLayer.h"
#include "plat/process.h"
#include "../BenchStats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kOurs = "(#1*#2+exp(ln(abs(#1))/2))/2";
const char* const kTheirs = "(A*B+sqrt(abs(A)))/2";
const char* const kNumpy =
    "import sys, numpy as np\n"
    "a = np.fromfile(sys.argv[1], dtype=np.float32)\n"
    "b = np.fromfile(sys.argv[2], dtype=np.float32)\n"
    "((a*b+np.sqrt(np.abs(a)))/2).astype(np.float32).tofile(sys.argv[3])\n";
constexpr double kGoalGdal = 0.5, kGoalNumpy = 1.0;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Speckle: gamma-distributed intensities (4 looks, mean 100), each row from its own seed.
std::vector<float> Speckle(int side, unsigned seed) {
    std::vector<float> pixels(size_t(side) * side);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < side; ++y) {
        std::mt19937 rng(seed * 100003u + unsigned(y));
        std::gamma_distribution<float> g(4.0f, 25.0f);
        for (int x = 0; x < side; ++x) pixels[size_t(y) * side + x] = g(rng);
    }
    return pixels;
}

bool WriteInputs(const std::vector<float>& pixels, int side, const std::string& rdp,
                 const std::string& tif, const std::string& raw) {
    CFileLayer layer;
    if (layer.Create(rdp.c_str(), side, side, 7, 273, 0) != 1) return false;
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    GDALDatasetH ds =
        gtiff ? GDALCreate(gtiff, tif.c_str(), side, side, 1, GDT_Float32, nullptr) : nullptr;
    if (!ds) return false;
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    bool ok = true;
    for (int y = 0; y < side && ok; ++y) {
        float* row = const_cast<float*>(pixels.data()) + size_t(y) * side;
        ok = layer.WriteRow(reinterpret_cast<BYTE*>(row), 0, y, side, 0) > 0 &&
             GDALRasterIO(band, GF_Write, 0, y, side, 1, row, side, 1, GDT_Float32, 0, 0) == CE_None;
    }
    GDALClose(ds);
    layer.Close();
    std::ofstream out(raw, std::ios::binary);
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size() * 4));
    return ok && bool(out);
}

std::vector<float> ReadOurs(const std::string& rdp, int side) {
    CFileLayer layer;
    std::vector<float> all;
    if (layer.Open(rdp.c_str(), 272, 0, 0x80000000) != 1) return all;
    all.resize(size_t(side) * side);
    for (int y = 0; y < side; ++y) layer.ReadRow(all.data() + size_t(y) * side, 0, y, side);
    layer.Close();
    return all;
}

std::vector<float> ReadTif(const std::string& tif, int side) {
    std::vector<float> all;
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    if (!ds) return all;
    all.resize(size_t(side) * side);
    if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, side, side, all.data(), side, side,
                     GDT_Float32, 0, 0) != CE_None)
        all.clear();
    GDALClose(ds);
    return all;
}

std::vector<float> ReadRaw(const std::string& raw, int side) {
    std::vector<float> all(size_t(side) * side);
    std::ifstream in(raw, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(all.data()), std::streamsize(all.size() * 4))) all.clear();
    return all;
}

// Largest relative difference, and the share of pixels whose bits differ.
void Compare(const char* peer, const std::vector<float>& ours, const std::vector<float>& theirs) {
    if (ours.empty() || theirs.size() != ours.size()) {
        std::printf("  %s: the outputs could not be compared\n", peer);
        return;
    }
    double worst = 0;
    size_t differ = 0;
    for (size_t k = 0; k < ours.size(); ++k) {
        if (ours[k] == theirs[k]) continue;
        ++differ;
        worst = std::max(worst, std::fabs(double(ours[k]) - theirs[k]) / std::fabs(double(theirs[k])));
    }
    std::printf("  against %s: %.4f %% of the pixels differ, by at most %.3g relative\n", peer,
                100.0 * double(differ) / double(ours.size()), worst);
}

// A process's time in seconds; negative when it could not run (reason printed once).
double Timed(const std::vector<std::string>& args, const char* what, bool& told) {
    plat::Process p;
    plat::ProcessOptions options;
    options.mergeStderr = true;
    const auto t0 = Clock::now();
    if (p.Start(args, options) != plat::kOk) {
        if (!told) std::printf("  %s: skipped (cannot start %s)\n", what, args[0].c_str());
        told = true;
        return -1;
    }
    p.Wait();
    const double t = Seconds(t0);
    if (p.ExitCode() != 0) {
        std::string out = p.TakeOutput();
        if (out.size() > 300) out = out.substr(out.size() - 300);
        if (!told) std::printf("  %s: skipped (it failed: %s)\n", what, out.c_str());
        told = true;
        return -1;
    }
    return t;
}

// The first of python3 and /usr/bin/python3 that imports numpy.
std::string Python() {
    for (const char* py : {"python3", "/usr/bin/python3"}) {
        plat::Process p;
        plat::ProcessOptions options;
        options.mergeStderr = true;
        if (p.Start({py, "-c", "import numpy"}, options) != plat::kOk) continue;
        p.Wait();
        if (p.ExitCode() == 0) return py;
    }
    return {};
}

struct Peer {
    const char* name;
    double goal;
    std::vector<double> ratios;  // ours / theirs, per round
    bool told = false;
};

void Summary(const Peer& peer, double ours) {
    if (peer.ratios.empty()) {
        std::printf("%-13s no run\n", peer.name);
        return;
    }
    const double m = Median(peer.ratios);
    const auto [lo, hi] = std::minmax_element(peer.ratios.begin(), peer.ratios.end());
    std::printf("%-13s ours %.3f s, ours / theirs %.2f (%.2f-%.2f), goal <= %.1f: %s\n", peer.name,
                ours, m, *lo, *hi, peer.goal, m <= peer.goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? argv[1] : ".";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int side = argc > 3 ? std::max(16, std::atoi(argv[3])) : 8192;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fs::create_directories(folder);
    GDALAllRegister();
    const auto file = [&](const char* name) { return (folder / name).string(); };
    const std::string a = file("calc_a.rdp"), b = file("calc_b.rdp");
    const std::string ta = file("calc_a.tif"), tb = file("calc_b.tif");
    const std::string ra = file("calc_a.f32"), rb = file("calc_b.f32");
    const std::string out = file("calc_out.rdp"), tout = file("calc_out.tif"), rout = file("calc_out.f32");
    std::printf("calculator: %s beside gdal_calc.py and numpy's %s\n", kOurs, kTheirs);
    std::printf("two %d x %d float32 speckle inputs in %s; %d threads, %d rounds, load %s\n", side,
                side, folder.c_str(), omp_get_max_threads(), rounds, Load().c_str());
    if (!WriteInputs(Speckle(side, 1), side, a, ta, ra) ||
        !WriteInputs(Speckle(side, 2), side, b, tb, rb)) {
        std::printf("cannot write the inputs\n");
        return 1;
    }
    const std::string python = Python();
    if (python.empty()) std::printf("  numpy: skipped (no python3 imports numpy)\n");
    Peer gdal{"gdal_calc.py", kGoalGdal, {}}, numpy{"numpy", kGoalNumpy, {}};
    std::vector<double> ours;
    for (int round = 0; round < rounds; ++round) {
        auto* job = new CalculationJob;
        job->output_path = out;
        job->input_paths = {a, b};
        job->expression = kOurs;
        job->output_type = 7;
        job->complex_component = 2;
        const auto t0 = Clock::now();
        run_calculation(job, nullptr);  // takes the job
        const double t = Seconds(t0);
        ours.push_back(t);
        const double g = Timed({"gdal_calc.py", "-A", ta, "-B", tb, "--outfile=" + tout,
                                "--calc=" + std::string(kTheirs), "--type=Float32", "--overwrite",
                                "--quiet"},
                               "gdal_calc.py", gdal.told);
        const double n = python.empty() ? -1 : Timed({python, "-c", kNumpy, ra, rb, rout}, "numpy", numpy.told);
        if (g > 0) gdal.ratios.push_back(t / g);
        if (n > 0) numpy.ratios.push_back(t / n);
        std::printf("  round %d: ours %.3f s, gdal_calc.py %.3f s, numpy %.3f s\n", round + 1, t, g, n);
    }
    std::printf("load %s\n", Load().c_str());
    Summary(gdal, Median(ours));
    Summary(numpy, Median(ours));
    const std::vector<float> mine = ReadOurs(out, side);
    if (!gdal.ratios.empty()) Compare("gdal_calc.py", mine, ReadTif(tout, side));
    if (!numpy.ratios.empty()) Compare("numpy", mine, ReadRaw(rout, side));
    for (const std::string& f : {a, b, ta, tb, ra, rb, out, tout, rout}) fs::remove(f);
    return 0;
}
