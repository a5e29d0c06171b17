// Strip and tile walks, windows, pages and channels of the import converters.
#include <gtest/gtest.h>

#include <cmath>

#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "TIFFImpExp.h"
#include "TempDir.h"
#include "libtiff_fixture.h"
#include "tiff_bytes.h"
#include "tiff_convert.h"

namespace {

double Sample(const CMemoryMapRDP& m, int row, int col) {
    const uint8_t* p =
        static_cast<const uint8_t*>(m.pGetRow(row)) + size_t(col) * m.iGetBytesPerPixel();
    switch (m.iGetType()) {
        case 1:
            return *p;
        case 3: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 7: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case 8: {
            double v;
            std::memcpy(&v, p, 8);
            return v;
        }
        default:
            return -1;
    }
}

// The window of page / plane of the fixture, as the pattern gives it.
void ExpectPattern(const CMemoryMapRDP& m, int page, int plane, const Subset& s) {
    ASSERT_EQ(s.width, m.iGetW());
    ASSERT_EQ(s.height, m.iGetH());
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c)
            ASSERT_EQ(PatternValue(page, plane, r + s.y, c + s.x), Sample(m, r, c))
                << r << "," << c;
}

CMemoryMapRDP* Load(const std::string& path, CMemoryMapRDP& m) {
    return m.iRDPOpenAndLoad(path.c_str()) == 0 ? &m : nullptr;
}

}  // namespace

struct WalkCase {
    const char* name;
    PageRecipe page;
    Subset window;
};

class Walks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walks, WindowIsCutExactly) {
    const WalkCase& c = GetParam();
    TempDir dir;
    const std::string tif = dir.File("w.tif"), rdp = dir.File("w.rdp");
    ASSERT_TRUE(WriteFixture(tif, {c.page}));
    ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, &c.window, false, 0));
    CMemoryMapRDP m;
    ASSERT_TRUE(Load(rdp, m));
    ExpectPattern(m, 0, 0, c.window);
    CMemoryMapRDP image;
    TIFFImpExp_new().GetImage(tif.c_str(), &image, nullptr, &c.window, 0);
    ExpectPattern(image, 0, 0, c.window);
}

PageRecipe Tiled(uint32_t w, uint32_t h, uint16_t bits = 8) {
    PageRecipe p;
    p.w = w;
    p.h = h;
    p.tiled = true;
    p.bits = bits;
    return p;
}
PageRecipe Striped(uint32_t w, uint32_t h, uint32_t rps, uint16_t bits = 8) {
    PageRecipe p;
    p.w = w;
    p.h = h;
    p.rps = rps;
    p.bits = bits;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    All, Walks,
    ::testing::Values(WalkCase{"tiles_cut_on_four_sides", Tiled(50, 40), {5, 7, 37, 25}},
                      WalkCase{"tiles_whole", Tiled(50, 40, 16), {0, 0, 50, 40}},
                      WalkCase{"strip_window_inside_strip", Striped(9, 11, 4), {2, 5, 6, 6}},
                      WalkCase{"last_short_strip", Striped(9, 11, 4, 16), {0, 0, 9, 11}},
                      WalkCase{"one_row_per_strip", Striped(5, 5, 1), {1, 1, 3, 3}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(TiffConverters, WindowOutsideTheImageWritesNothing) {
    TempDir dir;
    const std::string tif = dir.File("w.tif"), rdp = dir.File("w.rdp");
    ASSERT_TRUE(WriteFixture(tif, {Striped(9, 11, 4)}));
    const Subset beyond{5, 5, 10, 10}, empty{0, 0, 0, 0}, negative{-1, 0, 3, 3};
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, &beyond, false, 0));
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, &empty, false, 0));
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, &negative, false, 0));
    EXPECT_FALSE(TiffFileExists(rdp));
}

