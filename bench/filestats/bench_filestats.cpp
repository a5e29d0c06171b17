// Times the statistics passes over raw files of speckle (float32 amplitudes, Rayleigh, 16384 x
// 16384; complex float32 and complex int16 parts, complex Gaussian, 8192 x 8192; a fixed
// seed): statistics and the 256-bin histogram (for complex files also the phase statistics
// and histogram and the real/imaginary extremes) through CalcStatistics, CalcStatisticsFast,
// CalcStatisticsOfComplexImage and the close pass of CFileLayer (also once more with the rows
// synced to the disk before it, which leaves the passes without the wait for the disk that
// ends a Close of a freshly written file), on 1 and 4 threads, beside
// gdalinfo -stats -hist of the same bytes (an ENVI header beside them; a VRT for complex
// int16, which ENVI has no code for), run in the same rounds. Each line: the median of our
// times and of gdalinfo's, the median over the paired rounds of our time over gdalinfo's, its
// range, and on 4 threads the goal (at most 0.1); the lines that do gdalinfo's work and those
// that add the phase are marked, and what the phase adds to the same pass (the median over the
// rounds of the pair's ratio, and its range) is printed against its goal (at most half). Then
// how far the mean and deviation of the passes lie from exact sums over the pixels (and a
// naive sum in file order).
//
//   bench_filestats [folder] [rounds]     (default: the current folder, 7 rounds)
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BlockStatistics.h"
#include "ComplexStatistics.h"
#include "FileLayer.h"
#include "FileStatistics.h"
#include "RDPPixelTypes.h"
#include "SafeGenerator.h"
#include "../BenchStats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoal = 0.1;
constexpr int kGoalThreads = 4;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Kind {
    const char* name;
    int type;  // pixel type code
    int bpp;
    const char* enviType;  // ENVI data type, null: a VRT instead
    const char* gdalType;
    int side;
};

const Kind kKinds[] = {
    {"float32", 7, 4, "4", "Float32", 16384},
    {"complex float32", 9, 8, "6", "CFloat32", 8192},
    {"complex int16", 14, 4, nullptr, "CInt16", 8192},
};

const safegen::Speckle kSpeckle{3, 120.0};

void WriteRaw(const Kind& k, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const int side = k.side;
    // Rows in blocks, each block's rows on all threads.
    constexpr int kBlock = 256;
    const size_t rowBytes = size_t(side) * k.bpp;
    std::vector<unsigned char> block(kBlock * rowBytes);
    for (int y0 = 0; y0 < side; y0 += kBlock) {
        const int rows = std::min(kBlock, side - y0);
#pragma omp parallel for schedule(dynamic, 4)
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < side; ++x) {
                unsigned char* p = block.data() + size_t(r) * rowBytes + size_t(x) * k.bpp;
                const int y = y0 + r;
                if (k.type == 7) {
                    const float v = float(kSpeckle.Amplitude(y, x));
                    std::memcpy(p, &v, 4);
                } else if (k.type == 9) {
                    double i, q;
                    kSpeckle.Parts(y, x, i, q);
                    const float v[2] = {float(i), float(q)};
                    std::memcpy(p, v, 8);
                } else {
                    const uint32_t v = kSpeckle.Complex16(y, x);
                    std::memcpy(p, &v, 4);
                }
            }
        out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(size_t(rows) * rowBytes));
    }
}

// The file gdalinfo opens for the raw bytes at raw.
std::string GdalFile(const Kind& k, const std::string& raw) {
    const int side = k.side;
    if (k.enviType) {
        const std::string hdr = fs::path(raw).replace_extension(".hdr").string();
        std::ofstream h(hdr);
        h << "ENVI\nsamples = " << side << "\nlines = " << side
          << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = " << k.enviType
          << "\ninterleave = bsq\nbyte order = 0\n";
        return raw;
    }
    const std::string vrt = raw + ".vrt";
    std::ofstream v(vrt);
    v << "<VRTDataset rasterXSize=\"" << side << "\" rasterYSize=\"" << side << "\">\n"
      << "  <VRTRasterBand dataType=\"" << k.gdalType
      << "\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
      << "    <SourceFilename relativetoVRT=\"1\">" << fs::path(raw).filename().string()
      << "</SourceFilename>\n"
      << "    <ImageOffset>0</ImageOffset><PixelOffset>" << k.bpp << "</PixelOffset>\n"
      << "    <LineOffset>" << side * k.bpp << "</LineOffset><ByteOrder>LSB</ByteOrder>\n"
      << "  </VRTRasterBand>\n</VRTDataset>\n";
    return vrt;
}

