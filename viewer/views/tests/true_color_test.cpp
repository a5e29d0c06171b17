// The true-colour view: three raster views drawn as one picture, the plane block, brightness
// changes without rereading, failing channels, and the requests passed on per channel.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ViewRaster.h"
#include "ViewTrueColor.h"

namespace {

// Zeroing the whole struct first means that fields not set here, such as the file offset, start at
// zero. The layout is tightly packed with one byte per pixel, so a row is exactly w bytes; a test
// with interleaved data overrides both strides afterwards.
CreateViewStruct Opts(int w, int h, unsigned options) {
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = w;
    o.uOptions = options;
    o.iStretchMode = 1;
    return o;
}

// A raster view that counts its plane reads.
class CountingRaster : public CViewRaster {
public:
    // Counts calls, not rows, so one draw that reads a channel once adds one whatever its height.
    int planeReads = 0;
    int GetRGBPlane(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                    int height, double scale, int noFileRead, int pixelBytes, int bottomUp,
                    CMeterInfoBase* progress, unsigned char* dst2, unsigned char* dst3) override {
        // Counted before forwarding, so a read that fails is counted as well.
        ++planeReads;
        return CViewRaster::GetRGBPlane(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead,
                                        pixelBytes, bottomUp, progress, dst2, dst3);
    }
};

// Three 8-bit images with different patterns in one folder.
struct Bands {
    // Each test that uses Bands declares it before its CViewTrueColor, so the view is destroyed
    // first, while this folder object still exists.
    TempDir dir;
    int w, h;
    std::vector<uint8_t> px[3];
    std::string path[3];
    Bands(int w_, int h_) : w(w_), h(h_) {
        for (int c = 0; c < 3; ++c) {
            px[c].resize(static_cast<size_t>(w) * h);
            // The three patterns differ in slope and offset, so swapped channels or axes show up.
            // Pixel (1, 0) holds 1, 42 and 83 in bands 0, 1 and 2; values wrap at 256.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px[c][static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * (c + 1) + y * (7 - 2 * c) + 40 * c) & 255);
            path[c] = dir.File("band" + std::to_string(c) + ".raw");
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before Make opens it.
            std::ofstream(path[c], std::ios::binary)
                .write(reinterpret_cast<const char*>(px[c].data()), static_cast<std::streamsize>(px[c].size()));
        }
    }
    int At(int c, int x, int y) const { return px[c][static_cast<size_t>(y) * w + x]; }
    // A prepared true-colour view of the three bands; options for each band.
    bool Make(CViewTrueColor& tc, const unsigned options[3], CountingRaster* views[3] = nullptr) {
        CountingRaster* v[3];
        for (int c = 0; c < 3; ++c) {
            auto o = Opts(w, h, options[c]);
            v[c] = new CountingRaster;
            if (!v[c]->Create(path[c].c_str(), &o)) return false;
            // Handed out so that a test can go on reading the counters after the true-colour view
            // has received the pointers.
            if (views) views[c] = v[c];
        }
        // Band 0 goes in as red, 1 as green and 2 as blue. The tests draw only after Create,
        // PrepareImage and ActiveView have run in this order.
        if (!tc.Create(v[0], v[1], v[2], 0)) return false;
        if (!tc.PrepareImage(nullptr, nullptr)) return false;
        tc.ActiveView(1);
        return true;
    }
};

// A view with fixed answers for the delegation tests.
class StubView : public CViewVirtual {
public:
    std::string title, value;
    int info = 0, channels = 1, prepareResult = 1, prepared = 0, pixelType = 1;
    unsigned int hist[256] = {};
    double stat = 0;
    BrightnessBlock bright{};
    explicit StubView(std::string t = "a") : title(std::move(t)) {}
    // The size is set even when prepareResult is 0, so a failed preparation still leaves a 10 by 8
    // stub behind it.
    int PrepareImage(CWnd*, CMeterInfoBase*) override {
        ++prepared;
        m_width = 10;
        m_height = 8;
        return prepareResult;
    }
    int GetInfoEx() override { return info; }
    const char* GetTitle() override { return title.c_str(); }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 2; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double s) override { m_scale = s; }
    int GetNumChannel() override { return channels; }
    // Puts the channel index the stub received in the last digit: with pixelType 1, channel 1
    // gives 11. A caller that forwards its own index untranslated is therefore caught.
    int GetChannelPixelType(int c) override { return pixelType * 10 + c; }
    CViewVirtual* GetChannelView(int) override { return this; }
    void GetChannelName(char* t, int len, int c) override { std::snprintf(t, static_cast<size_t>(len), "%s%d", title.c_str(), c); }
    void GetValue(char* t, int len, int, int) override { std::snprintf(t, static_cast<size_t>(len), "%s", value.c_str()); }
    // Answers only for channel 1, as Min does, so a selector passed on without being translated to
    // 1 yields null or 0 and fails the test.
    unsigned int* GetHistAddr(int c) override { return c == 1 ? hist : nullptr; }
    double Min(int c) override { return c == 1 ? stat : 0; }
    // A nonzero param copies the brightness block out and zero copies it in. Command 1 writes 1024
    // bytes, so data must have that much room, and the title's first letter tells which stub
    // filled it. Every other command returns 100 plus its number, which makes forwarding visible.
    int ViewProc(unsigned cmd, void* data, int64_t param) override {
        if (cmd == 0) {
            if (param)
                std::memcpy(data, &bright, sizeof bright);
            else
                std::memcpy(&bright, data, sizeof bright);
            return 1;
        }
        if (cmd == 1) {
            std::memset(data, static_cast<int>(title[0]), 1024);
            return 7;
        }
        return 100 + static_cast<int>(cmd);
    }
};

