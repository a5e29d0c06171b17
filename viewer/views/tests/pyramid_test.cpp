// The display pyramid: layout figures, the cache file's header and reuse test, level contents
// against values worked out independently, cancellation and the temporary fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "MeterInfo.h"
#include "NullMeter.h"
#include "PlainPyramid.h"
#include "RasterData.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "ViewSourceFile.h"
#include "plat/termination.h"

namespace {

// Writes the bytes as a new file in the test's folder and returns its full path. The stream is a
// temporary, so it is flushed and closed at the end of that statement, and the returned path can
// be opened for reading at once.
std::string WriteBytes(const TempDir& dir, const std::string& name, const void* data, size_t n) {
    const std::string p = dir.File(name);
    std::ofstream(p, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
    return p;
}

// 8-bit ramp image: pixel (x, y) = (x * 3 + y * 7) & 255.
std::vector<uint8_t> Ramp8(int w, int h) {
    std::vector<uint8_t> v(static_cast<size_t>(w) * h);
    // Values wrap at 256: pixel (100, 0) gives 300 & 255 = 44, and (299, 269) gives 2780 & 255 =
    // 220. Neighbours differ by 3 across and 7 down, so a read shifted by one column or row shows
    // up as a wrong value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * 3 + y * 7) & 255);
    return v;
}

// The next level of a w x h byte image by the plain pyramid's 2 x 2 means.
std::vector<uint8_t> Halve(const std::vector<uint8_t>& src, int w, int h, int& ow, int& oh) {
    // Sizes come from the plain pyramid and are handed back through ow and oh, so callers loop
    // over the level it really made. A 300 x 270 image gives 150 x 135.
    const plainpyr::Level next = plainpyr::Halve(plainpyr::Level{w, h, src});
    ow = next.w;
    oh = next.h;
    return next.px;
}

// A progress meter that ends a build part way by throwing from its step call. With n = 3 the first
// two steps pass and the third throws; n of 1 or less throws on the first. Once the count is used
// up, later steps throw as well.
class CancelAfter : public NullMeter {
public:
    explicit CancelAfter(int n) : left_(n) {}
    void StepIt() override {
        // The exception is thrown as a pointer, so whoever catches it must release it with
        // Delete().
        if (--left_ <= 0) AfxThrowRDPExcept(kRdpCancel);
    }

private:
    int left_;
};

}  // namespace

// Checks the size arithmetic that the cache file and caller-supplied buffers depend on. Sizes
// count level bytes alone; the header comes on top. An odd side is halved upwards: 257 x 100 has a
// second level of 129 x 50 = 6450 bytes, and 25700 + 6450 = 32150.
TEST(PyramidLayout, FiguresOfLevelsAndSizes) {
    struct Case {
        int w, h, levels;
        int64_t bytes, bytesApart;
    };
    // The last column is the size with level 1 held apart, which is the full size less width times
    // height. For 1000 x 600 the levels take 600000 + 150000 + 37500 = 787500 bytes, and 187500
    // without the first. An image with a single level then needs 0.
    const Case cases[] = {
        {1, 1, 1, 1, 0},
        {256, 256, 1, 65536, 0},
        {257, 100, 2, 32150, 6450},
        {1000, 600, 3, 787500, 187500},
        {1400, 1000, 4, 1859375, 459375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(PyramidLevelCount(c.w, c.h), c.levels);
        EXPECT_EQ(GetViewerTempSize(c.w, c.h, 0), c.bytes);
        EXPECT_EQ(GetViewerTempSize(c.w, c.h, 1), c.bytesApart);
    }
    EXPECT_EQ(PyramidLevelCount(10000, 8000), 6);
    CWindowConstScale top;
    // Init takes the size of the full image and the level's divisor, not the level's own size.
    // 10000 / 32 = 312.5 is rounded up to 313, while 8000 / 32 = 250 is exact. No memory is needed
    // to work out these figures.
    top.Init(nullptr, 10000, 8000, 32, 0);
    EXPECT_EQ(top.m_width, 313);
    EXPECT_EQ(top.m_height, 250);
    // 40000 x 40000 needs more than 2^31 bytes: the size is 64-bit.
    CRasterData p;
    EXPECT_GT(p.GetSize(40000, 40000), int64_t{40000} * 40000);
    EXPECT_EQ(p.GetSize(40000, 40000), GetViewerTempSize(40000, 40000, 0));
}

// The chosen level is the finest one that is no coarser than the scale: level k holds one pixel
// per 2^(k-1) image pixels. Scale 3.999 therefore still takes level 2, and 4 moves to level 3.
// Magnified views stay on level 1, and scale 64, which would want level 7, is held to the 4 levels
// there are.
TEST(PyramidLayout, LevelChoiceByScale) {
    const struct {
        double s;
        int level;
    } cases[] = {{0.5, 1}, {1, 1}, {1.999, 1}, {2, 2}, {3.999, 2}, {4, 3}, {7.999, 3}, {64, 4}};
    for (const auto& c : cases) EXPECT_EQ(PyramidLevelForScale(c.s, 4), c.level) << c.s;
}

TEST(PyramidLayout, TilesCoverTheLevelExactly) {
    CWindowConstScale l;
    std::vector<unsigned char> mem(static_cast<size_t>(600) * 300);
    // A 1200 x 600 image at divisor 2 makes a level of 600 x 300, which is exactly the buffer's
    // size. Tiles of 256 pixels then need 3 columns and 2 rows.
    l.Init(mem.data(), 1200, 600, 2, 0);
    ASSERT_EQ(l.m_tilesAcross, 3);
    ASSERT_EQ(l.m_tilesDown, 2);
    // Tile takes the row first, then the column, so this is the bottom right tile, 88 x 44 pixels.
    // Its column and row bounds are in full image pixels: level column 512 times 2 is 1024, and
    // the last ones stop at the image's own edge, 1199 and 599.
    const PyramidTile& last = l.Tile(1, 2);
    EXPECT_EQ(last.width, 600 - 512);
    EXPECT_EQ(last.height, 300 - 256);
    EXPECT_EQ(last.firstColumn, 1024);
    EXPECT_EQ(last.lastColumn, 1199);
    EXPECT_EQ(last.lastRow, 599);
    // Tiles lie packed in memory without filling the cut ones up to 256 x 256, so the last tile
    // must end exactly where the buffer ends.
    EXPECT_EQ(last.data + last.bytes, mem.data() + mem.size());
}

TEST(PyramidCache, HeaderLayout) {
    // The structure is copied to and from the file as raw bytes, so its offsets are the file
    // format. Moving or resizing a field would make existing caches be misread. The histogram of
    // 256 four-byte counts fills the first 1024 bytes.
    EXPECT_EQ(offsetof(PyramidCacheHeader, flags), 1024u);
    EXPECT_EQ(offsetof(PyramidCacheHeader, width), 1028u);
    EXPECT_EQ(offsetof(PyramidCacheHeader, height), 1032u);
    // The height ends at byte 1036, but the doubles start at 1040, a multiple of 8. The gap
    // belongs to the format too.
    EXPECT_EQ(offsetof(PyramidCacheHeader, pseudoMin), 1040u);
    EXPECT_EQ(offsetof(PyramidCacheHeader, pseudoMax), 1048u);
    EXPECT_EQ(offsetof(PyramidCacheHeader, timeLow), 1056u);
    EXPECT_EQ(offsetof(PyramidCacheHeader, timeHigh), 1060u);
    // The suffix depends on the flag bits: 1 and 4 each win over 2 when set together with it, and
    // 2 alone has a suffix of its own. Different flags thus keep separate cache files beside one
    // image.
    EXPECT_EQ(PyramidCacheName("/d/img", 0), "/d/img.tmp");
    EXPECT_EQ(PyramidCacheName("/d/img", 1 | 2), "/d/img.tmf");
    EXPECT_EQ(PyramidCacheName("/d/img", 4 | 2), "/d/img.tmi");
    EXPECT_EQ(PyramidCacheName("/d/img", 2), "/d/img.tmr");
}

TEST(PyramidCache, BuildWritesHeaderAndLevels) {
    TempDir dir;
    // Both sides are a little over 256, so the level has 2 x 2 tiles with narrow ones at the right
    // and bottom, and reads must join pieces from several tiles.
    const int w = 300, h = 270;
    const auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "ramp.raw", img.data(), img.size());
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    CRasterData p;
    const std::string base = dir.File("ramp");
    // After the size come the bytes per line, bytes per pixel, pixel type, flags, the two stretch
    // limits, then the switches for a temporary cache and for a first level held apart. Limits 0
    // and 255 on byte data leave values unchanged, which is why level 1 can be compared with the
    // image directly.
    ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
    ASSERT_EQ(p.NeedsBuilding(), 1);
    ASSERT_EQ(p.PrepareData(nullptr), 1);
    const std::string cache = base + ".tmp";
    // 2056 is the file's overhead beyond the levels: they start at byte 2052, and four more bytes
    // follow them.
    ASSERT_EQ(std::filesystem::file_size(cache), static_cast<uintmax_t>(GetViewerTempSize(w, h, 0) + 2056));
    // Level 1 equals the image, level 2 its independent 2 x 2 means.
    std::vector<uint8_t> row(w);
    // Rows 255 and 256 lie on either side of the tile border, and 269 is the last row of the cut
    // bottom tiles.
    for (int y : {0, 255, 256, 269}) {
        p.GetLine(row.data(), w, 1, y);
        EXPECT_EQ(0, std::memcmp(row.data(), img.data() + static_cast<size_t>(y) * w, w)) << y;
    }
    std::vector<uint8_t> col(h);
    // With a width of 1 and a height of h the same call reads a column, here the last one, which
    // runs through both tiles of the right-hand tile column.
    p.GetLine(col.data(), 1, h, 299);
    for (int y = 0; y < h; ++y) ASSERT_EQ(col[y], img[static_cast<size_t>(y) * w + 299]);
    int w2, h2;
    const auto l2 = Halve(img, w, h, w2, h2);
    // Layers are counted from 0 here while levels are counted from 1, so index 1 is level 2. An
    // index equal to the level count gives null rather than a stray pointer.
    CWindowConstScale* level2 = p.GetConstScaleLayer(1);
    ASSERT_NE(level2, nullptr);
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x) ASSERT_EQ(level2->Pixel(x, y), l2[static_cast<size_t>(y) * w2 + x]) << x << "," << y;
    EXPECT_EQ(p.GetConstScaleLayer(p.LevelCount()), nullptr);
    // Header as stored on disk, and the histogram of the level-1 bytes.
    std::vector<char> file(std::filesystem::file_size(cache));
    std::ifstream(cache, std::ios::binary).read(file.data(), static_cast<std::streamsize>(file.size()));
    PyramidCacheHeader hd;
    std::memcpy(&hd, file.data(), sizeof hd);
    EXPECT_EQ(hd.width, w);
    EXPECT_EQ(hd.height, h);
    EXPECT_EQ(hd.pseudoMax, 255.0);
    EXPECT_EQ(hd.flags, 0u);
    // The two 32-bit halves join into one count of 100 ns units since 1601. The cache stores the
    // source's last-write time in this form, and a later open compares it to decide on reuse.
    const uint64_t ft = (uint64_t{hd.timeHigh} << 32) | hd.timeLow;
    EXPECT_EQ(ft, ViewFileTime(path));
    EXPECT_GT(ft, 116444736000000000ULL);  // after 1970 in 100 ns since 1601
    uint32_t hist[256] = {};
    for (uint8_t v : img) ++hist[v];
    // The counts are taken over image pixels at full resolution: they add up to 300 x 270 = 81000,
    // with nothing from the smaller levels.
    EXPECT_EQ(0, std::memcmp(hist, hd.histogram, sizeof hist));
    // Level data start at 2052: the first tile's first row is the image's first row.
    EXPECT_EQ(0, std::memcmp(file.data() + 2052, img.data(), 256));
}

