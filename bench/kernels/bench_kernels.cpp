// Output pixels per second of orthorectification with an RPC model over a 1 arc-second
// elevation model on every core: an N x N float32 image (default 4096) onto an N x N
// latitude/longitude grid by Orthogen's kernel (nearest sample), first in this process on
// rasters in memory, then as gdalwarp is timed: a whole process that reads the image and the
// heights from their files and writes the result once, with its statistics, beside
// gdalwarp -rpc -to RPC_DEM=<dem> of the same image, model and heights (nearest neighbour,
// all cores). Each of our runs is followed by its gdalwarp run; the medians, the median ratio
// with its range, the machine's load, the target (our process no slower than gdalwarp's) and
// whether it is met are printed. Without gdalwarp only the kernel runs.
// Usage: bench_kernels [N] [runs] [keep]            (default 4096, 3 runs; keep leaves the
//                                                    files in the temporary folder)
//        bench_kernels --ortho <folder> <N>         (the child: in.rdp, dem.rdp to ortho.rdp)
#include <gdal_priv.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "GeoKernels.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The scene: a box of 0.28 degrees at 45 N, 10 E; the image looks at it with a slight
// rotation, a small quadratic term and a height parallax.
constexpr double kLat0 = 45.0, kLon0 = 10.0, kSpan = 0.28;
constexpr int kDemSide = 1009;  // 1 arc-second cells over the box and a margin

RFM_Struct MakeRpc(int n) {
    RFM_Struct r;
    r.RFM_flag = 1;
    r.lat_offset = kLat0 + kSpan / 2;
    r.lon_offset = kLon0 + kSpan / 2;
    r.height_offset = 500;
    r.lat_scale = r.lon_scale = kSpan / 2;
    r.height_scale = 500;
    r.line_offset = r.pixel_offset = n / 2.0;
    r.line_scale = r.pixel_scale = n / 2.0;
    // Terms: 1, L, P, H, LP, ...
    r.pixNum[1] = 0.98;
    r.pixNum[2] = 0.05;
    r.pixNum[3] = 0.002;
    r.pixNum[4] = 0.01;
    r.pixDen[0] = 1;
    r.lineNum[1] = 0.05;
    r.lineNum[2] = -0.98;
    r.lineNum[8] = 0.01;
    r.lineDen[0] = 1;
    return r;
}

double Terrain(double lat, double lon) {
    return 500 + 300 * std::sin(lat * 40) * std::cos(lon * 30);
}

std::string Coeffs(const double* c) {
    std::string s;
    for (int i = 0; i < 20; ++i) s += std::to_string(c[i]) + (i < 19 ? " " : "");
    return s;
}

bool HasGdalwarp() {
    return std::system("command -v gdalwarp > /dev/null 2>&1") == 0;
}

constexpr double kTargetRatio = 1.0;  // our process time / gdalwarp's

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

// Wall time of a command; -1 when it failed.
double TimedCommand(const std::string& cmd) {
    const auto t0 = Clock::now();
    if (std::system((cmd + " > /dev/null 2>&1").c_str()) != 0) return -1;
    return seconds_since(t0);
}

// The output grid over the box.
ImgFilesStruct OutputGrid(int N, const std::filesystem::path& dir) {
    const double deg = 3.14159265358979323846 / 180;
    ImgFilesStruct files;
    files.output = (dir / "ortho.rdp").string();
    files.record.semimajor = 6378.137;
    files.record.semiminor = 6356.752314245;
    files.frame.top = (kLat0 + kSpan) * deg;
    files.frame.left = kLon0 * deg;
    files.frame.step1 = kSpan / N * deg;
    files.frame.step2 = kSpan / N * deg;
    return files;
}

int Orthorectify(CMemoryMapRDP& in, CMemoryMapRDP& dem, CMemoryMapRDP& out, int N, int T,
                 const std::filesystem::path& dir) {
    ImgFilesStruct files = OutputGrid(N, dir);
    out.bCreateDataOfType(N, N, RDP_FLOAT32, 5);
    COrthogen model;
    DatumParamTag datum{};
    CFileLayer none1, none2, none3, none4, none5;
    return model.Orthorectification_Ex_OpenMP(none1, &in, 0, none2, &dem, 0, none3, &out, none4,
                                              nullptr, none5, nullptr, files, datum, T, nullptr,
                                              nullptr, 1, 0, 1);
}

