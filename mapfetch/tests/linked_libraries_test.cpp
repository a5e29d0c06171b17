// GDAL, libcurl and DevIL are opened on first use: the module lists none of them among the
// libraries it needs and leaves none of their functions for the dynamic loader to find (the
// test program links GDAL, and would not see a module that cannot load without it).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ElfLinkage.h"

namespace {

bool FromOpenedOnUse(const std::string& symbol) {
    for (const char* prefix : {"GDAL", "OGR", "OSR", "OCT", "CPL", "VSI", "curl_"})
        if (symbol.rfind(prefix, 0) == 0) return true;
    return symbol.size() > 2 && symbol.rfind("il", 0) == 0 && std::isupper(static_cast<unsigned char>(symbol[2]));
}

TEST(TilefetchLinkage, OpensGdalCurlAndDevilOnFirstUse) {
    ElfLinkage l;
    ASSERT_TRUE(ReadLinkage(DARUR_BIN_DIR "/libTilefetch.so", l));
    EXPECT_NE(std::find(l.needed.begin(), l.needed.end(), "libPlatform.so"), l.needed.end());
    for (const std::string& needed : l.needed)
        for (const char* lib : {"libgdal", "libcurl", "libIL"})
            EXPECT_NE(needed.rfind(lib, 0), 0u) << "needs " << needed;
    EXPECT_FALSE(l.undefined.empty());
    for (const std::string& symbol : l.undefined) EXPECT_FALSE(FromOpenedOnUse(symbol)) << symbol;
}

}  // namespace
