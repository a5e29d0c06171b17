// The preview reduction stores the same bytes on one thread as on a team, for rasters below
// and above the size at which a team starts, in both layouts and with the previews made
// alone or by the pass of Close.
#include <omp.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "InstructionSets.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

struct PreviewCase {
    int width, height, type;
};

// Pixel bytes from a tenth of kBytesPerThread to a few times it; odd sizes, so that no row
// of the preview covers a whole number of source rows.
const PreviewCase kCases[] = {
    {131, 97, RDP_UINT8},      {301, 211, RDP_FLOAT32},   {1031, 1111, RDP_UINT8},
    {613, 509, RDP_FLOAT32},   {389, 701, RDP_FLOAT64},   {517, 463, RDP_CFLOAT32},
    {733, 811, RDP_CSINT16},   {1201, 467, RDP_SINT16},
};

// The two preview tags of the file made with `threads` threads at most.
std::vector<uint8_t> Preview(const std::string& path, const PreviewCase& c, int mode,
                             bool alone, int threads, const std::vector<uint8_t>& img) {
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    {
        CFileLayer layer;
        EXPECT_EQ(layer.Create(path.c_str(), c.width, c.height, c.type, DWORD(mode),
                               alone ? 0 : FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW),
                  1);
        std::vector<uint8_t> pixels = img;
        WriteImage(layer, pixels);
        if (alone) layer.PreviewCalc();
        layer.Close();
    }
    omp_set_num_threads(saved);
    const bool cplx = IsComplex(c.type);
    std::vector<uint8_t> out =
        TagBytes(path, kRDPTagPreview, cplx ? sizeof(PreViewTagComplex) : sizeof(PreViewTag));
    const std::vector<uint8_t> ex =
        TagBytes(path, kRDPTagPreviewEx, PreViewExTag::s_iGetSizeByTypeData(c.type));
    out.insert(out.end(), ex.begin(), ex.end());
    return out;
}

class FileLayerPreviewThreads
    : public TempDirTest,
      public ::testing::WithParamInterface<std::tuple<PreviewCase, int, bool>> {};

TEST_P(FileLayerPreviewThreads, OneThreadStoresWhatATeamStores) {
    const auto [c, mode, alone] = GetParam();
    if (omp_get_max_threads() < 2) GTEST_SKIP() << "one processor: no team to compare with";
    std::vector<uint8_t> img = Image(c.width, c.height, c.type, [&](int x, int y) {
        const double v = ((x * 7 + y * 13) % 101) + 40 * std::sin(0.05 * x) * std::cos(0.03 * y);
        return std::pair(v, ((x * 3 + y) % 37) - 18.0);
    });
    const std::vector<uint8_t> one = Preview(Path("one.rdp"), c, mode, alone, 1, img);
    const std::vector<uint8_t> team = Preview(Path("team.rdp"), c, mode, alone, 8, img);
    ASSERT_EQ(one.size(), team.size());
    size_t differ = 0;
    for (size_t i = 0; i < one.size(); ++i) differ += one[i] != team[i];
    EXPECT_EQ(differ, 0u);
    // Some preview byte is not zero: the reduction ran.
    size_t set = 0;
    for (uint8_t b : one) set += b != 0;
    EXPECT_GT(set, 0u);
}

// Block and row layout; the preview made alone or with the statistics by Close.
INSTANTIATE_TEST_SUITE_P(Cases, FileLayerPreviewThreads,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 1),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             const PreviewCase& c = std::get<0>(info.param);
                             return "type" + std::to_string(c.type) + "_" +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    (std::get<1>(info.param) ? "_rows" : "_blocks") +
                                    (std::get<2>(info.param) ? "_alone" : "_close");
                         });

}  // namespace
