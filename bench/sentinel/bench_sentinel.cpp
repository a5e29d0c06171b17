// Imports the IW1 VV swath of the IW SLC sample (21632 x 13509 complex 16-bit samples, ZSTD
// strips) into an internal raster file with the bursts merged, and translates the same
// measurement TIFF to GTiff with GDAL (the library form of gdal_translate; GTiff keeps the
// complex 16-bit samples, as the import does), on 1 and on 8 threads (GDAL_NUM_THREADS for
// GDAL). Rounds alternate ours and GDAL's; each line prints the median of the rounds' ratios
// ours / GDAL with its range, the target (at most 1.0 on 1 thread, 0.3 on 8) and whether it
// is met, and the load of the machine.
//
//   bench_sentinel [SAFE folder] [work folder] [rounds]
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NullMeter.h"
#include "ResourceStrings.h"
#include "SentinelReader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

struct Swath {
    // The units refer to their reader's product: it lives as long as they do.
    decltype(sentinel::ReadSafeManifest("")) reader;
    sentinel::SentinelProduct product;
    std::shared_ptr<sentinel::IOutputUnit> unit;
    std::string tiff, rdp;
};

// The IW1 VV unit of a product read afresh (each import writes its own file).
bool Find(const std::string& safe, const fs::path& work, Swath& s) {
    s.reader = sentinel::ReadSafeManifest(safe + "/manifest.safe");
    if (!s.reader) return false;
    sentinel::SentinelProduct& p = s.product;
    s.reader->FillProduct(p, (work / "swath.rdp").string());
    const auto& entries = static_cast<sentinel::SentinelPlug*>(s.reader.get())->Manifest().entries;
    for (const auto& u : p.units)
        for (const auto& e : entries)
            if (e.id == u->GetName() && e.measurementPath.find("iw1-slc-vv") != std::string::npos &&
                fs::exists(e.measurementPath)) {
                s.unit = u;
                s.tiff = e.measurementPath;
            }
    return s.unit != nullptr;
}

// The written pages of the runs before reach the disk first, so that no run pays for
// another's write-back.
bool Settle() {
    return std::system("sync") == 0;
}

// Our import on n threads; NaN when it fails.
double Ours(const std::string& safe, const fs::path& work, int n, uint64_t& bytes) {
    Swath s;
    if (!Find(safe, work, s) || !Settle()) return NAN;
    omp_set_num_threads(n);
    NullMeter meter;
    s.unit->SetDeburst(1);
    const auto t0 = Clock::now();
    const bool ok = s.unit->Convert({0, 0, 0, 0}, &meter);
    const double t = Seconds(t0);
    if (!ok) return NAN;
    bytes = fs::file_size(s.unit->GetFileName());
    std::error_code ec;
    fs::remove(s.unit->GetFileName(), ec);
    return t;
}

// gdal_translate of the measurement to GTiff on n threads; NaN when it fails.
double Gdal(const std::string& tiff, const fs::path& work, int n, uint64_t& bytes) {
    CPLSetConfigOption("GDAL_NUM_THREADS", std::to_string(n).c_str());
    if (!Settle()) return NAN;
    const std::string out = (work / "swath_gdal.tif").string();
    const auto t0 = Clock::now();
    GDALDatasetH src = GDALOpen(tiff.c_str(), GA_ReadOnly);
    if (!src) return NAN;
    const char* args[] = {"-of", "GTiff", nullptr};
    GDALTranslateOptions* opt = GDALTranslateOptionsNew(const_cast<char**>(args), nullptr);
    int usageError = 0;
    CPLErrorReset();
    GDALDatasetH dst = GDALTranslate(out.c_str(), src, opt, &usageError);
    if (dst) GDALClose(dst);
    const bool failed = !dst || CPLGetLastErrorType() >= CE_Failure;
    GDALTranslateOptionsFree(opt);
    GDALClose(src);
    const double t = Seconds(t0);
    if (failed) return NAN;
    bytes = fs::file_size(out);
    std::error_code ec;
    fs::remove(out, ec);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string safe =
        argc > 1 ? argv[1]
                 : std::string(DARUR_SAMPLES) +
                       "/sentinel1/S1B_IW_SLC__1SDV_20210401T052622_20210401T052650_026269_032297_EFA4.SAFE";
    const fs::path work =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "darur-bench-sentinel";
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    fs::create_directories(work);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    g_iSetTypeApp(1);
    GDALAllRegister();
    Swath s;
    if (!Find(safe, work, s)) {
        std::fprintf(stderr, "no IW1 VV measurement in %s\n", safe.c_str());
        return 1;
    }
    std::printf("IW1 VV swath of %s\n%s\n%d cores, load %s; %d rounds, page cache warm\n",
                safe.c_str(), s.tiff.c_str(), omp_get_num_procs(), Load().c_str(), rounds);
    uint64_t oursBytes = 0, gdalBytes = 0;
    // One import and one translation first: the page cache holds the measurement after them.
    if (std::isnan(Ours(safe, work, 8, oursBytes)) || std::isnan(Gdal(s.tiff, work, 8, gdalBytes))) {
        std::fprintf(stderr, "import or translation failed\n");
        return 1;
    }
    bool allMet = true;
    for (const auto& [n, target] : {std::pair{1, 1.0}, std::pair{8, 0.3}}) {
        std::vector<double> ours, gdal, ratio;
        for (int r = 0; r < rounds; ++r) {
            const double a = Ours(safe, work, n, oursBytes);
            const double b = Gdal(s.tiff, work, n, gdalBytes);
            ours.push_back(a);
            gdal.push_back(b);
            ratio.push_back(a / b);
        }
        std::sort(ratio.begin(), ratio.end());
        const double m = Median(ratio);
        const bool met = m <= target;
        allMet = allMet && met;
        std::printf(
            "%d thread%s: import with deburst %.2f s (%.0f MB), gdal_translate GTiff %.2f s "
            "(%.0f MB), ratio %.2f (%.2f-%.2f), target <= %.1f %s; load %s\n",
            n, n > 1 ? "s" : " ", Median(ours), double(oursBytes) / 1e6, Median(gdal),
            double(gdalBytes) / 1e6, m, ratio.front(), ratio.back(), target,
            met ? "met" : "NOT met", Load().c_str());
    }
    std::printf("targets %s\n", allMet ? "met" : "NOT met");
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
