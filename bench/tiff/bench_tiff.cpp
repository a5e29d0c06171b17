// Writes an 8192 x 8192 float32 GeoTIFF twice through the export (one row per strip), makes a
// tiled copy with gdal_translate, then times: the import of the striped and of the tiled file
// to .rdp, the export of the .rdp back to TIFF, and gdal_translate of the same files to ENVI
// and to GTiff. Prints each time and the ratio of ours to gdal_translate's.
//
//   bench_tiff [folder]     (default: the current folder)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MemoryMapRDP.h"
#include "TIFFImpExp.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSide = 8192;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double Timed(const std::string& cmd) {
    const auto t0 = Clock::now();
    if (std::system((cmd + " > /dev/null 2>&1").c_str()) != 0) return -1;
    return Seconds(t0);
}

void Row(const char* what, double ours, const char* other, double theirs) {
    std::printf("%-34s %8.3f s   %-26s %8.3f s   ratio %6.2f\n", what, ours, other, theirs,
                theirs > 0 ? ours / theirs : NAN);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    const fs::path work = dir / "bench_tiff_work";
    fs::create_directories(work);
    const std::string src = (work / "src.rdp").string(), striped = (work / "striped.tif").string(),
                      tiled = (work / "tiled.tif").string();
    {
        CMemoryMapRDP m;
        m.bCreateDataOfType(kSide, kSide, 7, 6);
        for (int y = 0; y < kSide; ++y) {
            float* row = static_cast<float*>(m.pGetRow(y));
            for (int x = 0; x < kSide; ++x)
                row[x] = 1000.0f + 500.0f * std::sin(0.001f * x) * std::cos(0.0007f * y) + float((x * 7 + y * 13) % 101);
        }
        struct { int32_t length = 72, copy = 1; double v[8]; } c{72, 1, {4000000, 500000, 4000000, 500000 + (kSide - 1) * 10.0,
                 4000000 - (kSide - 1) * 10.0, 500000, 4000000 - (kSide - 1) * 10.0, 500000 + (kSide - 1) * 10.0}};
        m.SetTag(0, 302, 72, &c);
        unsigned char p[170] = {}, d[136] = {};
        const int32_t ph[2] = {170, 1}, dh[2] = {136, 1}, hz[2] = {1, 33};
        std::memcpy(p, ph, 8);
        std::memcpy(p + 8, "UTM", 3);
        std::memcpy(p + 82, hz, 8);
        std::memcpy(d, dh, 8);
        std::memcpy(d + 8, "WGS 84", 6);
        m.SetTag(0, 1000, 170, p);
        m.SetTag(0, 1001, 136, d);
        if (m.iWriteRDP(src.c_str(), 0, 0, 4, 1, nullptr, nullptr) != 0) {
            std::fprintf(stderr, "cannot write %s\n", src.c_str());
            return 1;
        }
    }
    if (TIFFImpExp_new::iRDP2TIFF(striped.c_str(), src.c_str(), nullptr) != 0) return 1;
    if (Timed("gdal_translate -q -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 '" + striped + "' '" + tiled + "'") < 0) {
        std::fprintf(stderr, "gdal_translate is not available\n");
        return 1;
    }
    std::printf("8192 x 8192 float32 (256 MiB of pixels) in %s\n", work.string().c_str());
    for (const std::string& tif : {striped, tiled}) {
        const bool isTiled = tif == tiled;
        const std::string rdp = (work / (isTiled ? "tiled.rdp" : "striped.rdp")).string();
        auto t0 = Clock::now();
        const int n = TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0);
        const double ours = n == 1 ? Seconds(t0) : -1;
        const double envi = Timed("gdal_translate -q -of ENVI '" + tif + "' '" + (work / "g.envi").string() + "'");
        Row(isTiled ? "import tiled TIFF to .rdp" : "import striped TIFF to .rdp", ours, "gdal_translate to ENVI", envi);
        const std::string back = (work / "back.tif").string();
        t0 = Clock::now();
        const double exp = TIFFImpExp_new::iRDP2TIFF(back.c_str(), rdp.c_str(), nullptr) == 0 ? Seconds(t0) : -1;
        const double gtiff = Timed("gdal_translate -q -of GTiff '" + (work / "g.envi").string() + "' '" + (work / "g.tif").string() + "'");
        Row(isTiled ? "export .rdp (from tiled) to TIFF" : "export .rdp (from striped) to TIFF", exp,
            "gdal_translate ENVI->GTiff", gtiff);
        fs::remove(rdp);
        fs::remove(back);
        fs::remove(work / "g.tif");
    }
    fs::remove_all(work);
    return 0;
}
