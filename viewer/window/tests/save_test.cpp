// Writers of the image window (bitmap, internal raster file), filled areas burnt into saved
// pixels, AOI statistics and fills; checked against GDAL where it is present.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FileLayer.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "ShapeFill.h"
#include "ShapeManager.h"
#include "ShapeRectangle.h"
#include "ViewTrueColor.h"
#include "WindowFixture.h"
#include "plat/ui/msgbox.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal_priv.h>
#include "Needs.h"
#endif

using namespace wintest;

namespace {

// A rectangle area marked filled with a colour, as a fill leaves it.
class FilledRect : public CShapeRectangle {
public:
    // The state is set by hand, so the burn and statistics tests need no earlier FillShape call.
    // Passing del = 1 gives an area that still carries its fill but must be ignored.
    FilledRect(RECT r, COLORREF c, int del = 0) : CShapeRectangle(nullptr) {
        rect = r;
        filled = 1;
        created = 1;
        fillColour = c;
        deleted = del;
    }
};

// A selected rectangle area that keeps the pixels it was filled from.
class SelectedRect : public CShapeRectangle {
public:
    // The selected mark is what lets the window's FillShape find this area; filled is left as the
    // base class sets it.
    explicit SelectedRect(RECT r) : CShapeRectangle(nullptr) {
        rect = r;
        created = 1;
        selected = 1;
    }
    // Records the pixels instead of changing them, one byte per pixel with no row padding: RECT{3,
    // 2, 7, 5} gives 4 * 3 = 12 bytes. Copying them lets a test look at them after the window's
    // call has returned, and the counter tells a call from no call.
    void FillShape(unsigned char* pixels, CFillParameters*) override {
        const size_t n = static_cast<size_t>(rect.right - rect.left) * (rect.bottom - rect.top);
        got.assign(pixels, pixels + n);
        ++fills;
    }
    std::vector<uint8_t> got;
    int fills = 0;
};

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they index into the result.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads a little-endian value, as bitmap headers store it. The top byte is widened to unsigned
// first, because a byte of 128 or more shifted by 24 would not fit a signed int. The caller must
// make sure that at + 3 is inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// The numbers go in unchecked, so tests can ask for empty, negative or oversized boxes. A path
// longer than the record's field is cut but still terminated.
VRExportImageStruct Box(const std::string& path, int x, int y, int w, int h) {
    VRExportImageStruct r{};
    std::snprintf(r.path, sizeof r.path, "%s", path.c_str());
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

// Values run from 10 to 209, so they fit a byte without wrapping. One step in x adds 7 and one
// step in y adds 11 before the modulo, so a box read one column or row off shows up as wrong
// pixels.
int Value(int x, int y) {
    return 10 + (x * 7 + y * 11) % 200;
}

TEST(WindowSave, ASingleBandBitmapHasPaddedRowsAPaletteAndBottomUpPixels) {
    ByteImage img(20, 12, Value);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    const std::string out = img.dir.File("box.bmp");
    auto rec = Box(out, 5, 2, 3, 7);
    ASSERT_TRUE(rig.window.SaveAsBMP(&rec));
    const auto f = ReadFile(out);
    // 1078 is the 14-byte file header, the 40-byte info header and 256 palette entries of 4 bytes.
    // Each row of 3 pixels is padded to 4 bytes, so the file has 1078 + 28 = 1106 bytes. Stopping
    // here on a short file also protects the indexing below.
    ASSERT_EQ(f.size(), 1078u + 4 * 7);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    // The header fields read here are the file size at 2, the start of the pixels at 10, the width
    // at 18, the height at 22 and the bits per pixel at 28. A positive height is what marks the
    // rows as bottom-up.
    EXPECT_EQ(U32(f, 2), f.size());
    EXPECT_EQ(U32(f, 10), 1078u);
    EXPECT_EQ(U32(f, 18), 3u);
    EXPECT_EQ(U32(f, 22), 7u);
    EXPECT_EQ(f[28], 8);
    BrightnessBlock block{};
    // The palette is compared with the brightness table the window itself reports, so the
    // expectation follows whatever stretch the view has. The pixels stay the image's own bytes,
    // and the brightness goes into the palette alone.
    ASSERT_EQ(rig.window.ViewProc(0u, &block, 1), 1);
    const unsigned char* table = block.table;
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(f[54 + i * 4], table[i]);
        ASSERT_EQ(f[54 + i * 4 + 2], table[i]);
        ASSERT_EQ(f[54 + i * 4 + 3], 0);
    }
    for (int r = 0; r < 7; ++r)  // file row r is image row 2 + 6 - r
        for (int c = 0; c < 3; ++c) ASSERT_EQ(f[1078 + r * 4 + c], img.At(5 + c, 8 - r)) << r << "," << c;
}

TEST(WindowSave, BoxesReachingOutsideTheImageReadNothingOutside) {
    ByteImage img(20, 12, Value);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    // On the 20 x 12 image these boxes cross the right and bottom edges, cross the left and top
    // edges, lie wholly outside, have no width, and have a negative height.
    const struct {
        int x, y, w, h;
    } boxes[] = {{15, 8, 10, 10}, {-5, -3, 8, 6}, {30, 30, 4, 4}, {0, 0, 0, 5}, {0, 0, 5, -2}};
    for (const auto& b : boxes) {
        const std::string out = img.dir.File("edge.bmp");
        auto rec = Box(out, b.x, b.y, b.w, b.h);
        rig.window.SaveAsBMP(&rec);  // no read outside the image (the sanitizers watch)
        auto raster = Box(img.dir.File("edge.rdp"), b.x, b.y, b.w, b.h);
        rig.window.SaveToRdp(&raster);
        // Both sizes are raised to at least 1, since a negative height cast to size_t would ask
        // for a huge buffer. The box 5 x -2 gets 5 * 1 * 3 = 15 bytes; the factor 3 leaves room
        // for three bytes per pixel.
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(b.w, 1)) * std::max(b.h, 1) * 3);
        RECT r{b.x, b.y, b.x + b.w, b.y + b.h};
        rig.window.GetRasterFromRect(buffer.data(), &r);
    }
    auto zero = Box(img.dir.File("zero.bmp"), 0, 0, 0, 5);
    EXPECT_FALSE(rig.window.SaveAsBMP(&zero));
}

