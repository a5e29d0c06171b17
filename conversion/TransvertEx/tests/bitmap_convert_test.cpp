// Import of bitmaps into internal raster files and the 8-bit bitmap export, checked with GDAL
// where it is built in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "RecordingMeter.h"
#include "bitmap_fixture.h"
#include "box_recorder.h"
#include "raster_fixture.h"
#if DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

// Command 11 then command 13 of a bitmap with the band byte offset `band` in channel 0.
rasterfix::Read ImportBand(const std::string& bmp, const std::string& out, int band,
                           CMeterInfoBase* m = nullptr) {
    // A zeroed view asks for the whole bitmap. Command 11 fills the raw offsets and strides in
    // this same v, and command 13 reads the pixels through them, so the calls cannot be swapped or
    // given separate views.
    CreateViewStruct v{};
    v.aiBand[0] = band;
    OpenViewRequest open{1, &v};
    EXPECT_EQ(BitmapFormatInfo(bmp.c_str(), kCmdOpenView, &open, 0), 1u);
    ImportRequest r{out.c_str(), &v, m, 0};
    EXPECT_EQ(BitmapFormatInfo(bmp.c_str(), kCmdImport, &r, 0), kBitmapCapabilities);
    return rasterfix::Load(out);
}

TEST(BitmapImport, TopDownThirtyTwoBitBandInImageOrder) {
    TempDir dir;
    bmpfix::Layout s;
    s.bits = 32;
    s.width = 5;
    s.height = -4;
    const auto r = ImportBand(bmpfix::Write(dir, "a.bmp", s), dir.File("a.rdp"), 1);
    ASSERT_EQ(r.width, 5);
    ASSERT_EQ(r.height, 4);
    // Band 1 adds 100 to the fixture's values: pixel (4, 3) is 4 + 30 + 100 = 134. With a negative
    // height the file already starts at the top row, so an import that flipped the rows would fail
    // here.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(r.rows[y][x], x + 10 * y + 100) << x << "," << y;
}

TEST(BitmapImport, EightBitKeepsItsPaletteAsTag201) {
    TempDir dir;
    bmpfix::Layout s;
    s.width = 3;
    s.height = 2;
    s.colorsUsed = 4;
    s.paletteEntries = 4;
    const std::string out = dir.File("p.rdp");
    const auto r = ImportBand(bmpfix::Write(dir, "p.bmp", s), out, 0);
    ASSERT_EQ(r.height, 2);
    EXPECT_EQ(r.rows[1][2], 12);
    RDPPaletteTag tag;
    ASSERT_NE(GetTag(out.c_str(), 0, 201, sizeof tag, &tag), 0);
    // The tag keeps its full length although the file lists four colours. Entry 3 is stored in the
    // file as blue 3, green 6, red 9, and the tag turns that round to red first.
    EXPECT_EQ(tag.length, 1032);
    EXPECT_EQ(tag.entries[3][0], 9);  // red
    EXPECT_EQ(tag.entries[3][2], 3);  // blue
}

// ImportBand still expects the usual capabilities here, so the return value does not tell a
// cancelled import from a finished one; the missing output file does.
TEST(BitmapImport, CancellationRemovesThePartialOutput) {
    TempDir dir;
    bmpfix::Layout s;
    s.height = 50;
    RecordingMeter m;
    m.cancelAfter = 5;
    const std::string out = dir.File("c.rdp");
    ImportBand(bmpfix::Write(dir, "c.bmp", s), out, 0, &m);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Binary mode keeps line-end translation away from the pixel bytes. A file that cannot be opened
// gives an empty vector, so callers assert the size before they index.
std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BitmapExport, BytesOfWidthThreeGoBottomUpInRowsOfFour) {
    TempDir dir;
    const std::string rdp = dir.File("b.rdp"), bmp = dir.File("b.bmp");
    ASSERT_TRUE(rasterfix::Make<uint8_t>(rdp, 3, 5, 1,
                                         [](int x, int y) { return uint8_t(7 * x + 40 * y); }));
    CreateViewStruct v{};
    RDPtoBMP(bmp.c_str(), rdp.c_str(), &v, nullptr);
    const auto b = Bytes(bmp);
    // Three pixels are padded to rows of 4 bytes, and 1078 is 14 + 40 + 256 * 4: file header,
    // information header and palette.
    ASSERT_EQ(b.size(), 4u * 5 + 1078);
    uint32_t size, offset;
    int32_t height;
    std::memcpy(&size, &b[2], 4);
    std::memcpy(&offset, &b[10], 4);
    std::memcpy(&height, &b[22], 4);
    EXPECT_EQ(size, b.size());
    EXPECT_EQ(offset, 1078u);
    EXPECT_EQ(height, 5);
    // Image row y lies at file row 4 - y, so the top row starts at 1078 + 16 = 1094. Byte samples
    // are written without a stretch: they keep their range of 0 to 174.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b[1078 + (4 - y) * 4 + x], 7 * x + 40 * y);
    EXPECT_EQ(b[54 + 4 * 200], 200);  // grey ramp
#if DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(bmp.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(GDALGetRasterXSize(ds), 3);
    EXPECT_EQ(GDALGetRasterYSize(ds), 5);
    unsigned char px[15];
    // GDAL delivers the top row first, so the index below needs no flip. This confirms the row
    // order independently of the offsets worked out above.
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, 3, 5, px, 3, 5, GDT_Byte, 0, 0),
              CE_None);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(px[y * 3 + x], 7 * x + 40 * y);
    GDALClose(ds);
