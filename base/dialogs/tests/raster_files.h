#pragma once
// Small internal raster files for the dialog tests, in a folder removed afterwards.
#include <string>

#include <gtest/gtest.h>

#include "FileLayer.h"
#include "RDPPixelTypes.h"
#include "plat/files.h"

namespace dialogs_test {

class TempFolder {
public:
    TempFolder() {
        std::string p;
        EXPECT_EQ(plat::CreateTempFile(p, "dlgtest"), 0);
        std::remove(p.c_str());
        path_ = p + "_d";
        std::string cmd = "mkdir -p '" + path_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    ~TempFolder() {
        std::string cmd = "rm -rf '" + path_ + "'";
        (void)std::system(cmd.c_str());
    }
    // The folder with a trailing separator.
    std::string Dir() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return Dir() + name; }

private:
    std::string path_;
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
