// A raster placed under a vector file: the sample poly.shp (British National Grid) and a polar
// stereographic fixture over a small internal raster file, against gdaltransform's geographic
// images of ogrinfo's extent.
#include <gtest/gtest.h>

#include <cstdio>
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
    // ogrinfo -so poly.shp: Extent (478315.531250, 4762880.500000) - (481645.312500, 4765610.500000).
    // gdaltransform -s_srs poly.PRJ -t_srs EPSG:4277 (its geographic system) of the four corners:
    // NW (163.152641266095, 87.261406802927), NE (162.550921908543, 87.2536212537304),
    // SW (163.020500006346, 87.2850376677612), SE (162.413949932719, 87.2771844496373). Past the
    // pole the grid runs against longitude and latitude, so the bounds come from other corners than
    // the grid's north-east and south-west: west from SE, east from NW, north from SW, south from NE.
    const double west = 162.413949932719, east = 163.152641266095;
    const double north = 87.2850376677612, south = 87.2536212537304;
    struct Corner {
        double lon, lat, px, py;
    } corners[] = {
        {west, north, 0, 0},
        {east, south, 20, 20},
        {162.550921908543, 87.2536212537304, 20 * (162.550921908543 - west) / (east - west), 20},
    };
    for (const Corner& c : corners) {
        SPoint p{c.lon, c.lat};
        ASSERT_TRUE(view->MapToFile(p, 0, true));
        EXPECT_NEAR(p.x, c.px, 1e-3) << c.lon << " " << c.lat;
        EXPECT_NEAR(p.y, c.py, 1e-3) << c.lon << " " << c.lat;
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
    // Every vertex lies on the underlay (ogr2ogr -t_srs EPSG:4277 of the file: longitudes
    // 162.5104..163.1173, latitudes 87.2571..87.2814, well inside the bounds above).
    for (const auto& ring : *image.ClosedLines(0))
        for (const auto& v : ring) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 20);
            EXPECT_GE(v.y, 0);
            EXPECT_LE(v.y, 20);
        }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// Polar stereographic (EPSG:3413): the top edge of the projected extent bows towards the pole,
// so its middle lies north of both top corners and only the converted outline bounds it.
TEST_F(RasterUnderlay, ProjectedEdgeBowingPastItsCornersStaysOnTheView) {
    if (rdp.empty()) GTEST_SKIP() << "sample missing: geotiff/byte.tif";
    const std::string path = dir.File("polar.geojson");
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"type":"FeatureCollection","crs":{"type":"name","properties":)"
                   R"({"name":"urn:ogc:def:crs:EPSG::3413"}},"features":[)"
                   R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[-1000000,-2000000]}},)"
                   R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1000000,-1000000]}},)"
                   R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[0,-1000000]}}]})",
                   f);
        std::fclose(f);
    }
    CViewVirtual* raw = nullptr;
    ASSERT_TRUE(CShapeMifReader().CreateRasterUnderlay(CString(path.c_str()), raw, CString(rdp.c_str())));
    std::unique_ptr<CViewVirtual> view(raw);
    // gdaltransform -s_srs EPSG:3413 -t_srs EPSG:4326: (0,-1e6) -> (-45, 80.7878129711251) the
    // northmost point; (-1e6,-1e6) -> (-90, 76.9988155316827) the westmost; (1e6,-1e6) -> (0, ...)
    // the eastmost; (+-1e6,-2e6) -> latitude 69.5687657565587 the southmost; (1e6,-2e6) ->
    // longitude -18.434948822922.
    const double north = 80.7878129711251, south = 69.5687657565587;
    struct Case {
        double lon, lat, px, py;
    } cases[] = {
        {-45, north, 10, 0},
        {-90, 76.9988155316827, 0, 20 * (north - 76.9988155316827) / (north - south)},
        {0, 76.9988155316827, 20, 20 * (north - 76.9988155316827) / (north - south)},
        {-18.434948822922, south, 20 * (90 - 18.434948822922) / 90, 20},
    };
    for (const Case& c : cases) {
        SPoint p{c.lon, c.lat};
        ASSERT_TRUE(view->MapToFile(p, 0, true));
        EXPECT_NEAR(p.x, c.px, 1e-3) << c.lon << " " << c.lat;
        EXPECT_NEAR(p.y, c.py, 1e-3) << c.lon << " " << c.lat;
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
