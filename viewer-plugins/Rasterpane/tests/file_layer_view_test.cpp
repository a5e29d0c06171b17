// Files the file layer writes, in rows and in its block layout, shown by the view of the
// internal format: drawn pixels against the stretch worked out by hand, directly and through
// the pyramid, and a box of such a file saved and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "TempDir.h"
#include "ViewRasterRDP.h"
#include "fixtures.h"

using namespace rasterpane;

namespace {

constexpr int kW = 300, kH = 270;         // int16 rows of 600 bytes: 3 block columns, 2 block rows
constexpr double kLow = 10, kHigh = 200;  // the fixed stretch (mode 4)

// Value of pixel (x, y): one value per 2 x 2 cell, below kLow and above kHigh somewhere.
double Value(int type, int x, int y) {
    const int i = x / 2, j = y / 2;
    if (type == 1) return (i * 7 + j * 3) & 255;
    const double v = (i * 7 + j * 3) % 300 - 40;
    return type == 7 ? v + 0.25 : v;
}

// The display byte: (v - low) x 255 / (high - low), truncated and held to 0..255.
int Stretched(double v) {
    const double s = (v - kLow) * (255.0 / (kHigh - kLow));
    if (s > 255) return 255;
    return s >= 0 ? static_cast<int>(s) : 0;
}

bool WriteLayer(const std::string& path, int type, DWORD mode) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), kW, kH, type, mode, 7)) return false;
    const int size = layer.PixelSize();
    std::vector<BYTE> row(static_cast<size_t>(kW) * size);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double v = Value(type, x, y);
            BYTE* p = row.data() + static_cast<size_t>(x) * size;
            if (type == 1) {
                p[0] = static_cast<BYTE>(v);
            } else if (type == 4) {
                const int16_t s = static_cast<int16_t>(v);
                std::memcpy(p, &s, 2);
            } else {
                const float f = static_cast<float>(v);
                std::memcpy(p, &f, 4);
            }
        }
        if (!layer.WriteRow(row.data(), 0, y, kW, 1)) return false;
    }
    try {
        layer.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

std::unique_ptr<CViewRasterRDP> Open(const std::string& path, unsigned options) {
    auto view = std::make_unique<CViewRasterRDP>();
    CreateViewStruct r{};
    r.uOptions = options;
    r.iStretchMode = 4;
    r.dLower = kLow;
    r.dUpper = kHigh;
    if (!view->Create(path.c_str(), &r, nullptr, 1)) return nullptr;
    if (!(options & 0x8) && !view->PrepareImage(nullptr, nullptr)) return nullptr;
    view->ActiveView(1);
    return view;
}

std::vector<unsigned char> Draw(CViewRasterRDP& v, int w, int h, double s) {
    std::vector<unsigned char> dib(static_cast<size_t>(w) * h * 3, 0xEE);
    v.DrawRect(nullptr, dib.data(), w * 3, 0, 0, 0, 0, w, h, s, 0, 1, 0);
    return dib;
}

struct Layout {
    int type;
    DWORD mode;  // bit 0: rows, else blocks
};
const Layout kLayouts[] = {{1, 0}, {1, 1}, {4, 0}, {4, 1}, {7, 0}, {7, 1}};

}  // namespace

TEST(FileLayerView, DrawnPixelsAreTheStretchOfTheFilePixelsAtBothScales) {
    TempDir dir;
    for (const Layout& c : kLayouts) {
        const std::string name = std::to_string(c.type) + (c.mode & 1 ? "rows" : "blocks");
        const std::string path = dir.File(name + ".rdp");
        ASSERT_TRUE(WriteLayer(path, c.type, c.mode)) << name;
        auto direct = Open(path, 0x8);
        ASSERT_TRUE(direct) << name;
        const auto full = Draw(*direct, kW, kH, 1.0);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                wrong +=
                    full[(static_cast<size_t>(y) * kW + x) * 3] != Stretched(Value(c.type, x, y));
        EXPECT_EQ(wrong, 0) << name;
        // Both ends of the stretch are reached and held.
        EXPECT_EQ(full[0], 0) << name;
        EXPECT_EQ(Stretched(Value(c.type, 2 * 36, 0)), 255);
        EXPECT_EQ(full[2 * 36 * 3], 255) << name;

        auto pyramid = Open(path, 0);
        ASSERT_TRUE(pyramid) << name;
        const int hw = kW / 2, hh = kH / 2;
        const auto half = Draw(*pyramid, hw, hh, 2.0);
        wrong = 0;
        int apart = 0;
        for (int j = 0; j < hh; ++j)
            for (int i = 0; i < hw; ++i) {
                const unsigned char b = half[(static_cast<size_t>(j) * hw + i) * 3];
                wrong += b != Stretched(Value(c.type, 2 * i, 2 * j));
                apart += b != full[(static_cast<size_t>(2 * j) * kW + 2 * i) * 3];
            }
        EXPECT_EQ(wrong, 0) << name;
        EXPECT_EQ(apart, 0) << name;
    }
}

