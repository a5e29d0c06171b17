// Writes an 8192 x 8192 float32 raster with CFileLayer in row and block layout (running
// statistics while writing; statistics, histogram and previews on close), reads it back by
// rows, and prints each time beside its anchor on the same disk (the writing steps beside cp
// of a file of the same size; the read-back beside cat of the file to /dev/null, which only
// reads), with the ratio, the machine's load and whether it meets its target. Each step runs
// several times, each time followed by its anchor, and the medians are printed (with the
// range of the ratios): one
// run on a shared machine says more about the machine than the code. The pixels are
// computed before the timers start. Then prints the layer's statistics beside those
// gdalinfo -stats computes for the same pixels in an ENVI file.
//
//   bench_filelayer [folder] [runs]     (default: the current folder, 5 runs)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "InstructionSets.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSide = 8192;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void FillRow(float* row, int y) {
    for (int x = 0; x < kSide; ++x)
        row[x] = 1000.0f + 500.0f * std::sin(0.001f * float(x)) * std::cos(0.0007f * float(y)) +
                 float((x * 7 + y * 13) % 101);
}

double CpSeconds(const std::string& from, const std::string& to) {
    const std::string cmd = "cp '" + from + "' '" + to + "'";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) return -1;
    const double s = Seconds(t0);
    fs::remove(to);
    return s;
}

// Reading the whole file, nothing written.
double CatSeconds(const std::string& path) {
    const std::string cmd = "cat '" + path + "' > /dev/null";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) return -1;
    return Seconds(t0);
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0;
    in >> a;
    char text[32];
    std::snprintf(text, sizeof text, "load %.2f", a);
    return text;
}

// Output of a command, through a file beside the data.
std::string Run(const std::string& cmd, const fs::path& out) {
    if (std::system((cmd + " > '" + out.string() + "' 2>&1").c_str()) != 0) return {};
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(out);
    return text.str();
}

double GdalValue(const std::string& text, const std::string& key) {
    std::smatch m;
    if (std::regex_search(text, m, std::regex(key + "=([-+0-9.eE]+)"))) return std::stod(m[1]);
    return NAN;
}

void Line(const char* what, double seconds) {
    std::printf("%-38s %8.3f s\n", what, seconds);
}

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs of a timed step, each with its anchor timed right after it.
struct Runs {
    std::vector<double> seconds, cp;
    void Add(double s, double c) {
        seconds.push_back(s);
        cp.push_back(c);
    }
};

