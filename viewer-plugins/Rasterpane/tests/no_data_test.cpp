// The display stretch of elevation rasters with voids: the statistics stored in the file count
// the voids (-32768), the view takes them again without them, so that the relief shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Samples.h"
#include "TempDir.h"
#include "ViewRasterRDP.h"
#include "fixtures.h"

#ifdef DARUR_HAVE_SRTM
#include "FormatProtocol.h"
#include "NullMeter.h"
#include "SrtmPlugin.h"
#endif
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

constexpr int16_t kVoid = -32768;

// A 64 x 64 signed 16-bit model: the top quarter void, the next rows low ground (0 .. 199 m),
// the last row a ridge at 2064 m; closed with the statistics of every pixel, voids included.
struct VoidedModel {
    static constexpr int w = 64, h = 64;
    std::vector<int16_t> heights;
    VoidedModel() : heights(size_t(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                heights[size_t(y) * w + x] = y < 16 ? kVoid : y == h - 1 ? 2064 : static_cast<int16_t>((x + y * w) % 200);
    }
    bool Write(const std::string& path) const {
        CRDPLayer layer;
        void** rows = layer.CreateLayer(path.c_str(), w, h, 4, 7);
        if (!rows) return false;
        for (int y = 0; y < h; ++y) std::memcpy(rows[y], &heights[size_t(y) * w], size_t(w) * 2);
        return layer.CloseLayer() == 1;
    }
    // Mean and deviation of the heights, voids left out.
    void Moments(double& mean, double& sd) const {
        double s = 0, q = 0;
        int n = 0;
        for (int16_t v : heights)
            if (v != kVoid) {
                s += v;
                q += double(v) * v;
                ++n;
            }
        mean = s / n;
        sd = std::sqrt(q / n - mean * mean);
    }
};

std::unique_ptr<CViewRasterRDP> Prepared(const std::string& path, int stretchMode) {
    auto view = std::make_unique<CViewRasterRDP>();
    CreateViewStruct r{};
    r.iStretchMode = stretchMode;
    if (!view->Create(path.c_str(), &r, nullptr, 1) || !view->PrepareImage(nullptr, nullptr)) return nullptr;
    return view;
}

// The display bytes of a row of the pyramid's full-resolution level.
std::vector<unsigned char> DisplayRow(CViewRasterRDP& view, int row) {
    std::vector<unsigned char> bytes(size_t(view.ImageWidth()));
    view.GetRasterData()->GetLine(bytes.data(), view.ImageWidth(), 1, row);
    return bytes;
}

}  // namespace

