// Imports Sentinel-1 products of speckle: the manifest and annotation of a real product with
// every measurement TIFF replaced by one of the same size and type holding fully developed
// speckle (complex Gaussian int16 for SLC, Rayleigh uint16 for GRD; a fixed seed per
// measurement, one uncompressed row per strip, as the products are delivered). A real
// sample's own pixels hold one value per measurement, which the compressed strips and the
// constant rows favour; speckle does not.
//
// Figures, each a median over rounds in which ours and the peer run alternately, in both
// modes of the outputs:
// - default: new outputs renamed without a sync, beside the translation of the same
//   measurements to GTiff by GDAL (the library form of gdal_translate; GDAL_NUM_THREADS for
//   its threads), which leaves its output in the page cache too;
// - durable: every output synced before it takes its name (the console's --sync), beside
//   the same translation followed by an fsync of its output (`sync <file>`).
// - IW SLC, every swath of the product imported with the bursts merged, on 1 and 7 threads:
//   ratio ours / GDAL, goals 1.0 and 0.35 (durable: 1.0 on both).
// - IW GRD, every measurement imported on 7 threads: goal 0.35 (durable: 1.0).
// Each line prints our time and the peer's, the ratio's median and range, the goal and the
// machine's load.
//
//   bench_sentinel [SLC SAFE folder] [GRD SAFE folder] [work folder] [rounds]
// (the samples from DARUR_SAMPLES_DIR when set, else the tree's ../shared/samples)
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <gdal_utils.h>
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

#include "NullMeter.h"
#include "ResourceStrings.h"
#include "SafeGenerator.h"
#include "Samples.h"
#include "SentinelReader.h"
#include "plat/staged_file.h"
#include "../BenchStats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The real product's folder copied to to, writable, each measurement TIFF written afresh with
// speckle of its size and type; the measurements' sizes in bytes (0 on failure).
uint64_t SpeckleProduct(const fs::path& real, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "measurement")
            fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive, ec);
    fs::create_directories(to / "measurement");
    for (const auto& e : fs::recursive_directory_iterator(to))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec,
                        fs::perm_options::add, ec);
    uint64_t total = 0;
    uint64_t seed = 1;
    for (const auto& e : fs::directory_iterator(real / "measurement")) {
        GDALDatasetH ds = GDALOpen(e.path().c_str(), GA_ReadOnly);
        if (!ds) return 0;
        const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
        const GDALDataType type = GDALGetRasterDataType(GDALGetRasterBand(ds, 1));
        GDALClose(ds);
        const bool complex = type == GDT_CInt16;
        if (!complex && type != GDT_UInt16) return 0;
        const int bps = complex ? 4 : 2;
        // Amplitudes of a few hundred digital numbers, as a land scene of the products has.
        const safegen::Speckle speckle{seed++, complex ? 120.0 : 180.0};
        const fs::path out = to / "measurement" / e.path().filename();
        // Rows in blocks, each block's rows on all threads.
        constexpr int kBlock = 256;
        std::vector<uint8_t> block(size_t(kBlock) * size_t(w) * size_t(bps));
        int from = -kBlock;
        const bool ok = safegen::WriteTiff(out.string(), w, h, bps, complex ? 5 : 1, 1, false,
                                           [&](int row, uint8_t* px) {
            if (row >= from + kBlock) {
                from = row;
                const int rows = std::min(kBlock, h - row);
#pragma omp parallel for schedule(dynamic, 4)
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < w; ++c) {
                        const uint32_t v = complex ? speckle.Complex16(from + r, c)
                                                   : speckle.Amplitude16(from + r, c);
                        std::memcpy(block.data() + (size_t(r) * size_t(w) + size_t(c)) * size_t(bps), &v,
                                    size_t(bps));
                    }
            }
            std::memcpy(px, block.data() + size_t(row - from) * size_t(w) * size_t(bps),
                        size_t(w) * size_t(bps));
        });
        if (!ok) return 0;
        total += uint64_t(w) * uint64_t(h) * uint64_t(bps);
    }
    return total;
}

