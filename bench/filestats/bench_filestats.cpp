// Times the statistics passes over 8192 x 8192 raw files (float32, complex float32, complex
// int16): statistics and the 256-bin histogram (for complex files also the phase statistics
// and histogram and the real/imaginary extremes) through CalcStatistics, CalcStatisticsFast,
// CalcStatisticsOfComplexImage and the close pass of CFileLayer, on 1 and 8 threads, beside
// gdalinfo -stats -hist of the same bytes (an ENVI header beside them; a VRT for complex
// int16, which ENVI has no code for). Each line: the median over paired rounds of our time and
// of gdalinfo's time over ours, its range, and whether the pass is at least 10 x faster; the
// lines that do gdalinfo's work and those that add the phase are marked, and what the phase
// adds to the same pass (the median over the rounds of the pair's ratio, and its range) is
// printed against its target (at most half). Then how far the mean and deviation of the
// passes lie from exact sums over the pixels (and a naive sum in file order).
//
//   bench_filestats [folder]     (default: the current folder)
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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSide = 8192;
constexpr double kTarget = 10.0;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Kind {
    const char* name;
    int type;  // pixel type code
    int bpp;
    const char* enviType;  // ENVI data type, null: a VRT instead
    const char* gdalType;
};

const Kind kKinds[] = {
    {"float32", 7, 4, "4", "Float32"},
    {"complex float32", 9, 8, "6", "CFloat32"},
    {"complex int16", 14, 4, nullptr, "CInt16"},
};

// Component c of pixel (x, y): a smooth field with noise, signed.
double Value(int x, int y, int c) {
    const double a = 1000.0 + 500.0 * std::sin(0.001 * x + c) * std::cos(0.0007 * y);
    return a + double((x * 7 + y * 13 + c * 5) % 101) - (c ? 1200.0 : 0.0);
}

void WriteRaw(const Kind& k, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    std::vector<unsigned char> row(size_t(kSide) * k.bpp);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = row.data() + size_t(x) * k.bpp;
            if (k.type == 7) {
                const float v = float(Value(x, y, 0));
                std::memcpy(p, &v, 4);
            } else if (k.type == 9) {
                const float v[2] = {float(Value(x, y, 0)), float(Value(x, y, 1))};
                std::memcpy(p, v, 8);
            } else {
                const int16_t v[2] = {int16_t(Value(x, y, 0)), int16_t(Value(x, y, 1))};
                std::memcpy(p, v, 4);
            }
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
}

