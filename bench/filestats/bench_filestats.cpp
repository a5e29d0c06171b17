// Times the statistics passes over 8192 x 8192 raw files (float32, complex float32, complex
// int16): statistics and the 256-bin histogram (for complex files also the phase statistics
// and histogram and the real/imaginary extremes) through CalcStatistics, CalcStatisticsFast,
// CalcStatisticsOfComplexImage and the close pass of CFileLayer, on all cores and on 8
// threads, beside gdalinfo -stats -hist of the same bytes (an ENVI header beside them; a VRT
// for complex int16, which ENVI has no code for). Prints each time, the ratio to gdalinfo and
// whether our pass is at least 10 x faster; then how far the mean and deviation of the
// passes lie from exact sums over the pixels (and how far a naive sum in file order does).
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

double GdalSeconds(const Kind& k, const std::string& raw, const fs::path& dir, double& gdalMean) {
    double best = 1e30;
    std::string file;
    for (int i = 0; i < 2; ++i) {
        // gdalinfo keeps statistics in a VRT itself: written afresh for every run.
        file = GdalFile(k, raw);
        std::error_code ec;
        fs::remove(file + ".aux.xml", ec);
        const auto t0 = Clock::now();
        const std::string cmd =
            "gdalinfo -stats -hist '" + file + "' > '" + (dir / "gdalinfo.txt").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0) return NAN;
        best = std::min(best, Seconds(t0));
        fs::remove(file + ".aux.xml", ec);
    }
    std::ifstream in(dir / "gdalinfo.txt");
    std::string line;
    gdalMean = NAN;
    while (std::getline(in, line))
        if (line.find("STATISTICS_MEAN=") != std::string::npos)
            gdalMean = std::stod(line.substr(line.find('=') + 1));
    fs::remove(dir / "gdalinfo.txt");
    return best;
}

// Best of three runs of f on n threads.
double Best(int n, const std::function<void()>& f) {
    omp_set_num_threads(n);
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Seconds(t0));
    }
    return best;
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
double LayerClose(const Kind& k, const std::string& raw, const fs::path& dir, int threads) {
    const std::string path = (dir / "bench_filestats_layer.rdp").string();
    std::ifstream in(raw, std::ios::binary);
    std::vector<unsigned char> all(size_t(kSide) * kSide * k.bpp);
    in.read(reinterpret_cast<char*>(all.data()), std::streamsize(all.size()));
    omp_set_num_threads(threads);
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        CFileLayer layer;
        if (layer.Create(path.c_str(), kSide, kSide, k.type, 1, FL_CLOSE_STATS | FL_CLOSE_HIST) !=
            1)
            return NAN;
        for (int y = 0; y < kSide; ++y)
            layer.WriteRow(all.data() + size_t(y) * kSide * k.bpp, 0, y, kSide, 0);
        const auto t0 = Clock::now();
        layer.Close();
        best = std::min(best, Seconds(t0));
    }
    fs::remove(path);
    return best;
}

void Line(const char* what, int threads, double ours, double gdal) {
    const double ratio = gdal / ours;
    std::printf("  %-34s %2d threads %8.3f s   gdalinfo %6.3f s   %6.1f x   %s\n", what, threads,
                ours, gdal, ratio, ratio >= kTarget ? "10 x met" : "10 x NOT met");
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

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    fs::create_directories(dir);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int all = omp_get_num_procs();
    std::printf("statistics passes over 8192 x 8192 raw files in %s; %d cores\n", dir.c_str(), all);
    std::printf("(best of 3 runs of ours, best of 2 of gdalinfo -stats -hist; page cache warm)\n");
    std::printf(
        "(gdalinfo takes the statistics of complex bands from their real parts; our tag 2 is\n"
        " the amplitude; the phase lines add tags 3 and 5, beyond gdalinfo's work, and count\n"
        " toward the target all the same)\n\n");
    bool allMet = true;
    for (const Kind& k : kKinds) {
        const std::string raw =
            (dir / (std::string("bench_filestats_") + std::to_string(k.type) + ".img")).string();
        WriteRaw(k, raw);
        const std::string gfile = GdalFile(k, raw);
        RunCalcStatistics(k, raw);  // warms the page cache
        double gdalMean = NAN;
        const double gdal = GdalSeconds(k, raw, dir, gdalMean);
        std::printf("[%s, %.0f MiB]  gdalinfo mean %.6f\n", k.name,
                    double(kSide) * kSide * k.bpp / 1048576.0, gdalMean);
        const Result ref = [&] {
            omp_set_num_threads(1);
            return RunCalcStatistics(k, raw);
        }();
        const double serial = Best(1, [&] { RunCalcStatistics(k, raw); });
        std::printf("  %-34s %2d thread  %8.3f s   gdalinfo %6.3f s   %6.1f x\n", "CalcStatistics",
                    1, serial, gdal, gdal / serial);
        for (int n : {all, 8}) {
            const double t = Best(n, [&] { RunCalcStatistics(k, raw); });
            Line("CalcStatistics", n, t, gdal);
            allMet = allMet && gdal / t >= kTarget;
            const Result got = RunCalcStatistics(k, raw);
            const bool same =
                got.stats.min == ref.stats.min && got.stats.max == ref.stats.max &&
                got.minCount == ref.minCount && got.maxCount == ref.maxCount &&
                got.stats.mean == ref.stats.mean && got.stats.dev == ref.stats.dev &&
                std::equal(std::begin(got.stats.histogram), std::end(got.stats.histogram),
                           std::begin(ref.stats.histogram)) &&
                std::equal(std::begin(got.phase.histogram), std::end(got.phase.histogram),
                           std::begin(ref.phase.histogram));
            std::printf("  %-34s %s\n", "",
                        same ? "records identical to 1 thread" : "RECORDS DIFFER from 1 thread");
            const double f = Best(n, [&] { RunFast(k, raw); });
            Line("CalcStatisticsFast", n, f, gdal);
            allMet = allMet && gdal / f >= kTarget;
            if (k.type >= 9) {
                // Beyond gdalinfo's work: the phase (one atan2 per pixel) and the components.
                const double p = Best(n, [&] { RunCalcStatistics(k, raw, true); });
                Line("CalcStatistics + phase, tag 5", n, p, gdal);
                allMet = allMet && gdal / p >= kTarget;
                const double fp = Best(n, [&] { RunFast(k, raw, true); });
                Line("CalcStatisticsFast + phase, tag 5", n, fp, gdal);
                allMet = allMet && gdal / fp >= kTarget;
                const double c = Best(n, [&] { RunComplexImage(k, raw); });
                Line("CalcStatisticsOfComplexImage", n, c, gdal);
                allMet = allMet && gdal / c >= kTarget;
            }
            const double l = LayerClose(k, raw, dir, n);
            // The close pass of a complex layer always takes the phase as well.
            Line(k.type >= 9 ? "CFileLayer close pass (+ phase)" : "CFileLayer close pass", n, l,
                 gdal);
            allMet = allMet && gdal / l >= kTarget;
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
    std::printf("10 x target %s (the phase lines count as well)\n",
                allMet ? "met by every pass" : "NOT met by every pass");
    return 0;
}