TEST(PyramidCache, BuildInPassesIntoANewFileEqualsTheBuildInMemory) {
    // 11 tile rows of a mapped source: level 1 is converted in two passes of bands into a
    // cache file made for the build (its space taken at creation).
    TempDir dir;
    const int w = 300, h = 2600;
    const auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "tall.raw", img.data(), img.size());
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    const std::string base = dir.File("tall");
    const int64_t levelBytes = GetViewerTempSize(w, h, 0);
    {
        // The pyramid lives in its own block so that the cache file is released before the test
        // reads it back.
        CRasterData p;
        ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
        ASSERT_EQ(p.NeedsBuilding(), 1);
        ASSERT_EQ(p.PrepareData(nullptr), 1);
    }
    // This buffer has the same layout as the cache file, header included, so the two can be
    // compared at equal offsets.
    std::vector<unsigned char> mem(static_cast<size_t>(levelBytes + 2056), 0);
    CRasterData q;
    ASSERT_EQ(q.Create(nullptr, 0, mem.data(), const_cast<uint8_t*>(img.data()), nullptr, w, h, w, 1, 1, 0, 0, 255, 0, 0,
                       nullptr),
              1);
    ASSERT_EQ(q.PrepareData(nullptr), 1);
    std::vector<char> file(static_cast<size_t>(levelBytes + 2056));
    std::ifstream(base + ".tmp", std::ios::binary).read(file.data(), static_cast<std::streamsize>(file.size()));
    // Histogram and levels; the source time differs (none for memory).
    EXPECT_EQ(0, std::memcmp(file.data(), mem.data(), 1024));
    // The comparison skips from the histogram to byte 2052 because the fields between them hold
    // the source time. It covers the levels in full and leaves out the four bytes after them.
    for (int64_t i = 2052; i < 2052 + levelBytes; ++i)
        ASSERT_EQ(static_cast<unsigned char>(file[static_cast<size_t>(i)]), mem[static_cast<size_t>(i)]) << "byte " << i;
    // Level 1's last row is the image's.
    EXPECT_EQ(q.GetConstScaleLayer(0)->Pixel(w - 1, h - 1), img.back());
}

