// Times the file calculator (run_calculation) on "#1*2+#2" and "abs(#1)" over two 4096 x 4096
// float32 internal raster files, beside gdal_calc.py (GDAL's Python calculator, which needs
// python3-gdal and python3-numpy) on the same pixels as GeoTIFF files. Each line: our time,
// gdal_calc.py's time and the ratio of theirs over ours; and whether the two outputs agree.
// gdal_calc.py is skipped with a message when it is absent or cannot run.
//
//   bench_calculator [folder]     (default: the current folder)
#include <gdal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CalculationJob.h"
#include "FileLayer.h"
#include "plat/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSide = 4096;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Pixel (x, y) of input k: a signed smooth field with a little structure.
float Pixel(int k, int x, int y) {
    return static_cast<float>(std::sin(0.01 * x * (k + 1)) * 100.0 + std::cos(0.013 * y) * 50.0 -
                              20.0 * k);
}

bool WriteInputs(const std::string& rdp, const std::string& tif, int k) {
    CFileLayer layer;
    if (layer.Create(rdp.c_str(), kSide, kSide, 7, 273, 0) != 1) return false;
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    GDALDatasetH ds = gtiff ? GDALCreate(gtiff, tif.c_str(), kSide, kSide, 1, GDT_Float32, nullptr)
                            : nullptr;
    if (!ds) return false;
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    std::vector<float> row(kSide);
    bool ok = true;
    for (int y = 0; y < kSide && ok; ++y) {
        for (int x = 0; x < kSide; ++x) row[x] = Pixel(k, x, y);
        ok = layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, kSide, 0) > 0 &&
             GDALRasterIO(band, GF_Write, 0, y, kSide, 1, row.data(), kSide, 1, GDT_Float32, 0,
                          0) == CE_None;
    }
    GDALClose(ds);
    layer.Close();
    return ok;
}

// Largest difference between our output and GDAL's; NaN when one cannot be read.
double Difference(const std::string& rdp, const std::string& tif) {
    CFileLayer layer;
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    if (layer.Open(rdp.c_str(), 272, 0, 0x80000000) != 1 || !ds) {
        if (ds) GDALClose(ds);
        return NAN;
    }
    std::vector<float> a(kSide), b(kSide);
    double worst = 0;
    for (int y = 0; y < kSide; ++y) {
        layer.ReadRow(a.data(), 0, y, kSide);
        if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, y, kSide, 1, b.data(), kSide, 1,
                         GDT_Float32, 0, 0) != CE_None) {
            worst = NAN;
            break;
        }
        for (int x = 0; x < kSide; ++x) worst = std::max(worst, std::fabs(double(a[x]) - b[x]));
    }
    GDALClose(ds);
    layer.Close();
    return worst;
}

// gdal_calc.py's time in seconds; negative when it could not run (message printed).
double RunGdalCalc(const std::vector<std::string>& args) {
    plat::Process p;
    plat::ProcessOptions options;
    options.mergeStderr = true;
    const auto t0 = Clock::now();
    if (p.Start(args, options) != plat::kOk) {
        std::printf("  gdal_calc.py: skipped (not installed)\n");
        return -1;
    }
    p.Wait();
    const double t = Seconds(t0);
    if (p.ExitCode() != 0) {
        std::string out = p.TakeOutput();
        if (out.size() > 300) out = out.substr(out.size() - 300);
        std::printf("  gdal_calc.py: skipped (it failed: %s)\n", out.c_str());
        return -1;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? argv[1] : ".";
    fs::create_directories(folder);
    GDALAllRegister();
    const std::string a = (folder / "calc_a.rdp").string(), b = (folder / "calc_b.rdp").string();
    const std::string ta = (folder / "calc_a.tif").string(), tb = (folder / "calc_b.tif").string();
    std::printf("Writing two %d x %d float32 inputs in %s\n", kSide, kSide, folder.c_str());
    if (!WriteInputs(a, ta, 0) || !WriteInputs(b, tb, 1)) {
        std::printf("cannot write the inputs\n");
        return 1;
    }
    struct Case {
        const char* ours;
        const char* theirs;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {{"#1*2+#2", "A*2+B", {a, b}}, {"abs(#1)", "numpy.abs(A)", {a}}};
    for (const Case& c : cases) {
        const std::string out = (folder / "calc_out.rdp").string();
        const std::string tout = (folder / "calc_out.tif").string();
        auto* job = new CalculationJob;
        job->output_path = out;
        job->input_paths = c.inputs;
        job->expression = c.ours;
        job->output_type = 7;
        job->complex_component = 2;
        const auto t0 = Clock::now();
        run_calculation(job, nullptr);  // takes the job
        const double ours = Seconds(t0);
        std::printf("%-10s calculator %.2f s\n", c.ours, ours);
        std::vector<std::string> args = {"gdal_calc.py", "-A", ta};
        if (c.inputs.size() > 1) args.insert(args.end(), {"-B", tb});
        args.insert(args.end(), {"--outfile=" + tout, "--calc=" + std::string(c.theirs),
                                 "--type=Float32", "--overwrite", "--quiet"});
        const double theirs = RunGdalCalc(args);
        if (theirs >= 0)
            std::printf("%-10s gdal_calc.py %.2f s, ratio %.2f, largest difference %g\n", c.ours,
                        theirs, theirs / ours, Difference(out, tout));
        fs::remove(out);
        fs::remove(tout);
    }
    for (const std::string& f : {a, b, ta, tb}) fs::remove(f);
    return 0;
}