TEST(WindowSave, BitmapsAbove4GiBAreRefusedAndNothingIsWritten) {
    ByteImage img(20, 12, Value);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    const std::string out = img.dir.File("huge.bmp");
    // 70000 * 70000 is 4.9 billion pixel bytes, more than the 32-bit size field of a bitmap header
    // can hold (4294967295). The refusal has to come before the file is created, or the existence
    // check below would find it.
    auto rec = Box(out, 0, 0, 70000, 70000);
    EXPECT_FALSE(rig.window.SaveAsBMP(&rec));
    EXPECT_FALSE(std::filesystem::exists(out));
    auto none = Box(img.dir.File("no/such/dir/x.bmp"), 0, 0, 4, 4);
    // The hook answers any message box the failed save may raise, so the test cannot stop and wait
    // for a person.
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    EXPECT_FALSE(rig.window.SaveAsBMP(&none));
    // The hook outlives this test unless it is cleared, and would answer the message boxes of
    // later tests.
    plat::ui::SetMessageBoxHook({});
}

TEST(WindowSave, FilledAreasAreBurntInOnlyInsideTheBoxAndNotWhenDeleted) {
    WindowRig rig(100, 80);
    // 60 is both the mean and the green part of this colour, so the grey check holds for either
    // way of deriving it.
    rig.window.AddShape(new FilledRect(RECT{2, 1, 6, 3}, RGB(30, 60, 90)));   // grey 60
    // This area covers the whole box and is added last, so if its deleted mark were ignored every
    // pixel would turn 255.
    rig.window.AddShape(new FilledRect(RECT{0, 0, 10, 10}, RGB(255, 255, 255), 1));  // deleted
    // 8-bit: rows bottom-up, box origin (4, 0), 5 x 3; the region holds columns 2 .. 5.
    std::vector<uint8_t> grey(5 * 3, 7);
    rig.window.SaveFillShapeToRaster(grey.data(), 4, 0, 5, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            // Buffer positions are turned back into image positions: c = 0 is column 4 and r = 0
            // is row 2. Of the region's columns only 4 and 5 fall in the box, so four pixels turn
            // 60, at r = 0 and 1 and c = 0 and 1.
            const int k = c + 4, j = 2 - r;
            const bool in = k >= 2 && k < 6 && j >= 1 && j < 3;
            EXPECT_EQ(grey[static_cast<size_t>(r) * 5 + c], in ? 60 : 7) << r << "," << c;
        }
    // 24-bit: right and bottom edges excluded, row height - 1 - (j - y), blue first.
    std::vector<uint8_t> rgb(5 * 4 * 3, 7);
    // The rows are packed without padding, 5 * 3 = 15 bytes each. The box is one row taller than
    // before, so image row 3, the excluded bottom edge of the region, now lies inside it and must
    // keep its 7s at r = 0.
    rig.window.SaveFillShapeToRGBRaster(rgb.data(), 4, 0, 5, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const int k = c + 4, j = 3 - r;
            const bool in = k >= 2 && k < 6 && j >= 1 && j < 3;
            const uint8_t* p = &rgb[(static_cast<size_t>(r) * 5 + c) * 3];
            EXPECT_EQ(p[0], in ? 90 : 7) << r << "," << c;
            EXPECT_EQ(p[2], in ? 30 : 7) << r << "," << c;
        }
}

