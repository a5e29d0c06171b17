// The anaglyph and stereo factories over files made from a real elevation tile: a window of
// the SRTM tile scaled to bytes as elevation and its hillshade (both written by GDAL as raw
// ENVI files), drawn through the views made over the files and compared with the same views
// over the pixels GDAL reads back from those files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CompositeFactories.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewRaster.h"
#include "ViewStereoPair.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <gdal_utils.h>
#include "Needs.h"

namespace {

// Side of the square window. The cut-out, the buffers, the strides and the view options all use
// it, so they have to change together.
constexpr int kSize = 200;

// Runs one GDAL tool and leaves only its output file. Closing the result is what flushes it to
// disk, so the caller can open the file straight afterwards. Parser and releaser come as a pair
// because each tool has its own options type.
bool RunTool(GDALDatasetH (*tool)(const char*, GDALDatasetH, void*, int*), const std::string& out, GDALDatasetH in,
         std::vector<std::string> args, void* (*parse)(char**, void*), void (*release)(void*)) {
    std::vector<char*> argv;
    // The pointers lead into args, which is held by value and so lives through the call. GDAL
    // expects the list to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    void* options = parse(argv.data(), nullptr);
    int failed = 0;
    GDALDatasetH made = tool(out.c_str(), in, options, &failed);
    release(options);
    if (made) GDALClose(made);
    // Success needs both a dataset and no usage error.
    return made && !failed;
}

// These two wrappers give the tools one signature with untyped options, so RunTool can call
// either.
GDALDatasetH Translate(const char* out, GDALDatasetH in, void* o, int* f) {
    return GDALTranslate(out, in, static_cast<GDALTranslateOptions*>(o), f);
}
GDALDatasetH Hillshade(const char* out, GDALDatasetH in, void* o, int* f) {
    return GDALDEMProcessing(out, in, "hillshade", nullptr, static_cast<GDALDEMProcessingOptions*>(o), f);
}

std::vector<uint8_t> ReadBack(const std::string& path) {
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize);
    GDALDatasetH d = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!d) return {};
    // Source and buffer have the same size, so the bytes are read without resampling. A failure
    // gives an empty vector, which the test checks for.
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(d, 1), GF_Read, 0, 0, kSize, kSize, px.data(), kSize, kSize,
                                  GDT_Byte, 0, 0);
    GDALClose(d);
    return e == CE_None ? px : std::vector<uint8_t>{};
}

std::vector<uint8_t> Draw(CViewVirtual* v) {
    // The buffer starts black, so a byte that is not zero has been drawn.
    std::vector<uint8_t> dib(static_cast<size_t>(kSize) * kSize * 3, 0);
    // An image that cannot be prepared gives an empty vector, not a black picture that might match
    // another one.
    if (!v->PrepareImage(nullptr, nullptr)) return {};
    v->ActiveView(1);
    v->DrawRect(nullptr, dib.data(), kSize * 3, 0, 0, 0, 0, kSize, kSize, 1.0, 0, 1, 0);
    return dib;
}

// The view is given a pointer into px. In the test, the vectors are declared outside the loop and
// outlive the views made over them.
CViewRaster* Memory(std::vector<uint8_t>& px, const char* name) {
    auto* v = new CViewRaster();
    v->Create(name, px.data(), kSize, kSize, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    return v;
}

}  // namespace