TEST(RdpNoData, TheStretchSpansTheHeightsNotTheVoids) {
    TempDir dir;
    const VoidedModel model;
    const std::string path = dir.File("dem.rdp");
    ASSERT_TRUE(model.Write(path));
    // What the file holds: statistics that reach down to the void value.
    ASSERT_EQ(rptest::Get<StatsTag>(path, kRDPTagStats).min, kVoid);
    double mean = 0, sd = 0;
    model.Moments(mean, sd);
    struct Case {
        int mode;
        double low, high;  // the stretch limits, or a range for them (high < 0: at most -high)
    };
    const Case cases[] = {
        {-1, 0, 2064},                                               // none: the heights' range
        {2, std::max(mean - 2 * sd, 0.0), std::min(mean + 2 * sd, 2064.0)},  // two deviations
        {0, 0, -300},  // automatic: 95 % of the heights lie below 200 m, the ridge is cut
    };
    for (const Case& c : cases) {
        auto view = Prepared(path, c.mode);
        ASSERT_NE(view, nullptr) << c.mode;
        EXPECT_EQ(view->Min(1), 0) << c.mode;
        EXPECT_EQ(view->Max(1), 2064) << c.mode;
        EXPECT_NEAR(view->Mean(1), mean, 1e-9) << c.mode;
        EXPECT_NEAR(view->StDev(1), sd, 1e-6) << c.mode;
        EXPECT_NEAR(view->GetPseudoMin(1), c.low, 1e-9) << c.mode;
        if (c.high >= 0)
            EXPECT_NEAR(view->GetPseudoMax(1), c.high, 1e-9) << c.mode;
        else
            EXPECT_TRUE(view->GetPseudoMax(1) > 190 && view->GetPseudoMax(1) < -c.high) << view->GetPseudoMax(1);
    }
    // On screen: the lowest ground black, the ridge white, a void black, and the ground between
    // in between (not the light grey that a stretch from -32768 gives them all).
    auto view = Prepared(path, -1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(DisplayRow(*view, 0)[10], 0);
    const std::vector<unsigned char> ridge = DisplayRow(*view, VoidedModel::h - 1);
    EXPECT_TRUE(std::all_of(ridge.begin(), ridge.end(), [](unsigned char b) { return b == 255; }));
    const std::vector<unsigned char> ground = DisplayRow(*view, 25);  // heights (x + 1600) % 200
    for (int x = 0; x < VoidedModel::w; ++x) {
        const int height = model.heights[size_t(25) * VoidedModel::w + x];
        EXPECT_NEAR(ground[x], height * 255.0 / 2064, 1.0) << x;
    }
}

// Without voids the stored statistics stand.
TEST(RdpNoData, AModelWithoutVoidsKeepsItsStoredStatistics) {
    TempDir dir;
    VoidedModel model;
    for (auto& v : model.heights)
        if (v == kVoid) v = -5;
    const std::string path = dir.File("dem.rdp");
    ASSERT_TRUE(model.Write(path));
    const StatsTag stored = rptest::Get<StatsTag>(path, kRDPTagStats);
    auto view = Prepared(path, -1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Min(1), -5);
    EXPECT_EQ(view->Min(1), stored.min);
    EXPECT_EQ(view->Max(1), stored.max);
    EXPECT_EQ(view->Mean(1), stored.mean);
    EXPECT_EQ(view->GetPseudoMin(1), -5);
    EXPECT_EQ(view->GetPseudoMax(1), 2064);
}

#if defined(DARUR_HAVE_SRTM) && defined(DARUR_HAVE_GDAL)
// A real tile with voids, imported by the tree's importer: the view's statistics are GDAL's,
// which leaves the tile's no-data value out, and the display bytes spread over the grey scale.
TEST(RdpNoData, AnSrtmTileShowsItsReliefAsGdalMeasuresIt) {
    const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
    if (!std::filesystem::exists(tile)) GTEST_SKIP() << "sample missing: " << tile;
    TempDir dir;
    const std::string rdp = dir.File("N43E007.rdp");
    NullMeter meter;
    ImportRequest request{rdp.c_str(), nullptr, &meter, 0};
    ASSERT_EQ(srtm::SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0), srtm::kCapabilities);
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tile.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    int hasNoData = 0;
    EXPECT_EQ(GDALGetRasterNoDataValue(band, &hasNoData), kVoid);
    ASSERT_TRUE(hasNoData);
    double min = 0, max = 0, mean = 0, sd = 0;
    ASSERT_EQ(GDALComputeRasterStatistics(band, FALSE, &min, &max, &mean, &sd, nullptr, nullptr), CE_None);
    GDALClose(ds);

    auto view = Prepared(rdp, -1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Min(1), min);
    EXPECT_EQ(view->Max(1), max);
    EXPECT_NEAR(view->Mean(1), mean, 1e-6 * std::fabs(mean));
    EXPECT_NEAR(view->StDev(1), sd, 1e-4 * sd);
    EXPECT_EQ(view->GetPseudoMin(1), min);
    EXPECT_EQ(view->GetPseudoMax(1), max);
    // The display histogram: sea and mountains far apart, not one band of light grey.
    const unsigned int* hist = view->GetHistAddr(1);
    ASSERT_NE(hist, nullptr);
    EXPECT_GT(std::count_if(hist, hist + 256, [](unsigned int n) { return n > 0; }), 200);
}
#endif
