// The import written band by band gives the very file the in-memory raster gives through
// iWriteRDP (header, statistics, histogram, previews, pixels, georeference), for strips and
// tiles of every sample type, byte orders, compression, windows, planes, sample pairs and
// pages, with any budget down to less than one strip; and its pixels are GDAL's.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "FileSizeLimit.h"
#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "gdal_reference.h"
#include "libtiff_fixture.h"
#include "tiff_bands.h"
#include "tiff_convert.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file the in-memory raster of GetImage gives.
std::string Reference(const TempDir& dir, const std::string& tif, const Subset* window, int page) {
    CMemoryMapRDP image;
    TIFFImpExp_new().GetImage(tif.c_str(), &image, nullptr, window, page);
    const std::string path = dir.File("reference.rdp");
    EXPECT_EQ(image.iWriteRDP(path.c_str(), 0, 0, iGetMaxThreads(), 1, nullptr, nullptr), 0);
    return Bytes(path);
}

struct BandedCase {
    const char* name;
    std::vector<PageRecipe> pages;
    bool bigEndian = false;
    Subset window{0, 0, 0, 0};  // width 0: no window
    int64_t budget = 0;         // 0: the default
};

PageRecipe Page(uint32_t w, uint32_t h, uint16_t bits, uint16_t format) {
    PageRecipe p;
    p.w = w;
    p.h = h;
    p.bits = bits;
    p.format = format;
    return p;
}
PageRecipe Strips(PageRecipe p, uint32_t rps) {
    p.rps = rps;
    return p;
}
PageRecipe Tiles(PageRecipe p, uint32_t tw, uint32_t th) {
    p.tiled = true;
    p.tw = tw;
    p.th = th;
    return p;
}
PageRecipe Samples(PageRecipe p, uint16_t spp, uint16_t planar) {
    p.spp = spp;
    p.planar = planar;
    return p;
}
PageRecipe Compressed(PageRecipe p, uint16_t c) {
    p.compression = c;
    return p;
}
PageRecipe Georeferenced(PageRecipe p) {
    p.tieX = 500000;
    return p;
}
PageRecipe NanFirst(PageRecipe p) {
    p.nanAtOrigin = true;
    return p;
}

constexpr uint16_t U = SAMPLEFORMAT_UINT, I = SAMPLEFORMAT_INT, F = SAMPLEFORMAT_IEEEFP;
constexpr uint16_t C = PLANARCONFIG_CONTIG, S = PLANARCONFIG_SEPARATE;

class Banded : public ::testing::TestWithParam<BandedCase> {
protected:
    void TearDown() override {
        SetTiffImportBudget(0);
        tiffimport_detail::SetInMemory(false);
    }
};

// Output file of plane p (planes of separate tiled planes) of page k.
bool Pairs(const PageRecipe& p) {
    return p.spp == 2 && !p.tiled;
}
bool Planes(const PageRecipe& p) {
    return p.spp > 1 && p.tiled && p.planar == S;
}
bool ColourChannels(const PageRecipe& p) {
    return p.spp > 1 && !Pairs(p) && !Planes(p);
}

std::string OutputOf(const std::string& rdp, const BandedCase& c, int k, int p) {
    const PageRecipe& pg = c.pages[size_t(k)];
    std::string name = rdp;
    static const char* const kTwo[] = {"_Alpha", "_Betta"};
    static const char* const kColour[] = {"_R", "_G", "_B", "_A"};
    if (Planes(pg)) name = TiffOutputName(name, "_" + std::to_string(p));
    if (ColourChannels(pg)) name = TiffOutputName(name, pg.spp == 2 ? kTwo[p] : kColour[p]);
    if (c.pages.size() > 1 && k != 0) name = TiffOutputName(name, "_" + std::to_string(k));
    return name;
}