// The raw pointers are kept beside the view so that tests can change a stub's answers after
// Create. PrepareImage is not called here; a test that needs it calls it itself.
struct Stubs {
    StubView *r, *g, *b;
    CViewTrueColor tc;
    Stubs(const char* a = "a", const char* b_ = "a", const char* c = "a")
        : r(new StubView(a)), g(new StubView(b_)), b(new StubView(c)) {
        tc.Create(r, g, b, 0);
    }
};

}  // namespace

TEST(TrueColor, DrawInterleavesThePlanesAndLeavesTheRestAlone) {
    Bands bands(300, 200);
    const unsigned none[3] = {0, 0, 0};
    CViewTrueColor tc;
    ASSERT_TRUE(bands.Make(tc, none));
    EXPECT_EQ(tc.ImageWidth(), 300);
    EXPECT_EQ(tc.ImageHeight(), 200);
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        const int W = 400, H = 260, dx = 13, dy = 9, sx = 5, sy = 3;
        // The source start counts in scaled pixels, so it is subtracted after dividing by the
        // scale: 295 by 197 at scale 1 and 145 by 97 at scale 2. Both fit into the 400 by 260
        // buffer at offset (13, 9).
        const int w = static_cast<int>(300 / s) - sx, h = static_cast<int>(200 / s) - sy;
        // The filler makes any write outside the target rectangle visible.
        std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
        tc.DrawRect(nullptr, dib.data(), W * 3, dx, dy, sx, sy, w, h, s, 0, 1, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = &dib[(static_cast<size_t>(y) * W + x) * 3];
                const bool inside = x >= dx && x < dx + w && y >= dy && y < dy + h;
                for (int c = 0; c < 3; ++c) {
                    int expect = 0xEE;
                    if (inside) {
                        // At scale 2 the first drawn pixel (13, 9) starts at file pixel (10, 6).
                        const int ix = (x - dx + sx) * static_cast<int>(s), iy = (y - dy + sy) * static_cast<int>(s);
                        const int band = 2 - c;  // byte 0 blue, 1 green, 2 red
                        // Scale 2 averages a 2 by 2 block and drops the fraction. For green at
                        // file pixel (10, 6) the values 90, 92, 95 and 97 add up to 374, which
                        // gives 93, not 94.
                        expect = s == 1.0 ? bands.At(band, ix, iy)
                                          : (bands.At(band, ix, iy) + bands.At(band, ix + 1, iy) +
                                             bands.At(band, ix, iy + 1) + bands.At(band, ix + 1, iy + 1)) >> 2;
                    }
                    ASSERT_EQ(p[c], expect) << x << "," << y << " byte " << c;
                }
            }
    }
}

