// Arbitrary bytes as a SIR-C product: the input is cut at the first "@@IMAGE@@" into the
// leader and the image file, which are written into a folder and converted whole for the
// product case the leader gives, as the import does. Images of more than 512 x 512 pixels
// are not tried, to keep the runs short.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "NullMeter.h"
#include "ResourceStrings.h"
#include "SircClass.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = "@@IMAGE@@";
constexpr int kMaxSide = 512;

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::random_device rd;
        return fs::temp_directory_path() / ("fuzz_sirc_convert." + std::to_string(rd()));
    }();
    return folder;
}

void Put(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (g_iSetTypeApp(2), true);
    (void)silent;
    if (size > (1u << 20)) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find(kMarker);
    if (cut == std::string_view::npos) return 0;
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    const fs::path leader = Folder() / "LEA_01.001", image = Folder() / "DAT_01.001",
                   out = Folder() / "out.rdp";
    Put(leader, all.substr(0, cut));
    Put(image, all.substr(cut + kMarker.size()));
    {
        CSIRCClass probe;
        const int productCase = probe.FillLeaderTags(leader.c_str());
        if (productCase != 0 && probe.TestSIRCImageFile(image.c_str()) &&
            probe.ReadImageDescriptor(image.c_str()) && probe.m_width <= kMaxSide &&
            probe.m_height <= kMaxSide) {
            CEOSImportStruct record{};
            ResetCEOSImportStruct(record);
            record.m_ImageFile = image.c_str();
            record.m_LeaderFile = leader.c_str();
            record.m_ProductFlags = productCase;
            NullMeter meter;
            CSIRCClass s;
            s.WriteSIRCtoRDP(out.c_str(), record, &meter);
        }
    }
    fs::remove_all(Folder(), ec);
    return 0;
}
