// The measurement TIFF reader: windows and row lists, byte orders, PackBits, refused layouts,
// GeoTIFF keys, deramping of complex samples, and hostile files.
#include <gtest/gtest.h>

#include <omp.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GeoTiffClass.h"
#include "NullMeter.h"
#include "SafeGenerator.h"
#include "TempDir.h"
#include "Tops.h"
#include "helpers.h"
#include "tiny_tiff.h"

namespace {

constexpr int kW = 200, kH = 12;

uint32_t Value(int r, int c) { return uint32_t(r * 1000 + c) | (uint32_t(r + c) << 20); }

std::vector<uint8_t> Tiff(int compression, bool be, int photometric = 1) {
    return safegen::TiffBytes(kW, kH, 4, 5, compression, be, [](int r, uint8_t* out) {
        for (int c = 0; c < kW; ++c) {
            const uint32_t v = Value(r, c);
            std::memcpy(out + 4 * c, &v, 4);
        }
    }, photometric);
}

std::string WriteTiff(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& b) {
    return dir.Write(name, std::string(b.begin(), b.end()));
}

int Convert(const std::string& tiff, const std::string& rdp, CGeoTiffClass::Subset s = {},
            std::vector<int> rows = {}, const sentinel::CDerampingInfo* d = nullptr) {
    ConsoleApp console;
    NullMeter meter;
    CGeoTiffClass g;
    return g.WriteTIFFtoRDP(tiff.c_str(), rdp.c_str(), 14, &meter, s, rows, d);
}

}  // namespace

TEST(GeoTiffRead, WholeImageWindowAndRowListInEveryLayout) {
    TempDir dir;
    struct Layout {
        int compression;
        bool be;
    } layouts[] = {{1, false}, {1, true}, {32773, false}, {32773, true}};
    for (const Layout& l : layouts) {
        const std::string t = WriteTiff(dir, "a.tif", Tiff(l.compression, l.be));
        const std::string out = dir.File("a.rdp");
        ASSERT_EQ(Convert(t, out), 1) << l.compression << l.be;
        Raster r = ReadRaster(out);
        ASSERT_EQ(r.width, kW);
        ASSERT_EQ(r.height, kH);
        EXPECT_EQ(r.Sample32(7, 150), Value(7, 150)) << l.compression << l.be;
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) wrong += r.Sample32(y, x) != Value(y, x);
        EXPECT_EQ(wrong, 0) << l.compression << l.be;
        // Rows 10, 11, 2 from column 100 (PackBits decodes from the row start).
        ASSERT_EQ(Convert(t, out, {100, 0, 50, 3}, {10, 11, 2}), 1);
        r = ReadRaster(out);
        ASSERT_EQ(r.width, 50);
        ASSERT_EQ(r.height, 3);
        EXPECT_EQ(r.Sample32(0, 0), Value(10, 100)) << l.compression << l.be;
        EXPECT_EQ(r.Sample32(2, 49), Value(2, 149)) << l.compression << l.be;
        const auto type = Tag(out, 307, 168);
        EXPECT_EQ(TextAt(type, 58, 50), "Sentinel-1");
        const auto proj = Tag(out, 1000, 170);
        EXPECT_EQ(TextAt(proj, 8, 50), "Geographic");
        EXPECT_EQ(TextAt(Tag(out, 1001, 136), 8, 50), "WGS 84");
    }
}