TEST(TrueColor, BrightnessChangeRemapsTheKeptPlanesWithoutReading) {
    Bands bands(64, 40);
    const unsigned none[3] = {0, 0, 0};
    CViewTrueColor tc;
    CountingRaster* v[3];
    ASSERT_TRUE(bands.Make(tc, none, v));
    const int W = 64, H = 40;
    std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3);
    tc.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, 0);
    // One read for each channel; the next draws are measured against this total.
    EXPECT_EQ(v[0]->planeReads + v[1]->planeReads + v[2]->planeReads, 3);
    EXPECT_EQ(tc.IsRedrawRequired(), 0);
    // Get the four blocks, invert the green channel's table, set them back.
    BrightnessBlock blocks[4];
    // A param of 1 fetches the blocks and 0 sets them. There are four although the view has three
    // channels, and index 2 is green, as the changed byte 1 below shows.
    ASSERT_EQ(tc.ViewProc(0, blocks, 1), 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(blocks[2].table[i], i);
    for (int i = 0; i < 256; ++i) blocks[2].table[i] = static_cast<unsigned char>(255 - i);
    ASSERT_EQ(tc.ViewProc(0, blocks, 0), 1);
    // Setting tables only marks the picture as stale; the next draw does the remapping and clears
    // the mark.
    EXPECT_EQ(tc.IsRedrawRequired(), 1);
    tc.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 0, 0);
    // The total is still 3, so the new table was applied to plane data kept from the first draw.
    // That only works if the planes are stored before the tables are applied.
    EXPECT_EQ(v[0]->planeReads + v[1]->planeReads + v[2]->planeReads, 3);
    EXPECT_EQ(tc.IsRedrawRequired(), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &dib[(static_cast<size_t>(y) * W + x) * 3];
            ASSERT_EQ(p[2], bands.At(0, x, y));
            ASSERT_EQ(p[1], 255 - bands.At(1, x, y));
            ASSERT_EQ(p[0], bands.At(2, x, y));
        }
    // A direct (external) draw reads again and leaves the redraw flag alone.
    ASSERT_EQ(tc.ViewProc(0, blocks, 0), 1);
    // The last argument marks the direct draw. It must not clear the flag, since the window's own
    // picture still has to be redrawn.
    tc.DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 0, 1);
    EXPECT_EQ(v[0]->planeReads + v[1]->planeReads + v[2]->planeReads, 6);
    EXPECT_EQ(tc.IsRedrawRequired(), 1);
    // Green at (0, 0) is 40, so the inverted table gives 215; a direct draw uses the current
    // tables too.
    EXPECT_EQ(dib[1], 255 - bands.At(1, 0, 0));
}

TEST(TrueColor, ChannelThatCannotDeliverIsBlack) {
    Bands bands(50, 30);
    // Green has no pyramid and is told not to read its file when asked not to.
    const unsigned options[3] = {0, 0x8 | 0x80, 0};
    CViewTrueColor tc;
    ASSERT_TRUE(bands.Make(tc, options));
    const int W = 50, H = 30;
    std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3, 0xEE);
    // The first flag after the scale asks for no file reads. Red and blue still deliver under it,
    // because their options leave the pyramid on.
    tc.GetTrueColorData(dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 1, 0, nullptr);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &dib[(static_cast<size_t>(y) * W + x) * 3];
            ASSERT_EQ(p[2], bands.At(0, x, y));
            // The buffer started at 0xEE, so zero proves that the missing plane was written as
            // black, neither skipped nor allowed to spoil the other two.
            ASSERT_EQ(p[1], 0);
            ASSERT_EQ(p[0], bands.At(2, x, y));
        }
}

