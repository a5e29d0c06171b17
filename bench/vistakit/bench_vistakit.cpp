// The display pyramid of a 16384 x 16384 float32 image of speckle (Rayleigh amplitudes, a
// fixed seed; raw rows with an ENVI header so that GDAL reads the same pixels): building all
// seven levels beside GDAL's averaged overviews 2 .. 64 in the same run, setting up and
// "building" over a kept cache that is reused, and drawing one 1920 x 1080 screen from the
// pyramid at several scales and straight from the source at the fit-to-window scale. Each
// line gives the median with its range, the goal, whether it is met and the load average.
//
// The build is paired fairly: each pair runs both sides, the side that goes first alternates,
// each side starts the same way (written data synced: SameStart) and GDAL's
// .ovr is removed before and after its run, as our temporary cache is deleted after ours,
// outside the clock. A first pair warms both and is not counted. The figure is the median of
// the pairs' ratios.
// Usage: bench_vistakit [work folder] [side (16384)] [parts (pyramid,reuse,draw,direct)]
//        [pairs (5)]
#include <cpl_conv.h>
#include <gdal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RasterData.h"
#include "SafeGenerator.h"
#include "ViewRaster.h"
#include "ViewSourceFile.h"
#include "../BenchStats.h"

namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string Range(const std::vector<double>& v, double unit, const char* format) {
    char text[64];
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    std::snprintf(text, sizeof text, format, *lo * unit, *hi * unit);
    return text;
}

// The same start for each timed side: written data on disk. (No memory is touched and freed
// to "warm" it: under this machine's hypervisor a large free hands pages back to the host, and
// the first touch of each costs a host fault, which slowed the pyramid's 358 MB of new cache
// pages by up to 0.5 s while GDAL gained a little.)
void SameStart() {
    if (std::system("sync") != 0) std::fprintf(stderr, "sync failed\n");
}

// Stretch limits of the display bytes: 0 .. 4 sigma of the amplitudes.
constexpr double kSigma = 120.0, kLower = 0.0, kUpper = 4 * kSigma;

void WriteImage(const fs::path& raw, int side) {
    const safegen::Speckle speckle{11, kSigma};
    std::ofstream out(raw, std::ios::binary);
    constexpr int kBlock = 256;
    std::vector<float> block(static_cast<size_t>(kBlock) * side);
    for (int y0 = 0; y0 < side; y0 += kBlock) {
        const int rows = std::min(kBlock, side - y0);
#pragma omp parallel for schedule(dynamic, 4)
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < side; ++x)
                block[static_cast<size_t>(r) * side + x] = static_cast<float>(speckle.Amplitude(y0 + r, x));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(size_t{4} * side * rows));
    }
    std::ofstream hdr(fs::path(raw).replace_extension(".hdr"));
    hdr << "ENVI\nsamples = " << side << "\nlines = " << side
        << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 4\ninterleave = bsq\nbyte order = 0\n";
}

CreateViewStruct Options(int side, unsigned options) {
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = o.iHeight = side;
    o.aiRawType[0] = 7;
    o.aiRawPixelStride[0] = 4;
    o.aiRawRowStride[0] = side * 4;
    o.uOptions = options;
    o.iStretchMode = 4;
    o.dLower = kLower;
    o.dUpper = kUpper;
    return o;
}

int failures = 0;
void Report(const char* what, double value, const std::string& range, double target, const char* unit) {
    const bool ok = value <= target;
    if (!ok) ++failures;
    std::printf("%-48s %8.3f %-2s %-20s goal <= %g  %-7s load %s\n", what, value, unit, range.c_str(), target,
                ok ? "met" : "NOT met", Load().c_str());
}