#endif
}

TEST(BitmapExport, WindowAndPaletteOfTheRaster) {
    TempDir dir;
    const std::string rdp = dir.File("w.rdp"), bmp = dir.File("w.bmp");
    ASSERT_TRUE(
        rasterfix::Make<uint8_t>(rdp, 10, 8, 1, [](int x, int y) { return uint8_t(x + 10 * y); }));
    // Red varies with the entry while green and blue are constant, so a swap of red and blue
    // shows: entry 9 must read 2, 1, 9 in the file.
    RDPPaletteTag pal;
    for (int i = 0; i < 256; ++i) {
        pal.entries[i][0] = uint8_t(i);
        pal.entries[i][1] = 1;
        pal.entries[i][2] = 2;
    }
    ASSERT_EQ(SetTag(rdp.c_str(), 0, 201, sizeof pal, &pal), 1);
    CreateViewStruct v{};
    v.iLeft = 2;
    v.iTop = 3;
    RDPtoBMP(bmp.c_str(), rdp.c_str(), &v, nullptr);
    const auto b = Bytes(bmp);
    // The rest of the raster from the window's corner: 8 x 5.
    ASSERT_EQ(b.size(), 8u * 5 + 1078);
    EXPECT_EQ(b[1078 + 4 * 8 + 0], 2 + 30);  // image row 0 is the last bitmap row
    EXPECT_EQ(b[54 + 4 * 9 + 0], 2);         // blue from the tag's third byte
    EXPECT_EQ(b[54 + 4 * 9 + 2], 9);         // red
}

TEST(BitmapExport, FloatRasterStretchAndAFlatRasterGivesZeros) {
    TempDir dir;
    const std::string ramp = dir.File("f.rdp"), flat = dir.File("z.rdp");
    ASSERT_TRUE(rasterfix::Make<float>(ramp, 11, 1, 7, [](int x, int) { return float(x); }));
    ASSERT_TRUE(rasterfix::Make<float>(flat, 4, 2, 7, [](int, int) { return 5.0f; }));
    CreateViewStruct v{};
    RDPtoBMP(dir.File("f.bmp").c_str(), ramp.c_str(), &v, nullptr);
    const auto b = Bytes(dir.File("f.bmp"));
    ASSERT_EQ(b.size(), 12u + 1078);
    // The range 0 to 10 is stretched to 0 to 255, 25.5 per step, and cut instead of rounded: x = 5
    // gives 127.5 and is stored as 127. The row is 11 pixels and one padding byte.
    for (int x = 0; x < 11; ++x) EXPECT_EQ(b[1078 + x], uint8_t(x * 25.5)) << x;
    // Minimum and maximum are both 5 here, so a stretch would divide by a range of 0; the expected
    // pixels are 0 instead.
    RDPtoBMP(dir.File("z.bmp").c_str(), flat.c_str(), &v, nullptr);
    const auto z = Bytes(dir.File("z.bmp"));
    ASSERT_EQ(z.size(), 8u + 1078);
    for (size_t i = 1078; i < z.size(); ++i) EXPECT_EQ(z[i], 0);
}

// A raster that cannot be opened must give exactly one box and leave no bitmap, not even a partial
// one.
TEST(BitmapExport, MissingRasterIsReportedAndWritesNothing) {
    TempDir dir;
    BoxRecorder boxes;
    RecordingMeter m;
    CreateViewStruct v{};
    RDPtoBMP(dir.File("n.bmp").c_str(), dir.File("none.rdp").c_str(), &v, &m);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error of file opening !");
    EXPECT_FALSE(std::filesystem::exists(dir.File("n.bmp")));
}

#if DARUR_HAVE_GDAL
TEST(BitmapImport, GdalTwentyFourBitRedBand) {
    TempDir dir;
    GDALAllRegister();
    const std::string bmp = dir.File("g.bmp");
    GDALDriverH drv = GDALGetDriverByName("BMP");
    ASSERT_NE(drv, nullptr);
    GDALDatasetH ds = GDALCreate(drv, bmp.c_str(), 5, 3, 3, GDT_Byte, nullptr);
    ASSERT_NE(ds, nullptr);
    for (int b = 1; b <= 3; ++b) {
        unsigned char px[15];
        // The bands cover 50 to 64, 100 to 114 and 150 to 164, so a pixel taken from the wrong
        // band cannot match.
        for (int i = 0; i < 15; ++i) px[i] = uint8_t(i + 50 * b);
        ASSERT_EQ(
            GDALRasterIO(GDALGetRasterBand(ds, b), GF_Write, 0, 0, 5, 3, px, 5, 3, GDT_Byte, 0, 0),
            CE_None);
    }
    // Closing flushes the bitmap to disk; the import opens the path on its own and needs the
    // finished file.
    GDALClose(ds);
    const auto r = ImportBand(bmp, dir.File("g.rdp"), 2);  // red lies at byte 2 of a pixel
    ASSERT_EQ(r.width, 5);
    ASSERT_EQ(r.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(r.rows[y][x], y * 5 + x + 50) << x << "," << y;
}
#endif

}  // namespace
