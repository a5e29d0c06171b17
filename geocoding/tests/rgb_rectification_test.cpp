// Polynomial rectification of image channels onto a map grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FileLayer.h"
#include "GeoReferenceData.h"
#include "GeoTransform.h"
#include "ImageFrame.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "RgbRectification.h"
#include "TempDir.h"

namespace {

// Map: longitude = 10 + 0.001 pixel, latitude = 45 - 0.001 line (1-based line and pixel).
long double kForward[6] = {10, 0.001L, 0, 45, 0, -0.001L};
// The inverse a third of a line and a pixel off: the Newton steps must mend it.
long double kInverse[6] = {45000.3L, 0, -1000, -9999.7L, 1000, 0};

struct Rectify : ::testing::Test {
    TempDir dir;
    RGBFilesStruct files;
    void SetUp() override {
        files.latOrigin = 44.99;
        files.lonOrigin = 10.01;
        files.latStep = files.lonStep = 0.0005;
        files.latExtent = files.lonExtent = 0.05;
    }
    // A ramp 3 x + 2 y + 100 of width w.
    std::string Input(const char* name, int type, int w, int h = 80) {
        const std::string p = dir.File(name);
        CFileLayer l(nullptr);
        EXPECT_NE(l.Create(p.c_str(), w, h, type, 273, 7), 0);
        std::vector<unsigned char> row(size_t(w) * 8);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) StorePixel(row.data(), x, type, 3 * x + 2 * y + 100);
            l.WriteRow(row.data(), 0, y, w, 1);
        }
        l.Close();
        return p;
    }
    static double Expected(int r, int k) { return 3 * (9 + 0.5 * k) + 2 * (9 + 0.5 * r) + 100; }
};

}  // namespace

TEST_F(Rectify, LayersFollowTheForwardPolynomials) {
    const std::string in = Input("in.rdp", 7, 40);
    files.names[0] = dir.File("out.rdp");
    CFileLayer input(nullptr), output(nullptr);
    ASSERT_NE(input.Open(in.c_str(), 272, 0, 0x80000000), 0);
    ASSERT_NE(output.Create(files.names[0].c_str(), 100, 100, 7, 273, 7), 0);
    RGBLayerStruct layers;
    layers.input[0] = &input;
    layers.output[0] = &output;
    layers.width = layers.height = 100;
    CGeoTransform t;
    t.SetDefault();
    COrthogen o;
    ASSERT_EQ(o.Make_Rectification(layers, files, nullptr, &t, nullptr, kForward, kInverse, 1), 1);
    output.Close();
    CFileLayer back(nullptr);
    ASSERT_NE(back.Open(files.names[0].c_str(), 272, 0, 0x80000000), 0);
    std::vector<float> row(100);
    for (int r : {0, 37, 99}) {
        back.ReadRow(row.data(), 0, r, 100);
        for (int k : {0, 20, 59}) EXPECT_NEAR(row[k], Expected(r, k), 1e-2) << r << " " << k;
        // Pixel 9 + 0.5 k beyond column 38: the input's minimum.
        for (int k : {61, 99}) EXPECT_EQ(row[k], 100) << r << " " << k;
    }
    back.Close();
    GeoCoordTag c;
    ASSERT_EQ(GetTag(files.names[0].c_str(), 0, kGeoCoordTagId, 72, &c), 1);
    EXPECT_DOUBLE_EQ(c.c[0], 44.99);
    EXPECT_DOUBLE_EQ(c.c[3], 10.06);
    EXPECT_DOUBLE_EQ(c.c[6], 44.94);
    ProjectionParamTag p{};
    ASSERT_EQ(GetTag(files.names[0].c_str(), 0, kProjectionParamTagId, 170, &p), 1);
    EXPECT_STREQ(p.name, "Geographic");
    int32_t t303[6];
    ASSERT_EQ(GetTag(files.names[0].c_str(), 0, kFrameSizeTagId, 24, t303), 1);
    EXPECT_EQ(t303[2], 100);
}

TEST_F(Rectify, RowTablesOfThreeChannels) {
    const std::string r = Input("r.rdp", 1, 40), g = Input("g.rdp", 4, 100),
                      b = Input("b.rdp", 8, 100);
    CFileLayer in[3] = {CFileLayer(nullptr), CFileLayer(nullptr), CFileLayer(nullptr)};
    const std::string paths[3] = {r, g, b};
    RGBLayerStruct layers;
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(in[c].Open(paths[c].c_str(), 272, 0, 0x80000000), 0);
        layers.input[c] = &in[c];
        files.names[c] = dir.File("o" + std::to_string(c) + ".rdp");
        CFileLayer tagsOnly(nullptr);
        ASSERT_NE(tagsOnly.Create(files.names[c].c_str(), 1, 1, 1, 273, 0), 0);
        tagsOnly.Close();
    }
    const int W = 100, H = 4;
    std::vector<uint8_t> red(W * H, 77);
    std::vector<int16_t> green(W * H, 0);
    std::vector<double> blue(W * H, 0);
    std::vector<unsigned char*> tr(H), tg(H), tb(H);
    for (int y = 0; y < H; ++y) {
        tr[y] = red.data() + y * W;
        tg[y] = reinterpret_cast<unsigned char*>(green.data() + y * W);
        tb[y] = reinterpret_cast<unsigned char*>(blue.data() + y * W);
    }
    int64_t rows[3] = {reinterpret_cast<intptr_t>(tr.data()), reinterpret_cast<intptr_t>(tg.data()),
                       reinterpret_cast<intptr_t>(tb.data())};
    COrthogen o;
    CGeoTransform t;
    t.SetDefault();
    ASSERT_EQ(o.Make_Rectification(rows, W, H, layers, files, nullptr, &t, nullptr, kForward,
                                   kInverse, 1),
              1);
    EXPECT_NEAR(green[3 * W + 90], Expected(3, 90), 1);
    EXPECT_NEAR(blue[2 * W + 50], Expected(2, 50), 1e-2);
    EXPECT_EQ(red[0 * W + 10], std::min(255, int(Expected(0, 10))));
    // Beyond the red input's width: 8-bit pixels keep what the row held.
    EXPECT_EQ(red[0 * W + 90], 77);
    EXPECT_EQ(red[3 * W + 90], 77);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(GetSizeTag(files.names[c].c_str(), 0, kDatumParamTagId), 136) << c;
}