TEST(WindowSave, AnInternalRasterFileGetsTheBoxTheSourceTagsAndTheBurntAreas) {
    TempDir dir;
    const std::string src = dir.File("src.rdp");
    const int w = 24, h = 16;
    {
        CRDPLayer layer;
        // CreateLayer hands out one pointer per row, and the pixels are written straight through
        // them. The layer is closed before the tag is set and the file is opened again below.
        void** rows = layer.CreateLayer(src.c_str(), w, h, 1, 0);
        ASSERT_NE(rows, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) static_cast<uint8_t*>(rows[y])[x] = static_cast<uint8_t>(Value(x, y));
        ASSERT_EQ(layer.CloseLayer(), 1);
    }
    struct {
        // The record begins with its own size in bytes: 4 + 4 + 16 = 24, the same as the sizeof
        // passed to SetTag.
        int32_t length = 24, flag = 1;
        char text[16] = "kept with box";
    } note;
    // The tag has to be in the source before the save, since the copy in the box file is expected
    // to come from there.
    ASSERT_EQ(SetTag(src.c_str(), 0, 4000, sizeof note, &note), 1);
    CFileLayer probe;
    ASSERT_EQ(probe.Open(src.c_str(), 0, 0, 0), 1);
    // The view below reads the file as plain raw data, so it needs to know where the pixels start
    // and how long a stored row is. Pixel (x, y) is then at offset + y * stride + x. Taking both
    // from the probe avoids assuming that a row is exactly 24 bytes.
    const int64_t offset = probe.GetDataOffset();
    const int stride = probe.LineSize();
    probe.Close();
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = 1;
    o.ai64RawOffset[0] = offset;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = stride;
    o.uOptions = 0x8;
    o.iStretchMode = 1;
    auto* view = new CViewRaster;
    ASSERT_EQ(view->Create(src.c_str(), &o), 1);
    WindowRig rig(100, 80);
    rig.Load(view);
    // The area reaches past column 23, the last of the image, and past column 17, the last of the
    // box saved below, so the burn has to be clipped on the right.
    rig.window.AddShape(new FilledRect(RECT{10, 5, 30, 8}, RGB(90, 90, 90)));  // partly outside
    rig.window.SaveFillShape(1);
    const std::string out = dir.File("box.rdp");
    auto rec = Box(out, 8, 4, 10, 6);
    ASSERT_TRUE(rig.window.SaveToRdp(&rec));
    CFileLayer back;
    ASSERT_EQ(back.Open(out.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(back.Width(), 10);
    EXPECT_EQ(back.Height(), 6);
    EXPECT_EQ(back.Type(), 1);
    std::vector<uint8_t> row(10);
    for (int r = 0; r < 6; ++r) {
        ASSERT_EQ(back.ReadRow(row.data(), 0, r, 10), 1);
        for (int c = 0; c < 10; ++c) {
            // Rows come back top-down here, unlike in the bitmap: r = 0 is image row 4. The burnt
            // part is r = 1 to 3 and c = 2 to 9; the first pixel, outside it, is Value(8, 4) =
            // 110.
            const int k = 8 + c, j = 4 + r;
            const bool burnt = k >= 10 && k < 30 && j >= 5 && j < 8;
            EXPECT_EQ(row[static_cast<size_t>(c)], burnt ? 90 : Value(k, j)) << r << "," << c;
        }
    }
    back.Close();
    decltype(note) copied{};
    CRDPLayer tags;
    ASSERT_NE(tags.OpenLayer(out.c_str(), 0), nullptr);
    ASSERT_NE(tags.GetTag(4000, sizeof copied, &copied), nullptr);
    EXPECT_STREQ(copied.text, "kept with box");
    tags.CloseLayer();
    auto bad = Box(dir.File("no/such/dir/x.rdp"), 0, 0, 4, 4);
    EXPECT_FALSE(rig.window.SaveToRdp(&bad));
}

TEST(WindowAoi, StatisticsOfAFlatImagePutEverySampleInBinZero) {
    ByteImage img(30, 20, [](int, int) { return 77; });
    WindowRig rig(100, 80);
    CViewRaster* v = img.MakeView(0x8 | 0x100);
    rig.Load(v);
    auto* aoi = new FilledRect(RECT{3, 4, 13, 9}, RGB(1, 1, 1));
    rig.window.AddShape(aoi);
    AOIStatisticInfo info{};
    // A missing area is answered with 0, which sets it apart from the 1 of a computed result.
    EXPECT_EQ(rig.window.CalcAOIStatistic(nullptr, &info), 0);
    ASSERT_EQ(rig.window.CalcAOIStatistic(aoi, &info), 1);
    // The area holds 10 * 5 = 50 samples. With minimum and maximum both 77 there is no range to
    // scale by, so all of them are counted in bin 0, while the figures below still report the true
    // value 77.
    EXPECT_EQ(info.channel[0].hist[0], 50);
    EXPECT_EQ(info.width, 10);
    EXPECT_EQ(info.height, 5);
    EXPECT_EQ(info.channel[0].minimum, 77);
    EXPECT_EQ(info.channel[0].maximum, 77);
    EXPECT_EQ(info.channel[0].mean, 77);
    EXPECT_EQ(info.channel[0].deviation, 0);
}

TEST(WindowAoi, StatisticsOfARampBinTheSamplesByTheViewsRange) {
    ByteImage img(64, 4, [](int x, int) { return x * 4; });  // 0 .. 252
    WindowRig rig(100, 80);
    rig.Load(img.MakeView(0x8 | 0x100));
    // The bins depend on the view's range, so it is pinned first. Min and Max count channels from
    // 1, while info.channel counts from 0.
    ASSERT_EQ(rig.window.Min(1), 0);
    ASSERT_EQ(rig.window.Max(1), 252);
    auto* aoi = new FilledRect(RECT{0, 0, 64, 1}, RGB(1, 1, 1));
    rig.window.AddShape(aoi);
    AOIStatisticInfo info{};
    ASSERT_EQ(rig.window.CalcAOIStatistic(aoi, &info), 1);
    int total = 0;
    for (int b = 0; b < 256; ++b) total += info.channel[0].hist[b];
    EXPECT_EQ(total, 64);
    EXPECT_EQ(info.channel[0].hist[255], 1);
    // The bin is the value scaled by 255 / 252 and cut to an integer: 100 gives 101.19, so bin
    // 101. Neighbouring samples are 4 apart, hence more than one bin apart, so only the pixel at x
    // = 25 lands there.
    EXPECT_EQ(info.channel[0].hist[static_cast<int>(255.0 / 252 * 100)], 1);  // value 100
    // The row holds 4 * 0 to 4 * 63, whose mean is 4 * 31.5 = 126.
    EXPECT_DOUBLE_EQ(info.channel[0].mean, 126);
}

TEST(WindowAoi, FillingWithoutASelectedAreaSaysSo) {
    WindowRig rig(100, 80);
    std::string text, caption;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        text = r.text;
        // A request may carry no caption, and a std::string must not be assigned from a null
        // pointer.
        caption = r.caption ? r.caption : "";
        return IDOK;
    });
    CFillParameters p;
    rig.window.FillShape(&p);
    // The hook refers to this test's local strings, so it has to go before they do.
    plat::ui::SetMessageBoxHook({});
    EXPECT_EQ(text, "AOI no selected");
    EXPECT_EQ(caption, " ");
    EXPECT_EQ(rig.window.IsFillShape(), 0);
}