TEST(TrueColor, ExportRowsBottomUp) {
    Bands bands(40, 24);
    const unsigned none[3] = {0, 0, 0};
    CViewTrueColor tc;
    ASSERT_TRUE(bands.Make(tc, none));
    const int W = 40, H = 24;
    std::vector<uint8_t> dib(static_cast<size_t>(W) * H * 3);
    // With the bottom-up flag set, image row 0 lands in buffer row 23 and row 23 in buffer row 0.
    // The byte order within a pixel stays blue, green, red.
    tc.GetTrueColorData(dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, nullptr);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(dib[(static_cast<size_t>(H - 1 - y) * W + x) * 3 + c], bands.At(2 - c, x, y));
}

TEST(TrueColor, WindowHistogramsCountTheDrawnPlanes) {
    Bands bands(30, 20);
    const unsigned none[3] = {0, 0, 0};
    CViewTrueColor tc;
    ASSERT_TRUE(bands.Make(tc, none));
    std::vector<uint8_t> dib(30 * 20 * 3);
    tc.DrawRect(nullptr, dib.data(), 30 * 3, 0, 0, 0, 0, 30, 20, 1.0, 0, 1, 0);
    std::vector<int> hist[3];
    // Starting from -1 shows that the request overwrites the arrays: counts added to the old
    // contents would all come out one too low.
    for (auto& h : hist) h.assign(256, -1);
    HistogramRequest req{{hist[0].data(), hist[1].data(), hist[2].data()}, 30, 20};
    // This request answers 0 even though it fills the histograms, so the return value is no sign
    // of failure here.
    EXPECT_EQ(tc.ViewProc(2, &req, 0), 0);
    for (int c = 0; c < 3; ++c) {
        std::vector<int> expect(256, 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) ++expect[bands.At(c, x, y)];
        EXPECT_EQ(hist[c], expect) << c;
    }
}

// The using declaration makes PrepareBuffer callable from the test without changing the view
// class.
class BlockProbe : public CViewTrueColor {
public:
    using CViewTrueColor::PrepareBuffer;
};

TEST(TrueColor, PlaneBlockGrowsInHalfMebibyteStepsAndNeverShrinks) {
    BlockProbe p;
    // One probe runs through all the steps, so their order matters. Three planes of 1000 by 700
    // need 2100000 bytes, which rounds up to five steps of 524288, or 2621440. The 900 by 700 case
    // would fit into four steps but keeps five, and 1200 by 800 needs 2880000 bytes and so six
    // steps.
    const struct {
        int w, h;
        int64_t size;
    } steps[] = {{1000, 700, 2621440}, {900, 700, 2621440}, {10, 10, 2621440}, {1200, 800, 3145728}, {1, 1, 3145728}};
    for (const auto& s : steps) {
        ASSERT_EQ(p.PrepareBuffer(s.w, s.h), 1);
        EXPECT_EQ(p.BlockSize(), s.size) << s.w << "x" << s.h;
        // The row length follows the latest width even when the block keeps its larger size.
        EXPECT_EQ(p.PlaneRowLength(), s.w);
    }
}