TEST(FileLayerView, SubsetAndDecimationOfABlockLayoutFile) {
    TempDir dir;
    const std::string path = dir.File("sub.rdp");
    ASSERT_TRUE(WriteLayer(path, 4, 0));
    auto view = std::make_unique<CViewRasterRDP>();
    CreateViewStruct r{};
    r.uOptions = 0x8;
    r.iStretchMode = 4;
    r.dLower = kLow;
    r.dUpper = kHigh;
    r.iLeft = 101;  // across the block column edges at bytes 256 and 512
    r.iTop = 7;     // and the block row edge at row 256
    r.iWidth = 190;
    r.iHeight = 260;
    r.iStep = 2;
    ASSERT_EQ(view->Create(path.c_str(), &r, nullptr, 1), 1);
    view->ActiveView(1);
    const int w = 95, h = 130;
    const auto dib = Draw(*view, w, h, 1.0);
    int wrong = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            wrong += dib[(static_cast<size_t>(j) * w + i) * 3] !=
                     Stretched(Value(4, 101 + 2 * i, 7 + 2 * j));
    EXPECT_EQ(wrong, 0);
}

TEST(FileLayerView, SavedBoxOfABlockLayoutFileHoldsTheSourcePixels) {
    TempDir dir;
    for (const Layout& c : {Layout{7, 0}, Layout{7, 1}}) {
        const std::string name = c.mode & 1 ? "rows" : "blocks";
        const std::string path = dir.File(name + ".rdp");
        ASSERT_TRUE(WriteLayer(path, c.type, c.mode)) << name;
        auto view = Open(path, 0x8);
        ASSERT_TRUE(view) << name;
        // The box crosses block columns and the block row boundary at row 256.
        const std::string out = dir.File(name + "_box.rdp");
        RECT box{50, 200, 249, 265};
        ASSERT_EQ(view->WriteBox(out.c_str(), box, 0, nullptr), 1) << name;
        const auto image = rptest::Get<RDPImageTag>(out, kRDPTagImage);
        EXPECT_EQ(image.width, 200);
        EXPECT_EQ(image.height, 66);
        int wrong = 0;
        for (int y = 0; y < 66; ++y)
            for (int x = 0; x < 200; ++x)
                wrong +=
                    rptest::PixelAt(out, x, y) != static_cast<float>(Value(7, 50 + x, 200 + y));
        EXPECT_EQ(wrong, 0) << name;
        const auto stats = rptest::Get<StatsTag>(out, kRDPTagStats);
        EXPECT_EQ(stats.stats_ready, 1);
        // Every fourth pixel of every fourth row: 50 x 17.
        const std::string sampled = dir.File(name + "_step.rdp");
        ASSERT_EQ(view->WriteBox(sampled.c_str(), box, 0, nullptr, 4), 1) << name;
        const auto small = rptest::Get<RDPImageTag>(sampled, kRDPTagImage);
        ASSERT_EQ(small.width, 50);
        ASSERT_EQ(small.height, 17);
        wrong = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 50; ++x)
                wrong += rptest::PixelAt(sampled, x, y) != static_cast<float>(Value(7, 50 + 4 * x, 200 + 4 * y));
        EXPECT_EQ(wrong, 0) << name;
    }
}

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <gdal_utils.h>

// The same pixels scaled by GDAL to the same limits: GDAL rounds to the nearest byte where the
// view truncates, so its byte is the view's or one more, never anything else.
TEST(FileLayerView, DrawnBytesAgainstGdalScaleOfTheSameLimits) {
    TempDir dir;
    const std::string path = dir.File("g.rdp");
    ASSERT_TRUE(WriteLayer(path, 4, 0));
    auto view = Open(path, 0x8);
    ASSERT_TRUE(view);
    const auto drawn = Draw(*view, kW, kH, 1.0);

    GDALAllRegister();
    GDALDriverH mem = GDALGetDriverByName("MEM");
    ASSERT_NE(mem, nullptr);
    GDALDatasetH src = GDALCreate(mem, "", kW, kH, 1, GDT_Int16, nullptr);
    ASSERT_NE(src, nullptr);
    std::vector<int16_t> values(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            values[static_cast<size_t>(y) * kW + x] = static_cast<int16_t>(Value(4, x, y));
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(src, 1), GF_Write, 0, 0, kW, kH, values.data(), kW, kH,
                           GDT_Int16, 0, 0),
              CE_None);
    const char* args[] = {"-of", "MEM", "-ot", "Byte", "-scale", "10", "200", "0", "255", nullptr};
    GDALTranslateOptions* to = GDALTranslateOptionsNew(const_cast<char**>(args), nullptr);
    GDALDatasetH out = GDALTranslate("", src, to, nullptr);
    GDALTranslateOptionsFree(to);
    ASSERT_NE(out, nullptr);
    std::vector<uint8_t> gdal(values.size());
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(out, 1), GF_Read, 0, 0, kW, kH, gdal.data(), kW, kH,
                           GDT_Byte, 0, 0),
              CE_None);
    GDALClose(out);
    GDALClose(src);
    int apart = 0, roundedUp = 0;
    for (size_t i = 0; i < gdal.size(); ++i) {
        const int d = gdal[i] - drawn[i * 3];
        apart += d != 0 && d != 1;
        roundedUp += d == 1;
    }
    EXPECT_EQ(apart, 0);
    EXPECT_GT(roundedUp, 0);  // the two rules do differ on this image
}
#endif
