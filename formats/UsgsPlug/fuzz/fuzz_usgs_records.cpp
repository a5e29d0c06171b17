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

    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() /
                       ("fuzz_usgs_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    const std::string in = dir + "/in.dem", out = dir + "/out.rdp";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        usgs::UsgsToRdp(out.c_str(), in.c_str(), nullptr);
        std::remove(out.c_str());
    }
    return 0;
}
