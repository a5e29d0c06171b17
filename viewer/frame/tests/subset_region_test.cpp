// Region arithmetic of loading a subset into a new viewer: the file region of a frame, the
// options of a region view, the sampling steps, the dialog's field ranges, its size estimate
// and its channel list.
#include <gtest/gtest.h>

#include "RasterData.h"
#include "SubsetRegion.h"

using namespace subset;

// Both frame edges are inclusive, so the all-zero rectangle is one pixel. Third case: x = 11 + 3 *
// 2 = 17, y = 13 + 5 * 2 = 23, width (7 - 3 + 1) * 2 = 10, height (6 - 5 + 1) * 2 = 4.
TEST(SubsetRegion, FrameToFileRegion) {
    const struct {
        RECT r;
        int d, x0, y0;
        FileRegion want;
    } cases[] = {
        {{10, 20, 19, 29}, 4, 100, 0, {140, 80, 40, 40}},
        {{0, 0, 0, 0}, 1, 0, 0, {0, 0, 1, 1}},
        {{3, 5, 7, 6}, 2, 11, 13, {17, 23, 10, 4}},
    };
    for (const auto& c : cases) {
        const FileRegion f = RegionOfRect(c.r, c.d, c.x0, c.y0);
        EXPECT_EQ(f.x, c.want.x);
        EXPECT_EQ(f.y, c.want.y);
        EXPECT_EQ(f.width, c.want.width);
        EXPECT_EQ(f.height, c.want.height);
    }
}

// Region, step and flags change; band, stretch mode and format carry over. The temporary file,
// first level and RGB flags are dropped, while the phase and scroll flags stay.
TEST(SubsetRegion, RegionOptionsKeepTheChannelsOwnBandAndFormat) {
    CreateViewStruct channel{};
    channel.aiBand[0] = 3;  // the channel's own band, not band 0
    channel.iStretchMode = CVS_STRETCH_2STDV;
    channel.uOptions = CVS_NO_TEMP_FILE | CVS_NO_FIRST_LEVEL | CVS_RGB | CVS_PHASE | CVS_SCROLL_WO_READ;
    auto* format = reinterpret_cast<FormatItem*>(&channel);  // any address: only copied
    channel.pFormat = format;
    const CreateViewStruct o = RegionOptions(channel, FileRegion{140, 80, 40, 40}, 2);
    EXPECT_EQ(o.aiBand[0], 3);
    EXPECT_EQ(o.pFormat, format);
    EXPECT_EQ(o.iStretchMode, CVS_STRETCH_2STDV);
    EXPECT_EQ(o.uOptions, static_cast<uint32_t>(CVS_PHASE | CVS_SCROLL_WO_READ));
    EXPECT_EQ(o.iLeft, 140);
    EXPECT_EQ(o.iTop, 80);
    EXPECT_EQ(o.iWidth, 40);
    EXPECT_EQ(o.iHeight, 40);
    EXPECT_EQ(o.iStep, 2);
}

// Integer quotients with a floor of 1: 3 / 2 gives 1, and a zero divisor also gives 1. The colour
// step multiplies the first two arguments and divides by the third: 4 * 3 / 2 = 6, while 2 * 1 / 4
// would be 0 and is raised to 1.
TEST(SubsetRegion, SamplingSteps) {
    EXPECT_EQ(DirectSamplingStep(4, 2), 2);
    EXPECT_EQ(DirectSamplingStep(4, 4), 1);
    EXPECT_EQ(DirectSamplingStep(0, 0), 1);
    EXPECT_EQ(DirectSamplingStep(3, 2), 1);
    EXPECT_EQ(ColourSamplingStep(4, 3, 2), 6);
    EXPECT_EQ(ColourSamplingStep(1, 5, 1), 5);
    EXPECT_EQ(ColourSamplingStep(2, 1, 4), 1);  // never 0
}

