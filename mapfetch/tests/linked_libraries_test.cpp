// GDAL, libcurl and DevIL are opened on first use: the module lists none of them among the
// libraries it needs and leaves none of their functions for the dynamic loader to find (the
// test program links GDAL, and would not see a module that cannot load without it).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/elf_dynamic.h"
#include "plat/mapping.h"

namespace {

bool FromOpenedOnUse(const std::string& symbol) {
    for (const char* prefix : {"GDAL", "OGR", "OSR", "OCT", "CPL", "VSI", "curl_"})
        if (symbol.rfind(prefix, 0) == 0) return true;
    return symbol.size() > 2 && symbol.rfind("il", 0) == 0 && std::isupper(static_cast<unsigned char>(symbol[2]));
}

TEST(TilefetchLinkage, OpensGdalCurlAndDevilOnFirstUse) {
    plat::MappedFile file;
    ASSERT_EQ(file.Open(DARUR_BIN_DIR "/libTilefetch.so", plat::MapAccess::ReadOnly), plat::kOk);
    const plat::ElfMemorySource source(file.Data(), file.Size());
    plat::ElfDynamicInfo info;
    ASSERT_EQ(plat::ReadElfDynamic(source, info), plat::kOk);
    EXPECT_NE(std::find(info.needed.begin(), info.needed.end(), "libPlatform.so"), info.needed.end());
    for (const std::string& needed : info.needed)
        for (const char* lib : {"libgdal", "libcurl", "libIL"})
            EXPECT_NE(needed.rfind(lib, 0), 0u) << "needs " << needed;
    std::vector<std::string> undefined;
    ASSERT_EQ(plat::ReadElfUndefinedSymbols(source, undefined), plat::kOk);
    EXPECT_FALSE(undefined.empty());
    for (const std::string& symbol : undefined) EXPECT_FALSE(FromOpenedOnUse(symbol)) << symbol;
}

}  // namespace
