// A raster placed under a vector file: the sample poly.shp (British National Grid) over a small
// internal raster file, against gdaltransform's geographic corners of ogrinfo's extent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GeoTiffPlugClass.h"
#include "RasterTransform.h"
#include "Samples.h"
#include "ShapeMifReader.h"
#include "TempDir.h"
#include "VectorImage.h"
#include "ViewVirtual.h"
#include "plat/ui/msgbox.h"

namespace {

class RasterUnderlay : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        const std::string tif = SamplePath("geotiff/byte.tif");
        if (!std::filesystem::exists(tif)) return;
        rdp = dir.File("blank.rdp");
        gtiff::CGeoTiffClass g;
        if (g.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr) != 1) rdp.clear();
    }
    void TearDown() override { plat::ui::SetMessageBoxHook({}); }
    TempDir dir;
    std::string rdp;
    std::vector<std::string> boxes;
};

TEST_F(RasterUnderlay, PolyShapefileSpansTheRasterAndItsFeaturesLandOnIt) {
    const std::string shp = SamplePath("vector/shapefile/poly.shp");
    if (!std::filesystem::exists(shp) || rdp.empty()) GTEST_SKIP() << "sample missing: " << shp;
    CViewVirtual* raw = nullptr;
    ASSERT_TRUE(CShapeMifReader().CreateRasterUnderlay(CString(shp.c_str()), raw, CString(rdp.c_str())));
    std::unique_ptr<CViewVirtual> view(raw);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ImageWidth(), 20);
    ASSERT_EQ(view->ImageHeight(), 20);
    // ogrinfo -so poly.shp: Extent (478315.531250, 4762880.500000) - (481645.312500, 4765610.500000);
    // gdaltransform -s_srs poly.PRJ -t_srs EPSG:4277 (its geographic system) of the north-east
    // and south-west corners.
    struct Corner {
        double lon, lat, px, py;
    } corners[] = {
        {162.550921908543, 87.2536212537304, 20, 0},  // (east, north)
        {163.020500006346, 87.2850376677612, 0, 20},  // (west, south)
    };
    for (const Corner& c : corners) {
        SPoint p{c.lon, c.lat};
        ASSERT_TRUE(view->MapToFile(p, 0, true));
        EXPECT_NEAR(p.x, c.px, 1e-3);
        EXPECT_NEAR(p.y, c.py, 1e-3);
    }
    // All ten polygons of the file (ogrinfo: Feature Count 10) are placed over the underlay.
    CVectorImage image(nullptr, view.get());
    std::vector<sFeatureArray> features;
    int kind = 0;
    ASSERT_TRUE(CShapeMifReader().ReadShapeToVectorImage(&image, CString(shp.c_str()), view.get(), nullptr,
                                                          features, kind, nullptr));
    EXPECT_EQ(features.size(), 10u);
    EXPECT_EQ(kind, 5);
    ASSERT_NE(image.ClosedLines(0), nullptr);
    EXPECT_GE(image.ClosedLines(0)->size(), 10u);
    // The underlay spans the geographic images of two corners only; near the pole the other
    // edges of the projected extent bend, so vertices may pass the image edges a little, but
    // all of them come onto the image's neighbourhood (untransformed grid metres would not).
    for (const auto& ring : *image.ClosedLines(0))
        for (const auto& v : ring) {
            EXPECT_GE(v.x, -5);
            EXPECT_LE(v.x, 25);
            EXPECT_GE(v.y, -5);
            EXPECT_LE(v.y, 25);
        }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

TEST_F(RasterUnderlay, RefusalsLeaveTheViewAlone) {
    const std::string shp = SamplePath("vector/shapefile/poly.shp");
    if (!std::filesystem::exists(shp) || rdp.empty()) GTEST_SKIP() << "sample missing: " << shp;
    const std::string point = dir.File("one.geojson");
    {
        std::FILE* f = std::fopen(point.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                   R"("geometry":{"type":"Point","coordinates":[11,49]}}]})",
                   f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        std::string vector, raster;
        bool message;
    } cases[] = {
        {"missing vector file", dir.File("none.shp"), rdp, true},
        {"missing raster", shp, dir.File("none.rdp"), false},
        {"extent of a single point", point, rdp, false},
    };
    for (const Case& c : cases) {
        boxes.clear();
        CViewVirtual* view = reinterpret_cast<CViewVirtual*>(&boxes);  // a marker, never used
        EXPECT_FALSE(CShapeMifReader().CreateRasterUnderlay(CString(c.vector.c_str()), view, CString(c.raster.c_str())))
            << c.what;
        EXPECT_EQ(view, reinterpret_cast<CViewVirtual*>(&boxes)) << c.what;
        EXPECT_EQ(!boxes.empty() && boxes[0] == "Open failed", c.message) << c.what;
    }
}

}  // namespace
