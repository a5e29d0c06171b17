// The display pyramid of a 16384 x 16384 float32 image (raw rows, with an ENVI header so that
// GDAL reads the same pixels): building all seven levels beside GDAL's averaged overviews
// 2 .. 64 in the same run, setting up and "building" over a kept cache that is reused, and
// drawing one 1920 x 1080 screen from the pyramid at several scales and straight from the
// source at the fit-to-window scale. Prints each figure with its target.
// Usage: bench_vistakit [work folder] [side (16384)]
#include <cpl_conv.h>
#include <gdal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RasterData.h"
#include "ViewRaster.h"
#include "ViewSourceFile.h"

namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void WriteImage(const fs::path& raw, int side) {
    std::ofstream out(raw, std::ios::binary);
    std::vector<float> row(static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) row[x] = static_cast<float>((x * 7 + y * 3) % 5000) * 0.25f - 100.0f;
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size() * 4));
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
    o.dLower = -100;
    o.dUpper = 1150;
    return o;
}

int failures = 0;
void Report(const char* what, double value, double target, const char* unit) {
    const bool ok = value <= target;
    if (!ok) ++failures;
    std::printf("%-52s %9.3f %s  (target <= %.3f)  %s\n", what, value, unit, target, ok ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_vistakit";
    const int side = argc > 2 ? std::atoi(argv[2]) : 16384;
    fs::create_directories(work);
    const fs::path raw = work / "image.raw";
    if (!fs::exists(raw) || fs::file_size(raw) != static_cast<uintmax_t>(side) * side * 4) WriteImage(raw, side);
    const std::string base = (work / "image").string();
    CViewSourceFile src;
    if (!src.Open(raw.string())) return 2;
    // Warm the system's cache with one pass over the source.
    {
        std::vector<char> buf(1 << 24);
        std::ifstream in(raw, std::ios::binary);
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        }
    }

    // 1. All seven levels, beside GDAL's averaged overviews of the same pixels.
    std::vector<double> ours, gdal;
    GDALAllRegister();
    CPLSetConfigOption("GDAL_NUM_THREADS", "ALL_CPUS");
    for (int run = 0; run < 3; ++run) {
        ours.push_back(Seconds([&] {
            CRasterData p;
            p.Create(&src, 0, nullptr, nullptr, base.c_str(), side, side, side * 4, 4, 7, 0, -100, 1150, 1, 0, nullptr);
            if (!p.PrepareData(nullptr)) ++failures;
        }));
        fs::remove(fs::path(raw).concat(".ovr"));
        gdal.push_back(Seconds([&] {
            GDALDatasetH ds = GDALOpen(raw.c_str(), GA_ReadOnly);
            int levels[] = {2, 4, 8, 16, 32, 64};
            if (!ds || GDALBuildOverviews(ds, "AVERAGE", 6, levels, 0, nullptr, nullptr, nullptr) != CE_None) ++failures;
            if (ds) GDALClose(ds);
        }));
        fs::remove(fs::path(raw).concat(".ovr"));
    }
    std::printf("pyramid %.3f s, gdaladdo -r average 2..64 %.3f s\n", Median(ours), Median(gdal));
    Report("PrepareData / gdaladdo", Median(ours) / Median(gdal), 0.5, "x");

    // 2. A kept cache: built once, then set up again and reused.
    {
        CRasterData p;
        p.Create(&src, 0, nullptr, nullptr, base.c_str(), side, side, side * 4, 4, 7, 0, -100, 1150, 0, 0, nullptr);
        p.PrepareData(nullptr);
    }
    std::vector<double> reuse;
    for (int run = 0; run < 5; ++run)
        reuse.push_back(Seconds([&] {
            CRasterData p;
            p.Create(&src, 0, nullptr, nullptr, base.c_str(), side, side, side * 4, 4, 7, 0, -100, 1150, 0, 0, nullptr);
            if (!p.IsReadOnly() || !p.PrepareData(nullptr)) ++failures;
        }));
    Report("Create + PrepareData over a reusable cache", Median(reuse) * 1000, 50, "ms");

    // 3. One screen from the pyramid (the kept cache) at several scales, one thread.
    const int sw = 1920, sh = 1080;
    std::vector<unsigned char> screen(static_cast<size_t>(sw) * sh * 3);
    {
        CreateViewStruct o = Options(side, 0x10);
        CViewRaster view;
        if (!view.Create(raw.c_str(), &o) || !view.PrepareImage(nullptr, nullptr)) ++failures;
        view.ActiveView(1);
        for (double s : {0.5, 1.0, 1.5, 3.0, 8.0, 64.0}) {
            std::vector<double> t;
            for (int run = 0; run < 5; ++run)
                t.push_back(Seconds([&] {
                    view.DrawRect(nullptr, screen.data(), sw * 3, 0, 0, 1000, 1000, sw, sh, s, 0, 1, 0);
                }));
            char what[64];
            std::snprintf(what, sizeof what, "DrawRect from the pyramid at scale %g", s);
            Report(what, Median(t) * 1000, 8, "ms");
        }
    }
    // 4. The same screen straight from the source at the fit-to-window scale.
    {
        CreateViewStruct o = Options(side, 0x8);
        CViewRaster view;
        if (!view.Create(raw.c_str(), &o)) ++failures;
        view.ActiveView(1);
        const double fit = std::max(static_cast<double>(side) / sw, static_cast<double>(side) / sh);
        std::vector<double> t;
        for (int run = 0; run < 5; ++run)
            t.push_back(Seconds([&] { view.DrawRect(nullptr, screen.data(), sw * 3, 0, 0, 0, 0, sw, sh, fit, 0, 1, 0); }));
        Report("DrawRect straight from the source, fit to window", Median(t) * 1000, 50, "ms");
    }
    std::error_code ec;
    fs::remove(fs::path(base + ".tmp"), ec);
    std::printf(failures ? "targets NOT all met\n" : "all targets met\n");
    return failures ? 1 : 0;
}
