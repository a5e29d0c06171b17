// The USGS DEM record reader on arbitrary bytes: the file test from memory, then the whole
// import from a file (messages silenced), whose output is removed again.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <span>
#include <string>

#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "UsgsDem.h"
#include "UsgsPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (g_iSetTypeApp(2), std::freopen("/dev/null", "w", stdout), true);
    (void)silent;
    usgs::ProfileScan scan;
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    usgs::TestSource(src, scan);

    // A folder of this process, removed when it ends.
    struct Scratch {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("fuzz_usgs_" + std::to_string(std::random_device()()));
        Scratch() { std::filesystem::create_directories(path); }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Scratch scratch;
    static const std::string dir = scratch.path.string();
    const std::string in = dir + "/in.dem", out = dir + "/out.rdp";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        usgs::UsgsToRdp(out.c_str(), in.c_str(), nullptr);
        std::remove(out.c_str());
    }
    return 0;
}
