// A real three-band GeoTIFF written raw by GDAL's translate, shown by the true-colour view:
// once as three linked channels of one pixel-interleaved file, once as three single-band
// files. With identity tables the exported picture equals GDAL's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Samples.h"
#include "TempDir.h"
#include "ViewRaster.h"
#include "ViewTrueColor.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <gdal_utils.h>
#include "Needs.h"

namespace {

// Takes the arguments by value because it appends the null pointer that ends the list for GDAL.
// The output is closed before returning, so the file is complete when the caller opens or measures
// it.
bool Translate(GDALDatasetH ds, const std::string& out, std::vector<const char*> args) {
    args.push_back(nullptr);
    GDALTranslateOptions* to = GDALTranslateOptionsNew(const_cast<char**>(args.data()), nullptr);
    GDALDatasetH o = GDALTranslate(out.c_str(), ds, to, nullptr);
    GDALTranslateOptionsFree(to);
    if (!o) return false;
    GDALClose(o);
    return true;
}

// Describes one 8-bit channel; the fields not set here stay zero. Pixel (x, y) lies at offset + y
// * w * pixelBytes + x * pixelBytes: with w = 100, offset 1 and 3 bytes per pixel, pixel (2, 1) is
// at 1 + 300 + 6 = 307.
CreateViewStruct Band(int w, int h, int64_t offset, int pixelBytes) {
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = w;
    o.iHeight = h;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = pixelBytes;
    o.aiRawRowStride[0] = w * pixelBytes;
    o.ai64RawOffset[0] = offset;
    o.iStretchMode = 1;
    return o;
}

}  // namespace

TEST(RealInput, TrueColorOfRgbByteEqualsGdalPixels) {
    const std::string path = SamplePath("geotiff/RGB.byte.tif");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(GDALGetRasterCount(ds), 3);
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    // GDAL's pixels as blue, green, red bytes, rows top-down.
    std::vector<uint8_t> ref(static_cast<size_t>(w) * h * 3);
    // GDAL's first band, red, goes to byte 2 of each pixel and the third, blue, to byte 0. The
    // spacings of 3 and w * 3 leave room for the other two bands.
    for (int b = 0; b < 3; ++b)
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Read, 0, 0, w, h, ref.data() + (2 - b), w, h,
                               GDT_Byte, 3, w * 3),
                  CE_None);
    TempDir dir;
    const std::string bip = dir.File("rgb_bip.raw");
    // Interleaving by pixel puts the three band values side by side, which is what lets each
    // channel be read below with its own offset and a stride of 3.
    ASSERT_TRUE(Translate(ds, bip, {"-of", "ENVI", "-co", "INTERLEAVE=BIP"}));
    std::string single[3];
    for (int b = 0; b < 3; ++b) {
        single[b] = dir.File("band" + std::to_string(b + 1) + ".raw");
        // Kept in a variable because the argument list holds only a pointer to its characters.
        const std::string band = std::to_string(b + 1);
        ASSERT_TRUE(Translate(ds, single[b], {"-of", "ENVI", "-b", band.c_str()}));
    }
    GDALClose(ds);
    // The pixel file holds nothing but pixels, so channel b starts at byte b.
    ASSERT_EQ(std::filesystem::file_size(bip), static_cast<uintmax_t>(w) * h * 3);

    for (int linked = 1; linked >= 0; --linked) {
        SCOPED_TRACE(linked ? "one pixel-interleaved file, linked" : "three single-band files");
        CViewRaster* v[3];
        for (int b = 0; b < 3; ++b) {
            // Linked, the three views open the same file at offsets 0, 1 and 2; otherwise each
            // opens its own file at offset 0 with one byte per pixel.
            auto o = linked ? Band(w, h, b, 3) : Band(w, h, 0, 1);
            v[b] = new CViewRaster;
            ASSERT_EQ(v[b]->Create(linked ? bip.c_str() : single[b].c_str(), &o), 1);
        }
        CViewTrueColor tc;
        ASSERT_EQ(tc.Create(v[0], v[1], v[2], linked), 1);
        ASSERT_EQ(tc.PrepareImage(nullptr, nullptr), 1);
        if (linked) {
            // The red view's pass filled the linked pyramids' first level.
            for (int b = 1; b < 3; ++b) EXPECT_EQ(v[b]->GetRasterData()->GetConstScaleLayer(0)->m_filledElsewhere, 1);
        }
        std::vector<uint8_t> out(ref.size(), 0xEE);
        tc.GetTrueColorData(out.data(), w * 3, 0, 0, 0, 0, w, h, 1.0, 0, 0, nullptr);
        size_t differ = 0;
        // Both buffers have the same byte order and row length, so they compare byte by byte.
        // Counting gives a single failure for the whole picture instead of one for each wrong
        // byte.
        for (size_t i = 0; i < out.size(); ++i) differ += out[i] != ref[i];
        EXPECT_EQ(differ, 0u);
        // The value text of a pixel: the three band values.
        const int x = w / 3, y = h / 2;
        // Points at the blue byte of the pixel; the text lists red first and so takes the bytes
        // from at + 2 down to at.
        const size_t at = (static_cast<size_t>(y) * w + x) * 3;
        const std::string expect = "(" + std::to_string(ref[at + 2]) + "," + std::to_string(ref[at + 1]) + "," +
                                   std::to_string(ref[at]) + ")";
        char text[64];
        tc.GetValue(text, sizeof text, x, y);
        EXPECT_EQ(text, expect);
        // Even the shortest text, "(0,0,0)", is longer than this buffer, so the text must be cut
        // to three characters and a terminator. The fill holds no zero byte, so the terminator
        // strlen finds in the buffer comes from GetValue.
        char shortText[4];
        std::memset(shortText, 'X', sizeof shortText);
        tc.GetValue(shortText, sizeof shortText, x, y);
        EXPECT_EQ(std::strlen(shortText), 3u);
    }
}
#else
TEST(RealInput, TrueColorSkippedWithoutGdal) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build"); }
#endif
