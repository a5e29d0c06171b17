// Points per second of ground-to-image over an N x N grid of ground points (default 4096)
// spanning the synthetic image's footprint at height 0, on every core:
//   1. the range-Doppler sensor model (zero-Doppler secant search and image coordinates);
//   2. the rational function model fitted to that sensor model (nested evaluation);
//   3. GDAL's RPC transformer with the same model, one transformer per thread.
// Both RPC evaluations run in this process on the same points with the same threads; each of
// ours is followed by GDAL's, and the medians, the median ratio with its range, the machine's
// load, the target (ours no slower than GDAL's) and whether it is met are printed. Also
// prints how far the RPC positions lie from the sensor model and from GDAL's (whose positions
// are shifted by half a pixel by its pixel-corner convention).
// Usage: bench_geocoding [N] [runs]     (default 4096, 5 runs)
#include <gdal_alg.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GlobalHeights.h"
#include "Orthogen.h"
#include "RpcCreate.h"
#include "synthetic_record.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

constexpr double kTargetRatio = 1.0;  // our RPC time / GDAL's

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? NAN : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0;
    in >> a;
    char text[32];
    std::snprintf(text, sizeof text, "load %.2f", a);
    return text;
}

// Flat global grids in a temporary folder (the RPC fit takes its heights from them).
std::filesystem::path write_flat_grids() {
    const auto dir = std::filesystem::temp_directory_path() / "darur-bench-geocoding";
    std::filesystem::create_directories(dir);
    std::vector<uint16_t> e(size_t{kElevationColumns} * kElevationRows, 0);
    std::ofstream(dir / "ElevationModel", std::ios::binary)
        .write(reinterpret_cast<const char*>(e.data()), static_cast<std::streamsize>(e.size() * 2));
    std::vector<float> g(size_t{kGeoidColumns} * kGeoidRows, 0.f);
    std::ofstream(dir / "Geoid", std::ios::binary)
        .write(reinterpret_cast<const char*>(g.data()), static_cast<std::streamsize>(g.size() * 4));
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    const int N = argc > 1 ? std::atoi(argv[1]) : 4096;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (N < 2) return 2;
    const int T = omp_get_max_threads();
    Geocod_Data_Struct rec = SyntheticRecord();
    COrthogen model;
    Kadr_Corners_Struct k;
    model.Calculate_Kadr_Corners(&rec, &k, nullptr);
    RpcRun run;
    run.record = rec;
    Calculate_Image_Frame(&k, &run.frame, 1);
    constexpr int kFitGrid = 512;  // cells of the grid the RPC is sampled on
    run.frame.step1 = run.frame.extent1 / (kFitGrid - 1);
    run.frame.step2 = run.frame.extent2 / (kFitGrid - 1);
    model.InitLagrange(0, rec);
    const ImgFrameStruct& f = run.frame;
    const size_t count = size_t{static_cast<size_t>(N)} * N;
    std::printf("grid %d x %d = %zu ground points, %d threads\n", N, N, count, T);

    // 1. Sensor model.
    std::vector<double> smPixel(count, -1), smLine(count, -1);
    auto t0 = Clock::now();
#pragma omp parallel for schedule(static)
    for (int row = 0; row < N; ++row) {
        double t = rec.StartTime() + 0.5 * rec.image_duration, g = 91.0;
        for (int col = 0; col < N; ++col) {
            Geopoint G;
            G.f = 0.003352810664775582;
            G.latitude = f.top - row * f.extent1 / (N - 1);
            G.longitude = f.left + col * f.extent2 / (N - 1);
            CalcCartesian(G);
            const double R = COrthogen::s_Reverse_Geocoding_m_Fv_t(model.m_kepleria, G, &t, 7);
            if (!(R > 0)) {
                t = rec.StartTime() + 0.5 * rec.image_duration;
                continue;
            }
            double out[2];
            g = COrthogen::Calculate_File_Coord(R, t, &rec, out, g);
            smLine[size_t{static_cast<size_t>(row)} * N + col] = out[0];
            smPixel[size_t{static_cast<size_t>(row)} * N + col] = out[1];
        }
    }
    const double sm = seconds_since(t0);
    std::printf("sensor model        %10.3f s  %12.0f points/s\n", sm, count / sm);

    // Fit the RPC.
    SetGlobalHeightFolder(write_flat_grids().string());
    RFM_Struct rfm;
    t0 = Clock::now();
    const int fitted = iCreateRPC(model, rfm, rec.num_samples, rec.num_lines, kFitGrid, kFitGrid,
                                  run, nullptr, 0, 100, 20000, 2000);
    std::printf(
        "RPC fit             %10.3f s  result %d, check RMS %.2f m, worst %.2f m (512 x 512 grid "
        "cells)\n",
        seconds_since(t0), fitted, rfm.err_bias, rfm.err_random);
    if (fitted != kRpcDone) return 1;
    double off[5], sc[5], co[80];
    RFMToEvaluationOrder(rfm, off, sc, co);

    // 2. Orthogen RPC evaluation.
    std::vector<double> rpPixel(count), rpLine(count);
    const auto ours = [&] {
        const auto t = Clock::now();
#pragma omp parallel for schedule(static)
        for (int row = 0; row < N; ++row)
            for (int col = 0; col < N; ++col) {
                double p[5] = {(f.left + col * f.extent2 / (N - 1)) * 180 / kPi,
                               (f.top - row * f.extent1 / (N - 1)) * 180 / kPi, 0, 0, 0};
                execFun_5(p, off, sc, co);
                rpPixel[size_t{static_cast<size_t>(row)} * N + col] = p[3];
                rpLine[size_t{static_cast<size_t>(row)} * N + col] = p[4];
            }
        return seconds_since(t);
    };

    // 3. GDAL's RPC transformer.
    GDALRPCInfoV2 info{};
    info.dfLINE_OFF = rfm.line_offset;
    info.dfSAMP_OFF = rfm.pixel_offset;
    info.dfLAT_OFF = rfm.lat_offset;
    info.dfLONG_OFF = rfm.lon_offset;
    info.dfHEIGHT_OFF = rfm.height_offset;
    info.dfLINE_SCALE = rfm.line_scale;
    info.dfSAMP_SCALE = rfm.pixel_scale;
    info.dfLAT_SCALE = rfm.lat_scale;
    info.dfLONG_SCALE = rfm.lon_scale;
    info.dfHEIGHT_SCALE = rfm.height_scale;
    for (int i = 0; i < 20; ++i) {
        info.adfLINE_NUM_COEFF[i] = rfm.lineNum[i];
        info.adfLINE_DEN_COEFF[i] = rfm.lineDen[i];
        info.adfSAMP_NUM_COEFF[i] = rfm.pixNum[i];
        info.adfSAMP_DEN_COEFF[i] = rfm.pixDen[i];
    }
    info.dfMIN_LONG = -180;
    info.dfMAX_LONG = 180;
    info.dfMIN_LAT = -90;
    info.dfMAX_LAT = 90;
    std::vector<double> gdPixel(count), gdLine(count);
    const auto theirs = [&] {
        const auto t = Clock::now();
#pragma omp parallel
        {
            void* tr = GDALCreateRPCTransformerV2(&info, FALSE, 0.1, nullptr);
            std::vector<double> x(N), y(N), z(N, 0.0);
            std::vector<int> ok(N);
#pragma omp for schedule(static)
            for (int row = 0; row < N; ++row) {
                for (int col = 0; col < N; ++col) {
                    x[col] = (f.left + col * f.extent2 / (N - 1)) * 180 / kPi;
                    y[col] = (f.top - row * f.extent1 / (N - 1)) * 180 / kPi;
                    z[col] = 0;
                }
                GDALRPCTransform(tr, TRUE, N, x.data(), y.data(), z.data(), ok.data());
                for (int col = 0; col < N; ++col) {
                    gdPixel[size_t{static_cast<size_t>(row)} * N + col] = x[col];
                    gdLine[size_t{static_cast<size_t>(row)} * N + col] = y[col];
                }
            }
            GDALDestroyRPCTransformer(tr);
        }
        return seconds_since(t);
    };
    std::vector<double> rpTimes, gdTimes, ratios;
    std::string load;
    for (int r = 0; r < runs; ++r) {
        load = LoadAverage();
        rpTimes.push_back(ours());
        gdTimes.push_back(theirs());
        ratios.push_back(rpTimes.back() / gdTimes.back());
    }
    const double rp = Median(rpTimes), gd = Median(gdTimes), ratio = Median(ratios);
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("RPC (Orthogen)      %10.3f s  %12.0f points/s\n", rp, count / rp);
    std::printf("RPC (GDAL)          %10.3f s  %12.0f points/s\n", gd, count / gd);
    std::printf("ratio Orthogen / GDAL, median of %d paired runs: %.2f (%.2f-%.2f)  %s  "
                "target <= %.1f: %s\n",
                runs, ratio, *lo, *hi, load.c_str(), kTargetRatio,
                ratio <= kTargetRatio ? "met" : "not met");

    // Agreement over the points inside the image.
    double rpcVsModel = 0, rpcVsGdal = 0;
    size_t inside = 0;
    for (size_t i = 0; i < count; ++i) {
        if (smPixel[i] < 0 || smPixel[i] > rec.num_samples - 1 || smLine[i] < 0 ||
            smLine[i] > rec.num_lines - 1)
            continue;
        ++inside;
        rpcVsModel =
            std::fmax(rpcVsModel, std::hypot(rpPixel[i] - smPixel[i], rpLine[i] - smLine[i]));
        // GDAL places pixel centres at +0.5 (its corner convention).
        rpcVsGdal = std::fmax(
            rpcVsGdal, std::hypot(rpPixel[i] - (gdPixel[i] - 0.5), rpLine[i] - (gdLine[i] - 0.5)));
    }
    std::printf(
        "inside the image %zu points: RPC vs sensor model worst %.3f px, Orthogen vs GDAL RPC "
        "worst %.2e px\n",
        inside, rpcVsModel, rpcVsGdal);
    return 0;
}