// One run of gdalinfo -stats -hist (its statistics file removed before and after); NaN when
// it fails. gdalMean: the mean it printed.
double GdalOnce(const Kind& k, const std::string& raw, const fs::path& dir, double& gdalMean) {
    // gdalinfo keeps statistics in a VRT itself: written afresh for every run.
    const std::string file = GdalFile(k, raw);
    std::error_code ec;
    fs::remove(file + ".aux.xml", ec);
    const auto t0 = Clock::now();
    const std::string cmd =
        "gdalinfo -stats -hist '" + file + "' > '" + (dir / "gdalinfo.txt").string() + "' 2>&1";
    if (std::system(cmd.c_str()) != 0) return NAN;
    const double t = Seconds(t0);
    fs::remove(file + ".aux.xml", ec);
    std::ifstream in(dir / "gdalinfo.txt");
    std::string line;
    gdalMean = NAN;
    while (std::getline(in, line))
        if (line.find("STATISTICS_MEAN=") != std::string::npos)
            gdalMean = std::stod(line.substr(line.find('=') + 1));
    fs::remove(dir / "gdalinfo.txt");
    return t;
}

double Once(int n, const std::function<void()>& f) {
    omp_set_num_threads(n);
    const auto t0 = Clock::now();
    f();
    return Seconds(t0);
}

struct Result {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    int64_t minCount = 0, maxCount = 0;
};

// withPhase: for complex files also the phase statistics and histogram and tag 5, as an
// import asks; without, the work gdalinfo does (statistics and histogram of the amplitude).
Result RunCalcStatistics(const Kind& k, const std::string& raw, bool withPhase = false) {
    const int side = k.side;
    Result r;
    const bool cplx = k.type >= 9 && withPhase;
    CalcStatistics(raw.c_str(), side * k.bpp, k.bpp, 0, k.type, side, side, 0, 1, 1,
                   cplx ? 1 : 0, &r.stats, cplx ? &r.phase : nullptr, cplx ? &r.reIm : nullptr,
                   nullptr, nullptr, nullptr, 0, &r.minCount, &r.maxCount);
    return r;
}

void RunFast(const Kind& k, const std::string& raw, bool withPhase = false) {
    const int side = k.side;
    Result r;
    const bool cplx = k.type >= 9 && withPhase;
    CalcStatisticsFast(raw.c_str(), side * k.bpp, 0, 0, k.type, side, side, 0, 1, 1,
                       cplx ? 1 : 0, &r.stats, cplx ? &r.phase : nullptr, cplx ? &r.reIm : nullptr,
                       nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
}

void RunComplexImage(const Kind& k, const std::string& raw) {
    const int side = k.side;
    StatsTag a, p, re, im;
    RealImagMinMaxTag reIm;
    int64_t c[8];
    CalcStatisticsOfComplexImage(raw.c_str(), side * k.bpp, k.bpp, 0, k.type, side, side, 0, 1,
                                 1, 1, 1, 1, &a, &p, &re, &im, &reIm, nullptr, nullptr, nullptr,
                                 nullptr, 0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6],
                                 &c[7]);
}

// An internal raster file of the same pixels, written without statistics; the close pass
// alone is timed (statistics and histogram, no previews). Close ends with the sync of the new
// file before it takes its name, which waits for the rows still on their way to the disk:
// settled first syncs what was written (untimed), so that the time is the passes' own.
double LayerClose(const Kind& k, const std::vector<unsigned char>& all, const fs::path& dir,
                  int threads, bool settled = false) {
    const int side = k.side;
    const std::string path = (dir / "bench_filestats_layer.rdp").string();
    omp_set_num_threads(threads);
    CFileLayer layer;
    if (layer.Create(path.c_str(), side, side, k.type, 1, FL_CLOSE_STATS | FL_CLOSE_HIST) != 1)
        return NAN;
    for (int y = 0; y < side; ++y)
        layer.WriteRow(const_cast<unsigned char*>(all.data()) + size_t(y) * side * k.bpp, 0, y,
                       side, 0);
    if (settled && std::system("sync") != 0) return NAN;
    const auto t0 = Clock::now();
    layer.Close();
    const double t = Seconds(t0);
    fs::remove(path);
    return t;
}

// One line of the table: the median over the rounds of our time over gdalinfo's, with its
// range; whether the line is gdalinfo's own work or adds the phase.
struct Timed {
    std::string what;
    int threads;
    bool phase;
    std::vector<double> ours, ratio;
};

