// GDAL is opened on first use: no library or program of the build's bin folder lists it among
// the libraries it needs (DT_NEEDED), so none pulls it in at start-up, and none leaves a GDAL
// function for the dynamic loader to find (a macro that calls one would make the module fail
// to load where GDAL is not loaded already; the test program links GDAL and would not see it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ElfLinkage.h"

namespace {

namespace fs = std::filesystem;

bool IsGdalFunction(const std::string& name) {
    for (const char* prefix : {"GDAL", "OGR", "OSR", "OCT", "CPL", "VSI"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(LinkedLibraries, NoShippedBinaryNeedsGdal) {
    std::vector<std::string> checked;
    for (const auto& e : fs::directory_iterator(DARUR_BIN_DIR)) {
        const std::string name = e.path().filename().string();
        // Benchmarks and fuzz targets are not shipped and may read through GDAL directly.
        if (!e.is_regular_file() || name.rfind("bench_", 0) == 0 || name.rfind("fuzz_", 0) == 0) continue;
        ElfLinkage l;
        if (!ReadLinkage(e.path().string(), l)) continue;  // data, scripts
        checked.push_back(name);
        for (const std::string& needed : l.needed)
            EXPECT_NE(needed.rfind("libgdal", 0), 0u) << name << " needs " << needed;
        for (const std::string& symbol : l.undefined)
            EXPECT_FALSE(IsGdalFunction(symbol)) << name << " takes " << symbol << " from the loader";
    }
    EXPECT_NE(std::find(checked.begin(), checked.end(), "libVistakit.so"), checked.end());
    EXPECT_NE(std::find(checked.begin(), checked.end(), "libSarcore.so"), checked.end());
}

}  // namespace