// Strips libtiff decodes (deflate): one row a strip, decoded straight into the rows written,
// and three rows a strip, shared by the rows of a list; whole, as a window and a row list. A
// strip that does not decode fails the file.
TEST(GeoTiffRead, DeflateStripsOfOneAndOfThreeRows) {
    TempDir dir;
    for (uint32_t rps : {1u, 3u}) {
        const std::string t = dir.File("z" + std::to_string(rps) + ".tif");
        TIFF* o = TIFFOpen(t.c_str(), "w");
        ASSERT_NE(o, nullptr);
        TIFFSetField(o, TIFFTAG_IMAGEWIDTH, uint32_t(kW));
        TIFFSetField(o, TIFFTAG_IMAGELENGTH, uint32_t(kH));
        TIFFSetField(o, TIFFTAG_BITSPERSAMPLE, uint16_t(32));
        TIFFSetField(o, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(o, TIFFTAG_SAMPLEFORMAT, uint16_t(SAMPLEFORMAT_COMPLEXINT));
        TIFFSetField(o, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(o, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(o, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
        TIFFSetField(o, TIFFTAG_ROWSPERSTRIP, rps);
        std::vector<uint32_t> row(kW);
        for (int r = 0; r < kH; ++r) {
            for (int c = 0; c < kW; ++c) row[size_t(c)] = Value(r, c);
            ASSERT_EQ(TIFFWriteScanline(o, row.data(), uint32_t(r), 0), 1);
        }
        TIFFClose(o);
        const std::string out = dir.File("z.rdp");
        ASSERT_EQ(Convert(t, out), 1) << rps;
        Raster got = ReadRaster(out);
        ASSERT_EQ(got.width, kW);
        ASSERT_EQ(got.height, kH);
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) ASSERT_EQ(got.Sample32(r, c), Value(r, c)) << rps << " " << r << " " << c;
        ASSERT_EQ(Convert(t, out, {100, 0, 50, 3}, {10, 11, 2}), 1);
        got = ReadRaster(out);
        ASSERT_EQ(got.width, 50);
        ASSERT_EQ(got.height, 3);
        EXPECT_EQ(got.Sample32(0, 0), Value(10, 100)) << rps;
        EXPECT_EQ(got.Sample32(1, 7), Value(11, 107)) << rps;
        EXPECT_EQ(got.Sample32(2, 49), Value(2, 149)) << rps;
        // The last strip's deflate stream spoiled.
        std::ifstream in(t, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        TIFF* i = TIFFOpen(t.c_str(), "r");
        ASSERT_NE(i, nullptr);
        const uint32_t last = TIFFNumberOfStrips(i) - 1;
        const uint64_t at = TIFFGetStrileOffset(i, last), n = TIFFGetStrileByteCount(i, last);
        TIFFClose(i);
        ASSERT_LE(at + n, bytes.size());
        std::fill(bytes.begin() + long(at), bytes.begin() + long(at + n), '\xff');
        const std::string c = dir.Write("bad.tif", bytes);
        EXPECT_EQ(Convert(c, dir.File("bad.rdp")), 0) << rps;
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.rdp")));
    }
}

TEST(GeoTiffRead, RefusedLayoutsLeaveNoFile) {
    TempDir dir;
    auto rgb = Tiff(1, false, 2);
    const std::string out = dir.File("x.rdp");
    EXPECT_EQ(Convert(WriteTiff(dir, "rgb.tif", rgb), out), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Convert(dir.File("absent.tif"), out), 0);
    EXPECT_EQ(Convert(dir.Write("text.tif", "not a tiff at all"), out), 0);
    // A window outside the image, and a row list with a row outside.
    EXPECT_EQ(Convert(WriteTiff(dir, "ok.tif", Tiff(1, false)), out, {kW, 0, 10, 2}), 0);
    EXPECT_EQ(Convert(dir.File("ok.tif"), out, {0, 0, 10, 2}, {0, kH}), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(GeoTiffRead, AWindowReachingPastTheImageIsCut) {
    TempDir dir;
    const std::string t = WriteTiff(dir, "a.tif", Tiff(1, false));
    ASSERT_EQ(Convert(t, dir.File("a.rdp"), {150, 10, 60, 5}), 1);
    const Raster r = ReadRaster(dir.File("a.rdp"));
    EXPECT_EQ(r.width, 50);
    EXPECT_EQ(r.height, 2);
    EXPECT_EQ(r.Sample32(1, 49), Value(11, 199));
}

TEST(GeoTiffRead, EveryTruncationFailsCleanly) {
    TempDir dir;
    for (int compression : {1, 32773}) {
        const auto full = Tiff(compression, false);
        // Cut at every byte of the directory (at the end of the file) and at a spread of data
        // offsets; the last four bytes (the next-directory link) are not needed.
        for (size_t cut = 0; cut < full.size() - 4; cut += (cut + 400 < full.size() ? 97 : 1)) {
            std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
            const std::string t = WriteTiff(dir, "cut.tif", part);
            EXPECT_EQ(Convert(t, dir.File("cut.rdp")), 0) << compression << " cut " << cut;
        }
    }
}

TEST(GeoTiffRead, HostileDirectoryValuesAreBounded) {
    TempDir dir;
    auto b = Tiff(1, false);
    const uint32_t dirAt = b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24;
    const uint16_t n = uint16_t(b[dirAt] | b[dirAt + 1] << 8);
    auto patch = [&](uint16_t tag, uint32_t count, uint32_t value) {
        auto c = b;
        for (uint16_t i = 0; i < n; ++i) {
            const size_t at = dirAt + 2 + 12 * i;
            if ((c[at] | c[at + 1] << 8) != tag) continue;
            std::memcpy(&c[at + 4], &count, 4);
            std::memcpy(&c[at + 8], &value, 4);
        }
        return c;
    };
    const std::string out = dir.File("h.rdp");
    // Strip offsets array pointing past the end, a huge count, a strip beyond the file.
    EXPECT_EQ(Convert(WriteTiff(dir, "h1.tif", patch(273, kH, 0xFFFFFF00u)), out), 0);
    EXPECT_EQ(Convert(WriteTiff(dir, "h2.tif", patch(273, 0x40000000u, 8)), out), 0);
    EXPECT_EQ(Convert(WriteTiff(dir, "h3.tif", patch(257, 1, 5000)), out), 0);
    // Fewer strips than rows: not the own layout; libtiff refuses or reads what exists.
    const int fewer = Convert(WriteTiff(dir, "h4.tif", patch(273, 2, 8)), out);
    EXPECT_TRUE(fewer == 0 || fewer == 1);
    // An entry without values (count 0) is kept empty: the sample format then stays 1.
    CGeoTiffClass empty;
    ASSERT_EQ(empty.OpenGeoTiffBytes(patch(339, 0, 5)), 1);
    EXPECT_EQ(empty.FillRDPParameters(), 1);
    ASSERT_TRUE(empty.FindKey(339));
    EXPECT_TRUE(empty.FindKey(339)->values.empty());
    // A GeoKey directory whose version is not 1, and one with more keys than words.
    auto geo = b;
    for (uint16_t i = 0; i < n; ++i) {
        const size_t at = dirAt + 2 + 12 * i;
        if ((geo[at] | geo[at + 1] << 8) != 34735) continue;
        const uint32_t keys = geo[at + 8] | geo[at + 9] << 8 | geo[at + 10] << 16 | uint32_t(geo[at + 11]) << 24;
        auto v2 = geo;
        v2[keys] = 2;
        EXPECT_EQ(Convert(WriteTiff(dir, "g1.tif", v2), out), 0);
        auto many = geo;
        many[keys + 6] = 0xFF;
        EXPECT_EQ(Convert(WriteTiff(dir, "g2.tif", many), out), 1);
    }
}

// A rational is two longs, each in the file's byte order: 300 / 4 reads 75 either way.
TEST(GeoTiffRead, RationalsReadInEitherByteOrder) {
    using namespace tinytiff;
    for (bool be : {false, true}) {
        SCOPED_TRACE(be ? "big-endian" : "little-endian");
        // Written as two LONGs, then made one RATIONAL: the same bytes a writer puts there.
        auto b = TinyTiff({Long(282, {300, 4})}, be);
        const size_t entry = 8 + 2;
        b[entry + 2] = be ? 0 : 5;
        b[entry + 3] = be ? 5 : 0;
        for (int k = 0; k < 4; ++k) b[entry + 4 + size_t(k)] = uint8_t(k == (be ? 3 : 0));
        CGeoTiffClass g;
        ASSERT_EQ(g.OpenGeoTiffBytes(b), 1);
        ASSERT_TRUE(g.FindKey(282));
        EXPECT_EQ(g.FindKey(282)->count, 1u);
        EXPECT_DOUBLE_EQ(g.FindKey(282)->Real(), 75.0);
    }
}

// Values of more than 64 MiB in all are refused before they are read, however small the
// file: 65 entries that each name the same 1 MiB block.
TEST(GeoTiffRead, ValuesBeyondTheBudgetAreRefused) {
    constexpr uint32_t kBlock = 1u << 20;
    constexpr uint16_t kEntries = 65;
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const uint32_t block = 8 + 2 + 12 * kEntries + 4;
    auto put = [&](uint64_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(uint8_t(v >> (8 * k)));
    };
    put(kEntries, 2);
    for (uint16_t i = 0; i < kEntries; ++i) {
        put(40000 + i, 2);
        put(1, 2);  // BYTE
        put(kBlock, 4);
        put(block, 4);
    }
    put(0, 4);
    b.resize(size_t(block) + kBlock, 7);
    CGeoTiffClass g;
    EXPECT_EQ(g.OpenGeoTiffBytes(b), 0);
    b[8] = 64;  // 64 entries: exactly the budget
    b[8 + 2 + 12 * 64] = 0;
    b[8 + 2 + 12 * 64 + 1] = 0;
    b[8 + 2 + 12 * 64 + 2] = 0;
    b[8 + 2 + 12 * 64 + 3] = 0;
    EXPECT_EQ(g.OpenGeoTiffBytes(b), 1);
    EXPECT_EQ(g.Keys().size(), 64u);
}

TEST(GeoTiffRead, AStripDeclaredBeyondReasonIsRefused) {
    // One strip said to hold 20000 rows of 20000 bytes; the file holds 16 bytes of it.
    using namespace tinytiff;
    TempDir dir;
    const auto b = TinyTiff({Long(256, {20000}), Long(257, {20000}), Short(258, {8}), Short(259, {1}),
                             Short(262, {1}), Long(273, {8}), Short(277, {1}), Long(278, {20000}),
                             Long(279, {16})},
                            false);
    const std::string t = WriteTiff(dir, "big.tif", b);
    const std::string out = dir.File("big.rdp");
    ConsoleApp console;
    NullMeter meter;
    CGeoTiffClass g;
    EXPECT_EQ(g.WriteTIFFtoRDP(t.c_str(), out.c_str(), 1, &meter, {0, 0, 10, 2}, {}, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(GeoTiffRead, PackBitsRuns) {
    const uint8_t in[] = {2, 'a', 'b', 'c', 0xFE, 'x', 0x80, 0, 'z'};
    std::vector<uint8_t> out(7);
    ASSERT_TRUE(CGeoTiffClass::UnpackBits(in, sizeof in, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcxxxz");
    std::vector<uint8_t> more(9);
    EXPECT_FALSE(CGeoTiffClass::UnpackBits(in, sizeof in, more));
    const uint8_t bad[] = {5, 'a'};
    std::vector<uint8_t> two(2);
    EXPECT_FALSE(CGeoTiffClass::UnpackBits(bad, sizeof bad, two));
}

TEST(GeoTiffKeys, ProjectedAndGeographicCodes) {
    struct Case {
        int projected;   // 0: none
        int geographic;  // 0: none
        int result;
        const char* projection;
        int zone, hemisphere;
        const char* datum;
    } cases[] = {{0, 4326, 1, "Geographic", 0, 0, "WGS 84"},
                 {32633, 0, 1, "UTM", 33, 1, "WGS 84"},
                 {32733, 0, 1, "UTM", 33, -1, "WGS 84"},
                 {32767, 4326, 0, "", 0, 0, ""},
                 {32210, 0, 1, "UTM", 10, 1, "WGS 72"},
                 {26910, 0, 0, "", 0, 0, ""},  // UTM, but "NAD 83" is not in the datum catalogue
                 {26941, 0, 0, "", 0, 0, ""},  // a state plane, not UTM
                 {0, 4999, 0, "", 0, 0, ""}};
    for (const Case& c : cases) {
        std::vector<uint16_t> keys = {1, 1, 0, 0};
        if (c.projected) keys.insert(keys.end(), {3072, 0, 1, uint16_t(c.projected)});
        if (c.geographic) keys.insert(keys.end(), {2048, 0, 1, uint16_t(c.geographic)});
        keys[3] = uint16_t((keys.size() - 4) / 4);
        CGeoTiffClass g;
        CGeoTiffClass::Key k;
        k.tag = 34735;
        k.type = 3;
        k.size = 2;
        k.count = uint32_t(keys.size());
        k.values.resize(keys.size() * 2);
        std::memcpy(k.values.data(), keys.data(), k.values.size());
        // Tie points come from a tiny real file; the keys are replaced.
        auto bytes = safegen::TiffBytes(2, 1, 2, 1, 1, false, [](int, uint8_t* o) { std::memset(o, 0, 4); });
        ASSERT_EQ(g.OpenGeoTiffBytes(bytes), 1);
        ASSERT_EQ(g.FillRDPParameters(), 1);
        ASSERT_EQ(g.GeoTiffTagRead(k), 1);
        EXPECT_EQ(g.FillGeographicalTags(), c.result) << c.projected << "/" << c.geographic;
        if (!c.result) continue;
        EXPECT_STREQ(g.Projection().name, c.projection);
        const int zone = g.Projection().iparam2, hemisphere = g.Projection().iparam1;
        EXPECT_EQ(zone, c.zone);
        EXPECT_EQ(hemisphere, c.hemisphere);
        EXPECT_STREQ(g.Datum().datumName, c.datum);
    }
}

TEST(GeoTiffDeramp, QuarterTurnAndZeroPhase) {
    TempDir dir;
    const auto b = safegen::TiffBytes(4, 2, 4, 5, 1, false, [](int, uint8_t* o) {
        for (int c = 0; c < 4; ++c) {
            const int16_t iq[2] = {100, int16_t(c == 3 ? -7 : 0)};
            std::memcpy(o + 4 * c, iq, 4);
        }
    });
    const std::string t = WriteTiff(dir, "d.tif", b);
    sentinel::CDerampingInfo d;
    sentinel::DerampInput in;
    in.bursts = 1;
    in.linesPerBurst = 2;
    in.samples = 4;
    in.rangeSamplingRate = 1;
    ASSERT_TRUE(d.Build(in));
    // k_t = pi / 2 / (-pi) and eta_ref = 0 with dt = 1: row 1 (k = 0) phase 0, row 0 (k = -1)
    // phase pi / 2.
    for (int c = 0; c < 4; ++c) {
        d.terms.At(0, c) = -0.5;
        d.terms.At(1, c) = 0;
    }
    d.SetAzimuthInterval(1.0);
    EXPECT_NEAR(d.Phase(0, 2), M_PI / 2, 1e-12);
    EXPECT_NEAR(d.Phase(1, 2), 0, 1e-12);
    ASSERT_EQ(Convert(t, dir.File("d.rdp"), {}, {}, &d), 1);
    const Raster r = ReadRaster(dir.File("d.rdp"));
    int16_t iq[2];
    std::memcpy(iq, r.bytes.data(), 4);
    EXPECT_EQ(iq[0], 0);  // (100, 0) turned by pi/2, truncated toward zero
    EXPECT_EQ(iq[1], 100);
    std::memcpy(iq, r.bytes.data() + 16 + 12, 4);  // row 1, column 3 unchanged
    EXPECT_EQ(iq[0], 100);
    EXPECT_EQ(iq[1], -7);
}

TEST(GeoTiffKeys, IsFileGeoTiffNeedsAReadableFileWithADatum) {
    TempDir dir;
    auto zero = [](int, uint8_t* o) { std::memset(o, 0, 4); };
    const auto bytes = safegen::TiffBytes(2, 1, 2, 1, 1, false, zero);  // EPSG 4326 keys
    CGeoTiffClass g;
    EXPECT_EQ(g.IsFileGeoTiff(dir.Write("geo.tif", bytes).c_str()), 1);
    EXPECT_EQ(g.IsFileGeoTiff(dir.Write("short.tif", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6)).c_str()), 0);
    EXPECT_EQ(g.IsFileGeoTiff(dir.Write("text.tif", "not a TIFF file").c_str()), 0);
    EXPECT_EQ(g.IsFileGeoTiff(dir.Write("geo2.tif", bytes).c_str()), 1);  // the same object again
}

TEST(GeoTiffKeys, IntegersOfRealEntriesStayInRange) {
    struct {
        double value;
        int64_t want;
    } cases[] = {{3.7, 3}, {-2.5, -2}, {1e300, 0}, {-1e19, 0}, {NAN, 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        CGeoTiffClass::Key k;
        k.type = 12;
        k.size = 8;
        k.count = 1;
        k.values.resize(8);
        std::memcpy(k.values.data(), &c.value, 8);
        EXPECT_EQ(k.Int(), c.want) << c.value;
    }
}

// Rows enough for several bands of rows: the statistics the helpers take beside the writes on
// many threads are those of one thread, and the file the same byte for byte. One test per way
// of reading the rows, so that they run side by side.
class GeoTiffThreads : public ::testing::TestWithParam<int> {};

TEST_P(GeoTiffThreads, OneThreadAndManyWriteTheSameFile) {
    TempDir dir;
    constexpr int W = 3001, H = 1500;
    const auto bytes = safegen::TiffBytes(W, H, 4, 5, 1, false, [](int r, uint8_t* out) {
        for (int c = 0; c < W; ++c) {
            const int16_t v[2] = {int16_t((r * 37 + c * 11) % 2001 - 1000), int16_t((r ^ c) % 300 - 150)};
            std::memcpy(out + 4 * c, v, 4);
        }
    });
    const std::string t = WriteTiff(dir, "big.tif", bytes);
    // Rows read ahead in chunks: whole rows (read together), a window, and a row list that
    // jumps and repeats, as merged bursts do.
    std::vector<int> jumps;
    for (int r = 0; r < 600; ++r) jumps.push_back(r);
    for (int r = 900; r < H; ++r) jumps.push_back(r);
    for (int r : {5, 5, 4}) jumps.push_back(r);
    const struct {
        const char* name;
        CGeoTiffClass::Subset window;
        std::vector<int> rows;
        int height;
    } cases[] = {{"whole", {}, {}, H},
                 {"window", {17, 100, 2001, 1300}, {}, 1300},
                 {"row list", {17, 0, 2001, int(jumps.size())}, jumps, int(jumps.size())}};
    const int threads = omp_get_max_threads();
    {
        const auto& c = cases[GetParam()];
        std::vector<std::vector<uint8_t>> files;
        // 2 threads: the statistics from Close's pass over the file.
        for (int n : {1, 2, 8}) {
            omp_set_num_threads(n);
            const std::string out = dir.File("big" + std::to_string(n) + ".rdp");
            ASSERT_EQ(Convert(t, out, c.window, c.rows), 1) << c.name << n;
            std::ifstream in(out, std::ios::binary);
            files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        omp_set_num_threads(threads);
        const int width = c.window.width ? c.window.width : W;
        EXPECT_GT(files[0].size(), size_t(width) * size_t(c.height) * 4) << c.name;
        EXPECT_TRUE(files[1] == files[0]) << c.name << ", 2 threads";
        EXPECT_TRUE(files[2] == files[0]) << c.name << ", 8 threads";
        omp_set_num_threads(8);
        const Raster r = ReadRaster(dir.File("big8.rdp"));
        omp_set_num_threads(threads);
        ASSERT_EQ(r.height, c.height) << c.name;
        const int last = c.height - 1;
        const int x0 = c.window.x;
        const int y = c.rows.empty() ? c.window.y + last : c.rows.back();
        const int16_t v[2] = {int16_t((y * 37 + (x0 + 3) * 11) % 2001 - 1000), int16_t((y ^ (x0 + 3)) % 300 - 150)};
        uint32_t want;
        std::memcpy(&want, v, 4);
        EXPECT_EQ(r.Sample32(last, 3), want) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(RowReadings, GeoTiffThreads, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "whole" : i.param == 1 ? "window" : "row_list");
                         });

// Truncated in the middle of its rows: the rows read ahead fail the import at any threads.
TEST(GeoTiffRead, RowsCutShortFailOnAnyThreads) {
    TempDir dir;
    constexpr int W = 1001, H = 900;
    auto bytes = safegen::TiffBytes(W, H, 4, 5, 1, false, [](int r, uint8_t* out) {
        std::memset(out, r & 0xFF, size_t(W) * 4);
    });
    // The directory stays readable: the strip of row 700 points past the end of the file.
    CGeoTiffClass probe;
    ASSERT_EQ(probe.OpenGeoTiffBytes(bytes), 1);
    ASSERT_EQ(probe.FillRDPParameters(), 1);
    const CGeoTiffClass::Key* offsets = probe.FindKey(273);
    ASSERT_NE(offsets, nullptr);
    const uint32_t dirAt = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    const uint16_t n = uint16_t(bytes[dirAt] | bytes[dirAt + 1] << 8);
    uint32_t array = 0;
    for (uint16_t i = 0; i < n; ++i) {
        const size_t at = dirAt + 2 + 12 * i;
        if ((bytes[at] | bytes[at + 1] << 8) == 273) std::memcpy(&array, &bytes[at + 8], 4);
    }
    ASSERT_NE(array, 0u);
    const uint32_t past = uint32_t(bytes.size()) + 10;
    std::memcpy(&bytes[array + 4 * 700], &past, 4);
    const std::string t = WriteTiff(dir, "cut.tif", bytes);
    const int threads = omp_get_max_threads();
    for (int threadsNow : {1, 8}) {
        omp_set_num_threads(threadsNow);
        const std::string out = dir.File("cut.rdp");
        EXPECT_EQ(Convert(t, out), 0) << threadsNow;
        EXPECT_FALSE(std::filesystem::exists(out)) << threadsNow;
    }
    omp_set_num_threads(threads);
}

// Speckle of a width no vector divides, with the extreme int16 pixels in it: the amplitude
// extremes, histogram and part extremes stored are those of the pixels, counted one by one.
TEST(GeoTiffRead, SpeckleOfAnOddWidthHasTheStatisticsOfItsPixels) {
    TempDir dir;
    constexpr int W = 1237, H = 61;
    const safegen::Speckle speckle{7, 120.0};
    const auto pixel = [&](int r, int c) -> uint32_t {
        if (r == 3 && c == W - 1) return 0x80008000u;  // -32768 - 32768i: re^2 + im^2 = 2^31
        if (r == H - 1 && c == 5) return 0;
        if (r == 10 && c == 0) return 0x7FFF0001u;  // 1 + 32767i
        return speckle.Complex16(r, c);
    };
    const auto bytes = safegen::TiffBytes(W, H, 4, 5, 1, false, [&](int r, uint8_t* out) {
        for (int c = 0; c < W; ++c) {
            const uint32_t v = pixel(r, c);
            std::memcpy(out + 4 * c, &v, 4);
        }
    });
    const std::string out = dir.File("speckle.rdp");
    ASSERT_EQ(Convert(WriteTiff(dir, "speckle.tif", bytes), out), 1);
    std::vector<double> amplitude;
    double reLo = 1e9, reHi = -1e9, imLo = 1e9, imHi = -1e9;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const uint32_t v = pixel(r, c);
            const double re = int16_t(v & 0xFFFF), im = int16_t(v >> 16);
            amplitude.push_back(std::sqrt(re * re + im * im));
            reLo = std::min(reLo, re), reHi = std::max(reHi, re);
            imLo = std::min(imLo, im), imHi = std::max(imHi, im);
        }
    const double lo = *std::min_element(amplitude.begin(), amplitude.end());
    const double hi = *std::max_element(amplitude.begin(), amplitude.end());
    ASSERT_EQ(lo, 0.0);
    ASSERT_EQ(hi, std::sqrt(2147483648.0));
    const double scale = 255.0 / (hi - lo);
    std::vector<uint32_t> want(256, 0);
    for (double a : amplitude) {
        const double b = (a - lo) * scale;
        ++want[b >= 255 ? 255 : b > 0 ? size_t(b) : 0];
    }
    const std::vector<uint8_t> stats = Tag(out, kRDPTagStats, sizeof(StatsTag));
    ASSERT_EQ(stats.size(), sizeof(StatsTag));
    StatsTag s;
    std::memcpy(&s, stats.data(), sizeof s);
    EXPECT_EQ(s.min, lo);
    EXPECT_EQ(s.max, hi);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(s.histogram), std::end(s.histogram)), want);
    const std::vector<uint8_t> parts = Tag(out, kRDPTagRealImagMinMax, sizeof(RealImagMinMaxTag));
    ASSERT_EQ(parts.size(), sizeof(RealImagMinMaxTag));
    RealImagMinMaxTag p;
    std::memcpy(&p, parts.data(), sizeof p);
    EXPECT_EQ(p.real_min, reLo);
    EXPECT_EQ(p.real_max, reHi);
    EXPECT_EQ(p.imag_min, imLo);
    EXPECT_EQ(p.imag_max, imHi);
}