TEST(PyramidCache, ReuseTestBothWays) {
    TempDir dir;
    // 260 is just over one tile, which gives two levels while keeping the many rebuilds below
    // quick.
    const int w = 260, h = 40;
    auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "a.raw", img.data(), img.size());
    const std::string base = dir.File("a");
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    // The cases vary just the limits and the switch for a separate first level; the source, size
    // and cache name stay the same, so each open meets the file left by the one before.
    auto make = [&](CRasterData& p, double mn, double mx, int apart) {
        return p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, mn, mx, 0, apart, nullptr);
    };
    {
        CRasterData p;
        ASSERT_EQ(make(p, 0, 255, 0), 1);
        ASSERT_EQ(p.PrepareData(nullptr), 1);
    }
    ASSERT_TRUE(std::filesystem::exists(base + ".tmp"));
    {
        CRasterData p;
        ASSERT_EQ(make(p, 0, 255, 0), 1);
        // A cache that passes the reuse test is opened for reading. PrepareData then has nothing
        // to build and returns 1 without touching the source.
        EXPECT_EQ(p.IsReadOnly(), 1);
        EXPECT_EQ(p.NeedsBuilding(), 0);
        // The source is not read again: remove it and the pyramid still serves.
        src.Close();
        ASSERT_EQ(p.PrepareData(nullptr), 1);
        std::vector<uint8_t> row(w);
        p.GetLine(row.data(), w, 1, 3);
        EXPECT_EQ(0, std::memcmp(row.data(), img.data() + 3 * w, w));
        ASSERT_EQ(src.Open(path), 1);
    }
    struct Change {
        const char* what;
        double mn, mx;
        int apart;
    };
    // The limits must match far more closely than any visible difference: 1e-12 already forces a
    // rebuild. Doubles near 255 lie about 2.8e-14 apart, so 255 + 2e-12 is a distinct number and
    // does not round back to 255.
    const Change changes[] = {{"minimum", 1e-12, 255, 0}, {"maximum", 0, 255 + 2e-12, 0}, {"apart", 0, 255, 1}};
    for (const Change& c : changes) {
        CRasterData p;
        ASSERT_EQ(make(p, c.mn, c.mx, c.apart), 1) << c.what;
        EXPECT_EQ(p.NeedsBuilding(), 1) << c.what;
        // Building here overwrites the cache, so the next case is tested against the limits and
        // switch just stored, not against those of the first build.
        ASSERT_EQ(p.PrepareData(nullptr), 1);
    }
    // Back to the first limits: rebuilt (the last build stored other limits), then reused.
    { CRasterData p; ASSERT_EQ(make(p, 0, 255, 0), 1); ASSERT_EQ(p.PrepareData(nullptr), 1); }
    { CRasterData p; ASSERT_EQ(make(p, 0, 255, 0), 1); EXPECT_EQ(p.NeedsBuilding(), 0); }
    // A change of the source's last-write time rebuilds.
    src.Close();
    // Five seconds is more than the coarsest time steps of common file systems, so the stored and
    // the new time are sure to differ. The contents stay the same: the time alone decides.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    ASSERT_EQ(src.Open(path), 1);
    { CRasterData p; ASSERT_EQ(make(p, 0, 255, 0), 1); EXPECT_EQ(p.NeedsBuilding(), 1); ASSERT_EQ(p.PrepareData(nullptr), 1); }
    // A cache of the wrong length rebuilds (and is not read past its end).
    std::filesystem::resize_file(base + ".tmp", 3000);
    { CRasterData p; ASSERT_EQ(make(p, 0, 255, 0), 1); EXPECT_EQ(p.NeedsBuilding(), 1); }
}

