// An internal raster file is outside input. The first byte chooses the view's options and
// stretch mode; the rest is written as the file, which the format commands (size, thumbnail,
// view creation) and, when a view was made, a box save then read.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CreateViewStruct.h"
#include "FormatRecords.h"
#include "RasterpanePlugin.h"
#include "Thumbnail.h"
#include "ViewRasterRDP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("fuzz-rdp-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    const std::string path = dir + "/in.rdp", out = dir + "/box.rdp";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    FormatFileInfo info{};
    rasterpane::FormatInfoProc(0, path.c_str(), 1, &info, 0, nullptr, 1);
    std::vector<unsigned char> pixels(3 * 64 * 64);
    rasterpane::ThumbnailRequest thumb{64, 64, pixels.data(), 3 * 64};
    rasterpane::FormatInfoProc(0, path.c_str(), 6, &thumb, 0, nullptr, 1);
    CreateViewStruct request{};
    request.uOptions = 0x8 | (data[0] & 0x1);
    request.iStretchMode = (data[0] >> 1) % 5;
    request.dLower = 0;
    request.dUpper = 100;
    request.iStep = 1 + ((data[0] >> 4) & 1);
    CViewVirtual* view = nullptr;
    if (rasterpane::FormatInfoProc(0, path.c_str(), 12, &request, reinterpret_cast<intptr_t>(&view), nullptr, 1) &&
        view) {
        auto* rdp = static_cast<CViewRasterRDP*>(view);
        char text[16];
        rdp->GetValue(text, sizeof text, 0, 0);
        RECT box{0, 0, 1, 1};
        rdp->WriteBox(out.c_str(), box, 0, nullptr);
        std::filesystem::remove(out);
        delete view;
    }
    return 0;
}
