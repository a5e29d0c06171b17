// Global elevation and geoid grids written by the test into a folder of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "GlobalHeights.h"
#include "TempDir.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void WriteGrids(const TempDir& dir, bool withGeoid) {
    // The grid is allocated at full size and zero filled, since a file with fewer bytes is
    // refused, as ShortGridIsRefused shows; a cell not set below therefore reads as 0 m.
    std::vector<uint16_t> e(size_t{kElevationColumns} * kElevationRows, 0);
    // Row 400 (50 N), column 1800 + 100 (10 E): 1234 m; column 1801 + 100: 40000 (no data).
    e[size_t{400} * kElevationColumns + 1900] = 1234;
    e[size_t{400} * kElevationColumns + 1901] = 40000;
    e[size_t{1799} * kElevationColumns + 0] = 77;  // last row, column 0 (180 W)
    std::ofstream(dir.File("ElevationModel"), std::ios::binary)
        .write(reinterpret_cast<const char*>(e.data()), static_cast<std::streamsize>(e.size() * 2));
    // Without the geoid file the folder holds the elevation grid alone, which gets the load past
    // its first missing-file error and on to the one naming Geoid.
    if (withGeoid) {
        std::vector<float> g(size_t{kGeoidColumns} * kGeoidRows, 1.5f);
        std::ofstream(dir.File("Geoid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(g.data()),
                   static_cast<std::streamsize>(g.size() * 4));
    }
}

struct GlobalHeights : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        // The models and their folder are set through free functions and outlive a fixture object,
        // so both hooks unload: no test may answer from grids that an earlier one loaded.
        UnloadGlobalHeightModels();
        SetGlobalHeightFolder(dir.Path().string());
    }
    void TearDown() override {
        UnloadGlobalHeightModels();
        SetGlobalHeightFolder("");
    }
};

}  // namespace

TEST_F(GlobalHeights, MissingGridsAreReportedByName) {
    std::string error;
    EXPECT_EQ(LoadGlobalHeightModels(&error), 0);
    EXPECT_NE(error.find("ElevationModel"), std::string::npos) << error;
    WriteGrids(dir, false);
    EXPECT_EQ(LoadGlobalHeightModels(&error), 0);
    EXPECT_NE(error.find("Geoid"), std::string::npos) << error;
    EXPECT_EQ(GlobalElevation(0.87, 0.18), 0);
}

TEST_F(GlobalHeights, ShortGridIsRefused) {
    std::ofstream(dir.File("ElevationModel"), std::ios::binary) << "short";
    std::string error;
    EXPECT_EQ(LoadGlobalHeightModels(&error), 0);
    EXPECT_NE(error.find("shorter"), std::string::npos) << error;
}

TEST_F(GlobalHeights, CellsAndNoData) {
    WriteGrids(dir, true);
    ASSERT_EQ(LoadGlobalHeightModels(), 1);
    const double cell = 0.1 * kPi / 180;
    // Rows count down from the north pole and 400.5 cells is the middle of row 400: 90 - 40.05 =
    // 49.95 N. Likewise 100.5 cells east is 10.05 E, column 1800 + 100.
    const double lat = kPi / 2 - 400.5 * cell;
    EXPECT_EQ(GlobalElevation(lat, 100.5 * cell), 1234);
    EXPECT_EQ(GlobalElevation(lat, 100.5 * cell + 2 * kPi), 1234);  // [0, 2 pi) form
    EXPECT_EQ(GlobalElevation(lat, 101.5 * cell), 0);               // 32769 and above
    // Latitude -90 computes as row 1800, one past the last row 1799, so without clipping the
    // lookup would leave the grid.
    EXPECT_EQ(GlobalElevation(-kPi / 2, -kPi + 0.1 * cell), 77);    // clipped to the last row
}