TEST(TiffConverters, PagesCarryTheirOwnGeoreference) {
    TempDir dir;
    const std::string tif = dir.File("p.tif"), rdp = dir.File("p.rdp");
    std::vector<PageRecipe> pages(3, Striped(6, 4, 2));
    pages[0].tieX = 100;
    pages[1].tieX = 200;
    pages[2].tieX = 300;
    pages[2].w = 7;
    ASSERT_TRUE(WriteFixture(tif, pages));
    struct {
        int32_t length, copy;
        double v[8];
    } c{};
    // Page 2 alone: its pixels and its own tie point.
    ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 2));
    const std::string page2 = TiffOutputName(rdp, "_2");
    CMemoryMapRDP m;
    ASSERT_TRUE(Load(page2, m));
    ExpectPattern(m, 2, 0, {0, 0, 7, 4});
    ASSERT_TRUE(m.GetTag(0, 302, 72, &c));
    EXPECT_EQ(300.5, c.v[1]);
    // -1 is the last page; n and -(n + 1) are none.
    CMemoryMapRDP last;
    TIFFImpExp_new().GetImage(tif.c_str(), &last, nullptr, nullptr, -1);
    ASSERT_TRUE(last.pGetOutPointer(2));
    EXPECT_EQ(7, last.iGetW());
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), dir.File("n.rdp").c_str(), nullptr, nullptr,
                                           false, 3));
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), dir.File("n.rdp").c_str(), nullptr, nullptr,
                                           false, -4));
    CMemoryMapRDP none;
    TIFFImpExp_new().GetImage(tif.c_str(), &none, nullptr, nullptr, 3);
    EXPECT_FALSE(none.pGetOutPointer(2));
    // Every page: page 0 keeps the name, the others get their number.
    const std::string all = dir.File("all.rdp");
    ASSERT_EQ(3, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), all.c_str(), nullptr, nullptr, true, 0));
    for (int p = 0; p < 3; ++p) {
        CMemoryMapRDP r;
        ASSERT_TRUE(Load(p ? TiffOutputName(all, "_" + std::to_string(p)) : all, r)) << p;
        ASSERT_TRUE(r.GetTag(0, 302, 72, &c));
        EXPECT_EQ(100.0 * (p + 1) + 0.5, c.v[1]) << p;
    }
}

struct ChannelCase {
    const char* name;
    PageRecipe page;
    std::vector<std::string> suffixes;
};

class Channels : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(Channels, EveryChannelLandsInItsFile) {
    const ChannelCase& c = GetParam();
    TempDir dir;
    const std::string tif = dir.File("c.tif"), rdp = dir.File("scene.rdp");
    ASSERT_TRUE(WriteFixture(tif, {c.page}));
    ASSERT_EQ(static_cast<int>(c.suffixes.size()),
              TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0));
    for (size_t k = 0; k < c.suffixes.size(); ++k) {
        CMemoryMapRDP m;
        ASSERT_TRUE(Load(TiffOutputName(rdp, c.suffixes[k]), m)) << c.suffixes[k];
        for (int r = 0; r < static_cast<int>(c.page.h); ++r)
            for (int col = 0; col < static_cast<int>(c.page.w); ++col) {
                const double want = PatternValue(0, static_cast<int>(k), r, col);
                const double got = Sample(m, r, col);
                if (c.page.nanAtOrigin && r == 0 && col == 0) {
                    EXPECT_EQ(0.0, got);
                    continue;
                }
                ASSERT_EQ(want, got) << c.suffixes[k] << " " << r << "," << col;
            }
    }
}

