// Converts the ASAR IMS sample's header with a full MDS1 of speckle (5177 x 30308 complex
// 16-bit samples, Gaussian parts of a fixed seed, 628 MB) into the source image, sigma nought
// and gamma nought, and translates the same N1 to ENVI (complex float32) with GDAL (the
// library form of gdal_translate), in alternating rounds after one warm-up of each, in both
// modes of the outputs: default (new outputs renamed without a sync; GDAL leaves its own in the
// page cache) and durable (ours synced before they take their names, as the console's --sync
// asks, beside gdal_translate followed by an fsync of its output, `sync <files>`). Prints both
// medians, the ratio's median and range beside the goal (ratio <= 1.0 in either mode), and the
// load.
// Then the source image alone, and the expansion of a whole-globe land/sea mask (36000 x
// 18000 cells at 0.01 degree), with their median times.
// Usage: bench_envisat [rounds (3)] [work folder]   (the sample from DARUR_SAMPLES_DIR when set)
#include <gdal.h>
#include <gdal_utils.h>
#include <cpl_conv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AsarConvert.h"
#include "../BenchStats.h"
#include "CreateViewStruct.h"
#include "LsmConvert.h"
#include "NullMeter.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "plat/staged_file.h"

namespace fs = std::filesystem;

namespace {

const char* const kIms =
    "envisat/ASA_IMS_1PNESA20040703_205338_000000182028_00172_12250_00001672562030318361237.N1";
constexpr int kWidth = 5177, kLines = 30308, kRecord = 20725;

double seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void put16(std::vector<char>& b, size_t at, int v) {
    b[at] = static_cast<char>((v >> 8) & 0xFF);
    b[at + 1] = static_cast<char>(v & 0xFF);
}

bool makeProduct(const std::string& sample, const fs::path& out) {
    std::ifstream in(sample, std::ios::binary);
    std::vector<char> head((std::istreambuf_iterator<char>(in)), {});
    if (head.size() != 25896) return false;
    std::ofstream f(out, std::ios::binary);
    f.write(head.data(), static_cast<std::streamsize>(head.size()));
    // Speckle: each part the sum of four uniform draws (near Gaussian), deviation about 300.
    std::vector<char> rec(kRecord, 0);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    const auto part = [&] {
        int sum = 0;
        for (int k = 0; k < 4; ++k) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            sum += static_cast<int>(x >> 54);  // 0 .. 1023
        }
        return (sum - 2046) * 300 / 591;
    };
    for (int r = 0; r < kLines; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            put16(rec, 17 + 4 * c, part());
            put16(rec, 19 + 4 * c, part());
        }
        f.write(rec.data(), kRecord);
    }
    return static_cast<bool>(f);
}

