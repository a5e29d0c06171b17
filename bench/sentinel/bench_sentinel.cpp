// Imports the IW1 VV swath of the IW SLC sample (21632 x 13509 complex 16-bit samples, ZSTD
// strips) into an internal raster file with the bursts merged, then translates the same
// measurement TIFF to ENVI with GDAL (the library form of gdal_translate; ENVI holds the
// complex samples as 32-bit floats), and prints both
// times and their ratio. Usage: bench_sentinel [SAFE folder] [work folder]
#include <gdal.h>
#include <cpl_error.h>
#include <gdal_utils.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "NullMeterBench.h"
#include "ResourceStrings.h"
#include "SentinelReader.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const std::string safe =
        argc > 1 ? argv[1]
                 : std::string(DARUR_SAMPLES) +
                       "/sentinel1/S1B_IW_SLC__1SDV_20210401T052622_20210401T052650_026269_032297_EFA4.SAFE";
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "darur-bench-sentinel";
    fs::create_directories(work);
    g_iSetTypeApp(1);
    auto reader = sentinel::ReadSafeManifest(safe + "/manifest.safe");
    if (!reader) {
        std::fprintf(stderr, "cannot read %s/manifest.safe\n", safe.c_str());
        return 1;
    }
    sentinel::SentinelProduct p;
    reader->FillProduct(p, (work / "swath.rdp").string());
    const auto& entries = static_cast<sentinel::SentinelPlug*>(reader.get())->Manifest().entries;
    std::shared_ptr<sentinel::IOutputUnit> unit;
    std::string tiff;
    for (const auto& u : p.units)
        for (const auto& e : entries)
            if (e.id == u->GetName() && e.measurementPath.find("iw1-slc-vv") != std::string::npos &&
                fs::exists(e.measurementPath)) {
                unit = u;
                tiff = e.measurementPath;
            }
    if (!unit) {
        std::fprintf(stderr, "no IW1 VV measurement in %s\n", safe.c_str());
        return 1;
    }
    BenchMeter meter;
    unit->SetDeburst(1);
    auto t0 = std::chrono::steady_clock::now();
    const bool ok = unit->Convert({0, 0, 0, 0}, &meter);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
        std::fprintf(stderr, "import failed\n");
        return 1;
    }
    const auto oursBytes = fs::file_size(unit->GetFileName());

    GDALAllRegister();
    GDALDatasetH src = GDALOpen(tiff.c_str(), GA_ReadOnly);
    // ENVI has no complex 16-bit type: the samples go out as complex 32-bit floats.
    const char* args[] = {"-of", "ENVI", "-ot", "CFloat32", nullptr};
    GDALTranslateOptions* opt = GDALTranslateOptionsNew(const_cast<char**>(args), nullptr);
    const std::string envi = (work / "swath_envi.bin").string();
    t0 = std::chrono::steady_clock::now();
    int usageError = 0;
    GDALDatasetH dst = GDALTranslate(envi.c_str(), src, opt, &usageError);
    if (dst) GDALClose(dst);
    if (CPLGetLastErrorType() >= CE_Failure) dst = nullptr;
    const double gdal = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    GDALTranslateOptionsFree(opt);
    GDALClose(src);
    if (!dst) {
        std::fprintf(stderr, "gdal translation failed\n");
        return 1;
    }
    std::printf("import with deburst : %.2f s (%s, %.0f MB)\n", ours, unit->GetFileName().c_str(),
                double(oursBytes) / 1e6);
    std::printf("gdal_translate ENVI : %.2f s (%s, %.0f MB)\n", gdal, envi.c_str(),
                double(fs::file_size(envi)) / 1e6);
    std::printf("ratio import / gdal : %.2f\n", ours / gdal);
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
