// The standalone classic TIFF import (with its LZW decoder) and export, without libtiff in
// the code under test; libtiff writes the fixtures and reads the exports back.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>

#include "MemoryMapRDP.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "TempDir.h"
#include "TiffStandalone.h"
#include "classic_tiff.h"
#include "gdal_reference.h"
#include "libtiff_fixture.h"
#include "tiff_bytes.h"

namespace {

// A stripped file through libtiff with the given compression and photometric.
std::string Write(const TempDir& dir, const std::string& name, uint32_t w, uint32_t h, uint16_t spp,
                  uint16_t bits, uint16_t compression, bool bigEndian = false,
                  uint16_t photometric = PHOTOMETRIC_MINISBLACK, uint32_t rps = 3,
                  uint16_t sampleFormat = 0) {
    const std::string path = dir.File(name);
    TIFF* t = TIFFOpen(path.c_str(), bigEndian ? "wb" : "wl");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (sampleFormat) TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, sampleFormat);
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> r(256), g(256), b(256);
        for (int i = 0; i < 256; ++i) {
            r[i] = static_cast<uint16_t>(i << 8);
            g[i] = static_cast<uint16_t>((255 - i) << 8 | 0x7F);
            b[i] = 0x1200;
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    std::vector<uint8_t> row(size_t(w) * spp * bits / 8);
    for (uint32_t y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((y * 7 + i * 3 + (i / 50)) & 0xFF);
        if (bits == 4) std::fill(row.begin(), row.end(), 0x12);
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
    return path;
}

// Rows of a file as libtiff decodes them, in host order.
std::vector<uint8_t> LibtiffRows(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    uint32_t h = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint8_t> all;
    std::vector<uint8_t> row(TIFFScanlineSize(t));
    for (uint32_t y = 0; y < h; ++y) {
        TIFFReadScanline(t, row.data(), y, 0);
        all.insert(all.end(), row.begin(), row.end());
    }
    TIFFClose(t);
    return all;
}

std::vector<uint8_t> RasterRows(const std::string& rdp, int* type = nullptr) {
    CMemoryMapRDP m;
    if (m.iRDPOpenAndLoad(rdp.c_str()) != 0) return {};
    if (type) *type = m.iGetType();
    std::vector<uint8_t> all;
    const size_t n = size_t(m.iGetW()) * m.iGetBytesPerPixel();
    for (int r = 0; r < m.iGetH(); ++r) {
        const auto* p = static_cast<const uint8_t*>(m.pGetRow(r));
        all.insert(all.end(), p, p + n);
    }
    return all;
}

}  // namespace

struct ImportCase {
    const char* name;
    uint16_t spp, bits, compression;
    bool bigEndian;
    int type;
};

class StandaloneImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(StandaloneImport, RowsEqualLibtiffs) {
    const ImportCase& c = GetParam();
    TempDir dir;
    const std::string tif = Write(dir, "in.tif", 37, 23, c.spp, c.bits, c.compression, c.bigEndian);
    CString message;
    ASSERT_EQ(0, TransformTIFFtoRDP(tif.c_str(), dir.File("out.rdp").c_str(), nullptr, message)) << message.GetString();
    int type = 0;
    std::vector<uint8_t> got = RasterRows(dir.File("out.rdp"), &type);
    EXPECT_EQ(c.type, type);
    std::vector<uint8_t> want = LibtiffRows(tif);
    if (c.spp == 3) {  // widened to R, G, B, 0
        std::vector<uint8_t> wide;
        for (size_t i = 0; i + 3 <= want.size(); i += 3) wide.insert(wide.end(), {want[i], want[i + 1], want[i + 2], 0});
        want = wide;
    }
    EXPECT_EQ(want, got);
}

INSTANTIATE_TEST_SUITE_P(
    All, StandaloneImport,
    ::testing::Values(ImportCase{"byte", 1, 8, COMPRESSION_NONE, false, 1},
                      ImportCase{"short_big_endian", 1, 16, COMPRESSION_NONE, true, 3},
                      ImportCase{"rgb_widened", 3, 8, COMPRESSION_NONE, false, 5},
                      ImportCase{"lzw_byte", 1, 8, COMPRESSION_LZW, false, 1},
                      ImportCase{"lzw_short_big_endian", 1, 16, COMPRESSION_LZW, true, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(StandaloneImportCases, PaletteAndSplitChannels) {
    TempDir dir;
    const std::string pal = Write(dir, "pal.tif", 9, 4, 1, 8, COMPRESSION_NONE, false, PHOTOMETRIC_PALETTE);
    CString message;
    ASSERT_EQ(0, TransformTIFFtoRDP(pal.c_str(), dir.File("pal.rdp").c_str(), nullptr, message));
    uint8_t tag[1032];
    ASSERT_EQ(1, GetTag(dir.File("pal.rdp").c_str(), 201, 1032, tag));
    EXPECT_EQ(200, tag[8 + 4 * 200 + 0]);
    EXPECT_EQ(55, tag[8 + 4 * 200 + 1]);
    EXPECT_EQ(0x12, tag[8 + 4 * 200 + 2]);
    const std::string rgb = Write(dir, "rgb.tif", 9, 4, 3, 8, COMPRESSION_NONE, false, PHOTOMETRIC_RGB);
    const std::string target = (dir.Path() / "sub.d" / "scene.rdp").string();
    std::filesystem::create_directories(dir.Path() / "sub.d");
    ASSERT_EQ(0, TransformTIFFtoRDPEx(rgb.c_str(), target.c_str(), true, nullptr, message));
    const std::vector<uint8_t> all = LibtiffRows(rgb);
    const char* names[3] = {"scene_R.rdp", "scene_G.rdp", "scene_B.rdp"};
    for (int c = 0; c < 3; ++c) {
        int type = 0;
        const std::vector<uint8_t> got = RasterRows((dir.Path() / "sub.d" / names[c]).string(), &type);
        EXPECT_EQ(1, type);
        ASSERT_EQ(all.size() / 3, got.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(all[3 * i + c], got[i]) << names[c] << i;
    }
}

TEST(StandaloneImportCases, WhatIsNotDecodedIsRefusedWithItsMessage) {
    TempDir dir;
    CString m;
    const std::string out = dir.File("o.rdp");
    EXPECT_EQ(-1, TransformTIFFtoRDP(Write(dir, "lzwrgb.tif", 5, 5, 3, 8, COMPRESSION_LZW, false, PHOTOMETRIC_RGB).c_str(), out.c_str(), nullptr, m));
    EXPECT_STREQ("Unsupported data type", m.GetString());
    EXPECT_EQ(-1, TransformTIFFtoRDP(Write(dir, "deflate.tif", 5, 5, 1, 8, COMPRESSION_ADOBE_DEFLATE).c_str(), out.c_str(), nullptr, m));
    EXPECT_STREQ("Unsupported data type", m.GetString());
    EXPECT_EQ(-1, TransformTIFFtoRDP(Write(dir, "four.tif", 6, 5, 1, 4, COMPRESSION_NONE).c_str(), out.c_str(), nullptr, m));
    EXPECT_STREQ("Unknown data type in the input file", m.GetString());
    EXPECT_EQ(-1, TransformTIFFtoRDP(dir.Write("text.tif", "hello").c_str(), out.c_str(), nullptr, m));
    EXPECT_STREQ("Invalid format of the input file", m.GetString());
    EXPECT_EQ(-1, TransformTIFFtoRDP(dir.File("none.tif").c_str(), out.c_str(), nullptr, m));
    EXPECT_STREQ("Unable open file", m.GetString());
    // Two strips without their byte counts.
    const std::string two = dir.Write("two.tif", TiffBytes(false, false).Build(
        {{Long(256, {4}), Long(257, {4}), Short(258, {8}), Long(273, {8, 16})}}, std::vector<uint8_t>(16)));
    EXPECT_EQ(-1, TransformTIFFtoRDP(two.c_str(), out.c_str(), nullptr, m));
    EXPECT_STREQ("Invalid format of the input file", m.GetString());
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Samples whose size fits but whose kind the rasters made cannot hold are refused, not
// imported as unsigned integers; signed integers go into signed rasters.
TEST(StandaloneImportCases, SamplesItCannotTypeAreRefused) {
    TempDir dir;
    struct Case {
        const char* name;
        uint16_t spp, bits, photometric, format;
    };
    const Case cases[] = {
        {"half_float.tif", 1, 16, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP},
        {"two_bytes.tif", 2, 8, PHOTOMETRIC_MINISBLACK, 0},
        {"ycbcr.tif", 3, 8, PHOTOMETRIC_YCBCR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString m;
        const std::string out = dir.File("o.rdp");
        const std::string tif = Write(dir, c.name, 6, 4, c.spp, c.bits, COMPRESSION_NONE, false,
                                      c.photometric, 3, c.format);
        EXPECT_EQ(-1, TransformTIFFtoRDP(tif.c_str(), out.c_str(), nullptr, m));
        EXPECT_STREQ("Unsupported data type", m.GetString());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Integers with the tag written go into the type that holds them: signed stay signed.
    struct Typed {
        const char* name;
        uint16_t bits, format;
        int type;
    };
    for (const Typed& c : {Typed{"u16.tif", 16, SAMPLEFORMAT_UINT, 3},
                           Typed{"s8.tif", 8, SAMPLEFORMAT_INT, 2},
                           Typed{"s16.tif", 16, SAMPLEFORMAT_INT, 4}}) {
        SCOPED_TRACE(c.name);
        CString m;
        const std::string tif = Write(dir, c.name, 6, 4, 1, c.bits, COMPRESSION_NONE, false,
                                      PHOTOMETRIC_MINISBLACK, 3, c.format);
        const std::string rdp = dir.File(std::string(c.name) + ".rdp");
        EXPECT_EQ(0, TransformTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr, m));
        int type = 0;
        EXPECT_EQ(LibtiffRows(tif), RasterRows(rdp, &type));
        EXPECT_EQ(c.type, type);
    }
}

// The samples: what the reader accepts equals GDAL's reading; the rest is refused clearly.
TEST(StandaloneImportCases, SamplesMatchGdalOrAreRefused) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(SamplesDir(), ec)) {
        const std::string p = e.path().string();
        if ((e.path().extension() == ".tif" || e.path().extension() == ".tiff") &&
            (p.find("/geotiff/") != std::string::npos || p.find("/sentinel1/") != std::string::npos))
            files.push_back(p);
    }
    if (files.empty()) GTEST_SKIP() << "no TIFF samples under " << SamplesDir();
    TempDir dir;
    int accepted = 0, refused = 0;
    for (const std::string& tif : files) {
        SCOPED_TRACE(tif);
        CString m;
        const std::string out = dir.File("s.rdp");
        const int rc = TransformTIFFtoRDP(tif.c_str(), out.c_str(), nullptr, m);
        if (rc != 0) {
            EXPECT_EQ(-1, rc);
            EXPECT_FALSE(m.IsEmpty());
            ++refused;
            continue;
        }
        ++accepted;
        if (!GdalAvailable()) continue;
        const GdalReference g = GdalOpen(tif);
        CMemoryMapRDP r;
        ASSERT_EQ(0, r.iRDPOpenAndLoad(out.c_str()));
        if (g.bands != 1 || g.pixelBytes != r.iGetBytesPerPixel()) continue;
        const int type = g.typeName == "Byte"    ? 1
                         : g.typeName == "Int8"  ? 2
                         : g.typeName == "UInt16" ? 3
                         : g.typeName == "Int16" ? 4
                                                 : -1;
        EXPECT_EQ(type, r.iGetType()) << g.typeName;
        const auto px = g.Read(tif, 1, 0, 0, g.width, g.height);
        const size_t row = size_t(g.width) * g.pixelBytes;
        for (int y = 0; y < g.height; ++y) ASSERT_EQ(0, std::memcmp(px.data() + y * row, r.pGetRow(y), row)) << y;
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

TEST(LzwDecoder, EdgeCases) {
    TempDir dir;
    // 1000 equal bytes through libtiff's encoder.
    const std::string path = dir.File("l.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1000u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    std::vector<uint8_t> row(1000, 0x5A);
    TIFFWriteScanline(t, row.data(), 0, 0);
    TIFFClose(t);
    TiffImageInfo info;
    info.fileName = path;
    ASSERT_EQ(0, info.ReadHeader());
    ASSERT_EQ(1, info.ParseDirectory());
    TiffFile f(path.c_str());
    std::vector<uint8_t> data(info.stripByteCounts[0]);
    ASSERT_TRUE(f.Read(info.stripOffsets[0], data.data(), data.size()));
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecodeLzw(data.data(), data.size(), out, 5000));
    EXPECT_EQ(row, out);
    // The output stays within its limit.
    out.clear();
    ASSERT_TRUE(DecodeLzw(data.data(), data.size(), out, 10));
    EXPECT_EQ(10u, out.size());
    // Data that end before EndOfInformation fail; so does a code the table cannot hold.
    out.clear();
    EXPECT_FALSE(DecodeLzw(data.data(), data.size() / 2, out, 5000));
    const uint8_t eoi[3] = {0x80, 0x40, 0x40};  // Clear, EndOfInformation (9 bits each)
    out.clear();
    EXPECT_TRUE(DecodeLzw(eoi, 3, out, 100));
    EXPECT_TRUE(out.empty());
    const uint8_t bad[3] = {0x80, 0x7F, 0xFF};  // Clear, then code 511 with an empty table
    EXPECT_FALSE(DecodeLzw(bad, 3, out, 100));
    // A strip that needs 12-bit codes (varied bytes fill the table past 2046).
    const std::string big = Write(dir, "big.tif", 3000, 4, 1, 8, COMPRESSION_LZW, false, PHOTOMETRIC_MINISBLACK, 4);
    CString m;
    ASSERT_EQ(0, TransformTIFFtoRDP(big.c_str(), dir.File("big.rdp").c_str(), nullptr, m));
    EXPECT_EQ(LibtiffRows(big), RasterRows(dir.File("big.rdp")));
}

TEST(StandaloneImportCases, EveryTruncationOfAnLzwFileIsHandled) {
    TempDir dir;
    const std::string full = ReadFile(Write(dir, "t.tif", 40, 9, 1, 8, COMPRESSION_LZW));
    for (size_t n = 0; n < full.size(); n += 3) {
        const std::string p = dir.Write("cut.tif", full.substr(0, n));
        CString m;
        const int rc = TransformTIFFtoRDP(p.c_str(), dir.File("cut.rdp").c_str(), nullptr, m);
        EXPECT_TRUE(rc == 0 || !m.IsEmpty()) << n;
    }
}

namespace {

std::string Layer(const TempDir& dir, const std::string& name, int type, int w, int h, bool palette = false) {
    CMemoryMapRDP m;
    m.bCreateDataOfType(w, h, type, 6);
    const int pb = m.iGetBytesPerPixel();
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w * pb; ++i) static_cast<uint8_t*>(m.pGetRow(r))[i] = static_cast<uint8_t>(r + i);
    if (palette) {
        uint8_t pal[1032] = {};
        const int32_t head[2] = {1032, 1};
        std::memcpy(pal, head, 8);
        pal[8 + 4 * 3] = 255;
        m.SetTag(0, 201, 1032, pal);
    }
    const std::string path = dir.File(name);
    m.iWriteRDP(path.c_str(), 0, 0, 1, 1, nullptr, nullptr);
    return path;
}

uint32_t Field32(const std::string& tif, uint32_t tag) {
    TIFF* t = TIFFOpen(tif.c_str(), "r");
    uint32_t v = 0;
    TIFFGetField(t, tag, &v);
    TIFFClose(t);
    return v;
}

}  // namespace

TEST(StandaloneExport, StripLayoutAndColourMap) {
    TempDir dir;
    TiffExpParam p;
    p.m_strSource = Layer(dir, "a.rdp", 1, 1000, 1000).c_str();
    p.m_strTarget = dir.File("a.tif").c_str();
    p.m_nMode = 2;
    CString e;
    ASSERT_EQ(0, TransformRDPtoTIFF(p, nullptr, e));
    const std::string bytes = ReadFile(dir.File("a.tif"));
    uint32_t v;
    std::memcpy(&v, bytes.data() + 134, 4);
    EXPECT_EQ(64000u, v);  // the first strip's byte count
    std::memcpy(&v, bytes.data() + 198, 4);
    EXPECT_EQ(262u, v);  // pixels from 262
    EXPECT_EQ(64u, Field32(dir.File("a.tif"), TIFFTAG_ROWSPERSTRIP));
    EXPECT_EQ(LibtiffRows(dir.File("a.tif")), RasterRows(p.m_strSource.GetString()));
    p.m_strSource = Layer(dir, "p.rdp", 1, 10, 10, true).c_str();
    p.m_strTarget = dir.File("p.tif").c_str();
    ASSERT_EQ(0, TransformRDPtoTIFF(p, nullptr, e));
    const std::string pb = ReadFile(dir.File("p.tif"));
    uint16_t red3;
    std::memcpy(&red3, pb.data() + 146 + 2 * 3, 2);
    EXPECT_EQ(65535, red3);
    uint32_t off;
    std::memcpy(&off, pb.data() + 10 + 12 * 5 + 8, 4);
    EXPECT_EQ(1682u, off);
}

TEST(StandaloneExport, SignedAndFloatSamplesKeepTheirFormat) {
    TempDir dir;
    for (int type : {4, 6, 7, 8}) {
        TiffExpParam p;
        p.m_strSource = Layer(dir, "s.rdp", type, 17, 5).c_str();
        p.m_strTarget = dir.File("s.tif").c_str();
        p.m_nMode = 3;
        CString e;
        ASSERT_EQ(0, TransformRDPtoTIFF(p, nullptr, e));
        TIFF* t = TIFFOpen(dir.File("s.tif").c_str(), "r");
        uint16_t format = 0;
        TIFFGetField(t, TIFFTAG_SAMPLEFORMAT, &format);
        TIFFClose(t);
        EXPECT_EQ(type == 7 || type == 8 ? 3 : 2, format) << type;
        EXPECT_EQ(LibtiffRows(dir.File("s.tif")), RasterRows(p.m_strSource.GetString())) << type;
    }
}

TEST(StandaloneExport, StretchAndRefusals) {
    TempDir dir;
    TiffExpParam p;
    p.m_strSource = Layer(dir, "w.rdp", 3, 30, 4).c_str();
    p.m_strTarget = dir.File("w.tif").c_str();
    p.m_nMode = 1;
    CString e;
    ASSERT_EQ(0, TransformRDPtoTIFF(p, nullptr, e));
    EXPECT_EQ(8u, Field32(dir.File("w.tif"), TIFFTAG_BITSPERSAMPLE));
    EXPECT_EQ(30u * 4, LibtiffRows(dir.File("w.tif")).size());
    // Complex samples and unknown stretch modes write no file.
    p.m_strSource = Layer(dir, "c.rdp", 9, 4, 4).c_str();
    p.m_strTarget = dir.File("c.tif").c_str();
    p.m_nMode = 2;
    EXPECT_EQ(-1, TransformRDPtoTIFF(p, nullptr, e));
    EXPECT_FALSE(std::filesystem::exists(dir.File("c.tif")));
    p.m_nMode = 1;
    p.m_nStretch = 5;
    EXPECT_EQ(-1, TransformRDPtoTIFF(p, nullptr, e));
    p.m_strSource = dir.File("missing.rdp").c_str();
    EXPECT_EQ(-1, TransformRDPtoTIFF(p, nullptr, e));
    EXPECT_STREQ("Unable open file", e.GetString());
    // A constant layer stretches to 0.
    CMemoryMapRDP flat;
    flat.bCreateDataOfType(5, 5, 1, 6);
    for (int r = 0; r < 5; ++r) std::memset(flat.pGetRow(r), 9, 5);
    flat.iWriteRDP(dir.File("flat.rdp").c_str(), 0, 0, 1, 1, nullptr, nullptr);
    p.m_strSource = dir.File("flat.rdp").c_str();
    p.m_strTarget = dir.File("flat.tif").c_str();
    p.m_nStretch = 0;
    ASSERT_EQ(0, TransformRDPtoTIFF(p, nullptr, e));
    EXPECT_EQ(std::vector<uint8_t>(25, 0), LibtiffRows(dir.File("flat.tif")));
}