TEST(PyramidCache, CacheCutShortBeforeReopeningToWriteIsRefused) {
    TempDir dir;
    const int w = 300, h = 280;
    auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "a.raw", img.data(), img.size());
    const std::string base = dir.File("a");
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    auto make = [&](CRasterData& p) {
        return p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr);
    };
    {
        CRasterData p;
        ASSERT_EQ(make(p), 1);
        ASSERT_EQ(p.PrepareData(nullptr), 1);
    }
    CRasterData p;
    // The second open finds the finished cache and holds it for reading, which is the state in
    // which reopening to write makes sense.
    ASSERT_EQ(make(p), 1);
    ASSERT_EQ(p.IsReadOnly(), 1);
    // Another program cuts the cache to its header while the view holds it.
    std::filesystem::resize_file(base + ".tmp", kPyramidHeaderBytes + 100);
    // The length has to be checked again on reopening, since the file may have changed after the
    // first check. On refusal the pyramid gives up its levels, so nobody can follow a tile pointer
    // to bytes that are gone.
    EXPECT_EQ(p.ReOpenToWrite(), 0);
    EXPECT_EQ(p.GetConstScaleLayer(0), nullptr);
    // The buffer is filled with a marker to show that a read without levels leaves the output as
    // it was, while the call still returns 1. Callers must therefore clear their buffer beforehand
    // if they want a known background.
    std::vector<uint8_t> out(64 * 64, 0xEE);
    EXPECT_EQ(p.GetViewData(out.data(), 64, 0, 0, 0, 0, 64, 64, 1.0, 1, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(out[0], 0xEE);
}

// Level 1 and its histogram over images of more bands than one pass converts, with ragged
// last bands and tiles, rows one after another (converted in place) or padded (read apart).
TEST(PyramidCache, FirstLevelAndHistogramOverManyBands) {
    struct Case {
        int w, h, pad;
    };
    // 2048 rows are exactly 8 bands of 256, and 2049 add a ninth band of one row. 517 columns
    // leave a last tile 5 wide, and 2300 rows a last band of 252. The padded case has lines of 303
    // bytes.
    for (const Case& k : {Case{300, 2048, 0}, Case{300, 2049, 0}, Case{517, 2300, 0}, Case{300, 2300, 3}}) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h << " pad " << k.pad);
        TempDir dir;
        const int line = k.w + k.pad;
        // Padding holds 0xEE, which is also a possible pixel value, so the histogram would give
        // away any padding that was counted: 3 bytes on 2300 lines would add 6900 to one entry.
        std::vector<uint8_t> file(static_cast<size_t>(line) * k.h, 0xEE), img(static_cast<size_t>(k.w) * k.h);
        // The pattern repeats every 251 pixels, not every 256, so neighbouring tiles differ. One
        // tile to the right changes the value by 35 and one tile down by 65, both modulo 251, and
        // swapped tiles or bands cannot pass unnoticed.
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                img[static_cast<size_t>(y) * k.w + x] = file[static_cast<size_t>(y) * line + x] =
                    static_cast<uint8_t>((x * 7 + y * 13) % 251);
        const std::string path = WriteBytes(dir, "bands.raw", file.data(), file.size());
        CViewSourceFile src;
        ASSERT_EQ(src.Open(path), 1);
        CRasterData p;
        const std::string base = dir.File("bands");
        ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), k.w, k.h, line, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
        ASSERT_EQ(p.PrepareData(nullptr), 1);
        std::vector<uint8_t> row(static_cast<size_t>(k.w));
        for (int y = 0; y < k.h; ++y) {
            p.GetLine(row.data(), k.w, 1, y);
            ASSERT_EQ(0, std::memcmp(row.data(), img.data() + static_cast<size_t>(y) * k.w, row.size())) << y;
        }
        std::vector<char> cache(std::filesystem::file_size(base + ".tmp"));
        std::ifstream(base + ".tmp", std::ios::binary).read(cache.data(), static_cast<std::streamsize>(cache.size()));
        PyramidCacheHeader hd;
        std::memcpy(&hd, cache.data(), sizeof hd);
        uint32_t hist[256] = {};
        for (uint8_t v : img) ++hist[v];
        EXPECT_EQ(0, std::memcmp(hist, hd.histogram, sizeof hist));
    }
}