PageRecipe Multi(uint16_t spp, uint16_t planar, bool tiled) {
    PageRecipe p;
    p.w = 21;
    p.h = 19;
    p.spp = spp;
    p.planar = planar;
    p.tiled = tiled;
    p.rps = 3;
    p.photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    return p;
}
PageRecipe FloatPlanes() {
    PageRecipe p = Multi(3, PLANARCONFIG_SEPARATE, true);
    p.bits = 32;
    p.format = SAMPLEFORMAT_IEEEFP;
    p.nanAtOrigin = true;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    All, Channels,
    ::testing::Values(
        ChannelCase{"rgb_strips", Multi(3, PLANARCONFIG_CONTIG, false), {"_R", "_G", "_B"}},
        ChannelCase{
            "rgb_planar_strips", Multi(3, PLANARCONFIG_SEPARATE, false), {"_R", "_G", "_B"}},
        ChannelCase{
            "rgba_planar_strips", Multi(4, PLANARCONFIG_SEPARATE, false), {"_R", "_G", "_B", "_A"}},
        ChannelCase{"rgb_tiles", Multi(3, PLANARCONFIG_CONTIG, true), {"_R", "_G", "_B"}},
        ChannelCase{"two_tiled_samples", Multi(2, PLANARCONFIG_CONTIG, true), {"_Alpha", "_Betta"}},
        ChannelCase{"tiled_planes", Multi(3, PLANARCONFIG_SEPARATE, true), {"_0", "_1", "_2"}},
        ChannelCase{"float_tiled_planes_nan_to_zero", FloatPlanes(), {"_0", "_1", "_2"}},
        ChannelCase{"four_contiguous_tiled_samples", Multi(4, PLANARCONFIG_CONTIG, true), {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(TiffConverters, TwoStripSamplesBecomeOneComplexRaster) {
    TempDir dir;
    PageRecipe p = Multi(2, PLANARCONFIG_CONTIG, false);
    p.bits = 16;
    p.format = SAMPLEFORMAT_INT;
    const std::string tif = dir.File("c.tif"), rdp = dir.File("scene.rdp");
    ASSERT_TRUE(WriteFixture(tif, {p}));
    ASSERT_EQ(1, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0));
    CMemoryMapRDP m;
    ASSERT_TRUE(Load(rdp, m));
    EXPECT_EQ(14, m.iGetType());
    int16_t v[2];
    std::memcpy(v, static_cast<uint8_t*>(m.pGetRow(3)) + 4 * 5, 4);
    EXPECT_EQ(PatternValue(0, 0, 3, 5), v[0]);
    EXPECT_EQ(PatternValue(0, 1, 3, 5), v[1]);
}

TEST(TiffConverters, BigEndianFilesGiveHostOrderSamples) {
    TempDir dir;
    PageRecipe p = Striped(7, 5, 2, 16);
    const std::string le = dir.File("le.tif"), be = dir.File("be.tif");
    ASSERT_TRUE(WriteFixture(le, {p}, false));
    ASSERT_TRUE(WriteFixture(be, {p}, true));
    CMemoryMapRDP a, b;
    TIFFImpExp_new().GetImage(le.c_str(), &a, nullptr, nullptr, 0);
    TIFFImpExp_new().GetImage(be.c_str(), &b, nullptr, nullptr, 0);
    ExpectPattern(a, 0, 0, {0, 0, 7, 5});
    ExpectPattern(b, 0, 0, {0, 0, 7, 5});
}

TEST(TiffConverters, UnreadableInputsGiveNoOutput) {
    TempDir dir;
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(dir.File("missing.tif").c_str(),
                                           dir.File("o.rdp").c_str(), nullptr, nullptr, false, 0));
    PageRecipe half = Striped(4, 4, 2, 16);
    half.format = SAMPLEFORMAT_IEEEFP;  // 16-bit floats have no internal type
    const std::string tif = dir.File("h.tif");
    ASSERT_TRUE(WriteFixture(tif, {half}));
    EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), dir.File("o.rdp").c_str(), nullptr, nullptr,
                                           false, 0));
    EXPECT_THROW(TIFFImpExp_new().tiff_width(dir.File("missing.tif")), std::runtime_error);
    EXPECT_EQ(4u, TIFFImpExp_new().tiff_width(tif));
    EXPECT_EQ(4u, TIFFImpExp_new().tiff_height(tif));
}

namespace {

// One strip of the given layout holding bytes (padded or cut to libtiff's strip size).
std::string WriteStrip(const TempDir& dir, const std::string& name, uint32_t w, uint32_t h,
                       uint16_t spp, uint16_t bits, uint16_t format, uint16_t photometric,
                       uint16_t compression, std::vector<uint8_t> bytes = {}) {
    const std::string path = dir.File(name);
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, format);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    bytes.resize(static_cast<size_t>(TIFFStripSize(t)), 0x5A);
    TIFFWriteEncodedStrip(t, 0, bytes.data(), static_cast<tmsize_t>(bytes.size()));
    TIFFClose(t);
    return path;
}

}  // namespace