// The child: the image and heights from their files (each page read once; the kernel
// reads the pixels in place), the result with its statistics and georeference saved by the
// kernel itself to ortho.rdp, as one orthorectification writes its output once.
int OrthoProcess(const std::filesystem::path& dir, int N) {
    constexpr int64_t kPage = 4096;
    CMemoryMapRDP in, dem, out;
    if (in.iRDPOpenAndLoad((dir / "in.rdp").string().c_str(), kPage, nullptr) != 0 ||
        dem.iRDPOpenAndLoad((dir / "dem.rdp").string().c_str(), kPage, nullptr) != 0)
        return 1;
    const int T = omp_get_max_threads();
    if (Orthorectify(in, dem, out, N, T, dir) != 1) return 1;
    // A grid with no sample of the image means the files lost their model or heights.
    int64_t data = 0;
    for (int y = 0; y < N; ++y) {
        const float* row = static_cast<const float*>(out.pGetRow(y));
        for (int x = 0; x < N; ++x) data += row[x] > 1;
    }
    return data > 0 && std::filesystem::exists(dir / "ortho.rdp") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--ortho") == 0)
        return OrthoProcess(argv[2], std::atoi(argv[3]));
    const int N = argc > 1 ? std::atoi(argv[1]) : 4096;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool keep = argc > 3 && std::strcmp(argv[3], "keep") == 0;
    if (N < 16) return 2;
    const int T = omp_get_max_threads();
    const auto dir = std::filesystem::temp_directory_path() / "darur-bench-kernels";
    std::filesystem::create_directories(dir);
    const RFM_Struct rpc = MakeRpc(N);

    // Input image with its RPC (tag 310) and statistics (tag 2).
    CMemoryMapRDP in;
    in.bCreateDataOfType(N, N, RDP_FLOAT32, 5);
    for (int y = 0; y < N; ++y) {
        float* row = static_cast<float*>(in.pGetRow(y));
        for (int x = 0; x < N; ++x) row[x] = static_cast<float>(1 + ((x / 8 + y / 8) % 64));
    }
    RFMTag t310;
    t310.data = rpc;
    in.SetTag(0, kRFMTagId, sizeof t310, &t310);
    StatsTag st;
    st.stats_ready = 1;
    st.min = 1;
    st.max = 64;
    in.SetTag(0, kRDPTagStats, sizeof st, &st);

    // Elevation model: 1 arc-second, int16 metres.
    const double demTop = kLat0 + kSpan + 0.001, demLeft = kLon0 - 0.001;
    const double step = 1.0 / 3600;
    CMemoryMapRDP dem;
    dem.bCreateDataOfType(kDemSide, kDemSide, RDP_SINT16, 5);
    for (int y = 0; y < kDemSide; ++y) {
        int16_t* row = static_cast<int16_t*>(dem.pGetRow(y));
        for (int x = 0; x < kDemSide; ++x)
            row[x] = static_cast<int16_t>(Terrain(demTop - y * step, demLeft + x * step));
    }
    GeoCoordTag t302;
    const double demBottom = demTop - (kDemSide - 1) * step,
                 demRight = demLeft + (kDemSide - 1) * step;
    const double c[8] = {demTop,    demLeft, demTop,    demRight,
                         demBottom, demLeft, demBottom, demRight};
    std::memcpy(t302.c, c, sizeof c);
    dem.SetTag(0, kGeoCoordTagId, sizeof t302, &t302);
    FrameSizeTag t303;
    t303.width = t303.height = kDemSide;
    dem.SetTag(0, kFrameSizeTagId, sizeof t303, &t303);

    CMemoryMapRDP out;
    std::filesystem::remove(dir / "ortho.rdp");
    const auto t0 = Clock::now();
    const int ok = Orthorectify(in, dem, out, N, T, dir);
    const double tk = seconds_since(t0);
    if (ok != 1) {
        std::printf("kernel run failed\n");
        return 1;
    }
    const double kernelRate = double(N) * N / tk;
    // Cells that took a sample above the background (1): the grid lies over the image.
    int64_t data = 0;
    for (int y = 0; y < N; ++y) {
        const float* row = static_cast<const float*>(out.pGetRow(y));
        for (int x = 0; x < N; ++x) data += row[x] > 1;
    }
    std::printf(
        "Orthogen kernel in memory: %d x %d float32, RPC over 1\" DEM, %d threads: %.3f s, %.3g "
        "output pixels/s (%.1f %% of the cells inside the image)\n",
        N, N, T, tk, kernelRate, 100.0 * static_cast<double>(data) / (double(N) * N));
    // The inputs of the process runs, in their files.
    if (in.iWriteRDP((dir / "in.rdp").string().c_str(), 0, 0, T, 1, nullptr, nullptr) != 0 ||
        dem.iWriteRDP((dir / "dem.rdp").string().c_str(), 0, 0, T, 1, nullptr, nullptr) != 0) {
        std::printf("cannot write the inputs\n");
        return 1;
    }

    if (!HasGdalwarp()) {
        std::printf("gdalwarp not found: comparison skipped\n");
        return 0;
    }
    // The same image, RPC and heights as GeoTIFF files.
    GDALAllRegister();
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    const std::string inTif = (dir / "in.tif").string(), demTif = (dir / "dem.tif").string(),
                      outTif = (dir / "warp.tif").string();
    {
        GDALDataset* ds = gtiff->Create(inTif.c_str(), N, N, 1, GDT_Float32, nullptr);
        for (int y = 0; y < N; ++y)
            if (ds->GetRasterBand(1)->RasterIO(GF_Write, 0, y, N, 1, in.pGetRow(y), N, 1,
                                               GDT_Float32, 0, 0) != CE_None)
                return 1;
        const auto md = [&](const char* k, double v) {
            ds->SetMetadataItem(k, std::to_string(v).c_str(), "RPC");
        };
        md("LINE_OFF", rpc.line_offset);
        md("SAMP_OFF", rpc.pixel_offset);
        md("LAT_OFF", rpc.lat_offset);
        md("LONG_OFF", rpc.lon_offset);
        md("HEIGHT_OFF", rpc.height_offset);
        md("LINE_SCALE", rpc.line_scale);
        md("SAMP_SCALE", rpc.pixel_scale);
        md("LAT_SCALE", rpc.lat_scale);
        md("LONG_SCALE", rpc.lon_scale);
        md("HEIGHT_SCALE", rpc.height_scale);
        ds->SetMetadataItem("LINE_NUM_COEFF", Coeffs(rpc.lineNum).c_str(), "RPC");
        ds->SetMetadataItem("LINE_DEN_COEFF", Coeffs(rpc.lineDen).c_str(), "RPC");
        ds->SetMetadataItem("SAMP_NUM_COEFF", Coeffs(rpc.pixNum).c_str(), "RPC");
        ds->SetMetadataItem("SAMP_DEN_COEFF", Coeffs(rpc.pixDen).c_str(), "RPC");
        GDALClose(ds);
    }
    {
        GDALDataset* ds = gtiff->Create(demTif.c_str(), kDemSide, kDemSide, 1, GDT_Int16, nullptr);
        // Pixel-corner geotransform of cell centres at the tag's corners.
        double gt[6] = {demLeft - step / 2, step, 0, demTop + step / 2, 0, -step};
        ds->SetGeoTransform(gt);
        ds->SetProjection(
            "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
            "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"EPSG\","
            "\"4326\"]]");
        for (int y = 0; y < kDemSide; ++y)
            if (ds->GetRasterBand(1)->RasterIO(GF_Write, 0, y, kDemSide, 1, dem.pGetRow(y),
                                               kDemSide, 1, GDT_Int16, 0, 0) != CE_None)
                return 1;
        GDALClose(ds);
    }
    const double half = kSpan / N / 2;
    char cmd[2048];
    std::snprintf(cmd, sizeof cmd,
                  "gdalwarp -q -overwrite -rpc -to RPC_DEM=%s -t_srs EPSG:4326 -te %.10f %.10f "
                  "%.10f %.10f -ts %d %d -r near -ot Float32 -multi -wo NUM_THREADS=%d "
                  "-wm 1024 %s %s",
                  demTif.c_str(), kLon0 - half, kLat0 - half, kLon0 + kSpan - half,
                  kLat0 + kSpan - half, N, N, T, inTif.c_str(), outTif.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string ours = "'" + self + "' --ortho '" + dir.string() + "' " + std::to_string(N);
    std::vector<double> mine, theirs, ratios;
    std::string load;
    for (int r = 0; r < runs; ++r) {
        load = LoadAverage();
        // Both write a new output (a replaced file is synced before its rename).
        std::filesystem::remove(dir / "ortho.rdp");
        std::filesystem::remove(outTif);
        const double a = TimedCommand(ours), b = TimedCommand(cmd);
        if (a < 0 || b <= 0) {
            std::printf("%s failed\n", a < 0 ? "our process" : "gdalwarp");
            return 1;
        }
        mine.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / b);
    }
    const double ratio = Median(ratios);
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("process (read, orthorectify, write): %.3f s, %.3g output pixels/s\n", Median(mine),
                double(N) * N / Median(mine));
    std::printf("gdalwarp -rpc -to RPC_DEM:            %.3f s, %.3g output pixels/s\n",
                Median(theirs), double(N) * N / Median(theirs));
    std::printf("ratio ours / gdalwarp, median of %d paired runs: %.2f (%.2f-%.2f)  %s  "
                "target <= %.1f: %s\n",
                runs, ratio, *lo, *hi, load.c_str(), kTargetRatio,
                ratio <= kTargetRatio ? "met" : "not met");
    if (keep)
        std::printf("files kept in %s\ngdalwarp: %s\n", dir.string().c_str(), cmd);
    else
        std::filesystem::remove_all(dir);
    return 0;
}