TEST(PyramidCache, CancelledBuildLeavesNoFile) {
    TempDir dir;
    const int w = 600, h = 600;
    auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "c.raw", img.data(), img.size());
    const std::string base = dir.File("c");
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    {
        CRasterData p;
        ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
        // The cache file already exists after Create, before any level is computed. A build that
        // stops half way must therefore remove it, or a later open would find a file of unfinished
        // levels.
        ASSERT_TRUE(std::filesystem::exists(base + ".tmp"));
        // The third step throws, so the build has to report at least three steps for this image;
        // otherwise nothing is cancelled and the check below fails.
        CancelAfter meter(3);
        bool cancelled = false;
        try {
            p.PrepareData(&meter);
        } catch (CRDPExcept* e) {
            cancelled = true;
            // The exception passes out of PrepareData as a pointer and belongs to the catcher,
            // which frees it here.
            e->Delete();
        }
        EXPECT_TRUE(cancelled);
    }
    // Checked after the pyramid is gone, so the removal may happen either while the exception
    // unwinds or in the destructor.
    EXPECT_FALSE(std::filesystem::exists(base + ".tmp"));
}

// Files named like the temporary caches in a folder.
int TempNamesIn(const std::filesystem::path& folder) {
    int n = 0;
    // Looks at the folder's own entries and does not go down into subfolders. rfind with position
    // 0 tests for the prefix without searching the rest of the name.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("##TEMP", 0) == 0) ++n;
    return n;
}

TEST(PyramidCache, TemporaryOnlyIsNotKept) {
    TempDir dir;
    // Shared folders may hold such files from elsewhere, so the counts are taken before the build
    // and compared afterwards, instead of expecting zero.
    const int here = TempNamesIn(std::filesystem::current_path());
    const int systemTemp = TempNamesIn(std::filesystem::temp_directory_path());
    const int w = 100, h = 90;
    auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "t.raw", img.data(), img.size());
    const std::string base = dir.File("t");
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    {
        CRasterData p;
        ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 1, 0, nullptr), 1);
        EXPECT_EQ(p.IsTemporary(), 1);
        ASSERT_EQ(p.PrepareData(nullptr), 1);
        EXPECT_FALSE(std::filesystem::exists(base + ".tmp"));
    }
    EXPECT_FALSE(std::filesystem::exists(base + ".tmp"));
    // No other temporary name is left behind, here or in the other candidate folders.
    EXPECT_EQ(TempNamesIn(dir.Path()), 0);
    EXPECT_EQ(TempNamesIn(std::filesystem::current_path()), here);
    EXPECT_EQ(TempNamesIn(std::filesystem::temp_directory_path()), systemTemp);
}

// Names of the folder's entries.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting makes the result comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A cache that is not kept never lands beside the image, whether its folder may be written or
// not: it goes to the per-user folder of temporary files under a name that carries the process
// id, and leaves with the pyramid.
TEST(PyramidCache, ATemporaryCacheGoesToThePerUserFolderNeverBesideTheImage) {
    TempDir dir, cache;
    // Pointing the cache variable at a second test folder keeps the user's real cache out of the
    // test and starts it with an empty place, so the files made can be counted.
    const ScopedEnv env("XDG_CACHE_HOME", cache.Path().c_str());
    const std::filesystem::path own = cache.Path() / "Quorvane Darur";
    const int w = 300, h = 200;
    auto img = Ramp8(w, h);
    const std::string path = WriteBytes(dir, "scene.raw", img.data(), img.size());
    const std::string base = dir.File("scene");
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    for (const bool readOnly : {false, true}) {
        // The first round leaves the image's folder writable and the second takes the write
        // permission away. Both must give the same result, which shows that the place is not
        // chosen by trying the image's folder first.
        std::filesystem::permissions(dir.Path(), readOnly ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                                                          : std::filesystem::perms::owner_all);
        {
            CRasterData p;
            ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, w, 1, 1, 0, 0, 255, 1, 0, nullptr), 1)
                << readOnly;
            EXPECT_EQ(p.IsTemporary(), 1);
            ASSERT_EQ(p.PrepareData(nullptr), 1);
            EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"scene.raw"}) << readOnly;
            const std::vector<std::string> made = NamesIn(own);
            ASSERT_EQ(made.size(), 1u) << readOnly;
            // The process id in the name, closed by a dash, keeps programs running at the same
            // time from using each other's file. The dash also stops id 12 from matching a name
            // made for 123.
            EXPECT_EQ(made[0].rfind("##TEMP" + std::to_string(plat::CurrentProcessId()) + "-", 0), 0u) << made[0];
            // The folder must be open to its owner alone (mode 0700), since the cache holds a
            // viewable copy of the image.
            EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all);
        }
        EXPECT_TRUE(NamesIn(own).empty()) << readOnly;
    }
    // Entries can be removed from a folder only while it is writable, so the permission is given
    // back before the test folder is cleaned up.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
}