TEST(TrueColor, TitleInfoBitsAndSelectors) {
    EXPECT_STREQ(Stubs("a", "a", "a").tc.GetTitle(), "RGB: a");
    // Equal titles collapse into one, but a single different title makes all three appear, repeats
    // included.
    EXPECT_STREQ(Stubs("a", "b", "a").tc.GetTitle(), "RGB: a, b, a");
    {
        Stubs s;
        s.r->info = s.g->info = s.b->info = 0x400 | 0x200 | 0x8000 | 0x1;
        EXPECT_EQ(s.tc.GetInfoEx(), 0x400 | 0x200 | 0x8000 | 0x6833);
        // Blue now lacks 0x400 and 0x8000. The first disappears from the result, so all channels
        // must have it, while 0x8000 stays.
        s.b->info = 0x200;
        EXPECT_EQ(s.tc.GetInfoEx(), 0x200 | 0x8000 | 0x6833);
        // Without red's bits both 0x200 and 0x8000 go, although green still has them. What remains
        // is the fixed part, 0x6833.
        s.r->info = 0;
        EXPECT_EQ(s.tc.GetInfoEx(), 0x6833);
        EXPECT_EQ(s.tc.GetInfoEx() & 0xF, kViewKindTrueColor);
    }
    Stubs s("r", "g", "b");
    s.r->stat = 1;
    s.g->stat = 2;
    s.b->stat = 3;
    for (int sel = 0; sel < 8; ++sel) {
        // Selectors 3, 4 and 5 mean red, green and blue, each asked for its own channel 1. The
        // others give -1 for a statistic and null for a histogram.
        const bool channel = sel >= 3 && sel <= 5;
        EXPECT_EQ(s.tc.Min(sel), channel ? sel - 2 : -1.0) << sel;
        EXPECT_EQ(s.tc.GetHistAddr(sel), channel ? (sel == 3 ? s.r : sel == 4 ? s.g : s.b)->hist : nullptr) << sel;
    }
    unsigned char buf[1024];
    std::memset(buf, 0x55, sizeof buf);
    // Selector 2 names no single channel, so the call returns 0 and must leave the 0x55 filler
    // alone.
    EXPECT_EQ(s.tc.ViewProc(1, buf, 2), 0);
    EXPECT_EQ(buf[0], 0x55);
    EXPECT_EQ(s.tc.ViewProc(1, buf, 4), 7);
    EXPECT_EQ(buf[0], 'g');
    CViewVirtual* got = nullptr;
    EXPECT_EQ(s.tc.ViewProc(13, &got, 0), 1);
    EXPECT_EQ(got, s.b);
    // Starts at 9 so that the 0 checked below can only come from the call.
    int flag = 9;
    EXPECT_EQ(s.tc.ViewProc(15, &flag, 0), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.tc.ViewProc(40, buf, 0), 140);  // the red view answers the rest
    EXPECT_EQ(s.tc.GetNumRasterOperation(), 9);
    EXPECT_EQ(s.tc.GetSizePixel(), 3);
    // Create gave each channel the identity table.
    for (StubView* v : {s.r, s.g, s.b})
        for (int i = 0; i < 256; ++i) ASSERT_EQ(v->bright.table[i], i);
}

TEST(TrueColor, ChannelsNumberedThroughRedGreenBlue) {
    Stubs s("r", "g", "b");
    s.g->channels = 2;
    EXPECT_EQ(s.tc.GetNumChannel(), 4);
    // With two green channels the numbering is red 0, green 1 and 2, blue 3. Index 4, one past the
    // end, empties the text, while -1 leaves the question mark in place; both give type 0.
    const struct {
        int index;
        const char* name;
        int type;
    } cases[] = {{0, "r0", 10}, {1, "g0", 10}, {2, "g1", 11}, {3, "b0", 10}, {4, "", 0}, {-1, "?", 0}};
    for (const auto& c : cases) {
        char text[16] = "?";
        s.tc.GetChannelName(text, sizeof text, c.index);
        EXPECT_STREQ(text, c.name) << c.index;
        EXPECT_EQ(s.tc.GetChannelPixelType(c.index), c.type) << c.index;
    }
    EXPECT_EQ(s.tc.GetChannelView(3), s.b);
    EXPECT_EQ(s.tc.GetChannelView(4), nullptr);
    char untouched[4] = "xyz";
    // Index 1 is valid, but a length of 0 leaves no room even for the terminator, so nothing may
    // be written.
    s.tc.GetChannelName(untouched, 0, 1);
    EXPECT_STREQ(untouched, "xyz");
}

