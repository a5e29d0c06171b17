// Imports a 3601 x 3601 SRTM tile and a 4800 x 6000 GTOPO30 tile (both made here: rough
// terrain, noise on a slope, with voids) through their plug-ins' command functions, and
// translates the same files to ENVI with GDAL (the library form of gdal_translate), after one
// warm-up of each, in rounds that alternate which goes first. Each line prints both medians,
// the ratio's median and range, the goal where there is one (SRTM: ratio <= 1.0) and the load.
// Usage: bench_dem [rounds (5)] [work folder]
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <gdal_utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../BenchStats.h"
#include "FormatProtocol.h"
#include "Gtopo30Plugin.h"
#include "NullMeter.h"
#include "ResourceStrings.h"
#include "SrtmPlugin.h"

namespace fs = std::filesystem;

namespace {

// Big- or little-endian 16-bit samples of rough terrain (a slope with noise of a fixed seed
// on it) with a void every 997 samples.
void WriteGrid(const fs::path& path, int width, int height, bool bigEndian, int16_t voidValue) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> row(size_t(width) * 2);
    // The xorshift state must start nonzero, since shifts and XORs of zero give zero forever. With
    // a constant seed each run writes the same bytes, so timings of different runs compare.
    uint64_t x = 0x2545F4914F6CDD1Dull;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // The sample index runs on across rows, so the voids shift sideways: at width 3601,
            // row 0 has them at columns 0, 997, 1994 and 2991, row 1 first at 387 (3988 - 3601).
            const long i = long(r) * width + c;
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            const int noise = int(x >> 55) - 256;  // -256 .. 255
            // Terrain stays within -256 .. 3254 (2999 + 255), so neither void value passed by main
            // can arise from it by chance.
            const int16_t v = i % 997 == 0 ? voidValue : int16_t((r + c) % 3000 + noise);
            // Unsigned, so that the shift below brings in no sign bits: -9999 becomes 0xD8F1,
            // stored as D8 F1 in big-endian order.
            const auto u = static_cast<uint16_t>(v);
            row[size_t(c) * 2] = char(bigEndian ? u >> 8 : u & 0xFF);
            row[size_t(c) * 2 + 1] = char(bigEndian ? u & 0xFF : u >> 8);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
}