TEST_P(Banded, FileEqualsTheInMemoryWriteAndPixelsEqualGdal) {
    const BandedCase& c = GetParam();
    TempDir dir;
    const std::string tif = dir.File("in.tif"), rdp = dir.File("out.rdp");
    ASSERT_TRUE(WriteFixture(tif, c.pages, c.bigEndian));
    const Subset* window = c.window.width ? &c.window : nullptr;
    SetTiffImportBudget(c.budget);
    const int pages = int(c.pages.size());
    int expected = 0;
    for (const PageRecipe& p : c.pages) expected += Planes(p) || ColourChannels(p) ? p.spp : 1;
    ASSERT_EQ(expected, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, window,
                                                  pages > 1, 0));
    SetTiffImportBudget(0);
    // The same conversion through memory.
    const std::string memory = dir.File("memory.rdp");
    tiffimport_detail::SetInMemory(true);
    const int inMemory =
        TIFFImpExp_new::iTIFF2RDP(tif.c_str(), memory.c_str(), nullptr, window, pages > 1, 0);
    tiffimport_detail::SetInMemory(false);
    ASSERT_EQ(expected, inMemory);
    const GdalReference g = GdalOpen(tif);
    for (int k = 0; k < pages; ++k) {
        const PageRecipe& pg = c.pages[size_t(k)];
        const int planes = Planes(pg) || ColourChannels(pg) ? pg.spp : 1;
        for (int p = 0; p < planes; ++p)
            EXPECT_TRUE(Bytes(OutputOf(rdp, c, k, p)) == Bytes(OutputOf(memory, c, k, p)))
                << c.name << " page " << k << " plane " << p;
        // GetImage keeps the last plane of separate planes, and no colour channels.
        if (!ColourChannels(pg)) {
            const Subset* w = k == 0 ? window : nullptr;
            EXPECT_TRUE(Bytes(OutputOf(rdp, c, k, planes - 1)) == Reference(dir, tif, w, k))
                << c.name << " page " << k;
        }
        if (!g.opened || pages > 1) continue;
        for (int p = 0; p < planes; ++p) {
            CMemoryMapRDP m;
            ASSERT_EQ(0, m.iRDPOpenAndLoad(OutputOf(rdp, c, k, p).c_str()));
            const Subset s = window ? *window : Subset{0, 0, pg.w, pg.h};
            const size_t row = size_t(m.iGetW()) * m.iGetBytesPerPixel();
            const int bands = Pairs(pg) ? 2 : 1;
            std::vector<std::vector<uint8_t>> ref;
            for (int b = 0; b < bands; ++b)
                ref.push_back(g.Read(tif, bands == 2 ? b + 1 : p + 1, int(s.x), int(s.y),
                                     int(s.width), int(s.height)));
            const size_t sb = pg.bits / 8;
            for (int r = 0; r < m.iGetH(); ++r) {
                const auto* got = static_cast<const uint8_t*>(m.pGetRow(r));
                for (size_t x = 0; x < size_t(s.width); ++x)
                    for (int b = 0; b < bands; ++b) {
                        const uint8_t* want = ref[size_t(b)].data() + (r * size_t(s.width) + x) * sb;
                        const uint8_t* have = got + (x * bands + b) * sb;
                        // Planes of separate planes read NaN as 0.
                        if (pg.nanAtOrigin && planes > 1 && r == 0 && x == 0) continue;
                        ASSERT_EQ(0, std::memcmp(want, have, sb))
                            << c.name << " plane " << p << " row " << r << " col " << x;
                    }
            }
            ASSERT_EQ(row, size_t(s.width) * bands * sb);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Banded,
    ::testing::Values(
        BandedCase{"float_strips_rows_not_dividing", {Georeferenced(Strips(Page(9, 7, 32, F), 2))}},
        BandedCase{"float_strips_big_endian", {Strips(Page(9, 7, 32, F), 3)}, true},
        BandedCase{"byte_row_strips", {Strips(Page(5, 4, 8, U), 1)}},
        BandedCase{"uint16_strips", {Strips(Page(11, 10, 16, U), 3)}, true},
        BandedCase{"int16_strips", {Strips(Page(6, 5, 16, I), 2)}},
        BandedCase{"uint32_strips", {Strips(Page(6, 5, 32, U), 4)}},
        BandedCase{"int32_strips", {Strips(Page(6, 5, 32, I), 5)}, true},
        BandedCase{"double_strips", {Strips(Page(7, 6, 64, F), 4)}, true},
        BandedCase{"float_partial_tiles", {Georeferenced(Tiles(Page(40, 37, 32, F), 16, 16))}},
        BandedCase{"double_tiles_big_endian", {Tiles(Page(20, 18, 64, F), 16, 16)}, true},
        BandedCase{"lzw_strips", {Compressed(Strips(Page(33, 29, 16, U), 4), COMPRESSION_LZW)}},
        BandedCase{"deflate_tiles",
                   {Compressed(Tiles(Page(33, 29, 32, F), 16, 16), COMPRESSION_ADOBE_DEFLATE)}},
        BandedCase{"window_of_strips", {Strips(Page(30, 25, 32, F), 4)}, false, {3, 5, 20, 14}},
        BandedCase{"window_of_tiles", {Tiles(Page(50, 45, 16, I), 16, 16)}, false, {7, 9, 30, 33}},
        BandedCase{"separate_tiled_planes", {NanFirst(Samples(Tiles(Page(20, 19, 32, F), 16, 16), 3, S))}},
        BandedCase{"int16_pairs", {Samples(Strips(Page(9, 8, 16, I), 3), 2, C)}},
        BandedCase{"float_pairs_big_endian", {Samples(Strips(Page(9, 8, 32, F), 2), 2, C)}, true},
        BandedCase{"rgb_contiguous_strips", {Samples(Strips(Page(13, 11, 8, U), 3), 3, C)}},
        BandedCase{"rgba_contiguous_strips_big_endian", {Samples(Strips(Page(13, 11, 16, U), 4), 4, C)}, true},
        BandedCase{"planar_strips", {Samples(Strips(Page(13, 11, 32, F), 4), 3, S)}},
        BandedCase{"contiguous_tiles", {Samples(Tiles(Page(37, 35, 16, I), 16, 16), 3, C)}},
        BandedCase{"two_sample_tiles", {Samples(Tiles(Page(20, 18, 32, F), 16, 16), 2, C)}},
        BandedCase{"lzw_planar_strips_over_budget",
                   {Compressed(Samples(Strips(Page(30, 25, 16, U), 10), 3, S), COMPRESSION_LZW)},
                   false, {0, 0, 0, 0}, 256},
        BandedCase{"pages", {Strips(Page(9, 7, 32, F), 2), Tiles(Page(20, 17, 16, U), 16, 16)}},
        // Budgets below one strip, one tile and one row: rows one at a time.
        BandedCase{"strips_over_budget", {Strips(Page(30, 25, 32, F), 10)}, false, {0, 0, 0, 0}, 256},
        BandedCase{"compressed_strips_over_budget",
                   {Compressed(Strips(Page(30, 25, 32, F), 10), COMPRESSION_LZW)}, false,
                   {2, 3, 20, 19}, 256},
        BandedCase{"tiles_over_budget", {Tiles(Page(40, 37, 32, F), 16, 16)}, false, {0, 0, 0, 0}, 64},
        BandedCase{"window_over_budget", {Tiles(Page(40, 37, 32, F), 16, 16)}, false, {5, 6, 30, 25}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged strip records of the middle strip: the conversion fails without reading outside
// the file, and no partial file is left. Strips and tiles alike, in parallel and row by row.
struct DamageCase {
    const char* name;
    PageRecipe page;
    uint16_t tag;  // the record of the middle strip or tile changed
    bool half;     // halve the value, else set it past the end of the file
    int64_t budget;
};

class Damaged : public ::testing::TestWithParam<DamageCase> {
protected:
    void TearDown() override { SetTiffImportBudget(0); }
};

TEST_P(Damaged, StripRecordLeavesNoFile) {
    const DamageCase& c = GetParam();
    TempDir dir;
    const std::string tif = dir.File("in.tif"), rdp = dir.File("out.rdp");
    ASSERT_TRUE(WriteFixture(tif, {c.page}));
    // The little-endian directory's entry of the tag: SHORT or LONG values, always more than
    // fit in the entry.
    std::string b = Bytes(tif);
    auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, b.data() + at, 2); return v; };
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, b.data() + at, 4); return v; };
    const size_t ifd = u32(4);
    bool changed = false;
    for (size_t e = 0; e < u16(ifd); ++e) {
        const size_t at = ifd + 2 + 12 * e;
        if (u16(at) != c.tag) continue;
        const size_t width = u16(at + 2) == TIFF_SHORT ? 2 : 4;
        const size_t n = u32(at + 4), middle = u32(at + 8) + width * (n / 2);
        const uint32_t old = width == 2 ? u16(middle) : u32(middle);
        const uint32_t value = c.half ? old / 2 : static_cast<uint32_t>(b.size() - 16);
        std::memcpy(b.data() + middle, &value, width);
        changed = true;
    }
    ASSERT_TRUE(changed);
    std::ofstream(tif, std::ios::binary | std::ios::trunc) << b;
    SetTiffImportBudget(c.budget);
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0));
    EXPECT_FALSE(TiffFileExists(rdp));
}