// The image is 200 x 150 view pixels at step 4. With the frame, which is 10 pixels on each side, x
// may go up to 100 + 190 * 4 = 860, the last position where it still fits.
TEST(SubsetRegion, FieldRangesWithAndWithoutTheFrame) {
    const RECT frame{10, 20, 19, 29};
    const FieldRanges on = RegionRanges(4, 100, 0, 200, 150, &frame);
    EXPECT_EQ(on.x.low, 100);
    EXPECT_EQ(on.x.high, 100 + (200 - 9 - 1) * 4);
    EXPECT_EQ(on.y.high, (150 - 9 - 1) * 4);
    // The size limits run from the frame's left and top edges to the image border: 190 * 4 = 760
    // and 130 * 4 = 520.
    EXPECT_EQ(on.width.high, (200 - 10) * 4);
    EXPECT_EQ(on.height.high, (150 - 20) * 4);
    EXPECT_EQ(on.sampling.high, 36);
    const FieldRanges off = RegionRanges(4, 100, 0, 200, 150, nullptr);
    EXPECT_EQ(off.x.high, 100 + 800 - 1);
    EXPECT_EQ(off.y.high, 599);
    EXPECT_EQ(off.width.high, 800);
    EXPECT_EQ(off.height.high, 600);
    // Without a frame the sampling limit equals the shorter side of the image, 150 * 4 = 600 file
    // pixels.
    EXPECT_EQ(off.sampling.high, 600);
}

// 1000 x 500 at sampling 2 is 500 x 250 per channel. A true-colour view counts as three channels,
// and the division by 1024 comes after the multiplication, so only the total is rounded down.
TEST(SubsetRegion, SizeEstimateInKilobytes) {
    const int64_t one = GetViewerTempSize(500, 250, 0);
    ASSERT_GT(one, 0);
    EXPECT_EQ(SizeEstimateKB(1000, 500, 2, false, 3), static_cast<uint64_t>(3 * one / 1024));
    EXPECT_EQ(SizeEstimateKB(1000, 500, 2, true, 1), static_cast<uint64_t>(3 * one / 1024));
    EXPECT_EQ(SizeEstimateKB(1000, 500, 2, false, 0), 0u);
    // Large regions do not wrap: four channels of 40000 x 40000 exceed 4 GB.
    EXPECT_GT(SizeEstimateKB(40000, 40000, 1, false, 4), 4u * 1024 * 1024);
}

// Entries with an empty name or path are skipped, and /c.rdp does not get a place in files. The
// file member is an index into that list, so HH and HV of /a.rdp share 0.
TEST(SubsetRegion, ChannelListAndChoice) {
    std::vector<std::string> files;
    const auto listed = ListChannels({{"HH", "/a.rdp"},
                                      {"HV", "/a.rdp"},
                                      {"HH", "/a.rdp"},  // same path and name: once
                                      {"HH", "/b.rdp"},
                                      {"", "/c.rdp"},
                                      {"VV", ""}},
                                     &files);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].name, "HV");
    EXPECT_EQ(listed[1].file, 0);
    EXPECT_EQ(listed[2].file, 1);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], "/b.rdp");

    // The list stops at 32 channels, as many as the bits of the choice mask.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 40; ++i) many.push_back({"c" + std::to_string(i), "/f.rdp"});
    EXPECT_EQ(ListChannels(many, nullptr).size(), 32u);

    EXPECT_EQ(ChoiceMask(0, 3), 7u);       // nothing stored: all chosen
    EXPECT_EQ(ChoiceMask(0x10, 3), 7u);    // nothing left after the cut
    // Bits beyond the channel count are cut: 0x15 is binary 10101, and its low three bits are 101,
    // or 5. With 32 channels all bits stay, a case where shifting a 32-bit one by the count would
    // be undefined.
    EXPECT_EQ(ChoiceMask(0x15, 3), 5u);
    EXPECT_EQ(ChoiceMask(0xFFFFFFFFu, 32), 0xFFFFFFFFu);
}
