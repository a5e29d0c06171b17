// Recognition of bitmaps and the in-place read fields of format command 11.
#include <gtest/gtest.h>

#include <cstring>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "RDPFormat.h"
#include "bitmap_fixture.h"

namespace {

bool Recognised(const std::vector<unsigned char>& bytes) {
    RDPMemorySource src(bytes);
    BitmapHeader h;
    return bReadBitmapHeader(src, h);
}

TEST(BitmapHeader, RecognisesTheSupportedKindsOnly) {
    struct Case {
        const char* name;
        // The first function edits the settings before the bytes are made. The second edits the
        // finished bytes, for contradictions that Make does not produce, such as a file one byte
        // short.
        std::function<void(bmpfix::Layout&)> change;
        std::function<void(std::vector<unsigned char>&)> damage;
        bool recognised;
    };
    // The default layout has 14 + 40 + 1024 + 3 * 4 = 1090 bytes, so removing one byte already
    // cuts the last row. INT_MIN has no positive int counterpart, so that height must be refused
    // before its sign is dropped.
    const Case cases[] = {
        {"8-bit", [](bmpfix::Layout&) {}, nullptr, true},
        {"24-bit", [](bmpfix::Layout& s) { s.bits = 24; }, nullptr, true},
        {"32-bit bitfields",
         [](bmpfix::Layout& s) {
             s.bits = 32;
             s.compression = 3;
         },
         nullptr, true},
        {"top-down", [](bmpfix::Layout& s) { s.height = -3; }, nullptr, true},
        {"V5 header", [](bmpfix::Layout& s) { s.infoSize = 124; }, nullptr, true},
        {"16-bit", [](bmpfix::Layout& s) { s.bits = 16; }, nullptr, false},
        {"run-length", [](bmpfix::Layout& s) { s.compression = 1; }, nullptr, false},
        {"not BM", [](bmpfix::Layout&) {}, [](std::vector<unsigned char>& b) { b[1] = 'A'; },
         false},
        {"pixel rows past the end", [](bmpfix::Layout&) {},
         [](std::vector<unsigned char>& b) { b.resize(b.size() - 1); }, false},
        {"data offset past the end", [](bmpfix::Layout&) {},
         [](std::vector<unsigned char>& b) { bmpfix::Put(b, 10, 0xFFFFFFF0u, 4); }, false},
        {"huge width", [](bmpfix::Layout&) {},
         [](std::vector<unsigned char>& b) { bmpfix::Put(b, 18, 0x7FFFFFFF, 4); }, false},
        // Rows x row length pass any 64-bit size (the fuzzer's input: 1735247101 rows of
        // 2130706691 pixels of 32 bits).
        {"rows whose product overflows",
         [](bmpfix::Layout& s) {
             s.bits = 32;
             s.compression = 3;
         },
         [](std::vector<unsigned char>& b) {
             // Patched into finished bytes, because Make would try to allocate rows of this size.
             bmpfix::Put(b, 18, 0x7F000103u, 4);
             bmpfix::Put(b, 22, 0x676DC4FDu, 4);
         },
         false},
        {"height of INT_MIN", [](bmpfix::Layout&) {},
         [](std::vector<unsigned char>& b) { bmpfix::Put(b, 22, 0x80000000u, 4); }, false},
        {"short information header", [](bmpfix::Layout&) {},
         [](std::vector<unsigned char>& b) { b.resize(40); }, false},
    };
    for (const Case& c : cases) {
        bmpfix::Layout s;
        c.change(s);
        auto bytes = bmpfix::Make(s);
        if (c.damage) c.damage(bytes);
        EXPECT_EQ(Recognised(bytes), c.recognised) << c.name;
    }
}

// A width or height of 0 asks for the rest of the bitmap. Bands 2, 1 and 0 are the bytes of red,
// green and blue in a pixel; 8-bit tests that check the offset set band 0 back to 0, as their
// pixels have one byte.
CreateViewStruct View(int left, int top, int width, int height, int step = 0) {
    CreateViewStruct v{};
    v.iLeft = left;
    v.iTop = top;
    v.iWidth = width;
    v.iHeight = height;
    v.iStep = step;
    v.aiBand[0] = 2;
    v.aiBand[1] = 1;
    v.aiBand[2] = 0;
    return v;
}

BitmapHeader Header(const bmpfix::Layout& s) {
    auto bytes = bmpfix::Make(s);
    RDPMemorySource src(bytes);
    BitmapHeader h;
    // EXPECT is needed here: a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(bReadBitmapHeader(src, h));
    return h;
}

TEST(BitmapOpenView, TwentyFourBitRowsArePaddedAndBandsAreByteOffsets) {
    bmpfix::Layout s;
    s.bits = 24;
    s.width = 5;
    s.height = 2;
    const BitmapHeader h = Header(s);
    CreateViewStruct v = View(0, 0, 0, 0);
    ASSERT_EQ(iBitmapOpenView(h, v), 1);
    EXPECT_EQ(v.iWidth, 5);
    EXPECT_EQ(v.iHeight, 2);
    // Five pixels of 3 bytes are padded from 15 to 16. The stride is negative because the file is
    // bottom-up, while the offset still names the lowest address, the first file row, plus the
    // band's byte.
    EXPECT_EQ(v.aiRawRowStride[0], -16);
    EXPECT_EQ(v.aiRawPixelStride[0], 3);
    EXPECT_EQ(v.ai64RawOffset[0], h.dataOffset + 2);
    EXPECT_EQ(v.ai64RawOffset[2], h.dataOffset + 0);
    EXPECT_EQ(v.aiRawType[1], 1);
}

TEST(BitmapOpenView, BottomUpWindowStartsAtItsLowestRowInFileOrder) {
    bmpfix::Layout s;
    s.width = 8;
    s.height = 100;
    const BitmapHeader h = Header(s);
    CreateViewStruct v = View(3, 10, 4, 50);
    v.aiBand[0] = 0;
    ASSERT_EQ(iBitmapOpenView(h, v), 1);
    // The window covers image rows 10 to 59. Row 59 lies at file row 100 - 1 - 59 = 40, so the
    // offset is 40 * 8 plus 3 for the left edge: 323 bytes into the pixel data.
    EXPECT_EQ(v.ai64RawOffset[0], h.dataOffset + 40 * 8 + 3);
    EXPECT_EQ(v.aiRawRowStride[0], -8);
}

TEST(BitmapOpenView, TopDownKeepsAPositiveStrideAndDecimationScalesIt) {
    bmpfix::Layout s;
    s.width = 8;
    s.height = -20;
    const BitmapHeader h = Header(s);
    EXPECT_EQ(h.AbsHeight(), 20);
    // Step 2 takes every second pixel and row: 8 columns become 4, 16 rows become 8, and both
    // strides double. The start is not scaled; top 4 still means 4 full rows of 8 bytes.
    CreateViewStruct v = View(0, 4, 0, 16, 2);
    v.aiBand[0] = 0;
    ASSERT_EQ(iBitmapOpenView(h, v), 1);
    EXPECT_EQ(v.ai64RawOffset[0], h.dataOffset + 4 * 8);
    EXPECT_EQ(v.aiRawRowStride[0], 16);
    EXPECT_EQ(v.aiRawPixelStride[0], 2);
    EXPECT_EQ(v.iWidth, 4);
    EXPECT_EQ(v.iHeight, 8);
}

TEST(BitmapOpenView, RefusesAWindowOutsideTheBitmap) {
    bmpfix::Layout s;
    s.width = 8;
    s.height = 10;
    const BitmapHeader h = Header(s);
    // Here the columns fail, 2 + 7 = 9 of 8, while the rows just fit, 5 + 5 = 10. The second
    // window swaps the roles: 8 columns fit, but 6 + 5 = 11 rows do not.
    CreateViewStruct v = View(2, 5, 7, 5);
    EXPECT_EQ(iBitmapOpenView(h, v), 0);
    v = View(0, 6, 8, 5);
    EXPECT_EQ(iBitmapOpenView(h, v), 0);
}

TEST(BitmapPalette, IsReadBehindTheHeadersOwnSizeForTheColoursUsed) {
    TempDir dir;
    bmpfix::Layout s;
    s.infoSize = 124;  // V5 header: the palette starts at byte 138, not 54
    s.colorsUsed = 16;
    s.paletteEntries = 16;
    const std::string path = bmpfix::Write(dir, "v5.bmp", s);
    CreateViewStruct v = View(0, 0, 0, 0);
    // The fill value marks entries the command has not touched: with 16 colours used, entry 16 and
    // the last one must still hold it.
    std::memset(v.palette, 0xEE, sizeof v.palette);
    OpenViewRequest r{1, &v};
    ASSERT_EQ(BitmapFormatInfo(path.c_str(), kCmdOpenView, &r, 0), 1u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(v.palette[i][0], 3 * i) << i;  // red from byte 2
        EXPECT_EQ(v.palette[i][1], 2 * i) << i;
        EXPECT_EQ(v.palette[i][2], i) << i;
    }
    EXPECT_EQ(v.palette[16][0], 0xEE);
    EXPECT_EQ(v.palette[255][3], 0xEE);
}

TEST(BitmapCommands, AnswerSizeBandsAndDefaults) {
    TempDir dir;
    bmpfix::Layout s;
    s.bits = 32;
    s.width = 6;
    s.height = -7;
    const std::string path = bmpfix::Write(dir, "a.bmp", s);
    FormatFileInfo f{};
    EXPECT_EQ(BitmapFormatInfo(path.c_str(), kCmdFileInfo, &f, 0), kBitmapCapabilities);
    EXPECT_EQ(f.width, 6);
    // The negative height in the file marks the row order and is reported as a plain 7.
    EXPECT_EQ(f.height, 7);
    EXPECT_EQ(f.type, 17);
    int32_t bands = -1;
    BitmapFormatInfo(path.c_str(), kCmdBandCount, &bands, 0);
    // A 32-bit pixel has four bytes, but three bands are offered; the fourth byte is not counted.
    EXPECT_EQ(bands, 3);
    ChannelKindInfo c{};
    c.index = 0;
    BitmapFormatInfo(path.c_str(), kCmdBandInfo, &c, 0);
    // The code of the first channel is the byte offset of red, the same value that goes into
    // aiBand.
    EXPECT_EQ(c.code, 2);
    EXPECT_STREQ(c.text, "Red");
    int32_t d[5] = {9, 9, 9, 9, 9};
    BitmapFormatInfo(path.c_str(), kCmdDisplayDefaults, d, 0);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ(d[4], 2);
    // The right two letters are not enough: four bytes cannot hold the headers, so the answer is
    // 0.
    const std::string bad = dir.Write("bad.bmp", "BMxx");
    EXPECT_EQ(BitmapFormatInfo(bad.c_str(), kCmdFileInfo, &f, 0), 0u);
    // The view is null, so the unsupported target format must be refused before the view is read.
    ImportRequest req{"x.rdp", nullptr, nullptr, 1};
    EXPECT_EQ(BitmapFormatInfo(path.c_str(), kCmdImport, &req, 0), 0u);
}

}  // namespace
