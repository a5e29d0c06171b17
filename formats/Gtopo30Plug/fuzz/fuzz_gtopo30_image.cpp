// The GTOPO30 image read on a fuzzed tile: header, projection file, data and the view
// record's window, through the size query, the in-place read fields and the conversion
// (messages silenced).
//
// Input: 40 bytes of view fields (little-endian int32 left, top, width, height, step, raw
// type, row stride, pixel stride, options; one byte filled-or-not and one mode byte; two
// spare), then the header text up to a NUL byte, the projection text up to the next, the
// data file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "Gtopo30.h"
#include "Gtopo30Plugin.h"
#include "ImportRequest.h"
#include "ResourceStrings.h"

namespace {

struct Scratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_gtopo30_" + std::to_string(std::random_device()()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void Put(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

int32_t Int(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (g_iSetTypeApp(2), std::freopen("/dev/null", "w", stdout), true);
    (void)silent;
    static const Scratch scratch;
    constexpr size_t kViewBytes = 40;
    if (size < kViewBytes) return 0;
    CreateViewStruct view{};
    view.iLeft = Int(data);
    view.iTop = Int(data + 4);
    view.iWidth = Int(data + 8);
    view.iHeight = Int(data + 12);
    view.iStep = Int(data + 16);
    view.aiRawType[0] = Int(data + 20);
    view.aiRawRowStride[0] = Int(data + 24);
    view.aiRawPixelStride[0] = Int(data + 28);
    view.uOptions = uint32_t(Int(data + 32));
    const bool filled = data[36] & 1;
    const int mode = data[37] & 1;

    std::string_view rest(reinterpret_cast<const char*>(data + kViewBytes), size - kViewBytes);
    const size_t hdrEnd = rest.find('\0');
    const std::string_view hdr = rest.substr(0, hdrEnd);
    rest.remove_prefix(hdrEnd == std::string_view::npos ? rest.size() : hdrEnd + 1);
    const size_t prjEnd = rest.find('\0');
    const std::string_view prj = rest.substr(0, prjEnd);
    rest.remove_prefix(prjEnd == std::string_view::npos ? rest.size() : prjEnd + 1);

    const std::filesystem::path dem = scratch.path / "W020N90.DEM";
    Put(scratch.path / "W020N90.HDR", hdr);
    Put(scratch.path / "W020N90.PRJ", prj);
    Put(dem, rest);
    const std::string in = dem.string(), out = (scratch.path / "out.rdp").string();

    FormatFileInfo info{};
    gtopo30::Gtopo30InfoProc(in.c_str(), kCmdFileInfo, &info, 0);
    CreateViewStruct opened = view;
    OpenViewRequest open{mode, &opened};
    gtopo30::Gtopo30InfoProc(in.c_str(), kCmdOpenView, &open, 0);
    // The window as given, or as the plug-in filled it.
    CreateViewStruct* window = filled ? &view : &opened;
    if (filled) view.uOptions |= CVS_RAW_FILLED;
    ImportRequest request{out.c_str(), window, nullptr, 0};
    gtopo30::Gtopo30InfoProc(in.c_str(), kCmdImport, &request, 0);
    std::remove(out.c_str());
    return 0;
}