// The file gdalinfo opens for the raw bytes at raw.
std::string GdalFile(const Kind& k, const std::string& raw) {
    if (k.enviType) {
        const std::string hdr = fs::path(raw).replace_extension(".hdr").string();
        std::ofstream h(hdr);
        h << "ENVI\nsamples = " << kSide << "\nlines = " << kSide
          << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = " << k.enviType
          << "\ninterleave = bsq\nbyte order = 0\n";
        return raw;
    }
    const std::string vrt = raw + ".vrt";
    std::ofstream v(vrt);
    v << "<VRTDataset rasterXSize=\"" << kSide << "\" rasterYSize=\"" << kSide << "\">\n"
      << "  <VRTRasterBand dataType=\"" << k.gdalType
      << "\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
      << "    <SourceFilename relativetoVRT=\"1\">" << fs::path(raw).filename().string()
      << "</SourceFilename>\n"
      << "    <ImageOffset>0</ImageOffset><PixelOffset>" << k.bpp << "</PixelOffset>\n"
      << "    <LineOffset>" << kSide * k.bpp << "</LineOffset><ByteOrder>LSB</ByteOrder>\n"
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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

struct Result {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    int64_t minCount = 0, maxCount = 0;
};

// withPhase: for complex files also the phase statistics and histogram and tag 5, as an
// import asks; without, the work gdalinfo does (statistics and histogram of the amplitude).
Result RunCalcStatistics(const Kind& k, const std::string& raw, bool withPhase = false) {
    Result r;
    const bool cplx = k.type >= 9 && withPhase;
    CalcStatistics(raw.c_str(), kSide * k.bpp, k.bpp, 0, k.type, kSide, kSide, 0, 1, 1,
                   cplx ? 1 : 0, &r.stats, cplx ? &r.phase : nullptr, cplx ? &r.reIm : nullptr,
                   nullptr, nullptr, nullptr, 0, &r.minCount, &r.maxCount);
    return r;
}

void RunFast(const Kind& k, const std::string& raw, bool withPhase = false) {
    Result r;
    const bool cplx = k.type >= 9 && withPhase;
    CalcStatisticsFast(raw.c_str(), kSide * k.bpp, 0, 0, k.type, kSide, kSide, 0, 1, 1,
                       cplx ? 1 : 0, &r.stats, cplx ? &r.phase : nullptr, cplx ? &r.reIm : nullptr,
                       nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
}

void RunComplexImage(const Kind& k, const std::string& raw) {
    StatsTag a, p, re, im;
    RealImagMinMaxTag reIm;
    int64_t c[8];
    CalcStatisticsOfComplexImage(raw.c_str(), kSide * k.bpp, k.bpp, 0, k.type, kSide, kSide, 0, 1,
                                 1, 1, 1, 1, &a, &p, &re, &im, &reIm, nullptr, nullptr, nullptr,
                                 nullptr, 0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6],
                                 &c[7]);
}

// An internal raster file of the same pixels, written without statistics; the close pass
// alone is timed (statistics and histogram, no previews).
double LayerClose(const Kind& k, const std::vector<unsigned char>& all, const fs::path& dir,
                  int threads) {
    const std::string path = (dir / "bench_filestats_layer.rdp").string();
    omp_set_num_threads(threads);
    CFileLayer layer;
    if (layer.Create(path.c_str(), kSide, kSide, k.type, 1, FL_CLOSE_STATS | FL_CLOSE_HIST) != 1)
        return NAN;
    for (int y = 0; y < kSide; ++y)
        layer.WriteRow(const_cast<unsigned char*>(all.data()) + size_t(y) * kSide * k.bpp, 0, y,
                       kSide, 0);
    const auto t0 = Clock::now();
    layer.Close();
    const double t = Seconds(t0);
    fs::remove(path);
    return t;
}

constexpr int kRounds = 7;

// One line of the table: the median over the rounds of gdalinfo's time over ours, with its
// range; whether the line is gdalinfo's own work or adds the phase.
struct Timed {
    std::string what;
    int threads;
    bool phase;
    std::vector<double> ours, ratio;
};

bool Line(const Timed& t) {
    std::vector<double> r = t.ratio;
    std::sort(r.begin(), r.end());
    const double m = Median(r);
    // The target holds on 8 threads; the 1-thread figures stand beside them.
    std::printf("  %-6s %-34s %d thr %7.3f s  %6.1f x (%5.1f-%5.1f)  %s\n",
                t.phase ? "+phase" : "gdal", t.what.c_str(), t.threads, Median(t.ours), m,
                r.front(), r.back(),
                t.threads == 1 ? "" : m >= kTarget ? "10 x met" : "10 x NOT met");
    return m >= kTarget;
}

// Sums over the pixels of the quantity of tag 2 (value or amplitude): in file order in one
// double each (naive), and exact (in binary128, whose 113 bits hold every partial sum of
// these files to far below a unit in the last place of a double).
struct Reference {
    double naiveMean, naiveDev, exactMean, exactDev;
};

Reference SerialMeanDev(const Kind& k, const std::string& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<unsigned char> row(size_t(kSide) * k.bpp);
    double sum = 0, sq = 0;
    __float128 exactSum = 0, exactSq = 0;
    for (int y = 0; y < kSide; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size()));
        for (int x = 0; x < kSide; ++x) {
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
    const double n = double(kSide) * kSide;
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

std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    fs::create_directories(dir);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int all = omp_get_num_procs();
    std::printf("statistics passes over 8192 x 8192 raw files in %s; %d cores, load %s\n",
                dir.c_str(), all, Load().c_str());
    std::printf(
        "(%d rounds; each round runs gdalinfo -stats -hist once and then every pass of ours once,\n"
        " page cache warm; each line: the median of our times, the median ratio gdalinfo / ours\n"
        " over the rounds and its range. \"gdal\" lines do gdalinfo's work (statistics and the\n"
        " histogram of one quantity: gdalinfo takes complex bands from their real parts, ours the\n"
        " amplitude); \"+phase\" lines add the phase statistics and histogram (tags 3 and 5) and\n"
        " the component extremes, and count toward the target all the same)\n\n",
        kRounds);
    bool allMet = true, phaseCheap = true;
    for (const Kind& k : kKinds) {
        const std::string raw =
            (dir / (std::string("bench_filestats_") + std::to_string(k.type) + ".img")).string();
        WriteRaw(k, raw);
        const std::string gfile = GdalFile(k, raw);
        std::vector<unsigned char> pixels(size_t(kSide) * kSide * k.bpp);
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
        std::vector<Timed> lines;
        for (int n : {1, 8})
            for (const Pass& p : passes) lines.push_back({p.what, n, p.phase, {}, {}});
        double gdalMean = NAN;
        std::vector<double> gdal;
        for (int round = 0; round < kRounds; ++round) {
            const double g = GdalOnce(k, raw, dir, gdalMean);
            gdal.push_back(g);
            size_t i = 0;
            for (int n : {1, 8})
                for (const Pass& p : passes) {
                    const double t = p.layer ? LayerClose(k, pixels, dir, n) : Once(n, p.run);
                    lines[i].ours.push_back(t);
                    lines[i].ratio.push_back(g / t);
                    ++i;
                }
        }
        std::sort(gdal.begin(), gdal.end());
        std::printf("[%s, %.0f MiB]  gdalinfo %.3f s (%.3f-%.3f), mean %.6f; load %s\n", k.name,
                    double(kSide) * kSide * k.bpp / 1048576.0, Median(gdal), gdal.front(),
                    gdal.back(), gdalMean, Load().c_str());
        for (const Timed& t : lines) {
            const bool met = Line(t);
            if (t.threads == 8) allMet = allMet && met;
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
                        "  the phase adds %4.0f %% (%.0f-%.0f) to %s on %d thr (target <= 50 %%: %s)\n",
                        100 * added, 100 * adds.front(), 100 * adds.back(),
                        lines[base + j].what.c_str(), lines[base].threads,
                        added <= 0.5 ? "met" : "NOT met");
                    if (lines[base].threads == 8) phaseCheap = phaseCheap && added <= 0.5;
                }
        }
        for (int n : {8}) {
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
    std::printf("10 x target on 8 threads %s (the phase lines count as well)\n",
                allMet ? "met by every pass" : "NOT met by every pass");
    std::printf("phase adding at most half on 8 threads: %s\n", phaseCheap ? "met" : "NOT met");
    return 0;
}