INSTANTIATE_TEST_SUITE_P(
    Records, Damaged,
    ::testing::Values(
        DamageCase{"short_strip", Strips(Page(64, 40, 32, F), 8), TIFFTAG_STRIPBYTECOUNTS, true, 0},
        DamageCase{"short_strip_row_by_row", Strips(Page(64, 40, 32, F), 8),
                   TIFFTAG_STRIPBYTECOUNTS, true, 256},
        DamageCase{"strip_past_the_end", Strips(Page(64, 40, 32, F), 8), TIFFTAG_STRIPOFFSETS,
                   false, 0},
        DamageCase{"strip_past_the_end_row_by_row", Strips(Page(64, 40, 32, F), 8),
                   TIFFTAG_STRIPOFFSETS, false, 256},
        DamageCase{"short_lzw_strip",
                   Compressed(Strips(Page(64, 40, 32, F), 8), COMPRESSION_LZW),
                   TIFFTAG_STRIPBYTECOUNTS, true, 0},
        DamageCase{"short_tile", Tiles(Page(64, 40, 32, F), 16, 16), TIFFTAG_TILEBYTECOUNTS, true, 0},
        DamageCase{"tile_past_the_end", Tiles(Page(64, 40, 32, F), 16, 16), TIFFTAG_TILEOFFSETS,
                   false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A header that claims rows far wider than the file could hold: the reader refuses the layout
// before it takes a buffer for one row (a strip row of 256 MiB here, from a file of a few
// KiB), stored or compressed, and the import leaves no file.
TEST(BandReader, RowsWiderThanTheFileAreRefused) {
    for (const uint16_t compression : {uint16_t{COMPRESSION_NONE}, uint16_t{COMPRESSION_LZW}}) {
        SCOPED_TRACE(compression);
        TempDir dir;
        const std::string tif = dir.File("wide.tif"), rdp = dir.File("wide.rdp");
        PageRecipe page = Strips(Page(16, 4, 32, SAMPLEFORMAT_IEEEFP), 1);
        page.compression = compression;
        ASSERT_TRUE(WriteFixture(tif, {page}));
        std::string b = Bytes(tif);
        auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, b.data() + at, 2); return v; };
        uint32_t ifd;
        std::memcpy(&ifd, b.data() + 4, 4);
        constexpr uint32_t kWidth = 1u << 26;
        bool changed = false;
        for (size_t e = 0; e < u16(ifd); ++e) {
            const size_t at = ifd + 2 + 12 * e;
            if (u16(at) != TIFFTAG_IMAGEWIDTH) continue;
            const uint16_t type = TIFF_LONG;
            const uint32_t count = 1;
            std::memcpy(b.data() + at + 2, &type, 2);
            std::memcpy(b.data() + at + 4, &count, 4);
            std::memcpy(b.data() + at + 8, &kWidth, 4);
            changed = true;
        }
        ASSERT_TRUE(changed);
        std::ofstream(tif, std::ios::binary | std::ios::trunc) << b;

        TIFF* t = TIFFOpen(tif.c_str(), "r");
        ASSERT_NE(t, nullptr);
        ASSERT_GE(TIFFScanlineSize(t), tmsize_t{4} * kWidth);
        TiffBandLayout l;
        l.W = kWidth, l.H = 4, l.rps = 1, l.pixelBytes = 4;
        l.width = 16, l.height = 4;
        TiffBandReader reader(t, 0, l, int64_t{64} << 20, 1);
        EXPECT_FALSE(reader.bUsable());
        TIFFClose(t);

        Subset window{0, 0, 16, 4};
        EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, &window, false, 0));
        EXPECT_FALSE(TiffFileExists(rdp));
    }
}

