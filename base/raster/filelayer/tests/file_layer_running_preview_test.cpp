// The preview Close stores for rows written once in order with running statistics is made
// from the rows as they are written; it must be the preview the reduction of the finished
// file makes, to the byte, and any other write of the pixels leaves it to that reduction.
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "ThreadCount.h"
#include "file_layer_fixture.h"
#include "running_preview.h"

using namespace flt;

namespace {

struct Case {
    int width, height, type;
};

// Fewer rows than preview rows, exactly one row a preview row, and several; all wide enough
// to be written beside their running sums.
const Case kCases[] = {
    {2048, 150, RDP_FLOAT32}, {2049, 201, RDP_UINT16}, {2100, 523, RDP_UINT8},
    {2300, 403, RDP_FLOAT64}, {2050, 402, RDP_SINT16}, {2048, 2, RDP_SINT32},
};

constexpr DWORD kAll = FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW;

std::vector<uint8_t> Pixels(const Case& c) {
    return Image(c.width, c.height, c.type, [](int x, int y) {
        const double v = ((x * 7 + y * 13) % 101) + 40 * std::sin(0.05 * x) * std::cos(0.03 * y);
        return std::pair(v, 0.0);
    });
}

// A layer of the pixels written row by row, with statistics or without (then its preview
// comes from the reduction of the file), then(layer) before it is closed.
void WriteLayer(const std::string& path, const Case& c, DWORD mode, std::vector<uint8_t>& img,
                int statistics, const std::function<void(CFileLayer&)>& then = {}) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), c.width, c.height, c.type, mode, kAll), 1);
    WriteImage(layer, img, statistics);
    if (then) then(layer);
    layer.Close();
}

void ExpectSamePreviews(const std::string& got, const std::string& want, int type) {
    EXPECT_EQ(TagBytes(got, kRDPTagPreview, sizeof(PreViewTag)),
              TagBytes(want, kRDPTagPreview, sizeof(PreViewTag)));
    const int ex = PreViewExTag::s_iGetSizeByTypeData(type);
    EXPECT_EQ(TagBytes(got, kRDPTagPreviewEx, ex), TagBytes(want, kRDPTagPreviewEx, ex));
}

// Rows reduced on a thread of their own, by the writing thread (two threads), and inside a
// parallel region (one).
class RunningPreview : public TempDirTest,
                       public ::testing::WithParamInterface<std::tuple<Case, int, int>> {};

TEST_P(RunningPreview, IsThePreviewOfTheFinishedFile) {
    const auto [c, mode, threads] = GetParam();
    const ThreadCount count(threads > 0 ? threads : omp_get_max_threads());
    std::vector<uint8_t> img = Pixels(c);
    const std::string got = Path("running.rdp"), want = Path("reference.rdp");
    const int before = CRunningPreview::iFinishedForTest();
    WriteLayer(got, c, DWORD(mode), img, 1);
    EXPECT_EQ(CRunningPreview::iFinishedForTest(), before + 1) << "made while writing";
    WriteLayer(want, c, DWORD(mode), img, 0);
    EXPECT_EQ(CRunningPreview::iFinishedForTest(), before + 1) << "the reference is reduced";
    ExpectSamePreviews(got, want, c.type);
    // The histogram pass runs alone and counts what the pass with the reduction counts.
    StatsTag a{}, b{};
    ASSERT_EQ(GetTag(got.c_str(), 0, kRDPTagStats, sizeof a, &a), 1);
    ASSERT_EQ(GetTag(want.c_str(), 0, kRDPTagStats, sizeof b, &b), 1);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(a.histogram[k], b.histogram[k]) << "bin " << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningPreview,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 1),
                                            ::testing::Values(0)),
                         [](const auto& info) {
                             const Case& c = std::get<0>(info.param);
                             return "type" + std::to_string(c.type) + "_" +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    (std::get<1>(info.param) ? "_rows" : "_blocks");
                         });
INSTANTIATE_TEST_SUITE_P(Threads, RunningPreview,
                         ::testing::Combine(::testing::Values(kCases[3]), ::testing::Values(1),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::to_string(std::get<2>(info.param)) + "_threads";
                         });

// Rows counted in order, then one more write of the pixels: the preview is that of the
// pixels the file ends with.
struct Change {
    const char* name;
    std::function<void(CFileLayer&, std::vector<uint8_t>&, int line)> apply;
};

const Change kChanges[] = {
    {"Value",
     [](CFileLayer& layer, std::vector<uint8_t>& img, int line) {
         uint8_t v = 250;
         img[size_t(7) * line + 5] = v;
         layer.WriteValue(&v, 5, 7);
     }},
    {"CountedRowAgain",
     [](CFileLayer& layer, std::vector<uint8_t>& img, int line) {
         for (int x = 0; x < line; ++x) img[size_t(3) * line + x] = uint8_t(x % 200);
         ASSERT_EQ(layer.WriteRow(img.data() + size_t(3) * line, 0, 3, line, 1), 1);
     }},
    {"PlainRowAgain",
     [](CFileLayer& layer, std::vector<uint8_t>& img, int line) {
         for (int x = 0; x < line; ++x) img[size_t(3) * line + x] = 255;
         ASSERT_EQ(layer.WriteRow(img.data() + size_t(3) * line, 0, 3, line, 0), 1);
     }},
    {"CountedPartOfARow",
     [](CFileLayer& layer, std::vector<uint8_t>& img, int line) {
         for (int x = 0; x < line / 2; ++x) img[size_t(9) * line + x] = 1;
         ASSERT_EQ(layer.WriteRow(img.data() + size_t(9) * line, 0, 9, line / 2, 1), 1);
     }},
};

class RunningPreviewChanged : public TempDirTest,
                              public ::testing::WithParamInterface<std::tuple<Change, int>> {};

TEST_P(RunningPreviewChanged, FollowsTheFile) {
    const Change& change = std::get<0>(GetParam());
    const int mode = std::get<1>(GetParam());
    const Case c{2100, 523, RDP_UINT8};
    std::vector<uint8_t> img = Pixels(c);
    const std::string got = Path("changed.rdp"), want = Path("reference.rdp");
    const int before = CRunningPreview::iFinishedForTest();
    WriteLayer(got, c, DWORD(mode), img, 1,
               [&](CFileLayer& layer) { change.apply(layer, img, c.width); });
    EXPECT_EQ(CRunningPreview::iFinishedForTest(), before);
    WriteLayer(want, c, DWORD(mode), img, 0);
    ExpectSamePreviews(got, want, c.type);
}

INSTANTIATE_TEST_SUITE_P(Changes, RunningPreviewChanged,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_rows" : "_blocks");
                         });

}  // namespace