void be16(std::string& s, int v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}
void be32(std::string& s, int32_t v) {
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A whole-globe mask: sea, land and coast degrees in bands, the coasts through shared
// 0.1-degree blocks and bit records.
bool makeMask(const fs::path& out) {
    const int cols = 360, rows = 180, tenth = 3, bits = 2;
    std::string grid, blocks, records;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            be16(grid, (c + r) % 5 == 0 ? 1 + (c % tenth) : (c % 2 ? -1 : -2));
    for (int b = 0; b < tenth; ++b)
        for (int k = 0; k < 100; ++k)
            be32(blocks, k % 3 == 0 ? 1 + (k + b) % bits : (k % 2 ? -1 : -2));
    for (int b = 0; b < bits; ++b)
        for (int k = 0; k < 13; ++k) records += static_cast<char>(b ? 0x5A : 0xC3);
    struct Set {
        const char* name;
        const std::string* bytes;
        int count, size;
    };
    const Set sets[3] = {{"ADS Surface Flag @ 1 deg res", &grid, rows, 2 * cols},
                         {"ADS Surface Flag @ .1 deg re", &blocks, tenth, 400},
                         {"ADS Surface Flag @ .01 deg r", &records, bits, 13}};
    const auto dsds = [&](long long base) {
        std::string t;
        long long at = base;
        for (const Set& s : sets) {
            char line[400];
            std::snprintf(line, sizeof line,
                          "DS_NAME=\"%-28s\"\nDS_TYPE=A\nDS_OFFSET=+%020lld<bytes>\n"
                          "DS_SIZE=+%020lld<bytes>\nNUM_DSR=+%010d\nDSR_SIZE=+%010d<bytes>\n",
                          s.name, at, static_cast<long long>(s.bytes->size()), s.count, s.size);
            t += line;
            at += static_cast<long long>(s.bytes->size());
        }
        return t;
    };
    const size_t sphSize = dsds(0).size();
    char mph[64];
    std::snprintf(mph, sizeof mph, "PRODUCT=\"AUX_LSM_AXVIEC\"\nSPH_SIZE=+%010zu<bytes>\n",
                  sphSize);
    std::string m = mph;
    m.resize(1246, ' ');
    m += '\n';
    std::ofstream f(out, std::ios::binary);
    f << m << dsds(1247 + static_cast<long long>(sphSize)) << grid << blocks << records;
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path work =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "darur-bench-envisat";
    fs::create_directories(work);
    g_iSetTypeApp(2);  // no trace lines, no message boxes
    const fs::path n1 = work / "ASA_IMS_full.N1";
    if (!makeProduct(SamplePath(kIms), n1)) {
        std::fprintf(stderr, "cannot make the product from the sample %s\n", kIms);
        return 1;
    }
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");  // no .aux.xml beside the outputs
    GDALAllRegister();
    envisat::NoughtChoices choices;
    choices.source = choices.sigma = choices.gamma = 1;
    choices.linear = 1;
    choices.factor[0] = 32284.94f;
    constexpr double kGoal = 1.0;
    uintmax_t oursBytes = 0, gdalBytes = 0;
    const auto runOurs = [&]() -> double {
        const fs::path out = work / "scene.rdp";
        NullMeter meter;
        const auto t0 = std::chrono::steady_clock::now();
        const int files = envisat::AsarToRdp(out.string().c_str(), n1.string().c_str(), 1, nullptr,
                                             choices, &meter);
        const double t = seconds(t0);
        if (files != 3) return -1;
        oursBytes = fs::file_size(out) + fs::file_size(work / "scene(sigma).rdp") +
                    fs::file_size(work / "scene(gamma).rdp");
        for (const char* f : {"scene.rdp", "scene(sigma).rdp", "scene(gamma).rdp"})
            fs::remove(work / f);
        return t;
    };
    const auto runGdal = [&](bool durable) -> double {
        const fs::path envi = work / "scene.envi";
        const auto t0 = std::chrono::steady_clock::now();
        GDALDatasetH src = GDALOpen(n1.string().c_str(), GA_ReadOnly);
        // ENVI has no complex 16-bit type: its complex samples are 32-bit floats.
        char* args[] = {const_cast<char*>("-of"), const_cast<char*>("ENVI"),
                        const_cast<char*>("-ot"), const_cast<char*>("CFloat32"), nullptr};
        GDALTranslateOptions* opt = GDALTranslateOptionsNew(args, nullptr);
        GDALDatasetH dst = src ? GDALTranslate(envi.string().c_str(), src, opt, nullptr) : nullptr;
        GDALTranslateOptionsFree(opt);
        if (dst) GDALClose(dst);
        if (src) GDALClose(src);
        const bool synced =
            !durable || std::system(("sync '" + envi.string() + "' '" +
                                     (work / "scene.hdr").string() + "'").c_str()) == 0;
        const double t = seconds(t0);
        if (!dst || !synced) return -1;
        gdalBytes = fs::file_size(envi);
        fs::remove(envi);
        fs::remove(work / "scene.hdr");
        return t;
    };
    // The written pages of the runs before reach the disk first, so that no run pays for
    // another's write-back.
    const auto settle = [] { return std::system("sync") == 0; };
    // One of each first: the page cache holds the product after them.
    if (runOurs() < 0 || runGdal(false) < 0) {
        std::fprintf(stderr, "import or gdal_translate failed\n");
        return 1;
    }
    for (const bool durable : {false, true}) {
        plat::SetDurableOutputs(durable);
        std::vector<double> ours, gdal, ratio;
        for (int i = 0; i < runs; ++i) {
            const bool oursFirst = i % 2 == 0;
            if (!settle()) return 1;
            const double a = oursFirst ? runOurs() : runGdal(durable);
            if (!settle()) return 1;
            const double b = oursFirst ? runGdal(durable) : runOurs();
            const double o = oursFirst ? a : b, g = oursFirst ? b : a;
            if (o < 0 || g < 0) {
                std::fprintf(stderr, "import or gdal_translate failed\n");
                return 1;
            }
            ours.push_back(o);
            gdal.push_back(g);
            ratio.push_back(o / g);
        }
        std::sort(ratio.begin(), ratio.end());
        const double m = Median(ratio);
        std::printf(
            "ASAR IMS 5177 x 30308 CInt16 speckle, %s: ours (source + sigma + gamma, %.0f MB) "
            "%.2f s, gdal_translate to ENVI%s (%.0f MB) %.2f s, ratio %.2f (%.2f-%.2f), goal <= "
            "%.1f %s; %d rounds; load %s\n",
            durable ? "durable" : "default", oursBytes / 1e6, Median(ours),
            durable ? " + fsync" : "", gdalBytes / 1e6, Median(gdal), m, ratio.front(),
            ratio.back(), kGoal, m <= kGoal ? "met" : "NOT met", runs, Load().c_str());
    }
    plat::SetDurableOutputs(false);

    // The source image alone, for the share of the calibrated outputs.
    {
        envisat::NoughtChoices only;
        NullMeter meter;
        const fs::path out = work / "source.rdp";
        const auto t0 = std::chrono::steady_clock::now();
        envisat::AsarToRdp(out.string().c_str(), n1.string().c_str(), 1, nullptr, only, &meter);
        std::printf("source image alone (%.0f MB): %.2f s\n", fs::file_size(out) / 1e6,
                    seconds(t0));
        fs::remove(out);
    }

    const fs::path mask = work / "AUX_LSM_globe";
    if (!makeMask(mask)) return 1;
    std::vector<double> lsm;
    for (int i = 0; i < runs; ++i) {
        const fs::path out = work / "mask.rdp";
        NullMeter meter;
        const auto t0 = std::chrono::steady_clock::now();
        const int ok =
            envisat::AuxLsmToRdp(out.string().c_str(), mask.string().c_str(), nullptr, &meter);
        lsm.push_back(seconds(t0));
        if (!ok) {
            std::fprintf(stderr, "mask conversion failed\n");
            return 1;
        }
        fs::remove(out);
    }
    std::printf("AUX_LSM whole globe 36000 x 18000: %.2f s (median of %d); load %s\n", Median(lsm),
                runs, Load().c_str());
    fs::remove(n1);
    fs::remove(mask);
    return 0;
}