bool Wanted(const std::string& parts, const char* part) {
    return parts.empty() || ("," + parts + ",").find(std::string(",") + part + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_vistakit";
    const int side = argc > 2 ? std::atoi(argv[2]) : 16384;
    const std::string parts = argc > 3 ? argv[3] : "";
    const int pairs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    fs::create_directories(work);
    const fs::path raw = work / "speckle.raw";
    if (!fs::exists(raw) || fs::file_size(raw) != static_cast<uintmax_t>(side) * side * 4) WriteImage(raw, side);
    const std::string base = (work / "speckle").string();
    const fs::path ovr = fs::path(raw).concat(".ovr");
    std::error_code ec;
    fs::remove(ovr, ec);
    CViewSourceFile src;
    if (!src.Open(raw.string())) return 2;
    // Warm the system's cache with one pass over the source.
    {
        std::vector<char> buf(1 << 24);
        std::ifstream in(raw, std::ios::binary);
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        }
    }
    std::printf("%d x %d float32 speckle, load before: %s\n", side, side, Load().c_str());

    // 1. All seven levels, beside GDAL's averaged overviews of the same pixels.
    if (Wanted(parts, "pyramid")) {
        GDALAllRegister();
        CPLSetConfigOption("GDAL_NUM_THREADS", "ALL_CPUS");
        // Ours: set up and build; the temporary cache is deleted after the clock stops, as
        // GDAL's .ovr is.
        auto oursRun = [&] {
            SameStart();
            CRasterData p;
            return Seconds([&] {
                p.Create(&src, 0, nullptr, nullptr, base.c_str(), side, side, side * 4, 4, 7, 0, kLower, kUpper, 1, 0,
                         nullptr);
                if (!p.PrepareData(nullptr)) ++failures;
            });
        };
        auto gdalRun = [&] {
            fs::remove(ovr, ec);
            SameStart();
            const double t = Seconds([&] {
                GDALDatasetH ds = GDALOpen(raw.c_str(), GA_ReadOnly);
                int levels[] = {2, 4, 8, 16, 32, 64};
                if (!ds || GDALBuildOverviews(ds, "AVERAGE", 6, levels, 0, nullptr, nullptr, nullptr) != CE_None)
                    ++failures;
                if (ds) GDALClose(ds);
            });
            fs::remove(ovr, ec);
            return t;
        };
        // A first pair warms both sides (the source's mapping, GDAL's drivers) and is not counted.
        oursRun();
        gdalRun();
        std::vector<double> ours, gdal, ratio;
        for (int run = 0; run < pairs; ++run) {
            double a, b;
            if (run % 2) {
                b = gdalRun();
                a = oursRun();
            } else {
                a = oursRun();
                b = gdalRun();
            }
            ours.push_back(a);
            gdal.push_back(b);
            ratio.push_back(a / b);
            std::printf("  pair %d (%s first): pyramid %.3f s, gdaladdo %.3f s\n", run + 1, run % 2 ? "gdaladdo" : "pyramid",
                        a, b);
        }
        std::printf("pyramid %.3f s (%s), gdaladdo -r average 2..64 %.3f s (%s), %d pairs\n", Median(ours),
                    Range(ours, 1, "%.3f-%.3f").c_str(), Median(gdal), Range(gdal, 1, "%.3f-%.3f").c_str(), pairs);
        char what[80];
        std::snprintf(what, sizeof what, "pyramid %.3f s / gdaladdo %.3f s", Median(ours), Median(gdal));
        Report(what, Median(ratio), Range(ratio, 1, "(%.3f-%.3f)"), 0.5, "x");
    }

    // 2. A kept cache: built once, then set up again and reused.
    const bool draw = Wanted(parts, "draw");
    if (Wanted(parts, "reuse") || draw) {
        {
            CRasterData p;
            p.Create(&src, 0, nullptr, nullptr, base.c_str(), side, side, side * 4, 4, 7, 0, kLower, kUpper, 0, 0, nullptr);
            p.PrepareData(nullptr);
        }
        SameStart();
        std::vector<double> reuse;
        for (int run = 0; run < 5; ++run)
            reuse.push_back(Seconds([&] {
                CRasterData p;
                p.Create(&src, 0, nullptr, nullptr, base.c_str(), side, side, side * 4, 4, 7, 0, kLower, kUpper, 0, 0,
                         nullptr);
                if (!p.IsReadOnly() || !p.PrepareData(nullptr)) ++failures;
            }));
        Report("Create + PrepareData over a reusable cache", Median(reuse) * 1000, Range(reuse, 1000, "(%.3f-%.3f)"),
               50, "ms");
    }

    // 3. One screen from the pyramid (the kept cache) at several scales.
    const int sw = 1920, sh = 1080;
    std::vector<unsigned char> screen(static_cast<size_t>(sw) * sh * 3);
    if (draw) {
        CreateViewStruct o = Options(side, 0x10);
        CViewRaster view;
        if (!view.Create(raw.c_str(), &o) || !view.PrepareImage(nullptr, nullptr)) ++failures;
        view.ActiveView(1);
        for (double s : {0.5, 1.0, 1.5, 3.0, 8.0, 64.0}) {
            std::vector<double> t;
            for (int run = 0; run < 15; ++run)
                t.push_back(Seconds([&] {
                    view.DrawRect(nullptr, screen.data(), sw * 3, 0, 0, 1000, 1000, sw, sh, s, 0, 1, 0);
                }));
            char what[64];
            std::snprintf(what, sizeof what, "DrawRect from the pyramid at scale %g", s);
            Report(what, Median(t) * 1000, Range(t, 1000, "(%.2f-%.2f)"), 8, "ms");
        }
    }
    // 4. The same screen straight from the source at the fit-to-window scale.
    if (Wanted(parts, "direct")) {
        CreateViewStruct o = Options(side, 0x8);
        CViewRaster view;
        if (!view.Create(raw.c_str(), &o)) ++failures;
        view.ActiveView(1);
        const double fit = std::max(static_cast<double>(side) / sw, static_cast<double>(side) / sh);
        std::vector<double> t;
        for (int run = 0; run < 5; ++run)
            t.push_back(Seconds([&] { view.DrawRect(nullptr, screen.data(), sw * 3, 0, 0, 0, 0, sw, sh, fit, 0, 1, 0); }));
        Report("DrawRect straight from the source, fit to window", Median(t) * 1000, Range(t, 1000, "(%.2f-%.2f)"),
               50, "ms");
    }
    fs::remove(fs::path(base + ".tmp"), ec);
    std::printf("load after: %s\n", Load().c_str());
    std::printf(failures ? "targets NOT all met\n" : "all targets met\n");
    return failures ? 1 : 0;
}