// A timed step against its anchor: the medians of time and anchor, the median of the ratios
// of each run to its own anchor with their range, and whether that median is within target.
bool Target(const char* what, const Runs& runs, double target, const char* anchor = "cp") {
    std::vector<double> ratios;
    for (size_t i = 0; i < runs.seconds.size(); ++i)
        ratios.push_back(runs.cp[i] > 0 ? runs.seconds[i] / runs.cp[i] : NAN);
    const double ratio = Median(ratios);
    const bool met = ratio <= target;
    std::printf(
        "%-38s %8.3f s   %s %7.3f s   ratio %6.2f (%.2f-%.2f)   %s   target <= %.1f x %s: %s\n",
        what, Median(runs.seconds), anchor, Median(runs.cp), ratio,
        *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()), LoadAverage().c_str(), target, anchor,
        met ? "met" : "not met");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    std::printf("8192 x 8192 float32 (%.0f MiB) in %s, %d threads, medians of %d runs\n\n",
                double(kSide) * kSide * 4 / 1048576.0, dir.c_str(), iGetMaxThreads(), runs);

    // Every pixel before any timer.
    std::vector<float> image(size_t(kSide) * kSide);
    {
        const auto t0 = Clock::now();
        for (int y = 0; y < kSide; ++y) FillRow(image.data() + size_t(y) * kSide, y);
        Line("computing the pixels (not timed below)", Seconds(t0));
        std::printf("\n");
    }
    auto rowOf = [&](int y) { return reinterpret_cast<BYTE*>(image.data() + size_t(y) * kSide); };

    double mean = 0, dev = 0, mn = 0, mx = 0;
    int missed = 0;
    std::vector<float> row(kSide);
    for (DWORD mode : {DWORD{1}, DWORD{0}}) {
        const char* name = mode ? "rows" : "blocks";
        const std::string path = (dir / (std::string("bench_") + name + ".rdp")).string();
        Runs made, readBack;
        std::vector<double> writes, closes;
        for (int run = 0; run < runs; ++run) {
            double written = 0, closed = 0;
            {
                const auto t0 = Clock::now();
                CFileLayer layer;
                if (layer.Create(path.c_str(), kSide, kSide, 7, mode,
                                 FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW) != 1) {
                    std::fprintf(stderr, "cannot create %s\n", path.c_str());
                    return 1;
                }
                for (int y = 0; y < kSide; ++y) layer.WriteRow(rowOf(y), 0, y, kSide, 1);
                written = Seconds(t0);
                const auto t1 = Clock::now();
                layer.Close();
                closed = Seconds(t1);
                mean = layer.Mean(), dev = layer.StdDev(), mn = layer.Min(), mx = layer.Max();
            }
            writes.push_back(written);
            closes.push_back(closed);
            made.Add(written + closed, CpSeconds(path, path + ".copy"));
            const auto t0 = Clock::now();
            {
                CFileLayer layer;
                if (layer.Open(path.c_str(), 0, 0, 0) != 1) return 1;
                double sum = 0;
                for (int y = 0; y < kSide; ++y) {
                    layer.ReadRow(row.data(), 0, y, kSide);
                    sum += row[size_t(y)];
                }
                if (sum == 0) std::printf("(checksum 0)\n");
            }
            const double read = Seconds(t0);
            readBack.Add(read, CatSeconds(path));
            if (run + 1 < runs) fs::remove(path);
        }
        std::printf("[%s]\n", name);
        Line("write rows (running statistics)", Median(writes));
        Line("close (histogram, previews)", Median(closes));
        if (!Target("create + write + close", made, mode ? 1.5 : 2.0)) ++missed;
        {
            // The same writes closed without any finishing: what closing itself costs.
            const std::string bare = path + ".bare";
            CFileLayer layer;
            if (layer.Create(bare.c_str(), kSide, kSide, 7, mode, 0) != 1) return 1;
            for (int y = 0; y < kSide; ++y) layer.WriteRow(rowOf(y), 0, y, kSide, 0);
            const auto t1 = Clock::now();
            layer.Close();
            Line("close without finishing", Seconds(t1));
            fs::remove(bare);
        }
        if (!Target("read back by rows", readBack, 1.0, "cat")) ++missed;
        std::printf("\n");
        if (mode == 0)
            fs::remove(path);
        else
            fs::rename(path, dir / "bench_stats.rdp");
    }
    std::printf("targets not met: %d\n\n", missed);

    // The same pixels as an ENVI file for gdalinfo.
    const std::string envi = (dir / "bench_envi.img").string();
    {
        std::ofstream img(envi, std::ios::binary);
        img.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size() * 4));
        std::ofstream hdr((dir / "bench_envi.hdr").string());
        hdr << "ENVI\nsamples = " << kSide << "\nlines = " << kSide
            << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 4\n"
               "interleave = bsq\nbyte order = 0\n";
    }
    const auto t0 = Clock::now();
    const std::string info = Run("gdalinfo -stats '" + envi + "'", dir / "bench_gdalinfo.txt");
    const double gdalSeconds = Seconds(t0);
    std::printf("statistics        %18s %18s\n", "CFileLayer", "gdalinfo -stats");
    std::printf("minimum           %18.6f %18.6f\n", mn, GdalValue(info, "STATISTICS_MINIMUM"));
    std::printf("maximum           %18.6f %18.6f\n", mx, GdalValue(info, "STATISTICS_MAXIMUM"));
    std::printf("mean              %18.6f %18.6f\n", mean, GdalValue(info, "STATISTICS_MEAN"));
    std::printf("std. deviation    %18.6f %18.6f\n", dev, GdalValue(info, "STATISTICS_STDDEV"));
    std::printf("gdalinfo -stats took %.3f s\n", gdalSeconds);
    for (const char* f :
         {"bench_envi.img", "bench_envi.hdr", "bench_envi.img.aux.xml", "bench_stats.rdp"}) {
        std::error_code ec;
        fs::remove(dir / f, ec);
    }
    return 0;
}