bool Line(const Timed& t, double gdal) {
    std::vector<double> r = t.ratio;
    std::sort(r.begin(), r.end());
    const double m = Median(r);
    // The goal holds on 4 threads; the 1-thread figures stand beside them.
    const bool goal = t.threads == kGoalThreads;
    char text[64] = "";
    if (goal) std::snprintf(text, sizeof text, "goal <= %.2f %s", kGoal, m <= kGoal ? "met" : "NOT met");
    std::printf("  %-6s %-34s %d thr %7.3f s  gdalinfo %6.3f s  ratio %.3f (%.3f-%.3f)  %s\n",
                t.phase ? "+phase" : "gdal", t.what.c_str(), t.threads, Median(t.ours), gdal, m,
                r.front(), r.back(), text);
    return m <= kGoal;
}

// Sums over the pixels of the quantity of tag 2 (value or amplitude): in file order in one
// double each (naive), and exact (in binary128, whose 113 bits hold every partial sum of
// these files to far below a unit in the last place of a double).
struct Reference {
    double naiveMean, naiveDev, exactMean, exactDev;
};

Reference SerialMeanDev(const Kind& k, const std::string& raw) {
    const int side = k.side;
    std::ifstream in(raw, std::ios::binary);
    std::vector<unsigned char> row(size_t(side) * k.bpp);
    double sum = 0, sq = 0;
    __float128 exactSum = 0, exactSq = 0;
    for (int y = 0; y < side; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size()));
        for (int x = 0; x < side; ++x) {
            const unsigned char* p = row.data() + size_t(x) * k.bpp;
            double v;
            if (k.type == 7) {
                float f;
                std::memcpy(&f, p, 4);
                v = f;
            } else if (k.type == 9) {
                float f[2];
                std::memcpy(f, p, 8);
                v = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1]);
            } else {
                int16_t s[2];
                std::memcpy(s, p, 4);
                v = std::sqrt(double(s[0]) * s[0] + double(s[1]) * s[1]);
            }
            sum += v;
            sq += v * v;
            exactSum += v;
            exactSq += v * v;
        }
    }
    const double n = double(side) * side;
    Reference r;
    r.naiveMean = sum / n;
    r.naiveDev = std::sqrt(std::fabs(sq / n - r.naiveMean * r.naiveMean));
    r.exactMean = double(exactSum / n);
    r.exactDev = std::sqrt(std::fabs(double(exactSq / n) - r.exactMean * r.exactMean));
    return r;
}