double Seconds(const std::function<bool()>& f, bool& ok) {
    const auto t0 = std::chrono::steady_clock::now();
    // f() stands first so that it runs even when an earlier call failed; ok, once false, stays
    // false.
    ok = f() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool GdalToEnvi(const fs::path& from, const fs::path& to) {
    GDALDatasetH src = GDALOpen(from.c_str(), GA_ReadOnly);
    if (!src) return false;
    const char* args[] = {"-of", "ENVI", nullptr};
    GDALTranslateOptions* opt = GDALTranslateOptionsNew(const_cast<char**>(args), nullptr);
    GDALDatasetH dst = GDALTranslate(to.c_str(), src, opt, nullptr);
    // Closing flushes the remaining blocks and ends the output, so that work falls inside the
    // measured time. The error state is read only afterwards, to take in a failure while flushing.
    if (dst) GDALClose(dst);
    GDALTranslateOptionsFree(opt);
    GDALClose(src);
    return dst && CPLGetLastErrorType() < CE_Failure;
}

struct Case {
    const char* name;
    fs::path input;
    std::function<bool(const fs::path&)> ours;
    double goal;  // 0: none
};

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number gives 0 and is raised to 1, so the medians and ratio.front() below
    // have at least one value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path work =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "darur-bench-dem";
    fs::create_directories(work);
    g_iSetTypeApp(1);
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");  // no .aux.xml beside the outputs
    GDALAllRegister();

    const fs::path hgt = work / "N45E006.hgt";
    WriteGrid(hgt, 3601, 3601, true, -32768);
    const fs::path dem = work / "W020N90.DEM";
    WriteGrid(dem, 4800, 6000, true, -9999);
    // The header must agree with the grid written above: M is big-endian, 9600 is 4800 samples of
    // 2 bytes, and NODATA is the void value. ULXMAP is the centre of the first cell, -20 +
    // 0.008333 / 2. The temporary stream closes at the end of the statement, before an import
    // reads the file.
    std::ofstream(work / "W020N90.HDR")
        << "BYTEORDER      M\nLAYOUT       BIL\nNROWS         6000\nNCOLS         4800\n"
           "NBANDS        1\nNBITS         16\nBANDROWBYTES         9600\n"
           "TOTALROWBYTES        9600\nBANDGAPBYTES         0\nNODATA        -9999\n"
           "ULXMAP        -19.99583333333333\nULYMAP        89.99583333333333\n"
           "XDIM          0.00833333333333\nYDIM          0.00833333333333\n";
    std::ofstream(work / "W020N90.PRJ")
        << "Projection    GEOGRAPHIC\nDatum         WGS84\nZunits        METERS\n"
           "Units         DD\nSpheroid      WGS84\nXshift        0.0000000000\n"
           "Yshift        0.0000000000\n";

    NullMeter meter;
    auto import = [&](unsigned long (*proc)(const char*, int, void*, int64_t), unsigned long caps,
                      const fs::path& in, const fs::path& out) {
        // The request only borrows the output path's characters and the meter, so both must
        // outlive the call.
        ImportRequest request{out.c_str(), nullptr, &meter, 0};
        return proc(in.c_str(), kCmdImport, &request, 0) == caps;
    };
    const Case cases[] = {
        {"SRTM 3601 x 3601", hgt,
         [&](const fs::path& out) {
             return import(srtm::SrtmDemInfoProc, srtm::kCapabilities, hgt, out);
         },
         1.0},
        {"GTOPO30 4800 x 6000", dem,
         [&](const fs::path& out) {
             return import(gtopo30::Gtopo30InfoProc, gtopo30::kCapabilities, dem, out);
         },
         0},
    };
    std::printf("%d rounds after one warm-up, page cache warm; load %s\n", runs, Load().c_str());
    int failed = 0;
    bool allMet = true;
    for (const Case& c : cases) {
        std::vector<double> ours, gdal, ratio;
        bool ok = true;
        const fs::path rdp = work / "out.rdp", envi = work / "out.envi";
        const auto runOurs = [&] {
            // Removed before the clock starts, so deleting the previous output isn't timed.
            fs::remove(rdp);
            return Seconds([&] { return c.ours(rdp); }, ok);
        };
        const auto runGdal = [&] {
            fs::remove(envi);
            return Seconds([&] { return GdalToEnvi(c.input, envi); }, ok);
        };
        // The warm-up times are dropped, but a failure here still clears ok and discards the case.
        runOurs();
        runGdal();
        for (int i = 0; i < runs; ++i) {
            double a, b;
            if (i % 2 == 0) {
                a = runOurs();
                b = runGdal();
            } else {
                b = runGdal();
                a = runOurs();
            }
            ours.push_back(a);
            gdal.push_back(b);
            // Each ratio pairs two neighbouring runs, so slow drift in load largely cancels. Its
            // median can differ from the ratio of the medians: pairs 1/2, 3/3 and 4/2 give 1.0,
            // against 3/2 = 1.5.
            ratio.push_back(a / b);
        }
        if (!ok) {
            std::fprintf(stderr, "%s: a conversion failed\n", c.name);
            ++failed;
            continue;
        }
        // Sorted so that front and back are the range printed below.
        std::sort(ratio.begin(), ratio.end());
        const double m = Median(ratio);
        char goal[64] = "no goal";
        if (c.goal > 0) {
            std::snprintf(goal, sizeof goal, "goal <= %.1f %s", c.goal,
                          m <= c.goal ? "met" : "NOT met");
            allMet = allMet && m <= c.goal;
        }
        std::printf(
            "%-20s import %.3f s, gdal_translate ENVI %.3f s, ratio %.2f (%.2f-%.2f), %s; "
            "load %s\n",
            c.name, Median(ours), Median(gdal), m, ratio.front(), ratio.back(), goal,
            Load().c_str());
    }
    std::printf("goals %s\n", allMet ? "met" : "NOT met");
    std::error_code ec;
    fs::remove_all(work, ec);
    // Only failed conversions change the exit code; a missed goal is just printed.
    return failed ? 1 : 0;
}