TEST(PyramidCache, StretchAndByteOrderOfSixteenBitSource) {
    TempDir dir;
    const int w = 5, h = 2;
    // Big-endian uint16 values 0, 100, 200, ... stretched over 100..355 (gain 1, minimum 100).
    std::vector<uint8_t> bytes;
    std::vector<int> values;
    for (int i = 0; i < w * h; ++i) {
        const int v = i * 100;
        values.push_back(v);
        // High byte first: 100 is stored as 00 64. Read the other way round it would be 25600,
        // which the stretch turns into 255 instead of 0, so a wrong byte order cannot pass.
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v & 255));
    }
    const std::string path = WriteBytes(dir, "be.raw", bytes.data(), bytes.size());
    CViewSourceFile src;
    ASSERT_EQ(src.Open(path), 1);
    CRasterData p;
    ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, dir.File("be").c_str(), w, h, w * 2, 2, 3, 0x200, 100, 355, 1, 0, nullptr), 1);
    ASSERT_EQ(p.PrepareData(nullptr), 1);
    std::vector<uint8_t> row(w);
    for (int y = 0; y < h; ++y) {
        p.GetLine(row.data(), w, 1, y);
        for (int x = 0; x < w; ++x) {
            // The gain is 255 / (355 - 100) = 1, so a value just loses 100 and is clamped. The row
            // 0, 100, 200, 300, 400 becomes 0, 0, 100, 200, 255, which covers both ends of the
            // range.
            const int expect = std::clamp(values[y * w + x] - 100, 0, 255);
            EXPECT_EQ(row[x], expect) << x << "," << y;
        }
    }
}

TEST(PyramidCache, CallerMemoryAndFirstLevelApart) {
    const int w = 520, h = 300;
    auto img = Ramp8(w, h);
    // With the first level apart the buffer holds the header and the upper levels alone: 260 x 150
    // + 130 x 75 = 48750 bytes, plus 2056.
    std::vector<unsigned char> mem(static_cast<size_t>(GetViewerTempSize(w, h, 1) + 2056), 0);
    CRasterData p;
    ASSERT_EQ(p.Create(nullptr, 0, mem.data(), img.data(), nullptr, w, h, w, 1, 1, 0, 0, 255, 0, 1, nullptr), 1);
    // Neither the storage nor the data of level 1 exists yet, and PrepareData does not need them:
    // the levels above are computed straight from the caller's image.
    EXPECT_EQ(p.IsFirstLavelDataReady(), 0);
    EXPECT_EQ(p.IsFirstLavelExist(), 0);
    ASSERT_EQ(p.PrepareData(nullptr), 1);
    int w2, h2;
    const auto l2 = Halve(img, w, h, w2, h2);
    CWindowConstScale* level2 = p.GetConstScaleLayer(1);
    ASSERT_NE(level2, nullptr);
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x) ASSERT_EQ(level2->Pixel(x, y), l2[static_cast<size_t>(y) * w2 + x]);
    auto* hd = reinterpret_cast<PyramidCacheHeader*>(mem.data());
    // The separate first level is recorded in the header flags, where an ordinary build stores 0.
    // This lets the reuse test tell the two layouts apart.
    EXPECT_EQ(hd->flags, 0x20u);
    // Level 1 made apart and written row by row, then the levels above follow it.
    ASSERT_EQ(p.CreateFirstLavel(), 1);
    std::vector<uint8_t> flat(w, 10);
    for (int y = 0; y < h; ++y) p.SaveLine(flat.data(), w, 1, y);
    ASSERT_EQ(p.UpdateLayers(nullptr), 1);
    EXPECT_EQ(p.IsFirstLavelDataReady(), 1);
    // Built from the ramp, this pixel was the mean of 140, 143, 147 and 150, which is 145. Finding
    // 10 shows that the saved rows replaced the old contents, and the next check shows that the
    // change went on up to level 3.
    EXPECT_EQ(p.GetConstScaleLayer(1)->Pixel(7, 7), 10);
    EXPECT_EQ(p.GetConstScaleLayer(2)->Pixel(3, 3), 10);
}

