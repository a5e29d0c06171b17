// A cache file beside an image is outside input. The first 8 bytes choose the image size
// and the first-level-apart flag; the rest is written as the cache under the standard name.
// The pyramid is set up over it (the reuse test) and, when reused, read at several scales.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "RasterData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint16_t w16, h16;
    std::memcpy(&w16, data, 2);
    std::memcpy(&h16, data + 2, 2);
    const int w = 1 + w16 % 700, h = 1 + h16 % 700;
    const int apart = data[4] & 1;
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("fuzz-pyramid-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    const std::string base = dir + "/img";
    {
        std::ofstream out(base + ".tmp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 8), static_cast<std::streamsize>(size - 8));
    }
    CRasterData p;
    std::vector<uint8_t> source(static_cast<size_t>(w) * h, 7);
    if (p.Create(nullptr, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 0, apart, nullptr) &&
        p.IsReadOnly()) {
        std::vector<uint8_t> screen(64 * 64);
        for (double s : {0.5, 1.0, 1.5, 3.0, 64.0})
            p.GetViewData(screen.data(), 64, 0, 0, 5, 5, 64, 64, s, 1, 0, s > 2, 0, nullptr);
        std::vector<uint8_t> line(std::max(w, h));
        p.GetLine(line.data(), w, 1, h - 1);
        p.GetLine(line.data(), 1, h, w - 1);
    }
    return 0;
}
