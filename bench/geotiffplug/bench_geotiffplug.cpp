// Times the GeoTIFF plug-in on an 8192 x 8192 float32 GeoTIFF written one row per strip:
// the import of the file to an internal raster file, and the export of that raster file back
// to GeoTIFF, beside gdal_translate of the same TIFF to ENVI and of the ENVI file back to
// GTiff. Each of a few rounds runs ours and GDAL's back to back; the medians of both times
// and the median of the per-round ratios (ours / GDAL's) are printed, with the load average
// of the machine before and after.
//
//   taskset -c 8-15 bench_geotiffplug [folder] [rounds]   (default: current folder, 5 rounds)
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

#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "ResourceStrings.h"
#include "../BenchStats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSide = 8192;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Timed(const std::string& cmd) {
    const auto t0 = Clock::now();
    if (std::system((cmd + " > /dev/null 2>&1").c_str()) != 0) return -1;
    return Seconds(t0);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? NAN : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void Row(const char* what, const std::vector<double>& ours, const char* other,
         const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        if (theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
    std::printf("%-28s %8.3f s   %-32s %8.3f s   ratio %6.2f\n", what, Median(ours), other,
                Median(theirs), Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    g_iSetTypeApp(1);  // messages to the console
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const fs::path work = dir / "bench_geotiffplug_work";
    fs::create_directories(work);
    const std::string tif = (work / "src.tif").string(), rdp = (work / "imported.rdp").string(),
                      back = (work / "back.tif").string(), envi = (work / "gdal.envi").string(),
                      gback = (work / "gdal_back.tif").string();
    {
        CMemoryMapRDP m;
        m.bCreateDataOfType(kSide, kSide, 7, 6);
        for (int y = 0; y < kSide; ++y) {
            float* row = static_cast<float*>(m.pGetRow(y));
            for (int x = 0; x < kSide; ++x)
                row[x] = 1000.0f + 500.0f * std::sin(0.001f * x) * std::cos(0.0007f * y) +
                         float((x * 7 + y * 13) % 101);
        }
        gtiff::FrameTag frame;
        const double far = (kSide - 1) * 10.0;
        const double v[8] = {4000000,       500000, 4000000,       500000 + far,
                             4000000 - far, 500000, 4000000 - far, 500000 + far};
        std::memcpy(frame.v, v, sizeof v);
        m.SetTag(0, 302, sizeof frame, &frame);
        ProjectionParamTag p{};
        p.size = 170;
        p.version = 1;
        std::strcpy(p.name, "UTM");
        p.iparam1 = 1;
        p.iparam2 = 33;
        m.SetTag(0, 1000, sizeof p, &p);
        DatumParamTag d{};
        d.size = 136;
        d.version = 1;
        std::strcpy(d.datumName, "WGS 84");
        m.SetTag(0, 1001, sizeof d, &d);
        gtiff::CGeoTiffClass writer;
        if (!writer.WriteRDPtoTIFF(nullptr, &m, 0, tif.c_str(), nullptr, nullptr, 0)) {
            std::fprintf(stderr, "cannot write %s\n", tif.c_str());
            return 1;
        }
    }
    if (Timed("gdal_translate --version") < 0) {
        std::fprintf(stderr, "gdal_translate is not available\n");
        return 1;
    }
    std::printf("8192 x 8192 float32 (256 MiB of pixels, one row per strip) in %s, %d rounds\n",
                work.string().c_str(), rounds);
    std::printf("load average before: %s\n", Load().c_str());
    std::vector<double> imp, gimp, exp, gexp;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        {
            gtiff::CGeoTiffClass reader;
            if (!reader.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr)) return 1;
        }
        imp.push_back(Seconds(t0));
        gimp.push_back(Timed("gdal_translate -q -of ENVI '" + tif + "' '" + envi + "'"));

        t0 = Clock::now();
        {
            CMemoryMapRDP image;
            if (!image.m_FileMap.Open(rdp, 0, 0) || !image.bCreateDataFromRDP()) return 1;
            gtiff::CGeoTiffClass writer;
            if (!writer.WriteRDPtoTIFF(rdp.c_str(), &image, 0, back.c_str(), nullptr, nullptr, 0))
                return 1;
        }
        exp.push_back(Seconds(t0));
        gexp.push_back(Timed("gdal_translate -q -of GTiff '" + envi + "' '" + gback + "'"));
    }
    Row("import .tif -> .rdp", imp, "gdal_translate .tif -> ENVI", gimp);
    Row("export .rdp -> .tif", exp, "gdal_translate ENVI -> .tif", gexp);
    std::printf("load average after: %s\n", Load().c_str());
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