struct Product {
    // The units refer to their reader's product: it lives as long as they do.
    decltype(sentinel::ReadSafeManifest("")) reader;
    sentinel::SentinelProduct product;
    std::vector<std::shared_ptr<sentinel::IOutputUnit>> units;
    std::vector<std::string> tiffs;
};

// Every unit of a product read afresh that has its measurement (each import writes its own
// files).
bool Find(const fs::path& safe, const fs::path& work, Product& s) {
    s.reader = sentinel::ReadSafeManifest((safe / "manifest.safe").string());
    if (!s.reader) return false;
    sentinel::SentinelProduct& p = s.product;
    s.reader->FillProduct(p, (work / "import.rdp").string());
    const auto& entries = static_cast<sentinel::SentinelPlug*>(s.reader.get())->Manifest().entries;
    for (const auto& u : p.units)
        for (const auto& e : entries)
            if (e.id == u->GetName() && !e.measurementPath.empty() && fs::exists(e.measurementPath)) {
                s.units.push_back(u);
                s.tiffs.push_back(e.measurementPath);
            }
    return !s.units.empty();
}

// The written pages of the runs before reach the disk first, so that no run pays for
// another's write-back.
bool Settle() {
    return std::system("sync") == 0;
}

// Our import of every measurement together on n threads; NaN when one fails.
double Ours(const fs::path& safe, const fs::path& work, int n, bool deburst, uint64_t& bytes) {
    Product s;
    if (!Find(safe, work, s) || !Settle()) return NAN;
    omp_set_num_threads(n);
    NullMeter meter;
    bytes = 0;
    std::vector<sentinel::IOutputUnit*> units;
    for (const auto& u : s.units) {
        if (deburst) u->SetDeburst(1);
        units.push_back(u.get());
    }
    // The product's units together, as the import converts them.
    const auto t0 = Clock::now();
    const bool ok = sentinel::ConvertUnits(units, {0, 0, 0, 0}, &meter);
    const double t = Seconds(t0);
    for (const auto& u : s.units) {
        std::error_code ec;
        if (ok) bytes += fs::file_size(u->GetFileName());
        fs::remove(u->GetFileName(), ec);
    }
    return ok ? t : NAN;
}

// gdal_translate of every measurement to GTiff on n threads, each output synced to the disk
// after it when durable; NaN when one fails.
double Gdal(const std::vector<std::string>& tiffs, const fs::path& work, int n, bool durable,
            uint64_t& bytes) {
    CPLSetConfigOption("GDAL_NUM_THREADS", std::to_string(n).c_str());
    if (!Settle()) return NAN;
    bytes = 0;
    double t = 0;
    for (const std::string& tiff : tiffs) {
        const std::string out = (work / "translated.tif").string();
        const auto t0 = Clock::now();
        GDALDatasetH src = GDALOpen(tiff.c_str(), GA_ReadOnly);
        if (!src) return NAN;
        const char* args[] = {"-of", "GTiff", nullptr};
        GDALTranslateOptions* opt = GDALTranslateOptionsNew(const_cast<char**>(args), nullptr);
        int usageError = 0;
        CPLErrorReset();
        GDALDatasetH dst = GDALTranslate(out.c_str(), src, opt, &usageError);
        if (dst) GDALClose(dst);
        bool failed = !dst || CPLGetLastErrorType() >= CE_Failure;
        GDALTranslateOptionsFree(opt);
        GDALClose(src);
        if (!failed && durable) failed = std::system(("sync '" + out + "'").c_str()) != 0;
        t += Seconds(t0);
        if (failed) return NAN;
        bytes += fs::file_size(out);
        std::error_code ec;
        fs::remove(out, ec);
    }
    return t;
}

struct Figure {
    const char* what;
    int threads;
    double goal, durableGoal;
};