TEST(WindowAoi, AFillReadsTheViewsBottomUpRowsAndNeverAFailedRead) {
    ByteImage img(20, 10, Value);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    auto* aoi = new SelectedRect(RECT{3, 2, 7, 5});
    rig.window.AddShape(aoi);
    CFillParameters p;
    rig.window.FillShape(&p);
    ASSERT_EQ(aoi->fills, 1);
    EXPECT_EQ(rig.window.IsFillShape(), 1);
    ASSERT_EQ(aoi->got.size(), 12u);
    // The first row handed to the shape is the lowest row of the area: got[0] is image pixel (3,
    // 4), with value 75, and the last four bytes come from image row 2.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(aoi->got[static_cast<size_t>(r) * 4 + c], img.At(3 + c, 4 - r)) << r << "," << c;
    // A view that reads nothing gives no ground for a fill.
    WindowRig blind(100, 80);
    blind.Load(new FakeView(1, 20, 10));
    auto* other = new SelectedRect(RECT{3, 2, 7, 5});
    blind.window.AddShape(other);
    blind.window.FillShape(&p);
    // The shape must not be called at all when the read fails, since it would take the unread
    // buffer for image pixels. The window's fill state stays 0 as well.
    EXPECT_EQ(other->fills, 0);
    EXPECT_EQ(blind.window.IsFillShape(), 0);
    std::vector<uint8_t> buffer(12);
    RECT r{3, 2, 7, 5};
    // Asks for the same rectangle directly, to show that the failed read is reported to the
    // caller.
    EXPECT_FALSE(blind.window.GetRasterFromRect(buffer.data(), &r));
}