TEST(PyramidRead, ViewDataAtScales) {
    const int w = 64, h = 48;
    auto img = Ramp8(w, h);
    std::vector<unsigned char> mem(static_cast<size_t>(GetViewerTempSize(w, h, 0) + 2056), 0);
    CRasterData p;
    ASSERT_EQ(p.Create(nullptr, 0, mem.data(), img.data(), nullptr, w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
    ASSERT_EQ(p.PrepareData(nullptr), 1);
    // Scale 1: the image itself; 0.5: each pixel twice; flips mirror; bottom-up reverses rows.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    p.GetViewData(out.data(), w, 0, 0, 0, 0, w, h, 1.0, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(out, img);
    std::vector<uint8_t> big(static_cast<size_t>(20) * 10);
    // The start (4, 6) is in window pixels at the given scale, not in image pixels. At 0.5 the
    // output pixel (1, 1) lies at window (5, 7) and shows image pixel (2, 3).
    p.GetViewData(big.data(), 20, 0, 0, 4, 6, 20, 10, 0.5, 1, 0, 0, 0, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(big[y * 20 + x], img[static_cast<size_t>((6 + y) / 2) * w + (4 + x) / 2]);
    // The three switches are bottom-up, vertical flip and horizontal flip. The first two both
    // reverse the row order and cancel out, so a mirror image is left: output column 0 shows image
    // column 63.
    p.GetViewData(out.data(), w, 0, 0, 0, 0, w, h, 1.0, 1, 1, 1, 1, nullptr);
    // Both flips and bottom-up: output row y, column x = image (w-1-x, y).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(out[static_cast<size_t>(y) * w + x], img[static_cast<size_t>(y) * w + (w - 1 - x)]);
}

TEST(PyramidRead, LinearInterpolationBetweenLevelPixels) {
    // Scale 1.5 reads level 1 between pixels; the output crosses tile borders in x and y.
    const int w = 700, h = 600;
    std::vector<uint8_t> img(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * 5 + y * 3) % 251);
    std::vector<unsigned char> mem(static_cast<size_t>(GetViewerTempSize(w, h, 0) + 2056), 0);
    CRasterData p;
    ASSERT_EQ(p.Create(nullptr, 0, mem.data(), img.data(), nullptr, w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
    ASSERT_EQ(p.PrepareData(nullptr), 1);
    const double s = 1.5;
    // This window covers image columns from about 59 to 507 and rows from about 89 to 462, so both
    // axes pass the tile border at 256, where the two pixels to blend come from different tiles.
    const int ow = 300, oh = 250, sx = 40, sy = 60;
    std::vector<uint8_t> out(static_cast<size_t>(ow) * oh);
    p.GetViewData(out.data(), ow, 0, 0, sx, sy, ow, oh, s, 1, 0, 0, 0, nullptr);
    const int L = std::max(w, h);
    const double d = L / s;
    // Positions are spread so that the scaled length of the longer side spans L - 1 pixel steps,
    // and both axes use that same side. With L = 700 and d = 466.67, window pixel 40 lies at 40 *
    // 699 / 466.67 = 59.91, which blends columns 59 and 60 with weights 0.09 and 0.91.
    auto pos = [&](int k) { return k * (L - 1) / d; };
    int worst = 0;
    for (int j = 0; j < oh; ++j)
        for (int i = 0; i < ow; ++i) {
            const double px = pos(sx + i), py = pos(sy + j);
            const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const double fx = px - x0, fy = py - y0;
            auto v = [&](int x, int y) { return double(img[static_cast<size_t>(y) * w + x]); };
            const double e = (v(x0, y0) * (1 - fx) + v(x1, y0) * fx) * (1 - fy) + (v(x0, y1) * (1 - fx) + v(x1, y1) * fx) * fy;
            worst = std::max(worst, std::abs(int(out[static_cast<size_t>(j) * ow + i]) - int(std::floor(e))));
        }
    // The expected value is rounded down, and near a whole number the slightest difference in the
    // weights moves the result to the next grey value. A difference of one is therefore accepted.
    EXPECT_LE(worst, 1);
}

namespace {

// A float32 image whose values pass both stretch limits, with NaN and infinities among them.
std::vector<float> FloatImage(int w, int h) {
    // Needs at least one pixel, as the infinities are written at fixed fractions of the size.
    std::vector<float> v(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        // The multiplication wraps at 2^32 and scatters the values, yet gives the same image on
        // every run. They run from -300 to 1449.75 in steps of 0.25, beyond the limits -100 and
        // 1150 used below.
        const uint32_t k = static_cast<uint32_t>(i) * 2654435761u;
        v[i] = static_cast<float>((k >> 8) % 7000) * 0.25f - 300.0f;
        if (i % 97 == 5) v[i] = NAN;
    }
    // Set after the loop so that no NaN can overwrite them.
    v[v.size() / 2] = INFINITY;
    v[v.size() / 3] = -INFINITY;
    return v;
}

}  // namespace

// Every level of float images of odd sizes equals the plain pyramid of the stretched bytes,
// whichever way level 1 is read: a mapped file (rows one after another, converted in place),
// a file with padded rows (read apart), or the caller's memory.
TEST(PyramidCache, LevelsOfFloatImagesEqualThePlainPyramid) {
    // The gain is 255 / 1250 = 0.204. The expected levels are computed from bytes already
    // stretched, so the test also fixes the order: stretch first, then average, which keeps a NaN
    // or infinity from spreading into the upper levels.
    const double mn = -100, mx = 1150, gain = 255.0 / (mx - mn);
    struct Size {
        int w, h;
    };
    // Many of the sides are one to five pixels past a multiple of 256, which leaves very thin
    // tiles at the edge: 2049 is 8 tiles and one pixel. The last two sizes have a side of 1, which
    // stays 1 while the other is halved.
    for (const Size sz : {Size{2049, 1283}, Size{4097, 515}, Size{300, 4101}, Size{513, 2050}, Size{257, 257},
                          Size{1, 700}, Size{1000, 1}}) {
        const int w = sz.w, h = sz.h;
        const auto img = FloatImage(w, h);
        plainpyr::Level first;
        first.w = w;
        first.h = h;
        for (float f : img) first.px.push_back(plainpyr::StretchFloat(f, mn, gain));
        const auto want = plainpyr::Build(first, PyramidLevelCount(w, h));
        uint32_t hist[256] = {};
        for (uint8_t b : first.px) ++hist[b];
        TempDir dir;
        const std::string flat = WriteBytes(dir, "flat.raw", img.data(), img.size() * 4);
        // Twelve filler bytes end each line, so a reader that ignores the line length would drift
        // by three floats per row.
        const int padded = w * 4 + 12;
        std::vector<unsigned char> rows(static_cast<size_t>(padded) * h, 0xAB);
        for (int y = 0; y < h; ++y) std::memcpy(rows.data() + static_cast<size_t>(y) * padded, img.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
        const std::string pad = WriteBytes(dir, "padded.raw", rows.data(), rows.size());
        for (int source = 0; source < 3; ++source) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", source " << source);
            // The pyramid is declared after the source file and the buffer, so it is destroyed
            // before them and never outlives the memory it reads from or writes to.
            CViewSourceFile src;
            std::vector<unsigned char> mem;
            CRasterData p;
            if (source < 2) {
                ASSERT_EQ(src.Open(source == 0 ? flat : pad), 1);
                const std::string base = dir.File(source == 0 ? "flat" : "padded");
                ASSERT_EQ(p.Create(&src, 0, nullptr, nullptr, base.c_str(), w, h, source == 0 ? w * 4 : padded, 4, 7, 0,
                                   mn, mx, 1, 0, nullptr),
                          1);
            } else {
                // The buffer gets its final size before Create receives its address; growing it
                // later could move it and leave the pyramid with a stale pointer.
                mem.assign(static_cast<size_t>(GetViewerTempSize(w, h, 0) + 2056), 0);
                ASSERT_EQ(p.Create(nullptr, 0, mem.data(), const_cast<float*>(img.data()), nullptr, w, h, w * 4, 4, 7, 0,
                                   mn, mx, 0, 0, nullptr),
                          1);
            }
            ASSERT_EQ(p.PrepareData(nullptr), 1);
            ASSERT_EQ(p.LevelCount(), static_cast<int>(want.size()));
            // The histogram counts the stretched bytes, so values outside the limits fall into the
            // end entries instead of being left out.
            EXPECT_EQ(0, std::memcmp(p.GetHistData(), hist, sizeof hist));
            for (int k = 0; k < p.LevelCount(); ++k) {
                const CWindowConstScale* level = p.GetConstScaleLayer(k);
                const plainpyr::Level& l = want[static_cast<size_t>(k)];
                ASSERT_EQ(level->m_width, l.w);
                ASSERT_EQ(level->m_height, l.h);
                for (int y = 0; y < l.h; ++y)
                    for (int x = 0; x < l.w; ++x)
                        ASSERT_EQ(level->Pixel(x, y), l.At(x, y)) << "level " << k + 1 << " at " << x << "," << y;
            }
        }
    }
}

// Blocks read at every kind of scale (magnified, a level's own resolution, between levels,
// past the top level), flipped either way, bottom-up or not, into single bytes or every third
// byte, from the image's start and across its far edges, equal the plain read byte for byte;
// the bytes between the written ones stay as they were.
TEST(PyramidRead, ViewDataEqualsThePlainReadAtEveryScaleAndFlip) {
    // The odd sides give four levels, down to 163 x 145, so scales from 8 upwards have to be read
    // from the top level, coarser than it really is.
    const int w = 1301, h = 1157;
    plainpyr::Level first;
    first.w = w;
    first.h = h;
    first.px.resize(static_cast<size_t>(w) * h);
    // A scattered pattern instead of a ramp: on a smooth image a read that is one pixel off could
    // still give nearly the same value.
    for (size_t i = 0; i < first.px.size(); ++i) first.px[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    std::vector<unsigned char> mem(static_cast<size_t>(GetViewerTempSize(w, h, 0) + 2056), 0);
    CRasterData p;
    ASSERT_EQ(p.Create(nullptr, 0, mem.data(), first.px.data(), nullptr, w, h, w, 1, 1, 0, 0, 255, 0, 0, nullptr), 1);
    ASSERT_EQ(p.PrepareData(nullptr), 1);
    const auto levels = plainpyr::Build(first, p.LevelCount());
    // A small block on every case; a screen-sized one on a few.
    struct Block {
        int w, h;
        bool every;
    };
    for (const Block blk : {Block{211, 173, true}, Block{700, 400, false}})
        for (double s : {0.5, 1.0 / 3, 0.7, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 5.3, 8.0, 64.0})
            for (int at = 0; at < 2; ++at)
                for (int flips = 0; flips < 4; ++flips)
                    for (int bottomUp = 0; bottomUp < 2; ++bottomUp)
                        for (int pb : {1, 3}) {
                            // The large block would be slow in all combinations, so it runs at
                            // four scales, at the far edges and with single bytes. Comparing
                            // doubles exactly is fine here because both sides are the same
                            // literals.
                            if (!blk.every && (pb == 3 || at == 0 || (s != 0.7 && s != 1.0 && s != 1.5 && s != 3.0)))
                                continue;
                            const int bw = blk.w, bh = blk.h;
                            // Bit 0 of the counter is the vertical flip and bit 1 the horizontal
                            // one, so the values 0 to 3 give the four combinations.
                            const bool fv = flips & 1, fh = flips & 2;
                            // From the start, or ending 40 window pixels past the far edges.
                            const int sx = at ? std::max(1, static_cast<int>(w / s) - bw + 40) : 0;
                            // At scale 1 the small block starts at column 1301 - 211 + 40 = 1130
                            // and ends at 1341, 40 past the edge. At scale 64 the whole image is
                            // about 20 pixels wide, the sum is negative, and the start is held at
                            // 1.
                            const int sy = at ? std::max(1, static_cast<int>(h / s) - bh + 40) : 0;
                            // Five spare bytes per row make the row length differ from the block
                            // width, so code that confuses the two, or writes past a row's end, is
                            // caught.
                            const int rowBytes = bw * pb + 5;
                            // Both buffers start with the same marker. Bytes that neither read
                            // writes, such as the spare ones, the gaps at step 3 and the area
                            // outside the image, must then still be equal.
                            std::vector<uint8_t> got(static_cast<size_t>(rowBytes) * bh, 0xEE), want = got;
                            p.GetViewData(got.data(), rowBytes, 0, 0, sx, sy, bw, bh, s, pb, bottomUp, fv, fh, nullptr);
                            plainpyr::ViewData(levels, want.data(), rowBytes, sx, sy, bw, bh, s, pb, bottomUp, fv, fh);
                            // Finds the first differing byte so that the message can name it;
                            // dividing it by the row length gives the output row.
                            size_t bad = 0;
                            while (bad < got.size() && got[bad] == want[bad]) ++bad;
                            ASSERT_EQ(bad, got.size()) << bw << " x " << bh << " at scale " << s << " from " << sx << ","
                                                       << sy << " flips " << flips << " bottom-up " << bottomUp << " step "
                                                       << pb << ": byte " << bad;
                        }
}