// One product's figures, each in both modes; false when a goal is not met or a run fails.
bool Measure(const char* name, const fs::path& safe, const fs::path& work, bool deburst,
             const std::vector<Figure>& figures, int rounds) {
    Product s;
    if (!Find(safe, work, s)) {
        std::fprintf(stderr, "no measurement in %s\n", safe.c_str());
        return false;
    }
    std::printf("%s: %zu measurement%s of speckle in %s; load %s\n", name, s.units.size(),
                s.units.size() > 1 ? "s" : "", safe.c_str(), Load().c_str());
    uint64_t oursBytes = 0, gdalBytes = 0;
    // One import and one translation first: the page cache holds the measurements after them.
    plat::SetDurableOutputs(false);
    if (std::isnan(Ours(safe, work, 7, deburst, oursBytes)) ||
        std::isnan(Gdal(s.tiffs, work, 7, false, gdalBytes))) {
        std::fprintf(stderr, "import or translation failed\n");
        return false;
    }
    bool allMet = true;
    for (const Figure& f : figures)
        for (const bool durable : {false, true}) {
            plat::SetDurableOutputs(durable);
            std::vector<double> ours, gdal, ratio;
            for (int r = 0; r < rounds; ++r) {
                const double a = Ours(safe, work, f.threads, deburst, oursBytes);
                const double b = Gdal(s.tiffs, work, f.threads, durable, gdalBytes);
                ours.push_back(a);
                gdal.push_back(b);
                ratio.push_back(a / b);
            }
            std::sort(ratio.begin(), ratio.end());
            const double m = Median(ratio);
            const double goal = durable ? f.durableGoal : f.goal;
            const bool met = m <= goal;
            allMet = allMet && met;
            std::printf("  %-26s %d thr, %-7s: ours %6.2f s (%5.0f MB), gdal_translate%s %6.2f s "
                        "(%5.0f MB), ratio %.2f (%.2f-%.2f), goal <= %.2f %s; load %s\n",
                        f.what, f.threads, durable ? "durable" : "default", Median(ours),
                        double(oursBytes) / 1e6, durable ? " + fsync" : "", Median(gdal),
                        double(gdalBytes) / 1e6, m, ratio.front(), ratio.back(), goal,
                        met ? "met" : "NOT met", Load().c_str());
        }
    plat::SetDurableOutputs(false);
    return allMet;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string samples = SamplePath("sentinel1/");
    // An empty argument takes the default.
    const auto arg = [&](int i, const std::string& fallback) {
        return fs::path(argc > i && *argv[i] ? std::string(argv[i]) : fallback);
    };
    const fs::path slc = arg(1, samples + "S1B_IW_SLC__1SDV_20210401T052622_20210401T052650_026269_032297_EFA4.SAFE");
    const fs::path grd = arg(2, samples + "S1B_IW_GRDH_1SDV_20210401T052623_20210401T052648_026269_032297_ECC8.SAFE");
    const fs::path work = arg(3, (fs::temp_directory_path() / "darur-bench-sentinel").string());
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    fs::create_directories(work);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    g_iSetTypeApp(1);
    GDALAllRegister();
    std::printf("%d cores, load %s; %d rounds, page cache warm; default: outputs renamed unsynced "
                "beside gdal_translate, durable: outputs synced beside gdal_translate + fsync\n",
                omp_get_num_procs(), Load().c_str(), rounds);
    bool allMet = true;
    const struct {
        const char* name;
        fs::path real;
        bool deburst;
        std::vector<Figure> figures;
    } products[] = {
        {"IW SLC", slc, true,
         {{"all swaths, bursts merged", 1, 1.0, 1.0}, {"all swaths, bursts merged", 7, 0.35, 1.0}}},
        {"IW GRD", grd, false, {{"all measurements", 7, 0.35, 1.0}}},
    };
    for (const auto& p : products) {
        const fs::path safe = work / p.real.filename();
        const auto t0 = Clock::now();
        const uint64_t bytes = SpeckleProduct(p.real, safe);
        if (!bytes) {
            std::fprintf(stderr, "could not write speckle beside the annotation of %s\n", p.real.c_str());
            return 1;
        }
        std::printf("speckle of %s written: %.0f MB in %.1f s\n", p.real.filename().c_str(),
                    double(bytes) / 1e6, Seconds(t0));
        allMet = Measure(p.name, safe, work, p.deburst, p.figures, rounds) && allMet;
        std::error_code ec;
        fs::remove_all(safe, ec);
    }
    std::printf("goals %s\n", allMet ? "met" : "NOT met");
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
