// GDAL is opened on first use: no library or program of the build's bin folder lists it among
// the libraries it needs (the dynamic section's DT_NEEDED), so none pulls it in at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/elf_dynamic.h"
#include "plat/mapping.h"

namespace {

namespace fs = std::filesystem;

TEST(LinkedLibraries, NoShippedBinaryNeedsGdal) {
    std::vector<std::string> checked;
    for (const auto& e : fs::directory_iterator(DARUR_BIN_DIR)) {
        const std::string name = e.path().filename().string();
        // Benchmarks and fuzz targets are not shipped and may read through GDAL directly.
        if (!e.is_regular_file() || name.rfind("bench_", 0) == 0 || name.rfind("fuzz_", 0) == 0) continue;
        plat::MappedFile file;
        ASSERT_EQ(file.Open(e.path().string(), plat::MapAccess::ReadOnly), plat::kOk) << name;
        plat::ElfDynamicInfo info;
        if (!file.Data() ||
            plat::ReadElfDynamic(plat::ElfMemorySource(file.Data(), file.Size()), info) != plat::kOk)
            continue;  // not a shared object (data, scripts)
        checked.push_back(name);
        for (const std::string& needed : info.needed)
            EXPECT_NE(needed.rfind("libgdal", 0), 0u) << name << " needs " << needed;
    }
    EXPECT_NE(std::find(checked.begin(), checked.end(), "libVistakit.so"), checked.end());
    EXPECT_NE(std::find(checked.begin(), checked.end(), "libSarcore.so"), checked.end());
}

}  // namespace
