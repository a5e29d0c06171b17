// The pass of Close that makes the histogram and the preview reduction together stores what
// the two separate passes make: the same counts in every bin and the same preview bytes, for
// sampled and unsampled statistics in both layouts.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "GlobalSettings.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

struct CloseCase {
    int width, height, type;
};

// Tall enough that every preview row covers several source rows; wide rows of the larger
// types span several blocks of the block layout.
const CloseCase kCases[] = {
    {131, 523, RDP_UINT8},  {300, 403, RDP_FLOAT32}, {97, 611, RDP_FLOAT64},
    {260, 402, RDP_SINT16}, {90, 450, RDP_CFLOAT32}, {75, 301, RDP_CSINT16},
};

class FileLayerClosePass : public TempDirTest,
                           public ::testing::WithParamInterface<std::tuple<CloseCase, int, int>> {
protected:
    void TearDown() override {
        NumberPointInStats(0);
        TempDirTest::TearDown();
    }
};

TEST_P(FileLayerClosePass, StoresWhatTheSeparatePassesMake) {
    const auto [c, mode, points] = GetParam();
    NumberPointInStats(points);
    const int step = GetStatsStep(c.width, c.height);
    const bool cplx = IsComplex(c.type);
    std::vector<uint8_t> img = Image(c.width, c.height, c.type, [&](int x, int y) {
        const double v = ((x * 7 + y * 13) % 101) + 40 * std::sin(0.05 * x) * std::cos(0.03 * y);
        return std::pair(v, ((x * 3 + y) % 37) - 18.0);
    });
    const std::string one = Path("one.rdp"), two = Path("two.rdp");
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Create(one.c_str(), c.width, c.height, c.type, DWORD(mode),
                               FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW),
                  1);
        WriteImage(layer, img);
        layer.Close();
    }
    StatsTag hist{}, phaseHist{};
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Create(two.c_str(), c.width, c.height, c.type, DWORD(mode), 0), 1);
        WriteImage(layer, img);
        layer.StatsCalc(step, 0);
        layer.HistCalc(step);
        layer.PreviewCalc();
        hist = layer.rGetStatsTag();
        phaseHist = layer.rGetPhaseStats();
        layer.Close();
    }
    StatsTag stored{}, storedPhase{};
    ASSERT_EQ(GetTag(one.c_str(), 0, kRDPTagStats, sizeof stored, &stored), 1);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(stored.histogram[b], hist.histogram[b]) << "bin " << b;
    if (cplx) {
        ASSERT_EQ(GetTag(one.c_str(), 0, kRDPTagPhaseStats, sizeof storedPhase, &storedPhase), 1);
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(storedPhase.histogram[b], phaseHist.histogram[b]) << "phase bin " << b;
    }
    const int previewBytes = cplx ? sizeof(PreViewTagComplex) : sizeof(PreViewTag);
    EXPECT_EQ(TagBytes(one, kRDPTagPreview, previewBytes),
              TagBytes(two, kRDPTagPreview, previewBytes));
    const int exBytes = PreViewExTag::s_iGetSizeByTypeData(c.type);
    EXPECT_EQ(TagBytes(one, kRDPTagPreviewEx, exBytes), TagBytes(two, kRDPTagPreviewEx, exBytes));
}

// Block and row layout; every pixel (no setting) and every third.
INSTANTIATE_TEST_SUITE_P(Cases, FileLayerClosePass,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 1),
                                            ::testing::Values(0, 33)),
                         [](const auto& info) {
                             const CloseCase& c = std::get<0>(info.param);
                             return "type" + std::to_string(c.type) + "_" +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    (std::get<1>(info.param) ? "_rows" : "_blocks") +
                                    (std::get<2>(info.param) ? "_step3" : "_all");
                         });

}  // namespace