#ifdef DARUR_HAVE_GDAL
// Band 1 of the sample as raw bytes by gdal_translate, shown through the raster view, saved
// as a bitmap and read back by GDAL: the pixels equal GDAL's own reading of the sample.
TEST(WindowSave, ABitmapOfARealBandReadsBackAsGdalReadsTheSample) {
    const std::string sample = SamplePath("geotiff/RGB.byte.tif");
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    DARUR_NEEDS_INSTALLED(std::system("gdal_translate --version > /dev/null 2>&1") == 0, "no gdal_translate");
    TempDir dir;
    const std::string raw = dir.File("band1.raw");
    const std::string cmd = "gdal_translate -q -of ENVI -b 1 '" + sample + "' '" + raw + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    GDALAllRegister();
    GDALDataset* tif = static_cast<GDALDataset*>(GDALOpen(sample.c_str(), GA_ReadOnly));
    ASSERT_NE(tif, nullptr);
    const int W = tif->GetRasterXSize(), H = tif->GetRasterYSize();
    const int bx = 100, by = 150, bw = 201, bh = 97;  // odd width: padded rows
    std::vector<uint8_t> expect(static_cast<size_t>(bw) * bh);
    // The expected pixels come from the TIFF itself, not from the raw file the view reads, so an
    // error in the raw layout cannot hide on both sides. Buffer and window have the same size, so
    // GDAL does no resampling.
    ASSERT_EQ(tif->GetRasterBand(1)->RasterIO(GF_Read, bx, by, bw, bh, expect.data(), bw, bh, GDT_Byte, 0, 0), CE_None);
    GDALClose(tif);

    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = W;
    o.iHeight = H;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    // The single-band raw file has no row padding, and the cleared offset of 0 fits because its
    // pixels start at the first byte.
    o.aiRawRowStride[0] = W;
    o.uOptions = 0x8;
    o.iStretchMode = 1;
    auto* view = new CViewRaster;
    ASSERT_EQ(view->Create(raw.c_str(), &o), 1);
    WindowRig rig(300, 200);
    rig.Load(view);
    const std::string bmp = dir.File("box.bmp");
    auto rec = Box(bmp, bx, by, bw, bh);
    ASSERT_TRUE(rig.window.SaveAsBMP(&rec));
    GDALDataset* back = static_cast<GDALDataset*>(GDALOpen(bmp.c_str(), GA_ReadOnly));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRasterXSize(), bw);
    EXPECT_EQ(back->GetRasterYSize(), bh);
    std::vector<uint8_t> got(static_cast<size_t>(bw) * bh);
    // GDAL delivers rows top-down whatever the order in the file, so no flip is needed here. For a
    // palette bitmap band 1 holds the stored indices, which are the image's own bytes.
    ASSERT_EQ(back->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, bw, bh, got.data(), bw, bh, GDT_Byte, 0, 0), CE_None);
    GDALClose(back);
    EXPECT_EQ(got, expect);
}


