// libgeotiff is opened on first use: Transvert does not list it among the libraries it needs
// and leaves none of its functions for the dynamic loader to find (the test program links it,
// and would not see a module that cannot load without it). The export tests show that the tags
// are still registered on first use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geotiff_open.h"
#include "ElfLinkage.h"

namespace {

TEST(TransvertLinkage, OpensGeotiffOnFirstUse) {
    ElfLinkage l;
    ASSERT_TRUE(ReadLinkage(DARUR_BIN_DIR "/libTransvert.so", l));
    EXPECT_NE(std::find(l.needed.begin(), l.needed.end(), "libSarcore.so"), l.needed.end());
    for (const std::string& needed : l.needed) EXPECT_NE(needed.rfind("libgeotiff", 0), 0u) << needed;
    EXPECT_FALSE(l.undefined.empty());
    for (const std::string& symbol : l.undefined)
        for (const char* prefix : {"XTIFF", "GTIF"}) EXPECT_NE(symbol.rfind(prefix, 0), 0u) << symbol;
}

TEST(TransvertLinkage, AFileThatCannotBeOpenedIsNamed) {
    std::string why;
    EXPECT_EQ(OpenGeoTiff("/nonexistent/folder/a.tif", "r", &why), nullptr);
    EXPECT_NE(why.find("/nonexistent/folder/a.tif"), std::string::npos) << why;
    CloseGeoTiff(nullptr);
}

}  // namespace