// A disk that fills while the bands go out, on one thread and with the bands written on a
// thread of their own: the import fails at the band that does not fit, later or earlier in
// the raster, and the old file stays as it was.
TEST(BandWriter, FullDiskFailsTheImportAndKeepsTheOldFile) {
    TempDir dir;
    const std::string tif = dir.File("in.tif"), rdp = dir.File("out.rdp");
    // 200 x 150 float32 (120,000 bytes of pixels) in bands of ten rows.
    ASSERT_TRUE(WriteFixture(tif, {Strips(Page(200, 150, 32, F), 5)}));
    SetTiffImportBudget(16000);
    for (const int threads : {1, 4})
        for (const rlim_t limit : {rlim_t{30000}, rlim_t{110000}}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << limit << " bytes");
            dir.Write("out.rdp", "old");
            ThreadCount count(threads);
            int written = -1;
            {
                FileSizeLimit full(limit);
                ASSERT_TRUE(full.Ok());
                written = TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr,
                                                    false, 0);
            }
            EXPECT_EQ(written, 0);
            EXPECT_EQ(Bytes(rdp), "old");
        }
    // With room it goes through on both.
    for (const int threads : {1, 4}) {
        ThreadCount count(threads);
        EXPECT_EQ(1,
                  TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0));
        EXPECT_GT(Bytes(rdp).size(), 120000u);
    }
    SetTiffImportBudget(0);
}

}  // namespace