TEST(TrueColor, FailedRedPreparationLeavesTheViewBusyAndBlank) {
    Stubs s;
    s.r->prepareResult = 0;
    EXPECT_EQ(s.tc.PrepareImage(nullptr, nullptr), 0);
    EXPECT_EQ(s.r->prepared, 1);
    // Preparation stops at the first failure, so green and blue are never asked.
    EXPECT_EQ(s.g->prepared, 0);
    EXPECT_EQ(s.b->prepared, 0);
    EXPECT_EQ(s.tc.IsBusy(), 1);
    // Activating the view does not make up for the failed preparation: both drawing calls below
    // must return without touching the buffer.
    s.tc.ActiveView(1);
    std::vector<uint8_t> dib(10 * 8 * 3, 0xEE);
    s.tc.DrawRect(nullptr, dib.data(), 30, 0, 0, 0, 0, 10, 8, 1.0, 0, 1, 0);
    s.tc.GetTrueColorData(dib.data(), 30, 0, 0, 0, 0, 10, 8, 1.0, 0, 0, nullptr);
    for (uint8_t b : dib) ASSERT_EQ(b, 0xEE);
    // Nothing taken from a null view.
    CViewTrueColor empty;
    StubView keep;
    // The whole set is refused because green is null. Red must not be kept either, although it was
    // valid and came first.
    EXPECT_EQ(empty.Create(&keep, nullptr, &keep, 0), 0);
    EXPECT_EQ(empty.RedView(), nullptr);
}

TEST(TrueColor, ValueTextIsAlwaysTerminated) {
    Stubs s;
    s.r->value = "12";
    s.g->value = "345";
    s.b->value = "6";
    // The full text has 10 characters and needs a length of 11 with its terminator. A length of 10
    // therefore loses the closing bracket, and a length of 1 leaves room for the terminator alone.
    const struct {
        int len;
        const char* text;
    } cases[] = {{64, "(12,345,6)"}, {11, "(12,345,6)"}, {10, "(12,345,6"}, {5, "(12,"}, {1, ""}};
    for (const auto& c : cases) {
        // Larger than the longest length tested, so that text[64] can still be read as a guard
        // byte.
        char text[80];
        std::memset(text, 'X', sizeof text);
        s.tc.GetValue(text, c.len, 0, 0);
        EXPECT_STREQ(text, c.text) << c.len;
        EXPECT_EQ(text[c.len], 'X') << c.len;  // nothing written past the length
    }
    // A missing channel view leaves the text as it was.
    CViewTrueColor empty;
    char text[8] = "keep";
    empty.GetValue(text, sizeof text, 0, 0);
    EXPECT_STREQ(text, "keep");
}

TEST(TrueColor, QuickHistogramOfLinkedBandsInOnePass) {
    // Three bands of one pixel-interleaved file, linked to the first.
    TempDir dir;
    const int w = 37, h = 23, step = 3;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 7 + (i % 3) * 50) & 255);
    const std::string path = dir.File("bip.raw");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    CViewRaster v[3];
    for (int b = 0; b < 3; ++b) {
        auto o = Opts(w, h, 0x8);
        // All three views open the same file and differ only in their offset of 0, 1 or 2 bytes;
        // each steps 3 bytes per pixel and 111 per row.
        o.aiRawPixelStride[0] = 3;
        o.aiRawRowStride[0] = w * 3;
        o.ai64RawOffset[0] = b;
        ASSERT_EQ(v[b].Create(path.c_str(), &o), 1);
        // Cleared so that the comparison holds only counts from the pass below.
        std::fill(v[b].GetHistAddr(1), v[b].GetHistAddr(1) + 256, 0u);
        EXPECT_EQ(v[b].GetInfoEx() & 0x400, 0);
    }
    v[0].SetLink(&v[1], &v[2]);
    // Only the first view is asked, yet the histograms and the 0x400 bit of all three are checked,
    // so the pass must fill the linked views as well.
    ASSERT_EQ(v[0].QuickCalcHist(nullptr, step), 1);
    for (int b = 0; b < 3; ++b) {
        std::vector<unsigned> expect(256, 0);
        // The pass takes 23 / 3 = 7 rows, namely 0, 3 and so on to 18; row 21 is left out. Each
        // pixel counts 3 times, so a histogram adds up to 777, not to the 851 pixels of the band.
        for (int y = 0; y < h / step; ++y)
            for (int x = 0; x < w; ++x) expect[px[(static_cast<size_t>(y * step) * w + x) * 3 + b]] += step;
        EXPECT_EQ(std::vector<unsigned>(v[b].GetHistAddr(1), v[b].GetHistAddr(1) + 256), expect) << b;
        EXPECT_EQ(v[b].GetInfoEx() & 0x400, 0x400) << b;
    }
}
