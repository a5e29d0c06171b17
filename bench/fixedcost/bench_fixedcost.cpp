// The fixed cost of a conversion: TransvertPackConsole converting a tiny IW GRD product (one
// measurement of 24 x 48 unsigned 16-bit samples) as a whole process, beside gdal_translate
// of the same measurement TIFF to ENVI as a process, rounds alternating.
//
// Each round also times the converter on its own start-up, so that the cost splits into:
// - start:  `TransvertPackConsole --help` (the program and the libraries it links),
// - load:   a batch whose input type no format serves (start, then every module of the folder
//           loaded and registered; it ends with code 4 before any conversion),
// - work:   the whole conversion less the load.
// Printed: each phase's median, ours and the peer's time, the ratio ours / gdal_translate as
// median and range, the goal (<= 1.0) and whether it is met, and the machine's load.
//
//   bench_fixedcost [console program] [work folder] [rounds] [keep]
// "keep" leaves the work folder (product and settings) for profiling the runs by hand.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchSettings.h"
#include "SafeGenerator.h"
#include "plat/process.h"
#include "../BenchStats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoal = 1.0;

// Wall time of one run of argv to its end, its output read and dropped; NaN when it cannot
// start or its exit code is not `expect`.
double Run(const std::vector<std::string>& argv, int expect) {
    plat::Process p;
    plat::ProcessOptions o;
    o.captureStdout = true;
    o.captureStderr = true;
    const auto t0 = Clock::now();
    if (p.Start(argv, o) != plat::kOk) return NAN;
    p.Wait();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    if (p.ExitCode() != expect) {
        std::fprintf(stderr, "%s ended with %d, not %d:\n%s%s", argv[0].c_str(), p.ExitCode(),
                     expect, p.TakeOutput().c_str(), p.TakeErrors().c_str());
        return NAN;
    }
    return t;
}

bool Settings(const std::string& file, int type, const std::string& in, const std::string& out) {
    BatchSettings s;
    s.inputType = type;
    s.inputs = {in};
    s.outputs = {out};
    std::string message;
    if (WriteBatchSettings(file, s, message)) return true;
    std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
    return false;
}

struct Range {
    double median, lo, hi;
};
Range Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {Median(v), v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const auto arg = [&](int i, const std::string& fallback) {
        return argc > i && *argv[i] ? std::string(argv[i]) : fallback;
    };
    const std::string console = arg(1, CONSOLE_PROGRAM);
    const fs::path work = arg(2, (fs::temp_directory_path() / "darur-bench-fixedcost").string());
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("DARUR_LANG", "1033", 1);

    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "out");
    safegen::Recipe r;
    r.productType = "GRD";
    r.complex = false;
    r.width = 24;
    r.height = 48;
    r.bursts = 0;
    r.projection = "Ground Range";
    const std::string manifest = safegen::WriteSafe((work / "tiny.SAFE").string(), r);
    std::string tiff;
    for (const auto& e : fs::directory_iterator(work / "tiny.SAFE" / "measurement", ec))
        tiff = e.path().string();
    const std::string convert = (work / "convert.pac").string();
    const std::string loadOnly = (work / "load.pac").string();
    const std::string rdp = (work / "out" / "tiny.rdp").string();
    if (manifest.empty() || tiff.empty() || !Settings(convert, kBatchSentinel1, manifest, rdp) ||
        !Settings(loadOnly, 999, manifest, rdp)) {
        std::fprintf(stderr, "could not write the product or its settings in %s\n", work.c_str());
        return 1;
    }
    const std::vector<std::string> ours = {console, convert};
    const std::vector<std::string> start = {console, "--help"};
    const std::vector<std::string> load = {console, loadOnly};
    const std::vector<std::string> gdal = {"gdal_translate", "-q", "-of", "ENVI", tiff,
                                           (work / "out" / "tiny.img").string()};
    std::printf("%s on a %d x %d uint16 IW GRD, %d rounds; load %s\n", console.c_str(), r.width,
                r.height, rounds, Load().c_str());
    // One of each first: the page cache holds the programs and libraries after them.
    if (std::isnan(Run(ours, 0)) || std::isnan(Run(gdal, 0)) || std::isnan(Run(start, 0)) ||
        std::isnan(Run(load, 4))) {
        std::fprintf(stderr, "a first run failed\n");
        return 1;
    }
    std::vector<double> a, b, ratio, s, l, w;
    for (int i = 0; i < rounds; ++i) {
        const double tOurs = Run(ours, 0);
        const double tGdal = Run(gdal, 0);
        const double tStart = Run(start, 0);
        const double tLoad = Run(load, 4);
        if (std::isnan(tOurs + tGdal + tStart + tLoad)) return 1;
        a.push_back(tOurs);
        b.push_back(tGdal);
        ratio.push_back(tOurs / tGdal);
        s.push_back(tStart);
        l.push_back(tLoad - tStart);
        w.push_back(tOurs - tLoad);
    }
    const Range q = Of(ratio);
    const bool met = q.median <= kGoal;
    std::printf("  phases (medians): start %.3f s, modules loaded and registered %.3f s, "
                "conversion %.3f s\n",
                Median(s), Median(l), Median(w));
    std::printf("  one conversion of a tiny product: ours %.3f s, gdal_translate %.3f s, ratio "
                "%.2f (%.2f-%.2f), goal <= %.2f %s; load %s\n",
                Median(a), Median(b), q.median, q.lo, q.hi, kGoal, met ? "met" : "NOT met",
                Load().c_str());
    std::printf("goals %s\n", met ? "met" : "NOT met");
    if (arg(4, "") != "keep") fs::remove_all(work, ec);
    return 0;
}
