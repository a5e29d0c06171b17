// Direct loading of the selection frame's region: the options each channel is opened again
// with (through a recording format record), the sampling step against the finest channel,
// the true-colour combination, and nothing left behind when a channel fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatSupport.h"
#include "SubsetLoading.h"
#include "ViewRaster.h"
#include "ViewTrueColor.h"

namespace {

// A channel view as a file format would have made it: offset step, subset origin, file name
// and creation options of its own.
class Channel : public CViewRaster {
public:
    // 64 x 64 one-byte pixels; the view is created over this buffer, which belongs to the channel.
    std::vector<uint8_t> px = std::vector<uint8_t>(64 * 64, 7);
    std::string path;
    // The subset fields and options are set after Create so that they hold this test's values. Of
    // the four flags only CVS_REAL is expected to reach the reopened region.
    Channel(const std::string& p, int step, int x0, int y0, int band, FormatItem* format) : path(p) {
        Create(p.c_str(), px.data(), 64, 64, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
        m_offsetStep = step;
        m_subsetX = x0;
        m_subsetY = y0;
        m_createOptions.pFormat = format;
        m_createOptions.aiBand[0] = band;
        m_createOptions.uOptions = CVS_NO_TEMP_FILE | CVS_RGB | CVS_NO_FIRST_LEVEL | CVS_REAL;
    }
    const char* GetFileName(int) override { return path.c_str(); }
};

// The options are copied, so a test can still read them after MakeSubsetView has returned.
struct Opened {
    std::string path;
    CreateViewStruct options;
};
// These are globals because the format's info callback is a plain function and cannot reach the
// fixture.
std::vector<Opened> g_opened;
std::string g_failPath;
std::vector<uint8_t> g_pixels(16, 1);

// Command 12 opens a view: data points to the CreateViewStruct, and param carries the address of
// the pointer that receives the view. The request is recorded before the failure check, so a
// failed open counts too. On failure the pointer is set to null and 0 is returned.
unsigned long recordingFormat(int, const char* path, int command, void* data, int64_t param, void*, int) {
    if (command != 12) return 0;
    g_opened.push_back({path, *static_cast<CreateViewStruct*>(data)});
    CViewRaster* made = nullptr;
    if (g_failPath != path) {
        made = new CViewRaster();
        made->Create(path, g_pixels.data(), 4, 4, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    }
    *reinterpret_cast<CViewVirtual**>(param) = made;
    return made ? 1 : 0;
}

class SubsetLoading : public ::testing::Test {
protected:
    // The recorded requests and the failing path outlive a test, so each one starts by clearing
    // them.
    void SetUp() override {
        g_opened.clear();
        g_failPath.clear();
        format.info = recordingFormat;
    }
    FormatItem format;
};

}  // namespace

// Frame pixels become file pixels through the channel's step and origin: left 100 + 10 * 4 = 140,
// top 0 + 20 * 4 = 80. The frame includes its right and bottom edges, so 10..19 is 10 columns, or
// 40 file pixels.
TEST_F(SubsetLoading, SingleBandRegionAndOptions) {
    Channel view("/data/hh.tif", 4, 100, 0, 2, &format);
    CViewVirtual* region = MakeSubsetView(&view, RECT{10, 20, 19, 29});
    ASSERT_NE(region, nullptr);
    delete region;
    ASSERT_EQ(g_opened.size(), 1u);
    const CreateViewStruct& o = g_opened[0].options;
    EXPECT_EQ(g_opened[0].path, "/data/hh.tif");
    EXPECT_EQ(o.iLeft, 140);
    EXPECT_EQ(o.iTop, 80);
    EXPECT_EQ(o.iWidth, 40);
    EXPECT_EQ(o.iHeight, 40);
    EXPECT_EQ(o.iStep, 1);  // the only channel is the finest
    EXPECT_EQ(o.aiBand[0], 2);
    EXPECT_EQ(o.uOptions, static_cast<uint32_t>(CVS_REAL));
    EXPECT_EQ(o.pFormat, &format);
}

// The finest channel, green with step 2, sets the sampling: red 4 / 2 = 2, green 1, blue 8 / 2 =
// 4. Widths of 40, 20 and 80 file pixels thus all come to 20 samples, which lets the channels be
// combined. Red and green share a file but are opened separately for their bands.
TEST_F(SubsetLoading, TrueColourChannelsEachKeepTheirBandAndStep) {
    // The channels are handed over to colour by Create; the test does not delete them.
    auto* red = new Channel("/data/a.tif", 4, 100, 0, 0, &format);
    auto* green = new Channel("/data/a.tif", 2, 50, 10, 1, &format);
    auto* blue = new Channel("/data/b.tif", 8, 0, 0, 0, &format);
    CViewTrueColor colour;
    ASSERT_EQ(colour.Create(red, green, blue, 0), 1);
    ASSERT_EQ(colour.GetInfoEx() & 0xF, 3);
    CViewVirtual* region = MakeSubsetView(&colour, RECT{10, 20, 19, 29});
    ASSERT_NE(region, nullptr);
    EXPECT_NE(dynamic_cast<CViewTrueColor*>(region), nullptr);
    delete region;
    ASSERT_EQ(g_opened.size(), 3u);
    const struct {
        int x, y, w, step, band;
    } want[] = {{140, 80, 40, 2, 0}, {70, 50, 20, 1, 1}, {80, 160, 80, 4, 0}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g_opened[k].options.iLeft, want[k].x);
        EXPECT_EQ(g_opened[k].options.iTop, want[k].y);
        EXPECT_EQ(g_opened[k].options.iWidth, want[k].w);
        EXPECT_EQ(g_opened[k].options.iStep, want[k].step);
        EXPECT_EQ(g_opened[k].options.aiBand[0], want[k].band);
    }
}

TEST_F(SubsetLoading, AFailingChannelLeavesNothingAndOtherKindsAreRefused) {
    auto* red = new Channel("/data/r.tif", 1, 0, 0, 0, &format);
    auto* green = new Channel("/data/g.tif", 1, 0, 0, 0, &format);
    auto* blue = new Channel("/data/b.tif", 1, 0, 0, 0, &format);
    CViewTrueColor colour;
    ASSERT_EQ(colour.Create(red, green, blue, 0), 1);
    g_failPath = "/data/g.tif";
    EXPECT_EQ(MakeSubsetView(&colour, RECT{0, 0, 3, 3}), nullptr);  // the leak checker watches
    // Blue is still opened after green has failed, so the views made for red and blue must both be
    // released before null is returned.
    EXPECT_EQ(g_opened.size(), 3u);
    EXPECT_EQ(MakeSubsetView(nullptr, RECT{0, 0, 3, 3}), nullptr);
    // Without a format record there is nothing to reopen the file with, so the result is null.
    Channel noFormat("/data/x.tif", 1, 0, 0, 0, nullptr);
    EXPECT_EQ(MakeSubsetView(&noFormat, RECT{0, 0, 3, 3}), nullptr);
}