// YCbCr with 2 x 2 subsampling: the stored blocks are four luma values and two chroma values;
// with neutral chroma every channel equals the luma of its pixel.
TEST(TiffConverters, SubsampledYCbCrIsDecodedToColours) {
    TempDir dir;
    const uint32_t w = 6, h = 4;
    auto luma = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>(20 + 30 * y + 7 * x); };
    std::vector<uint8_t> blocks;
    for (uint32_t by = 0; by < h; by += 2)
        for (uint32_t bx = 0; bx < w; bx += 2)
            blocks.insert(blocks.end(), {luma(bx, by), luma(bx + 1, by), luma(bx, by + 1),
                                         luma(bx + 1, by + 1), 128, 128});
    const std::string tif = WriteStrip(dir, "ycbcr.tif", w, h, 3, 8, SAMPLEFORMAT_UINT,
                                       PHOTOMETRIC_YCBCR, COMPRESSION_LZW, blocks);
    const std::string rdp = dir.File("scene.rdp");
    ASSERT_EQ(3, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr, false, 0));
    for (const char* c : {"_R", "_G", "_B"}) {
        SCOPED_TRACE(c);
        CMemoryMapRDP m;
        ASSERT_TRUE(Load(TiffOutputName(rdp, c), m));
        ASSERT_EQ(int(w), m.iGetW());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                EXPECT_NEAR(luma(x, y), static_cast<const uint8_t*>(m.pGetRow(y))[x], 1) << x << "," << y;
    }
}

// Layouts the converters do not take are refused with their TIFF values in the message.
TEST(TiffConverters, RefusedLayoutsSayWhy) {
    TempDir dir;
    struct Case {
        const char* name;
        uint16_t spp, bits, format, photometric;
        const char* says;
    };
    const Case cases[] = {
        {"one_bit.tif", 1, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, "BitsPerSample 1"},
        {"twelve_bit.tif", 1, 12, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, "BitsPerSample 12"},
        {"half_float.tif", 1, 16, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, "SampleFormat 3"},
        {"ycbcr16.tif", 3, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_YCBCR, "PhotometricInterpretation 6"},
        {"five_samples.tif", 5, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, "SamplesPerPixel 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tif = WriteStrip(dir, c.name, 4, 4, c.spp, c.bits, c.format,
                                           c.photometric, COMPRESSION_NONE);
        std::string message;
        EXPECT_EQ(0, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), dir.File("o.rdp").c_str(), nullptr,
                                               nullptr, false, 0, &message));
        EXPECT_NE(std::string::npos, message.find("Unsupported data type")) << message;
        EXPECT_NE(std::string::npos, message.find(c.says)) << message;
    }
}

// A header whose size the file does not hold (65535 columns or rows over one strip of 20 x 20
// bytes) makes no raster of that size: it is refused and says so.
TEST(TiffConverters, HeaderSizesTheFileDoesNotHoldAreRefused) {
    TempDir dir;
    struct Case {
        const char* what;
        uint32_t w, h;
        int written;
    };
    const Case cases[] = {{"fits", 20, 20, 1}, {"wide", 65535, 20, 0}, {"tall", 20, 65535, 0}};
    const std::vector<uint8_t> pixels(400, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tif = dir.Write(
            "size.tif",
            TiffBytes(false, false)
                .Build({{Long(256, {c.w}), Long(257, {c.h}), Short(258, {8}), Short(259, {1}),
                         Short(262, {1}), Long(273, {8}), Short(277, {1}), Long(278, {20}),
                         Long(279, {400})}},
                       pixels));
        const std::string rdp = dir.File(std::string(c.what) + ".rdp");
        std::string message;
        EXPECT_EQ(c.written, TIFFImpExp_new::iTIFF2RDP(tif.c_str(), rdp.c_str(), nullptr, nullptr,
                                                       false, 0, &message));
        if (c.written) {
            EXPECT_TRUE(message.empty()) << message;
            continue;
        }
        EXPECT_EQ("The image size in the header does not fit the strips or tiles of the file (" +
                      std::to_string(c.w) + " x " + std::to_string(c.h) + ")",
                  message);
        EXPECT_FALSE(TiffFileExists(rdp));
    }
}
