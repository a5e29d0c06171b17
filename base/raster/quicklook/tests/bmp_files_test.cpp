/*
 * Checks the bitmap writer, the 24-bit bitmap reader and the quick-looks by real files in a
 * temporary directory of each test's own. Written bitmaps are read back as raw bytes and compared
 * at fixed header offsets, and where Qt is available its image class serves as a second reader and
 * writer. Input for the reader is built in memory, damaged in one place or cut short, and written
 * out before it is read. Expected result codes appear as plain numbers, so a changed enum value
 * shows up as a failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "MemoryMap.h"
#include "MemoryMapRDP.h"
#include "QuickLook.h"
#include "RDPTags.h"
#include "ResourceStrings.h"

#ifdef DARUR_HAVE_QT_IMAGE
#include <QImage>
#endif

namespace {

// Gives each test an empty directory with a random name, so runs side by side do not meet. The
// application type is process-wide state; SetUp keeps the previous value and TearDown puts it
// back.
class BmpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("darur-bmp-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        appType = g_iSetTypeApp(2);  // message boxes stay silent
    }
    void TearDown() override {
        g_iSetTypeApp(appType);
        std::filesystem::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
    int appType = 0;
};

// A file that cannot be opened gives an empty string, so size and content checks fail rather than
// the read itself.
std::string ReadAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
void WriteAll(const std::string& p, const std::string& b) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before a reader opens it. Truncation matters because tests reuse one path for contents
    // of different length.
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(b.data(), static_cast<std::streamsize>(b.size()));
}
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Unsigned 8-bit image with pixel (x, y) = 10 y + x.
void Bytes(CMemoryMapRDP& img, int w, int h) {
    // In a helper, ASSERT leaves only the helper; the calling test runs on. Values wrap at 256, so
    // the pattern is unique per pixel only in small images.
    ASSERT_EQ(img.bCreateDataOfType(w, h, 1, 5), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint8_t*>(img.pGetRow(y))[x] = static_cast<uint8_t>(10 * y + x);
}

CreateViewStruct View(int mode) {
    CreateViewStruct v;
    // Zero everywhere else means the whole image and no options.
    std::memset(&v, 0, sizeof v);
    v.iStretchMode = mode;
    return v;
}

// A 5 x 2 window starting at (1, 1) covers the cut-out, the row padding, the row order and the
// header fields at once.
TEST_F(BmpFiles, EightBitBitmapLayoutAndBytesUnchanged) {
    CMemoryMapRDP img;
    Bytes(img, 7, 4);
    CreateViewStruct v = View(0);
    v.iLeft = 1;
    v.iTop = 1;
    v.iWidth = 5;
    v.iHeight = 2;
    const std::string p = Path("w.bmp");
    ASSERT_EQ(img.iRDPtoBMP(p.c_str(), &v, nullptr), 0);
    const std::string b = ReadAll(p);
    // The headers and the colour table take 1078 bytes; two rows of 5 pixels are padded to 8 bytes
    // each.
    ASSERT_EQ(b.size(), 1078u + 2 * 8);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 1078u + 16);
    EXPECT_EQ(U32(b, 10), 1078u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 5u);
    EXPECT_EQ(U32(b, 22), 2u);
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(static_cast<uint8_t>(b[54 + 4 * 200]), 200);  // grey ramp
    // Bottom-up rows of 8 bytes: the last window row (image row 2) first.
    EXPECT_EQ(b.substr(1078, 8), std::string("\x15\x16\x17\x18\x19\0\0\0", 8));
    EXPECT_EQ(b.substr(1086, 8), std::string("\x0b\x0c\x0d\x0e\x0f\0\0\0", 8));
}

// One row of four pixels needs no padding, so the four bytes after the colour table are the whole
// stretched image.
TEST_F(BmpFiles, StretchModes) {
    CMemoryMapRDP img;
    ASSERT_EQ(img.bCreateDataOfType(4, 1, 7, 5), 1);  // 32-bit float
    const float values[4] = {0, 10, 20, 40};
    std::memcpy(img.pGetRow(0), values, sizeof values);
    struct Case {
        int mode;
        double lo, hi;
        std::string expect;
    } cases[] = {
        {1, 0, 0, std::string("\x00\x3f\x7f\xff", 4)},    // minimum .. maximum
        {4, 10, 20, std::string("\x00\x00\xff\xff", 4)},  // fixed limits
        {4, 10, 10, std::string("\x00\x00\x00\x00", 4)},  // equal limits write zeros
        {7, 0, 0, std::string("\x00\x00\x00\x00", 4)},    // unknown mode
    };
    for (const Case& c : cases) {
        CreateViewStruct v = View(c.mode);
        v.dLower = c.lo;
        v.dUpper = c.hi;
        const std::string p = Path("s.bmp");
        ASSERT_EQ(img.iRDPtoBMP(p.c_str(), &v, nullptr), 0);
        EXPECT_EQ(ReadAll(p).substr(1078, 4), c.expect) << c.mode;
    }
}

// The three channels get different values, so a swapped order cannot go unnoticed.
TEST_F(BmpFiles, PaletteTagBecomesTheColourTable) {
    CMemoryMapRDP img;
    Bytes(img, 2, 2);
    std::vector<uint8_t> tag(1032, 0);
    const int32_t len = 1032, copy = 1;
    std::memcpy(tag.data(), &len, 4);
    std::memcpy(tag.data() + 4, &copy, 4);
    for (int i = 0; i < 256; ++i) {
        tag[8 + 4 * i] = static_cast<uint8_t>(i);            // red
        tag[8 + 4 * i + 1] = static_cast<uint8_t>(255 - i);  // green
        tag[8 + 4 * i + 2] = 7;                              // blue
    }
    img.SetTag(0, kRDPTagPalette, 1032, tag.data());
    CreateViewStruct v = View(0);
    const std::string p = Path("pal.bmp");
    ASSERT_EQ(img.iRDPtoBMP(p.c_str(), &v, nullptr), 0);
    const std::string b = ReadAll(p);
    // Entry 3 was stored as red 3, green 252, blue 7.
    EXPECT_EQ(b.substr(54 + 4 * 3, 4), std::string("\x07\xfc\x03\x00", 4));  // blue, green, red, 0
}

// Both failures give the same code, but a window outside the image must also leave no file behind.
TEST_F(BmpFiles, UncreatableFileAndMissingImage) {
    CMemoryMapRDP img;
    Bytes(img, 3, 3);
    CreateViewStruct v = View(0);
    EXPECT_EQ(img.iRDPtoBMP(Path("no/such/dir.bmp").c_str(), &v, nullptr), 10);
    v.iLeft = 5;  // outside the image
    EXPECT_EQ(img.iRDPtoBMP(Path("out.bmp").c_str(), &v, nullptr), 10);
    EXPECT_FALSE(std::filesystem::exists(Path("out.bmp")));
}

#ifdef DARUR_HAVE_QT_IMAGE
// Width 5 needs three padding bytes a row, so a reader that disagrees about padding or row order
// would see shifted or flipped pixels. The grey value of equal channels is the channel value
// itself.
TEST_F(BmpFiles, IndependentReaderSeesTheSamePixels) {
    CMemoryMapRDP img;
    Bytes(img, 5, 3);
    CreateViewStruct v = View(-1);
    const std::string p = Path("qt.bmp");
    ASSERT_EQ(img.iRDPtoBMP(p.c_str(), &v, nullptr), 0);
    QImage q(QString::fromStdString(p));
    ASSERT_FALSE(q.isNull());
    ASSERT_EQ(q.width(), 5);
    ASSERT_EQ(q.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(qGray(q.pixel(x, y)), 10 * y + x) << x << "," << y;
        }
}

TEST_F(BmpFiles, ReadsBitmapsOfAnIndependentWriter) {
    // These widths need 1, 2, 3 and 1 padding bytes a row.
    for (int w : {1, 2, 3, 5}) {
        QImage q(w, 3, QImage::Format_RGB888);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) q.setPixel(x, y, qRgb(x + 1, 10 * y, 200 - x));
        const std::string p = Path("in.bmp");
        ASSERT_TRUE(q.save(QString::fromStdString(p), "BMP"));
        const std::string bytes = ReadAll(p);
        // The reader takes 24-bit bitmaps only, so another depth chosen by the writer ends the
        // test as skipped.
        if (bytes[28] != 24) GTEST_SKIP() << "the writer chose " << int(bytes[28]) << " bits";
        CMemoryMap file;
        ASSERT_NE(file.Open(p, 0, 0), nullptr);
        CMemoryMapRDP b, g, r;
        // The rows are stored bottom-up here, so bottomUp is true to get row 0 back on top.
        ASSERT_EQ(CMemoryMapRDP::s_iReadBMP(file, b, g, r, true), 0) << w;
        ASSERT_EQ(r.iGetW(), w);
        ASSERT_EQ(r.iGetH(), 3);
        EXPECT_EQ(r.iGetType(), 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(static_cast<uint8_t*>(r.pGetRow(y))[x], x + 1);
                EXPECT_EQ(static_cast<uint8_t*>(g.pGetRow(y))[x], 10 * y);
                EXPECT_EQ(static_cast<uint8_t*>(b.pGetRow(y))[x], 200 - x);
            }
    }
}
#endif

// A 24-bit bitmap of w x h pixels, blue = x, green = y, red = 9.
std::string Bitmap24(int w, int h) {
    // The same row length the reader works out: width 5 gives 15 + 1 = 16 bytes.
    const int row = 3 * w + w % 4;
    std::string b(54 + static_cast<size_t>(row) * h, '\0');
    auto put32 = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    put32(34, static_cast<uint32_t>(row * h));
    // y counts rows in file order, so the green value tells which stored row ended up in an image
    // row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b[54 + static_cast<size_t>(y) * row + 3 * x] = static_cast<char>(x);
            b[54 + static_cast<size_t>(y) * row + 3 * x + 1] = static_cast<char>(y);
            b[54 + static_cast<size_t>(y) * row + 3 * x + 2] = 9;
        }
    return b;
}

int ReadBytes(const std::string& path, const std::string& bytes, CMemoryMapRDP& b, CMemoryMapRDP& g,
              CMemoryMapRDP& r, bool bottomUp = false) {
    // Writes the bytes to path and hands the opened file to the reader, whose code is returned.
    // Empty content goes in as a file object that was never opened.
    WriteAll(path, bytes);
    CMemoryMap file;
    if (bytes.empty()) return CMemoryMapRDP::s_iReadBMP(file, b, g, r, bottomUp);
    EXPECT_NE(file.Open(path, 0, 0), nullptr);
    return CMemoryMapRDP::s_iReadBMP(file, b, g, r, bottomUp);
}

TEST_F(BmpFiles, ReadsRowsInEitherOrder) {
    const std::string p = Path("r.bmp");
    CMemoryMapRDP b, g, r;
    ASSERT_EQ(ReadBytes(p, Bitmap24(1, 1), b, g, r), 0);  // one pixel: a 4-byte row
    EXPECT_EQ(static_cast<uint8_t*>(r.pGetRow(0))[0], 9);
    ASSERT_EQ(ReadBytes(p, Bitmap24(3, 2), b, g, r, false), 0);
    // Without turning, image row 1 is the second stored row, with green 1; with bottomUp, below,
    // it is the first stored row, with green 0.
    EXPECT_EQ(static_cast<uint8_t*>(g.pGetRow(1))[2], 1);
    EXPECT_EQ(static_cast<uint8_t*>(b.pGetRow(1))[2], 2);
    ASSERT_EQ(ReadBytes(p, Bitmap24(3, 2), b, g, r, true), 0);
    EXPECT_EQ(static_cast<uint8_t*>(g.pGetRow(1))[2], 0);
}

TEST_F(BmpFiles, HostileBitmapsAreRefused) {
    const std::string p = Path("h.bmp");
    const std::string good = Bitmap24(5, 3);
    CMemoryMapRDP b, g, r;
    // Every shorter length of the 102-byte bitmap is tried. Below 14 the file header is
    // incomplete, below 54 the info header is. From 54 on the headers are whole, but fewer than
    // three 16-byte rows remain: even 101 bytes leave 47 / 16 = 2.
    for (size_t n = 1; n < good.size(); ++n) {
        const int rc = ReadBytes(p, good.substr(0, n), b, g, r);
        EXPECT_NE(rc, 0) << n;
        const int expected = n < 14 ? 1 : n < 54 ? 3 : 5;
        EXPECT_EQ(rc, expected) << n;
    }
    // at is the byte offset in the file where value overwrites the good bitmap, and code is the
    // answer expected from the reader.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int code;
    } cases[] = {
        {"8 bits", 28, 8, 4},
        {"compressed", 30, 1, 4},
        {"two planes", 26, 2, 4},
        {"negative height", 22, static_cast<uint32_t>(-3), 4},
        {"zero width", 18, 0, 4},
        {"huge width", 18, 0x7fffffff, 5},
        {"huge height", 22, 0x7fffffff, 5},
        {"pixel offset past the end", 10, 0x10000, 5},
        {"pixel offset inside the header", 10, 20, 5},
        {"image size past the file size", 34, 0xfffffff0, 5},
        {"file size below the pixels", 2, 60, 5},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        std::memcpy(&bad[c.at], &c.value, 4);
        if (c.at == 26 || c.at == 28) std::memcpy(&bad[c.at], &c.value, 2);
        EXPECT_EQ(ReadBytes(p, bad, b, g, r), c.code) << c.what;
    }
    std::string notBm = good;
    notBm[1] = 'X';
    EXPECT_EQ(ReadBytes(p, notBm, b, g, r), 2);
}

TEST_F(BmpFiles, QuickLookFactorAndFormats) {
    CMemoryMapRDP img;
    Bytes(img, 15, 100);
    // Factor 10 on 15 x 100 is limited to 7: a 2 x 14 quick-look.
    const std::string rdp = Path("q.rdp");
    ASSERT_EQ(img.iCreateQuickLook(10, rdp.c_str(), 1, nullptr), 0);
    CMemoryMapRDP back;
    ASSERT_EQ(back.iRDPOpenAndLoad(rdp.c_str()), 0);
    EXPECT_EQ(back.iGetW(), 2);
    EXPECT_EQ(back.iGetH(), 14);
    EXPECT_EQ(back.iGetType(), 1);
    // The record is read as seven doubles; the first covers the length and the copy flag. Both
    // scale terms are 1 although the image was reduced by 7.
    double t[7] = {};
    ASSERT_EQ(back.GetTag(0, 308, 56, t), 1);
    EXPECT_EQ(t[1], 1.0);  // a11
    EXPECT_EQ(t[4], 1.0);  // a22

    CMemoryMapRDP same;
    Bytes(same, 6, 4);
    const std::string s = Path("same.rdp");
    // Factor 0 is raised to 1, so the size stays 6 x 4.
    ASSERT_EQ(same.iCreateQuickLook(0, s.c_str(), 1, nullptr), 0);
    CMemoryMapRDP sb;
    ASSERT_EQ(sb.iRDPOpenAndLoad(s.c_str()), 0);
    EXPECT_EQ(sb.iGetW(), 6);

    const std::string bmp = Path("q.BMP");
    // The upper-case extension must still select the bitmap writer; 15 / 5 gives the width 3.
    ASSERT_EQ(img.iCreateQuickLook(5, bmp.c_str(), 1, nullptr), 0);
    EXPECT_EQ(ReadAll(bmp).substr(0, 2), "BM");
    EXPECT_EQ(U32(ReadAll(bmp), 18), 3u);
    // These two codes hold only while no save function is registered for either format.
    EXPECT_EQ(img.iCreateQuickLook(5, Path("q.img").c_str(), 1, nullptr), 31);
    EXPECT_EQ(img.iCreateQuickLook(5, Path("q.TIF").c_str(), 1, nullptr), 11);
    // A registered GeoTIFF writer receives the quick-look; its failure gives 10.
    static int seenWidth = 0, answer = 0;
    auto it = CMemoryMapRDP::ms_mapFunSave.emplace(
        ".tif", [](CMemoryMapRDP& ql, int, const char*, CMeterInfoBase*, const char*, int, void*) {
            seenWidth = ql.iGetW();
            return answer;
        });
    EXPECT_EQ(img.iCreateQuickLook(5, Path("q.TIF").c_str(), 1, nullptr), 0);
    EXPECT_EQ(seenWidth, 3);
    answer = 1;
    EXPECT_EQ(img.iCreateQuickLook(5, Path("q.tif").c_str(), 1, nullptr), 10);
    // The registry is shared by the whole process, so the entry is removed for the tests that
    // follow. The checks above are EXPECT, which lets a failure still reach this line.
    CMemoryMapRDP::ms_mapFunSave.erase(it);
    EXPECT_EQ(img.iCreateQuickLook(5, "", 1, nullptr), 1);
    EXPECT_EQ(img.iCreateQuickLook(5, nullptr, 1, nullptr), 1);
}

TEST_F(BmpFiles, QuickLookKeepsCopyableTagsAndResetsTheFrame) {
    CMemoryMapRDP img;
    Bytes(img, 40, 20);
    // The six fields are length, copy flag, width, height and the two offsets. Factor 4 on 40 x 20
    // must turn them into 10 x 5 with offsets 0.
    const int32_t frame[6] = {24, 1, 4000, 2000, 123, 456};
    img.SetTag(0, 303, sizeof frame, frame);
    // The records differ in their second field, the copy flag: tag 400 with 1 must arrive in the
    // quick-look, tag 401 with 0 must not.
    const int32_t own[3] = {12, 1, 77}, hidden[3] = {12, 0, 78};
    img.SetTag(0, 400, sizeof own, own);
    img.SetTag(0, 401, sizeof hidden, hidden);
    const std::string p = Path("t.rdp");
    ASSERT_EQ(img.iCreateQuickLook(4, p.c_str(), 1, nullptr), 0);
    CMemoryMapRDP back;
    ASSERT_EQ(back.iRDPOpenAndLoad(p.c_str()), 0);
    int32_t f[6] = {};
    ASSERT_EQ(back.GetTag(0, 303, sizeof f, f), 1);
    EXPECT_EQ(f[2], 10);
    EXPECT_EQ(f[3], 5);
    EXPECT_EQ(f[4], 0);
    EXPECT_EQ(f[5], 0);
    int32_t o[3] = {};
    EXPECT_EQ(back.GetTag(0, 400, sizeof o, o), 1);
    EXPECT_EQ(o[2], 77);
    EXPECT_EQ(back.GetTag(0, 401, sizeof o, o), 0);
}

}  // namespace
