// GeoTIFF import of float32 images of 4096, 8192 and 16384 squared (striped and tiled) to
// .rdp beside gdal_translate of the same file to ENVI, and the export of the .rdp back to TIFF
// beside gdal_translate of the ENVI file to GTiff. Both sides run as child processes timed
// and measured the same way (the wall time of the child under /usr/bin/time, which gives its
// maximum resident memory); each step
// runs several times, each of ours followed by its anchor, and the medians are printed with
// the range of the ratios, the load of the machine, the import's target (ratio <= 0.8 and
// resident memory below 300 MB at every size) and whether it is met.
//
//   bench_tiff [folder] [runs] [sides...]     (default: the current folder, 5 runs,
//                                              4096 8192 16384)
//   bench_tiff --import in.tif out.rdp        (the child that imports)
//   bench_tiff --export in.rdp out.tif        (the child that exports)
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

#include "TIFFImpExp.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTargetRatio = 0.8;
constexpr double kTargetMegabytes = 300;

struct Measure {
    double seconds = -1, megabytes = -1;
};

// One child run under /usr/bin/time, after the written pages of the runs before it reached
// the disk (so that no run pays for another's write-back); seconds -1 when it failed.
Measure Timed(const std::string& cmd, const fs::path& work) {
    if (std::system("sync") != 0) return {};
    const fs::path out = work / "time.txt";
    const std::string line =
        "/usr/bin/time -f '%M' -o '" + out.string() + "' " + cmd + " > /dev/null 2>&1";
    Measure m;
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(line.c_str()) != 0) return m;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::ifstream in(out);
    double kb = -1;
    if (in >> kb) {
        m.seconds = s;
        m.megabytes = kb / 1024.0;
    }
    fs::remove(out);
    return m;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0;
    in >> a;
    char text[32];
    std::snprintf(text, sizeof text, "load %.2f", a);
    return text;
}

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Float32 pixels of side x side as an ENVI file, row after row.
bool WriteEnvi(const fs::path& raw, int side) {
    std::ofstream out(raw, std::ios::binary);
    std::vector<float> row(static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            row[size_t(x)] = 1000.0f + 500.0f * std::sin(0.001f * x) * std::cos(0.0007f * y) +
                             float((x * 7 + y * 13) % 101);
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size() * 4));
    }
    std::ofstream hdr(fs::path(raw).replace_extension(".hdr"));
    hdr << "ENVI\nsamples = " << side << "\nlines = " << side
        << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 4\n"
           "interleave = bsq\nbyte order = 0\n"
           "map info = {UTM, 1, 1, 500000, 4000000, 10, 10, 33, North, WGS-84}\n";
    return static_cast<bool>(out);
}

std::string Q(const fs::path& p) {
    return "'" + p.string() + "'";
}

struct Pairs {
    std::vector<double> ours, theirs, ratios;
    double oursMb = 0, theirsMb = 0;
    bool failed = false;
    void Add(const Measure& a, const Measure& b) {
        if (a.seconds < 0 || b.seconds <= 0) {
            failed = true;
            return;
        }
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        oursMb = std::max(oursMb, a.megabytes);
        theirsMb = std::max(theirsMb, b.megabytes);
    }
};

// Prints a step; true when its target (if any) is met.
bool Print(const char* what, const char* anchor, const Pairs& p, bool target,
           const std::string& load) {
    if (p.failed || p.ratios.empty()) {
        std::printf("%-30s failed\n", what);
        return false;
    }
    const double ratio = Median(p.ratios);
    const auto [lo, hi] = std::minmax_element(p.ratios.begin(), p.ratios.end());
    std::printf("%-30s %7.3f s %6.0f MB   %-22s %7.3f s %6.0f MB   ratio %5.2f (%.2f-%.2f)  %s",
                what, Median(p.ours), p.oursMb, anchor, Median(p.theirs), p.theirsMb, ratio, *lo,
                *hi, load.c_str());
    if (!target) {
        std::printf("\n");
        return true;
    }
    const bool met = ratio <= kTargetRatio && p.oursMb < kTargetMegabytes;
    std::printf("  target <= %.1f and < %.0f MB: %s\n", kTargetRatio, kTargetMegabytes,
                met ? "met" : "NOT met");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--import") == 0)
        return TIFFImpExp_new::iTIFF2RDP(argv[2], argv[3], nullptr, nullptr, false, 0) == 1 ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0)
        return TIFFImpExp_new::iRDP2TIFF(argv[3], argv[2], nullptr) == 0 ? 0 : 1;
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<int> sides;
    for (int i = 3; i < argc; ++i) sides.push_back(std::atoi(argv[i]));
    if (sides.empty()) sides = {4096, 8192, 16384};
    const std::string self = Q(fs::read_symlink("/proc/self/exe"));
    const fs::path work = dir / "bench_tiff_work";
    fs::create_directories(work);
    bool allMet = true;
    for (const int side : sides) {
        const fs::path raw = work / "src.raw", striped = work / "striped.tif",
                       tiled = work / "tiled.tif", envi = work / "g.envi";
        if (!WriteEnvi(raw, side) ||
            std::system(("gdal_translate -q -of GTiff " + Q(raw) + " " + Q(striped)).c_str()) != 0 ||
            std::system(("gdal_translate -q -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 " +
                         Q(raw) + " " + Q(tiled)).c_str()) != 0) {
            std::fprintf(stderr, "gdal_translate is not available\n");
            return 1;
        }
        fs::remove(raw);
        std::printf("%d x %d float32 (%.0f MiB of pixels), %d paired runs, in %s\n", side, side,
                    double(side) * side * 4 / 1048576, runs, work.string().c_str());
        for (const fs::path& tif : {striped, tiled}) {
            const bool isTiled = tif == tiled;
            const fs::path rdp = work / "ours.rdp", back = work / "back.tif", g = work / "g.tif";
            Pairs import, exp;
            std::string load;
            for (int r = 0; r < runs; ++r) {
                load = LoadAverage();
                // Every run writes new files, as a first import does (a file replaced is
                // synced before its rename, one new is not).
                fs::remove(rdp);
                fs::remove(envi);
                fs::remove(fs::path(envi).replace_extension(".hdr"));
                const Measure a = Timed(self + " --import " + Q(tif) + " " + Q(rdp), work);
                const Measure b = Timed("gdal_translate -q -of ENVI " + Q(tif) + " " + Q(envi), work);
                import.Add(a, b);
                const Measure c = Timed(self + " --export " + Q(rdp) + " " + Q(back), work);
                const Measure d = Timed("gdal_translate -q -of GTiff " + Q(envi) + " " + Q(g), work);
                exp.Add(c, d);
                fs::remove(back);
                fs::remove(g);
            }
            allMet &= Print(isTiled ? "import tiled TIFF to .rdp" : "import striped TIFF to .rdp",
                            "gdal_translate to ENVI", import, true, load);
            Print(isTiled ? "export .rdp (from tiled)" : "export .rdp (from striped)",
                  "gdal_translate to GTiff", exp, false, load);
            fs::remove(rdp);
        }
        for (const auto& e : fs::directory_iterator(work)) fs::remove(e.path());
    }
    fs::remove_all(work);
    std::printf("import target at every size: %s\n", allMet ? "met" : "NOT met");
    return 0;
}
