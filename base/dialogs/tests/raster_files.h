#pragma once
// Small internal raster files for the dialog tests, in a temporary folder of the test.
#include <string>

#include <gtest/gtest.h>

#include "FileLayer.h"
#include "RDPPixelTypes.h"
#include "TempDir.h"

namespace dialogs_test {

// The shared temporary folder, with its name as the dialogs take it (trailing separator).
class TempFolder : public TempDir {
public:
    std::string Dir() const { return Path().string() + "/"; }
};

// An image of width x height bytes; its path.
inline std::string MakeRaster(const TempFolder& dir, const std::string& name, int width, int height,
                              int type = RDP_UINT8) {
    const std::string path = dir.File(name);
    CFileLayer layer;
    EXPECT_EQ(layer.Create(path.c_str(), width, height, type, 0, 0), 1);
    layer.Close();
    return path;
}

}  // namespace dialogs_test
