// The thinning of relief rasters and the texture bytes, on files written here and on an SRTM
// tile imported through the tree's own importer and read by GDAL beside.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Samples.h"
#include "TempDir.h"
#include "raster_fixture.h"
#include "reliefgl/relief_reader.h"

#ifdef DARUR_HAVE_SRTM
#include "FormatProtocol.h"
#include "RecordingMeter.h"
#include "SrtmPlugin.h"
#endif
#ifdef DARUR_HAVE_GEOTIFF
#include "FormatProtocol.h"
#include "GeotiffPlugin.h"
#include "RecordingMeter.h"
#include "plat/ui/msgbox.h"
#endif
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

using namespace reliefgl;

namespace {

TEST(ReliefReader, ThinsByTakingTheTopLeftSampleOfEachCell) {
    TempDir dir;
    const std::string path = dir.File("dem.rdp");
    // Each pixel holds its own position, so a wrong sample shows which one was read. The largest
    // value, 799999, is below 2^24 and so exact in a float. Close flags 0 store no statistics:
    // reading heights has to work without them.
    WriteFloatRaster(path, 1000, 800, [](int c, int r) { return float(c + 1000 * r); }, 0);
    HeightGrid grid;
    ASSERT_EQ(ReadHeightGrid(path, 3, 3, grid), ReadStatus::ok);
    // Only whole cells count: 1000 / 3 gives 333 and 800 / 3 gives 266, so column 999 and rows 798
    // and 799 are left out.
    EXPECT_EQ(grid.width, 333u);
    EXPECT_EQ(grid.height, 266u);
    ASSERT_EQ(grid.heights.size(), 333u * 266u);
    EXPECT_EQ(grid.heights[0], 0.0f);
    EXPECT_EQ(grid.heights[332], 996.0f);                        // column 996 of row 0
    EXPECT_EQ(grid.heights[265 * 333], float(1000 * 795));        // row 795
    EXPECT_EQ(grid.heights[265 * 333 + 332], float(996 + 1000 * 795));
    // Unequal steps.
    ASSERT_EQ(ReadHeightGrid(path, 1, 400, grid), ReadStatus::ok);
    EXPECT_EQ(grid.width, 1000u);
    EXPECT_EQ(grid.height, 2u);
    // Index 1000 + 7 is column 7 of the second grid row, taken from row 400 of the file. The grid
    // still held the 333 by 266 result, so a second read must replace size and heights together.
    EXPECT_EQ(grid.heights[1000 + 7], float(7 + 1000 * 400));
}

// Voids of signed 16-bit heights lie at the lowest height of the other nodes; in a float
// raster -32768 is a height like any other.
TEST(ReliefReader, VoidsOfSixteenBitHeightsLieAtTheLowestHeight) {
    TempDir dir;
    constexpr int16_t V = -32768;
    // In the first case the lowest real height is -3, and the voids take it. With voids only there
    // is nothing to take and the grid is 0. The last case holds -32767, one above the void value,
    // which must stay a height.
    const struct {
        const char* what;
        std::vector<int16_t> values;
        std::vector<float> want;
    } cases[] = {
        {"voids among heights", {100, V, 50, 70, V, V, -3, 8}, {100, -3, 50, 70, -3, -3, -3, 8}},
        {"only voids", {V, V, V, V, V, V, V, V}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no void", {1, 2, 3, 4, 5, 6, 7, -32767}, {1, 2, 3, 4, 5, 6, 7, -32767}},
    };
    for (const auto& k : cases) {
        const std::string path = dir.File("v.rdp");
        // Each pass writes under the same name, so the raster of the pass before is removed first.
        std::filesystem::remove(path);
        WriteInt16Raster(path, 4, 2, k.values);
        HeightGrid grid;
        ASSERT_EQ(ReadHeightGrid(path, 1, 1, grid), ReadStatus::ok) << k.what;
        EXPECT_EQ(grid.heights, k.want) << k.what;
    }
    const std::string real = dir.File("f.rdp");
    WriteFloatRaster(real, 2, 1, [](int c, int) { return c ? 5.0f : -32768.0f; });
    HeightGrid grid;
    ASSERT_EQ(ReadHeightGrid(real, 1, 1, grid), ReadStatus::ok);
    EXPECT_EQ(grid.heights, (std::vector<float>{-32768, 5}));
}

TEST(ReliefReader, RefusesWhatCannotMakeAGrid) {
    TempDir dir;
    const std::string path = dir.File("small.rdp");
    WriteFloatRaster(path, 4, 3, [](int c, int) { return float(c); });
    const std::string complex = dir.File("complex.rdp");
    WriteComplexRaster(complex, 4, 3);
    HeightGrid grid;
    grid.width = 77;  // untouched on refusal
    // Steps larger than the raster leave no whole cell: 4 / 5 and 3 / 4 are both 0. A step of 0
    // has the same status and must be caught before any division. A file that is not a raster is
    // reported like a missing one.
    const struct {
        std::string path;
        size_t sx, sy;
        ReadStatus status;
    } cases[] = {
        {dir.File("missing.rdp"), 1, 1, ReadStatus::cannot_open},
        {dir.Write("text.rdp", "no raster"), 1, 1, ReadStatus::cannot_open},
        {complex, 1, 1, ReadStatus::complex_relief},
        {path, 5, 1, ReadStatus::empty_grid},
        {path, 1, 4, ReadStatus::empty_grid},
        {path, 0, 1, ReadStatus::empty_grid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadHeightGrid(c.path, c.sx, c.sy, grid), c.status) << c.path << " " << c.sx;
        // One grid serves all cases, so a refusal that wrote to it would show here.
        EXPECT_EQ(grid.width, 77u);
    }
}

TEST(ReliefReader, TextureBytes) {
    // The third argument of TextureByte is the width of the range, not its maximum: 10 maps to 0
    // and 10 + 255 = 265 to 255. With a width of 255 the byte is v - 10 with the fraction cut off,
    // so 137.5 gives 127 and 11.99 gives 1.
    const double min = 10, range = 255;
    const struct {
        double v;
        unsigned byte;
    } cases[] = {
        {10, 0}, {265, 255}, {137.5, 127}, {11.99, 1},
        {10 - 1, 0},    // below the minimum: 0, not the wrapped 255
        {10 - 300, 0},  // far below
        {600, 255},     // above the maximum (statistics older than the data)
    };
    for (const auto& c : cases) EXPECT_EQ(TextureByte(c.v, min, range), c.byte) << c.v;
    EXPECT_EQ(TextureByte(5, 5, 0), 0u);  // flat raster: no division by zero
    EXPECT_EQ(TextureByte(5, 1e308, -INFINITY), 0u);
    // Comparisons with NaN are false, so clamping by < and > alone would let it through to an
    // integer conversion that C++ leaves undefined.
    EXPECT_EQ(TextureByte(NAN, 0, 1), 0u);
}

TEST(ReliefReader, SingleTextureFileGivesGrey) {
    TempDir dir;
    const std::string t = dir.File("t.rdp");
    // Values 0..255 along x: the byte is the value.
    WriteFloatRaster(t, 256, 4, [](int c, int) { return float(c); });
    Texture texture;
    // The same path for all three channels gives equal bytes. With a step of 2, word 1 is column
    // 2, hence 0x020202, and the last word of row 1 is column 254, hence 0xFEFEFE.
    ASSERT_EQ(ReadTexture(t, t, t, 2, 2, 0, texture), ReadStatus::ok);
    EXPECT_EQ(texture.width, 128u);
    EXPECT_EQ(texture.height, 2u);
    EXPECT_EQ(texture.words[0], 0u);
    EXPECT_EQ(texture.words[1], 0x020202u);
    EXPECT_EQ(texture.words[127 + 128], 0xFEFEFEu);
}

TEST(ReliefReader, ThreeChannelsAndTheirRefusals) {
    TempDir dir;
    const std::string r = dir.File("r.rdp"), g = dir.File("g.rdp"), b = dir.File("b.rdp");
    WriteFloatRaster(r, 2, 2, [](int c, int) { return float(c * 255); });
    // Each channel is stretched by its own statistics: green runs only from 0 to 100, yet its 100
    // becomes byte 255.
    WriteFloatRaster(g, 2, 2, [](int, int y) { return float(y * 100); });
    WriteFloatRaster(b, 2, 2, [](int, int) { return 42.0f; });  // flat: 0
    Texture texture;
    ASSERT_EQ(ReadTexture(r, g, b, 1, 1, 0, texture), ReadStatus::ok);
    // Red is the lowest byte of a word and green the next. Pixel (1, 0) has red alone, (0, 1)
    // green alone and (1, 1) both.
    EXPECT_EQ(texture.words, (std::vector<unsigned long>{0x000000, 0x0000FF, 0x00FF00, 0x00FFFF}));
    const std::string smaller = dir.File("s.rdp");
    WriteFloatRaster(smaller, 1, 2, [](int, int) { return 1.0f; });
    // A mark that the three refusals below must leave in place; it is checked once after them.
    texture.width = 9;
    EXPECT_EQ(ReadTexture(r, smaller, b, 1, 1, 0, texture), ReadStatus::size_mismatch);
    EXPECT_EQ(ReadTexture(r, g, dir.File("none.rdp"), 1, 1, 0, texture), ReadStatus::cannot_open);
    EXPECT_EQ(ReadTexture(r, g, b, 3, 1, 0, texture), ReadStatus::empty_grid);
    EXPECT_EQ(texture.width, 9u);
    // A complex texture: the chosen component (here the imaginary part, the row number).
    const std::string c = dir.File("c.rdp");
    WriteComplexRaster(c, 4, 3);
    ASSERT_EQ(ReadTexture(c, c, c, 1, 1, 3, texture), ReadStatus::ok);
    // Statistics of a complex raster are those of its amplitude (0 to |3 + 2i|).
    EXPECT_EQ(texture.words[0] & 0xFF, 0u);
    // Word 4 starts row 1 of a raster 4 wide, so its imaginary part is 1: 1 / 3.606 * 255 = 70.7,
    // cut to 70. Word 8 starts row 2 and gives 141.
    EXPECT_EQ(texture.words[4] & 0xFF, unsigned(1 / std::sqrt(13.0) * 255));
    EXPECT_EQ(texture.words[8] & 0xFF, unsigned(2 / std::sqrt(13.0) * 255));
}

#if defined(DARUR_HAVE_SRTM) && defined(DARUR_HAVE_GDAL)
TEST(ReliefReader, SrtmTileThinnedAsGdalReadsIt) {
    const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
    if (!std::filesystem::exists(tile)) GTEST_SKIP() << "sample missing: " << tile;
    TempDir dir;
    const std::string rdp = dir.File("N43E007.rdp");
    RecordingMeter meter;
    ImportRequest request{rdp.c_str(), nullptr, &meter, 0};
    // The import answers with the plugin's capabilities when it succeeds; anything else ends the
    // test before the raster is read.
    ASSERT_EQ(srtm::SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0), srtm::kCapabilities);
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tile.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    std::vector<int16_t> px(size_t(w) * h);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, px.data(), w, h, GDT_Int16,
                           0, 0),
              CE_None);
    GDALClose(ds);
    HeightGrid grid;
    ASSERT_EQ(ReadHeightGrid(rdp, 4, 5, grid), ReadStatus::ok);
    ASSERT_EQ(grid.width, size_t(w / 4));
    ASSERT_EQ(grid.height, size_t(h / 5));
    // Voids (-32768) have no height: they lie at the lowest height of the other nodes.
    int16_t lowest = INT16_MAX;
    // Both figures come from the thinned nodes, not the whole tile: a lower height between the
    // nodes does not count towards the void level.
    size_t voids = 0;
    for (size_t i = 0; i < grid.height; ++i)
        for (size_t j = 0; j < grid.width; ++j) {
            const int16_t g = px[(i * 5) * size_t(w) + j * 4];
            if (g == -32768)
                ++voids;
            else
                lowest = std::min(lowest, g);
        }
    // Without a void among the nodes the replacement rule would go untested.
    ASSERT_GT(voids, 0u);
    size_t differ = 0;
    for (size_t i = 0; i < grid.height; ++i)
        for (size_t j = 0; j < grid.width; ++j) {
            const int16_t g = px[(i * 5) * size_t(w) + j * 4];
            // Mismatches are counted, so a wrong stride gives one failure instead of one for each
            // node.
            differ += grid.heights[i * grid.width + j] != float(g == -32768 ? lowest : g);
        }
    EXPECT_EQ(differ, 0u);
}
#endif