// The sample as one pixel-interleaved raw file by gdal_translate, shown by the true-colour
// view over three linked channels, saved as a 24-bit bitmap and read back by GDAL.
TEST(WindowSave, ATrueColourBitmapReadsBackAsGdalReadsTheSample) {
    const std::string sample = SamplePath("geotiff/RGB.byte.tif");
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    DARUR_NEEDS_INSTALLED(std::system("gdal_translate --version > /dev/null 2>&1") == 0, "no gdal_translate");
    TempDir dir;
    const std::string raw = dir.File("rgb.raw");
    ASSERT_EQ(std::system(("gdal_translate -q -of ENVI -co INTERLEAVE=BIP '" + sample + "' '" + raw + "'").c_str()), 0);
    GDALAllRegister();
    GDALDataset* tif = static_cast<GDALDataset*>(GDALOpen(sample.c_str(), GA_ReadOnly));
    ASSERT_NE(tif, nullptr);
    const int W = tif->GetRasterXSize(), H = tif->GetRasterYSize();
    const int bx = 211, by = 305, bw = 123, bh = 88;
    std::vector<uint8_t> expect[3];
    for (int b = 0; b < 3; ++b) {
        expect[b].resize(static_cast<size_t>(bw) * bh);
        ASSERT_EQ(tif->GetRasterBand(b + 1)->RasterIO(GF_Read, bx, by, bw, bh, expect[b].data(), bw, bh, GDT_Byte, 0, 0), CE_None);
    }
    GDALClose(tif);
    CViewRaster* band[3];
    for (int b = 0; b < 3; ++b) {
        CreateViewStruct o;
        std::memset(&o, 0, sizeof o);
        o.iWidth = W;
        o.iHeight = H;
        o.aiRawType[0] = 1;
        o.aiRawPixelStride[0] = 3;
        o.aiRawRowStride[0] = W * 3;
        // All three views read the same file, each starting at the byte of its own channel and
        // stepping 3 bytes per pixel.
        o.ai64RawOffset[0] = b;
        o.uOptions = 0x8;
        o.iStretchMode = 1;
        band[b] = new CViewRaster;
        ASSERT_EQ(band[b]->Create(raw.c_str(), &o), 1);
    }
    auto* view = new CViewTrueColor;
    ASSERT_EQ(view->Create(band[0], band[1], band[2], 1), 1);
    WindowRig rig(300, 200);
    rig.Load(view);
    // The joined view must be the active one, not one of its bands, for the save to give 24 bits
    // per pixel.
    ASSERT_EQ(rig.window.GetActiveView(), view);
    const std::string bmp = dir.File("rgb.bmp");
    auto rec = Box(bmp, bx, by, bw, bh);
    ASSERT_TRUE(rig.window.SaveAsBMP(&rec));
    const auto f = ReadFile(bmp);
    // Rounds the row up to a multiple of 4: 123 * 3 = 369 bytes become 372. With 88 rows and 54
    // header bytes the file has 32790 bytes.
    const size_t row = (static_cast<size_t>(bw) * 3 + 3) / 4 * 4;
    EXPECT_EQ(f.size(), 54 + row * bh);  // no palette
    EXPECT_EQ(U32(f, 10), 54u);
    EXPECT_EQ(f[28], 24);
    GDALDataset* back = static_cast<GDALDataset*>(GDALOpen(bmp.c_str(), GA_ReadOnly));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetRasterCount(), 3);
    for (int b = 0; b < 3; ++b) {
        std::vector<uint8_t> got(static_cast<size_t>(bw) * bh);
        ASSERT_EQ(back->GetRasterBand(b + 1)->RasterIO(GF_Read, 0, 0, bw, bh, got.data(), bw, bh, GDT_Byte, 0, 0), CE_None);
        // Bitmaps store blue first, but GDAL presents red as band 1, so swapped channels in the
        // save would show up here.
        EXPECT_EQ(got, expect[b]) << "band " << b + 1;
    }
    GDALClose(back);
}
#endif

}  // namespace