double Relative(double a, double b) {
    return std::fabs(a - b) / std::fabs(b);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 && *argv[1] ? fs::path(argv[1]) : fs::current_path();
    const int kRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    fs::create_directories(dir);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int all = omp_get_num_procs();
    std::printf("statistics passes over raw files of speckle in %s; %d cores, load %s\n",
                dir.c_str(), all, Load().c_str());
    std::printf(
        "(%d rounds; each round runs gdalinfo -stats -hist once and then every pass of ours once,\n"
        " page cache warm; each line: the median of our times and of gdalinfo's, the median ratio\n"
        " ours / gdalinfo over the rounds and its range. \"gdal\" lines do gdalinfo's work (statistics and the\n"
        " histogram of one quantity: gdalinfo takes complex bands from their real parts, ours the\n"
        " amplitude); \"+phase\" lines add the phase statistics and histogram (tags 3 and 5) and\n"
        " the component extremes, and count toward the goal all the same)\n\n",
        kRounds);
    bool allMet = true, phaseCheap = true;
    for (const Kind& k : kKinds) {
        const std::string raw =
            (dir / (std::string("bench_filestats_") + std::to_string(k.type) + ".img")).string();
        WriteRaw(k, raw);
        const std::string gfile = GdalFile(k, raw);
        const int side = k.side;
        std::vector<unsigned char> pixels(size_t(side) * side * k.bpp);
        {
            std::ifstream in(raw, std::ios::binary);
            in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
        }
        const bool cplx = k.type >= 9;
        const Result ref = [&] {
            omp_set_num_threads(1);
            return RunCalcStatistics(k, raw);
        }();
        struct Pass {
            const char* what;
            bool phase;
            std::function<void()> run;
            bool layer = false;
            bool settled = false;
        };
        std::vector<Pass> passes = {
            {"CalcStatistics", false, [&] { RunCalcStatistics(k, raw); }},
            {"CalcStatisticsFast", false, [&] { RunFast(k, raw); }},
        };
        if (cplx) {
            passes.push_back({"CalcStatistics, tags 3 and 5", true, [&] { RunCalcStatistics(k, raw, true); }});
            passes.push_back({"CalcStatisticsFast, tags 3 and 5", true, [&] { RunFast(k, raw, true); }});
            passes.push_back({"CalcStatisticsOfComplexImage", true, [&] { RunComplexImage(k, raw); }});
        }
        // The close pass of a complex layer always takes the phase as well.
        passes.push_back({"CFileLayer close pass", cplx, nullptr, true});
        passes.push_back({"CFileLayer close pass, rows on disk", cplx, nullptr, true, true});
        std::vector<Timed> lines;
        for (int n : {1, kGoalThreads})
            for (const Pass& p : passes) lines.push_back({p.what, n, p.phase, {}, {}});
        double gdalMean = NAN;
        std::vector<double> gdal;
        for (int round = 0; round < kRounds; ++round) {
            const double g = GdalOnce(k, raw, dir, gdalMean);
            gdal.push_back(g);
            size_t i = 0;
            for (int n : {1, kGoalThreads})
                for (const Pass& p : passes) {
                    const double t =
                        p.layer ? LayerClose(k, pixels, dir, n, p.settled) : Once(n, p.run);
                    lines[i].ours.push_back(t);
                    lines[i].ratio.push_back(t / g);
                    ++i;
                }
        }
        std::sort(gdal.begin(), gdal.end());
        std::printf("[%s %d x %d, %.0f MiB]  gdalinfo %.3f s (%.3f-%.3f), mean %.6f; load %s\n", k.name,
                    side, side, double(side) * side * k.bpp / 1048576.0, Median(gdal), gdal.front(),
                    gdal.back(), gdalMean, Load().c_str());
        for (const Timed& t : lines) {
            const bool met = Line(t, Median(gdal));
            if (t.threads == kGoalThreads) allMet = allMet && met;
        }
        if (cplx) {
            // What the phase adds to the same pass: at most half of it.
            for (size_t base = 0; base < lines.size(); base += passes.size())
                for (int j = 0; j < 2; ++j) {
                    // Paired: the pass with the phase over the same pass without it in each
                    // round (both in the same round, so that the machine's load changes
                    // between rounds weigh on neither alone).
                    const std::vector<double>& without = lines[base + j].ours;
                    const std::vector<double>& with = lines[base + 2 + j].ours;
                    std::vector<double> adds;
                    for (size_t r = 0; r < with.size() && r < without.size(); ++r)
                        adds.push_back(with[r] / without[r] - 1);
                    std::sort(adds.begin(), adds.end());
                    const double added = Median(adds);
                    std::printf(
                        "  the phase adds %4.0f %% (%.0f-%.0f) to %s on %d thr (goal <= 50 %%: %s)\n",
                        100 * added, 100 * adds.front(), 100 * adds.back(),
                        lines[base + j].what.c_str(), lines[base].threads,
                        added <= 0.5 ? "met" : "NOT met");
                    if (lines[base].threads == kGoalThreads) phaseCheap = phaseCheap && added <= 0.5;
                }
        }
        for (int n : {kGoalThreads}) {
            omp_set_num_threads(n);
            const Result got = RunCalcStatistics(k, raw);
            const bool same =
                got.stats.min == ref.stats.min && got.stats.max == ref.stats.max &&
                got.minCount == ref.minCount && got.maxCount == ref.maxCount &&
                got.stats.mean == ref.stats.mean && got.stats.dev == ref.stats.dev &&
                std::equal(std::begin(got.stats.histogram), std::end(got.stats.histogram),
                           std::begin(ref.stats.histogram));
            std::printf("  records on %d threads %s\n", n,
                        same ? "identical to 1 thread" : "DIFFER from 1 thread");
        }
        const Reference e = SerialMeanDev(k, raw);
        std::printf(
            "  mean %.15g (exact sum %.15g, relative %.2g); deviation %.15g (exact %.15g, "
            "relative %.2g)\n"
            "  (a naive sum in file order rounds to mean %.15g, relative %.2g, and deviation "
            "%.15g, relative %.2g)\n\n",
            ref.stats.mean, e.exactMean, Relative(ref.stats.mean, e.exactMean), ref.stats.dev,
            e.exactDev, Relative(ref.stats.dev, e.exactDev), e.naiveMean,
            Relative(e.naiveMean, e.exactMean), e.naiveDev, Relative(e.naiveDev, e.exactDev));
        std::error_code ec;
        for (const std::string& f :
             {raw, gfile, fs::path(raw).replace_extension(".hdr").string(), raw + ".aux.xml"})
            fs::remove(f, ec);
    }
    std::printf("goal <= %.2f of gdalinfo on %d threads %s (the phase lines count as well)\n", kGoal,
                kGoalThreads, allMet ? "met by every pass" : "NOT met by every pass");
    std::printf("phase adding at most half on %d threads: %s\n", kGoalThreads,
                phaseCheap ? "met" : "NOT met");
    return 0;
}
