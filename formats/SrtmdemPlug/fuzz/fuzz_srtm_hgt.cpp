// The SRTM tile import on a fuzzed file name and content: the file test, the size query, the
// in-place read fields and the conversion through the command function (messages silenced).
//
// Input: byte 0 chooses the file (bit 0: the length of a 1201 x 1201 tile, else the input's
// own length; bits 1-2: the extension ".hgt", ".HGT", ".hgt.zip" or none; bits 3-4: a name of
// 7, 6 or 8 characters), the next 8 bytes the name's characters, the rest the first samples.
// A file taken as a tile must name a cell of the Earth.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "ImportRequest.h"
#include "ResourceStrings.h"
#include "SRTMDEMClass.h"
#include "SrtmPlugin.h"

namespace {

// Characters of tile names and a few others, none of which leaves the folder.
const char kAlphabet[] = "NSEWnsew0123456789-+ A_";

struct Scratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_srtm_" + std::to_string(std::random_device()()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (g_iSetTypeApp(2), std::freopen("/dev/null", "w", stdout), true);
    (void)silent;
    static const Scratch scratch;
    if (size < 9) return 0;
    const uint8_t choice = data[0];
    const size_t nameLength = (choice >> 3 & 3) == 1 ? 6 : (choice >> 3 & 3) == 2 ? 8 : 7;
    std::string name;
    for (size_t i = 0; i < nameLength; ++i) name += kAlphabet[data[1 + i] % (sizeof kAlphabet - 1)];
    const char* extensions[] = {".hgt", ".HGT", ".hgt.zip", ""};
    const std::string path = (scratch.path / (name + extensions[choice >> 1 & 3])).string();
    const std::string out = (scratch.path / "out.rdp").string();
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 9), std::streamsize(size - 9));
    }
    if (choice & 1) {
        std::error_code ec;
        if (size - 9 > 2884802) return 0;
        std::filesystem::resize_file(path, 2884802, ec);
    }

    CSRTMDEMClass tile;
    int w = 0, h = 0;
    if (tile.TestSRTMDEMFile(path.c_str(), &w, &h)) {
        const auto& c = tile.m_Corners;
        for (const demtags::Point& p : {c.leftUp, c.rightUp, c.leftDown, c.rightDown})
            if (!(p.first >= -90 && p.first <= 90 && p.second >= -180 && p.second <= 180)) __builtin_trap();
    }
    FormatFileInfo info{};
    srtm::SrtmDemInfoProc(path.c_str(), kCmdFileInfo, &info, 0);
    CreateViewStruct view{};
    view.iStep = choice >> 5;
    OpenViewRequest open{int(choice >> 7), &view};
    srtm::SrtmDemInfoProc(path.c_str(), kCmdOpenView, &open, 0);
    ImportRequest request{out.c_str(), nullptr, nullptr, 0};
    srtm::SrtmDemInfoProc(path.c_str(), kCmdImport, &request, 0);
    std::remove(out.c_str());
    std::remove(path.c_str());
    return 0;
}
