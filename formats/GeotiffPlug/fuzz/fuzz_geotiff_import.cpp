// Arbitrary bytes as a small GeoTIFF file imported into in-memory rasters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "ResourceStrings.h"

namespace {

// The random number in the name keeps fuzzing processes that run side by side from overwriting
// each other's input file.
struct FuzzFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("darur-fuzz-geotiff-" + std::to_string(std::random_device{}()) + ".tif"))
                           .string();
    ~FuzzFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = g_iSetTypeApp(2);  // no message boxes
    (void)quiet;
    if (size > (1u << 20)) return 0;
    {
        // Images larger than a few megabytes only measure the allocator.
        gtiff::CGeoTiffClass probe;
        // The product is taken in 64 bits so that two 32-bit sides cannot wrap. 2048 x 2048 is
        // exactly the limit and is still imported. Input the probe refuses goes on to the import
        // too, which exercises its failure paths.
        if (probe.OpenGeoTiffBytes(std::vector<uint8_t>(data, data + size)) == 1 &&
            probe.FillRDPParameters() == 1 &&
            uint64_t(probe.Image().width) * probe.Image().height > (1u << 22))
            return 0;
    }
    // One file serves the whole process, truncated for each input and removed at exit.
    static const FuzzFile file;
    if (FILE* f = std::fopen(file.path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<CMemoryMapRDP*> images;
    gtiff::CGeoTiffClass g;
    g.WriteTIFFtoRDP(file.path.c_str(), images, nullptr);
    // The images belong to the caller, whatever the import answered.
    gtiff::CGeoTiffClass::s_clearVectorCmmRDP(images);
    return 0;
}
