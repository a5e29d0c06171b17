// libgeotiff is opened on first use: Transvert does not list it among the libraries it needs
// and leaves none of its functions for the dynamic loader to find (the test program links it,
// and would not see a module that cannot load without it). The export tests show that the tags
// are still registered on first use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geotiff_open.h"
#include "plat/elf_dynamic.h"
#include "plat/mapping.h"

namespace {

TEST(TransvertLinkage, OpensGeotiffOnFirstUse) {
    plat::MappedFile file;
    ASSERT_EQ(file.Open(DARUR_BIN_DIR "/libTransvert.so", plat::MapAccess::ReadOnly), plat::kOk);
    const plat::ElfMemorySource source(file.Data(), file.Size());
    plat::ElfDynamicInfo info;
    ASSERT_EQ(plat::ReadElfDynamic(source, info), plat::kOk);
    EXPECT_NE(std::find(info.needed.begin(), info.needed.end(), "libSarcore.so"), info.needed.end());
    for (const std::string& needed : info.needed) EXPECT_NE(needed.rfind("libgeotiff", 0), 0u) << needed;
    std::vector<std::string> undefined;
    ASSERT_EQ(plat::ReadElfUndefinedSymbols(source, undefined), plat::kOk);
    EXPECT_FALSE(undefined.empty());
    for (const std::string& symbol : undefined)
        for (const char* prefix : {"XTIFF", "GTIF"}) EXPECT_NE(symbol.rfind(prefix, 0), 0u) << symbol;
}

TEST(TransvertLinkage, AFileThatCannotBeOpenedIsNamed) {
    std::string why;
    EXPECT_EQ(OpenGeoTiff("/nonexistent/folder/a.tif", "r", &why), nullptr);
    EXPECT_NE(why.find("/nonexistent/folder/a.tif"), std::string::npos) << why;
    CloseGeoTiff(nullptr);
}

}  // namespace