TEST(CompositeSamples, AnaglyphAndStereoOverFilesOfARealTile) {
    const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
    if (!std::filesystem::exists(tile)) GTEST_SKIP() << "sample missing: " << tile;
    GDALAllRegister();
    TempDir dir;
    const std::string window = dir.File("window.tif"), elevation = dir.File("elevation.raw"),
                      texture = dir.File("texture.raw");
    GDALDatasetH src = GDALOpen(tile.c_str(), GA_ReadOnly);
    ASSERT_NE(src, nullptr);
    const std::string s = std::to_string(kSize);
    // Lambdas without captures convert to the function pointers that RunTool takes.
    auto parseT = [](char** a, void*) -> void* { return GDALTranslateOptionsNew(a, nullptr); };
    auto freeT = [](void* o) { GDALTranslateOptionsFree(static_cast<GDALTranslateOptions*>(o)); };
    auto parseD = [](char** a, void*) -> void* { return GDALDEMProcessingOptionsNew(a, nullptr); };
    auto freeD = [](void* o) { GDALDEMProcessingOptionsFree(static_cast<GDALDEMProcessingOptions*>(o)); };
    // Cuts columns and rows 100 to 299 out of the tile; both later products are made from this
    // window, so they match pixel for pixel.
    ASSERT_TRUE(RunTool(Translate, window, src, {"-srcwin", "100", "100", s, s}, parseT, freeT));
    GDALClose(src);
    GDALDatasetH win = GDALOpen(window.c_str(), GA_ReadOnly);
    ASSERT_NE(win, nullptr);
    // The scale is linear: height 0 becomes 0, 500 becomes 500 * 255 / 2500 = 51, and 2500 becomes
    // 255.
    ASSERT_TRUE(RunTool(Translate, elevation, win, {"-of", "ENVI", "-ot", "Byte", "-scale", "0", "2500", "0", "255"},
                    parseT, freeT));
    // Without -compute_edges the outermost pixels of the hillshade would carry no data.
    ASSERT_TRUE(RunTool(Hillshade, texture, win, {"-of", "ENVI", "-compute_edges"}, parseD, freeD));
    GDALClose(win);
    std::vector<uint8_t> elevationPx = ReadBack(elevation), texturePx = ReadBack(texture);
    ASSERT_FALSE(elevationPx.empty());
    ASSERT_FALSE(texturePx.empty());

    CreateViewStruct o{};
    o.aiRawType[0] = 1;
    o.iWidth = kSize;
    o.iHeight = kSize;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = kSize;
    o.uOptions = CVS_NO_TEMP_FILE;
    // The bounds are the same 0 and 255 that Memory passes, so both views map bytes to brightness
    // alike.
    o.iStretchMode = CVS_STRETCH_MINMAX;
    o.dLower = 0;
    o.dUpper = 255;

    for (bool anaglyph : {true, false}) {
        SCOPED_TRACE(anaglyph ? "anaglyph" : "stereo");
        CViewVirtual* overFiles = anaglyph ? CreateAnagliphView(elevation.c_str(), texture.c_str(), &o, &o)
                                           : CreateStereoView(elevation.c_str(), texture.c_str(), &o, &o);
        ASSERT_NE(overFiles, nullptr);
        CViewVirtual* overPixels = anaglyph ? CreateAnagliphView(Memory(elevationPx, "e"), Memory(texturePx, "t"))
                                            : CreateStereoView(Memory(elevationPx, "e"), Memory(texturePx, "t"));
        ASSERT_NE(overPixels, nullptr);
        const std::vector<uint8_t> a = Draw(overFiles), b = Draw(overPixels);
        ASSERT_EQ(a.size(), b.size());
        // Two failed drawings would be equal in size, both empty, and would pass the comparison;
        // this check rules that out.
        ASSERT_FALSE(a.empty());
        size_t differ = 0, lit = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // A comparison adds 0 or 1, so the totals count bytes, not pixels.
            differ += a[i] != b[i];
            lit += a[i] != 0;
        }
        EXPECT_EQ(differ, 0u);
        // The picture has 200 * 200 * 3 = 120000 bytes, so more than 30000 must not be zero. Two
        // black pictures would agree too, which the count of differences cannot tell.
        EXPECT_GT(lit, a.size() / 4);  // both eyes lit: a picture over land, not a blank
        delete overFiles;
        delete overPixels;
    }
}
#else
// Without GDAL this test takes the place of the real one, so the suite still appears and gives its
// reason.
TEST(CompositeSamples, SkippedWithoutGdal) { DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build"); }
#endif
