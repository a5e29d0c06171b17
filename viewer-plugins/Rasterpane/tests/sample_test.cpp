// A box saved from a file the Sentinel-1 plug-in imported from a real product: its pixels and
// its geocoding subset read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CreateViewStruct.h"
#include "ImportRequest.h"
#include "NullMeter.h"
#include "RDPLayer.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "SentinelPlugin.h"
#include "TempDir.h"
#include "ViewRasterRDP.h"
#include "fixtures.h"

namespace fs = std::filesystem;
using namespace rasterpane;

TEST(RdpSample, BoxOfAnImportedSentinelProduct) {
    const fs::path manifest = fs::path(SamplesDir()) / "sentinel1" / "gdal_SAFE_FAKE" / "test.SAFE" / "manifest.safe";
    if (!fs::exists(manifest)) GTEST_SKIP() << "small Sentinel-1 sample absent: " << manifest;
    TempDir dir;
    // The setter returns the previous value. It is put back right after the import and before the
    // first assertion, since a failing ASSERT leaves the function and would pass the changed
    // setting on to later tests.
    const int oldType = g_iSetTypeApp(1);
    NullMeter meter;
    CreateViewStruct importView{};
    const std::string base = dir.File("s1.rdp");
    ImportRequest request{base.c_str(), &importView, &meter, 0};
    const unsigned long imported = sentinel::FormatInfoProc(0, manifest.c_str(), 13, &request, 0, nullptr, 1);
    g_iSetTypeApp(oldType);
    ASSERT_EQ(imported, 1u);
    // The import result is looked up by extension rather than assumed to have the requested name.
    // This has to happen before box.rdp is written to the same directory.
    std::string source;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        if (e.path().extension() == ".rdp") source = e.path().string();
    ASSERT_FALSE(source.empty());

    auto view = std::make_unique<CViewRasterRDP>();
    CreateViewStruct r{};
    r.uOptions = 0x8;
    ASSERT_EQ(view->Create(source.c_str(), &r, nullptr, 1), 1);
    const int w = view->ImageWidth(), h = view->ImageHeight();
    ASSERT_GE(w, 4);
    ASSERT_GE(h, 4);
    // All four edges are inclusive: a 10 x 8 source gives columns 1 to 8 and rows 2 to 7, so 8 x 6
    // pixels. Left and top differ, so that swapped offsets would show.
    const RECT box{1, 2, w - 2, h - 1};
    const std::string out = dir.File("box.rdp");
    ASSERT_EQ(view->WriteBox(out.c_str(), box, 0, nullptr), 1);
    const auto image = rptest::Get<RDPImageTag>(out, kRDPTagImage);
    EXPECT_EQ(image.width, w - 2);
    EXPECT_EQ(image.height, h - 2);
    EXPECT_EQ(image.type_data, view->GetTypeData());

    CRDPLayer a, b;
    void** src = a.OpenLayer(source.c_str(), 0);
    void** dst = b.OpenLayer(out.c_str(), 0);
    ASSERT_TRUE(src && dst);
    const int bytes = a.m_iBytesPerPixel;
    // Row y of the box is row y + 2 of the source, starting one pixel in. The rows are compared
    // while both layers are still open.
    for (int y = 0; y < image.height; ++y)
        ASSERT_EQ(std::memcmp(static_cast<unsigned char*>(src[y + 2]) + bytes, dst[y], size_t(bytes) * image.width), 0)
            << y;
    a.CloseLayer();
    b.CloseLayer();

    std::vector<unsigned char> before(kGeocodingTagSize), after(kGeocodingTagSize);
    // By now the pixels have been checked; a source without this record skips only the geocoding
    // part.
    if (!GetTag(source.c_str(), 0, kTagGeocoding, kGeocodingTagSize, before.data())) GTEST_SKIP() << "no geocoding record";
    ASSERT_TRUE(GetTag(out.c_str(), 0, kTagGeocoding, kGeocodingTagSize, after.data()));
    double s0[4], s1[4];
    std::memcpy(s0, before.data() + kGeoSubsetRangeStart, sizeof s0);
    std::memcpy(s1, after.data() + kGeoSubsetRangeStart, sizeof s1);
    // The first pair holds the first and last column, the second the first and last row. Both new
    // ends count from the old start: with a start of 100 and w = 10, the box covers 101 to 108.
    EXPECT_DOUBLE_EQ(s1[0], s0[0] + 1);
    EXPECT_DOUBLE_EQ(s1[1], s0[0] + w - 2);
    EXPECT_DOUBLE_EQ(s1[2], s0[2] + 2);
    EXPECT_DOUBLE_EQ(s1[3], s0[2] + h - 1);
}