#if defined(DARUR_HAVE_GEOTIFF) && defined(DARUR_HAVE_GDAL)
// Float heights in GeoTIFF, imported to the internal format and thinned: each node is GDAL's
// sample at (column * step x, row * step y). The south-pole grid has NaN voids.
TEST(ReliefReader, GeotiffHeightsThinnedAsGdalReadsThem) {
    const struct {
        const char* sample;
        size_t sx, sy;
    } cases[] = {{"geotiff/SanAnd_dem.tif", 3, 4}, {"geotiff/dem_south_pole.tif", 2, 5}};
    GDALAllRegister();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const std::string tif = SamplePath(c.sample);
        // A missing sample ends the whole test, so the samples after it are not compared either.
        if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample missing: " << tif;
        TempDir dir;
        const std::string rdp = dir.File("dem.rdp");
        RecordingMeter meter;
        ImportRequest request{rdp.c_str(), nullptr, &meter, 0};
        std::string warning;
        // The hook keeps a reference to the local warning, which is printed if the import fails.
        plat::ui::SetMessageBoxHook([&warning](const plat::ui::MessageBoxRequest& r) {
            warning = r.text ? r.text : "";
            return IDOK;
        });
        const unsigned long answer = GeotiffFormatInfo(0, tif.c_str(), kCmdImport, &request, 0);
        // Removed before the next ASSERT, which would leave the test on failure with a hook still
        // pointing at a dead local.
        plat::ui::SetMessageBoxHook({});
        // The polar stereographic grid (EPSG 3031) is imported with a warning about its
        // georeference; the heights are whole.
        ASSERT_NE(answer, 0u) << warning;
        GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
        std::vector<float> px(size_t(w) * h);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, px.data(), w, h,
                               GDT_Float32, 0, 0),
                  CE_None);
        GDALClose(ds);
        HeightGrid grid;
        ASSERT_EQ(ReadHeightGrid(rdp, c.sx, c.sy, grid), ReadStatus::ok);
        ASSERT_EQ(grid.width, size_t(w) / c.sx);
        ASSERT_EQ(grid.height, size_t(h) / c.sy);
        size_t differ = 0, voids = 0, finite = 0;
        for (size_t i = 0; i < grid.height; ++i)
            for (size_t j = 0; j < grid.width; ++j) {
                const float g = px[(i * c.sy) * size_t(w) + j * c.sx];
                const float v = grid.heights[i * grid.width + j];
                // NaN differs even from itself, so voids need their own test. Unlike 16-bit voids
                // they stay NaN in the grid and are not moved to the lowest height.
                if (std::isnan(g)) {
                    ++voids;
                    differ += !std::isnan(v);
                } else {
                    ++finite;
                    // Exact comparison is right here: thinning picks samples and does no
                    // arithmetic on them.
                    differ += v != g;
                }
            }
        EXPECT_EQ(differ, 0u) << voids << " voids";
        // More than half the nodes must carry real heights, or the match could rest mostly on NaN.
        EXPECT_GT(finite, grid.width * grid.height / 2);
    }
}
#endif

}  // namespace
