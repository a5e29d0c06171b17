// Statistics taken from the rows while they are written: the file comes out byte for byte as
// when Close reads the rows back for them, whatever the order and thread of the groups; the
// sums are what Close takes (sums of other pixels show in the tags), and any other write, or a
// group never given, leaves the statistics to the pass over the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "RowSumsTeam.h"
#include "file_layer_fixture.h"

namespace flt {
namespace {

enum class Sums { None, All, OtherPixels, AllButOne, Team, Runs };

struct Shape {
    const char* name;
    int width, height, type;
};

// A raster of the pattern rows, with row sums as asked; poke: one value written once the rows
// are in. The file's bytes.
std::vector<uint8_t> Write(const std::string& path, const Shape& c, Sums sums, bool poke = false) {
    CFileLayer layer;
    EXPECT_EQ(layer.Create(path.c_str(), c.width, c.height, c.type, 1, 7), 1);
    const int P = layer.PixelSize();
    std::vector<uint8_t> image;
    for (int y = 0; y < c.height; ++y) {
        const auto row = PatternRow(c.width, y, P);
        image.insert(image.end(), row.begin(), row.end());
    }
    const size_t line = size_t(c.width) * P;
    if (sums == Sums::Team) {
        // Groups handed to helpers as they are written, from a copy of the rows under two
        // tags, overwritten as soon as Wait says their sums are done.
        EXPECT_TRUE(layer.BeginRowSums(image.data()));
        const int group = layer.RowSumsGroup();
        std::vector<uint8_t> staged = image;
        {
            CRowSumsTeam team(layer, 3);
            EXPECT_TRUE(team.bRunning());
            for (int y0 = 0, q = 0; y0 < c.height; y0 += group, ++q) {
                for (int y = y0; y < std::min(c.height, y0 + group); ++y)
                    EXPECT_EQ(layer.WriteRow(image.data() + y * line, 0, y, c.width, 0), 1);
                // Two groups to a job where two are written, the first of them waiting.
                if (q % 2 == 1) team.Add(q % 4 / 2, q - 1, staged.data() + size_t(y0 - group) * line, 2);
            }
            const int groups = (c.height + group - 1) / group;
            if (groups % 2 == 1)
                team.Add(0, groups - 1, staged.data() + size_t(groups - 1) * group * line);
            team.Wait(0);
            team.Wait(1);
            std::fill(staged.begin(), staged.end(), uint8_t{0x5a});
        }
        layer.Close();
        return ReadBytes(path);
    }
    if (sums != Sums::None) {
        EXPECT_TRUE(layer.BeginRowSums(image.data()));
        const int group = layer.RowSumsGroup();
        EXPECT_GE(group, 1);
        const int groups = (c.height + group - 1) / group;
        std::vector<uint8_t> other = image;
        if (sums == Sums::OtherPixels || sums == Sums::AllButOne)
            for (size_t i = line; i < other.size(); i += 7) other[i] ^= 0x5a;
        const uint8_t* from = sums == Sums::All ? image.data() : other.data();
        if (sums == Sums::Runs) {
            // The first group alone, then runs of three groups from the second on (the last
            // run shorter, a pair whose second group is short among them), last run first,
            // from several threads.
            layer.AddRowSums(0, from);
            const int runs = (groups - 1 + 2) / 3;
#pragma omp parallel for schedule(dynamic, 1) num_threads(4)
            for (int r = runs - 1; r >= 0; --r)
                layer.AddRowSums(1 + 3 * r, from + size_t(1 + 3 * r) * group * line,
                                 std::min(3, groups - 1 - 3 * r));
        } else {
            // Last group first, from several threads.
#pragma omp parallel for schedule(dynamic, 1) num_threads(4)
            for (int q = groups - 1; q >= 0; --q)
                if (!(sums == Sums::AllButOne && q == groups / 2))
                    layer.AddRowSums(q, from + size_t(q) * group * line);
        }
    }
    for (int y = 0; y < c.height; ++y)
        EXPECT_EQ(layer.WriteRow(image.data() + y * line, 0, y, c.width, 0), 1);
    if (poke) layer.WriteValue(image.data() + 3 * P, 1, c.height - 1);
    layer.Close();
    return ReadBytes(path);
}

const Shape kShapes[] = {
    {"cint16_wide", 16400, 40, RDP_CSINT16},  // one row to a group
    {"cint16_narrow", 100, 450, RDP_CSINT16},  // many rows to a group, a short last one
    {"cfloat", 530, 403, RDP_CFLOAT32},
    {"float", 2100, 260, 7},
    {"uint16", 301, 90, 3},
};

class RowSums : public TempDirTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(RowSums, FileIsTheOneTheCloseReadingBackWrites) {
    const Shape& c = GetParam();
    const auto plain = Write(Path("plain.rdp"), c, Sums::None);
    EXPECT_EQ(Write(Path("sums.rdp"), c, Sums::All), plain);
    EXPECT_EQ(Write(Path("team.rdp"), c, Sums::Team), plain);
    EXPECT_EQ(Write(Path("runs.rdp"), c, Sums::Runs), plain);
    // Sums of other pixels are what the tags then hold: Close took them.
    EXPECT_NE(Write(Path("other.rdp"), c, Sums::OtherPixels), plain);
    // A group missing: the pass over the file, whatever the sums of the others.
    EXPECT_EQ(Write(Path("missing.rdp"), c, Sums::AllButOne), plain);
}

TEST_P(RowSums, AnyOtherWriteLeavesTheStatisticsToTheFile) {
    const Shape& c = GetParam();
    EXPECT_EQ(Write(Path("poked_sums.rdp"), c, Sums::OtherPixels, true),
              Write(Path("poked.rdp"), c, Sums::None, true));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RowSums, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowSumsRefused, WithoutStatisticsOrWithRunningStatistics) {
    ::TempDir tmp;
    CFileLayer none;
    ASSERT_EQ(none.Create(tmp.File("none.rdp").c_str(), 40, 30, RDP_CSINT16, 1, FL_CLOSE_PREVIEW), 1);
    const auto row = PatternRow(40, 0, none.PixelSize());
    EXPECT_FALSE(none.BeginRowSums(row.data()));
    EXPECT_EQ(none.RowSumsGroup(), 0);
    none.AddRowSums(0, row.data());  // ignored
    none.Close();
    CFileLayer running;
    ASSERT_EQ(running.Create(tmp.File("running.rdp").c_str(), 40, 30, RDP_CSINT16, 1, 7), 1);
    ASSERT_EQ(running.WriteRow(const_cast<uint8_t*>(row.data()), 0, 0, 40, 1), 1);
    EXPECT_FALSE(running.BeginRowSums(row.data()));
    running.Close();
}

}  // namespace
}  // namespace flt
