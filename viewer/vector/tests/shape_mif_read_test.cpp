// Vector files read into a vector image: small files written here, and the sample products
// against what ogrinfo / ogr2ogr report for them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Samples.h"
#include "ShapeMifReader.h"
#include "VectorImage.h"
#include "ViewVirtual.h"

namespace {

// A view whose pixels are (lon - lon0) * k, (lat0 - lat) * k; positions outside the image do
// not convert. withGeo 0: no file-to-map conversion (so no spatial filter).
class GeoPixelView : public CViewVirtual {
public:
    GeoPixelView(double lon0, double lat0, double k, int w, int h, bool withGeo = true)
        : lon0(lon0), lat0(lat0), k(k), withGeo(withGeo) {
        m_width = w;
        m_height = h;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return "geo"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    // The lower bounds belong to the image and the upper ones do not: with a width of 100, x =
    // 99.9 converts and x = 100 fails. On failure p keeps its map coordinates.
    int MapToFile(SPoint& p, int, bool) override {
        const double x = (p.x - lon0) * k, y = (lat0 - p.y) * k;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
        p = {x, y};
        return 1;
    }
    // The exact inverse of MapToFile, but without a bounds check: pixel (25, 45) over lon0 10,
    // lat0 50, k 10 gives 12.5, 45.5.
    int FileToMap(SPoint& p, int, bool) override {
        if (!withGeo) return 0;
        p = {lon0 + p.x / k, lat0 - p.y / k};
        return 1;
    }
    // lon0 and lat0 are the map position of the upper left corner, k is the number of pixels per
    // map unit. Latitude falls as y grows.
    double lon0, lat0, k;
    bool withGeo;
};

class ShapeMifRead : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running at the same time do not
        // overwrite or delete each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("darur-shape-read-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The stream is a temporary that is closed at the end of the statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    // Empties the two results first, so a test that reads twice sees only what the last call gave.
    bool read(CVectorImage& image, const std::string& path, CViewVirtual* view) {
        features.clear();
        kind = 0;
        return CShapeMifReader().ReadShapeToVectorImage(&image, CString(path.c_str()), view, nullptr, features,
                                                          kind, nullptr);
    }
    // Both arguments are pasted in as raw JSON, so they have to be complete objects; the default
    // is an empty property set.
    static std::string feature(const std::string& geometry, const std::string& properties = "{}") {
        return "{\"type\":\"Feature\",\"properties\":" + properties + ",\"geometry\":" + geometry + "}";
    }
    static std::string collection(const std::vector<std::string>& f) {
        std::string s = "{\"type\":\"FeatureCollection\",\"features\":[";
        // The comma goes before every feature except the first, which keeps the array valid JSON
        // for a list of any length.
        for (size_t i = 0; i < f.size(); ++i) s += (i ? "," : "") + f[i];
        return s + "]}";
    }
    // The image holds the iteration position: SetFirstPoint starts it and GetNextPoint moves it
    // on. Do not call this inside another walk over the same image's points. A layer without
    // points gives 0.
    static int countPoints(CVectorImage& image, int layer) {
        int n = 0;
        for (Point* p = image.SetFirstPoint(layer); p; p = image.GetNextPoint()) ++n;
        return n;
    }

    std::filesystem::path dir;
    std::vector<sFeatureArray> features;
    int kind = 0;
};

// Image over lon 10..20, lat 40..50 at ten pixels a degree.
TEST_F(ShapeMifRead, PointsInsideTheImageGiveOneRecordAndOneLabelEach) {
    // With this view 12.5, 45.5 falls on pixel (25, 45) and 19.5, 41 on (95, 90). The middle point
    // would be at (200, 200), outside the 100 x 100 image, so it has to vanish from points, labels
    // and features alike.
    const std::string path = write("points.geojson", collection({
        feature(R"({"type":"Point","coordinates":[12.5,45.5]})", R"({"name":"a"})"),
        feature(R"({"type":"Point","coordinates":[30,30]})", R"({"name":"outside"})"),
        feature(R"({"type":"Point","coordinates":[19.5,41]})", R"({"name":"b"})"),
    }));
    GeoPixelView view(10, 50, 10, 100, 100);
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    EXPECT_EQ(kind, 1);
    // One source layer gives two vector layers, the geometries in 0 and the labels in 1.
    ASSERT_EQ(image.GetNumLayer(), 2);
    EXPECT_EQ(image.GetColor(0), 0xFFFF11u);
    EXPECT_EQ(image.GetColor(1), 0xFFFFFFu);
    ASSERT_EQ(countPoints(image, 0), 2);
    Point* p = image.SetFirstPoint(0);
    EXPECT_FLOAT_EQ(p->x, 25);
    EXPECT_FLOAT_EQ(p->y, 45);
    EXPECT_EQ(image.GetImageHeader(1)->numTexts, 2);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[1].attributes.at(CString("name")), CString("b"));
    // Feature "b" is third in the file but has index 1 here: indices count what was kept, so a
    // dropped feature leaves no gap.
    EXPECT_EQ(features[1].first, 1);
    EXPECT_EQ(features[1].number, 1);
    // The image holds the feature list as well, besides the one handed back to the caller.
    EXPECT_EQ(image.GetFeatures().size(), 2u);
}

TEST_F(ShapeMifRead, PolygonRingsAndMultiPointMembersAreCountedPerFeature) {
    // A closed ring: its first vertex is repeated at the end, so four corners make five points. In
    // pixels it spans 10 to 20 both ways.
    const std::string square = "[[11,49],[12,49],[12,48],[11,48],[11,49]]";
    const std::string path = write("mixed.geojson", collection({
        feature(R"({"type":"Polygon","coordinates":[)" + square + "]}"),
        feature(R"({"type":"Polygon","coordinates":[)" + square + "]}"),
        feature(R"({"type":"Polygon","coordinates":[[[11,49],[19,49],[19,41],[11,41],[11,49]],
                   [[12,48],[13,48],[13,47],[12,47],[12,48]],[[15,45],[16,45],[16,44],[15,44],[15,45]]]})"),
        feature(R"({"type":"MultiPoint","coordinates":[[11,49],[12,48],[25,45],[13,47],[5,45]]})"),
    }));
    GeoPixelView view(10, 50, 10, 100, 100);
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    ASSERT_EQ(features.size(), 4u);
    EXPECT_EQ(features[2].kind, CString("Polygon"));
    // The two squares before it took rings 0 and 1. This polygon has an outer ring and two holes,
    // so it starts at ring 2 and counts 3, which makes five closed lines in all.
    EXPECT_EQ(features[2].first, 2);
    EXPECT_EQ(features[2].count, 3);
    ASSERT_NE(image.ClosedLines(0), nullptr);
    EXPECT_EQ(image.ClosedLines(0)->size(), 5u);
    // Ring 3 is the first hole of the third polygon, kept with its closing vertex.
    EXPECT_EQ((*image.ClosedLines(0))[3].size(), 5u);
    EXPECT_EQ(features[3].kind, CString("MultiPoint"));
    // Longitudes 25 and 5 give x = 150 and x = -50, outside the image, so three of the five
    // members remain and only they are counted.
    EXPECT_EQ(features[3].count, 3);
    EXPECT_EQ(countPoints(image, 0), 3);
    EXPECT_EQ(kind, 8);
    // Labels at the centres of the bounding boxes.
    EXPECT_FLOAT_EQ(features[2].labelX, 50);
    EXPECT_FLOAT_EQ(features[2].labelY, 50);
}

TEST_F(ShapeMifRead, OnlyTheFirstTenFieldsAreKept) {
    std::string props = "{";
    // Builds "f1":1,"f2":2 and so on up to f14. The inner parentheses make a std::string first, so
    // the leading comma can be joined to it.
    for (int i = 1; i <= 14; ++i) props += (i > 1 ? "," : "") + ("\"f" + std::to_string(i) + "\":" + std::to_string(i));
    props += "}";
    const std::string path =
        write("fields.geojson", collection({feature(R"({"type":"Point","coordinates":[12,48]})", props)}));
    GeoPixelView view(10, 50, 10, 100, 100);
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].attributes.size(), 10u);
    // The cut follows the order of the fields in the file: f10 is the last one in and f11 the
    // first one out.
    EXPECT_EQ(features[0].attributes.count(CString("f10")), 1u);
    EXPECT_EQ(features[0].attributes.count(CString("f11")), 0u);
}

// Longitudes written 0..360: every geometry is brought into -180..180, not only holes and labels.
TEST_F(ShapeMifRead, LongitudesAbove180ComeIntoRangeForEveryGeometry) {
    const std::string path = write("east.geojson", collection({
        feature(R"({"type":"Point","coordinates":[355,45]})"),
        feature(R"({"type":"LineString","coordinates":[[351,49],[359,41]]})"),
        feature(R"({"type":"Polygon","coordinates":[[[351,49],[359,49],[359,41],[351,49]]]})"),
    }));
    // Without a file-to-map conversion there is no spatial filter, so the longitudes as written,
    // 351 to 359, are not compared with the view's -10..0 before they are brought into range.
    GeoPixelView view(-10, 50, 10, 100, 100, false);  // over lon -10..0
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    ASSERT_EQ(countPoints(image, 0), 1);
    // 355 becomes -5, and (-5 + 10) * 10 = 50. Unshifted it would give 3650, far outside the
    // image.
    EXPECT_FLOAT_EQ(image.SetFirstPoint(0)->x, 50);
    ASSERT_NE(image.OpenLines(0), nullptr);
    // Both ends have to survive: 351 becomes -9 at x = 10, and 359 becomes -1 at x = 90.
    EXPECT_EQ((*image.OpenLines(0))[0].size(), 2u);
    ASSERT_NE(image.ClosedLines(0), nullptr);
    EXPECT_EQ((*image.ClosedLines(0))[0].size(), 4u);
    EXPECT_EQ(features.size(), 3u);
}

// Two source layers: geometries of layer i in vector layer 2i, its labels in 2i + 1.
TEST_F(ShapeMifRead, EachSourceLayerHasItsOwnPairOfVectorLayers) {
    // Each KML folder is opened as a layer of its own, so the file has one layer with one point
    // and one with two.
    const std::string path = write("two.kml", R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
<Folder><name>first</name>
<Placemark><name>a</name><Point><coordinates>12,48</coordinates></Point></Placemark>
</Folder>
<Folder><name>second</name>
<Placemark><name>b</name><Point><coordinates>14,46</coordinates></Point></Placemark>
<Placemark><name>c</name><Point><coordinates>15,45</coordinates></Point></Placemark>
</Folder>
</Document></kml>)");
    GeoPixelView view(10, 50, 10, 100, 100);
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    ASSERT_EQ(image.GetNumLayer(), 4);
    EXPECT_EQ(countPoints(image, 0), 1);
    EXPECT_EQ(image.GetImageHeader(1)->numTexts, 1);
    // Labels are stored as texts, not as points, so the point count of a label layer stays 0.
    EXPECT_EQ(image.GetImageHeader(1)->numPoints, 0);
    EXPECT_EQ(countPoints(image, 2), 2);
    EXPECT_EQ(image.GetImageHeader(3)->numTexts, 2);
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[2].first, 1);  // counted per source layer
}

TEST_F(ShapeMifRead, MissingFileOrImageIsRefused) {
    GeoPixelView view(10, 50, 10, 100, 100);
    CVectorImage image(nullptr, &view);
    EXPECT_FALSE(read(image, (dir / "none.shp").string(), &view));
    // This file is valid and inside the view, so the refusal below can only come from the null
    // image.
    const std::string path = write("p.geojson", collection({feature(R"({"type":"Point","coordinates":[12,48]})")}));
    EXPECT_FALSE(CShapeMifReader().ReadShapeToVectorImage(nullptr, CString(path.c_str()), &view, nullptr, features,
                                                           kind, nullptr));
}

// A layer without a coordinate system is read in WGS 84 after a warning, and a file that does not
// open is refused with a message: both in the language of the interface.
TEST_F(ShapeMifRead, TheWarningsSpeakTheLanguageOfTheInterface) {
    // GDAL's CSV driver takes the WKT column as the geometry and gives the layer no system.
    const std::string csv = write("points.csv", "WKT,name\n\"POINT (12.5 45.5)\",a\n");
    struct Case {
        const char* lang;
        const char* noSystem;
        const char* notOpened;
    } const cases[] = {
        {"1033", "Coordinate Reference Incorrect!", "Open failed"},
        {"1049", "Система координат не задана или неверна!", "Не удалось открыть файл"},
    };
    const char* old = std::getenv("DARUR_LANG");
    // Copied at once, because setenv below may invalidate the text that getenv points to.
    // Afterwards old serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    for (const Case& c : cases) {
        // Set before the reads, so their messages are produced in this language.
        setenv("DARUR_LANG", c.lang, 1);
        GeoPixelView view(10, 50, 10, 100, 100);
        CVectorImage image(nullptr, &view);
        // The capture covers one read at a time, so each message is matched to the call that
        // printed it.
        testing::internal::CaptureStderr();
        // The missing coordinate system is only a warning: the read still succeeds and the point
        // is placed.
        EXPECT_TRUE(read(image, csv, &view));
        const std::string warned = testing::internal::GetCapturedStderr();
        EXPECT_NE(warned.find(c.noSystem), std::string::npos) << c.lang << ": " << warned;
        EXPECT_EQ(countPoints(image, 0), 1) << "read in WGS 84";
        CVectorImage other(nullptr, &view);
        // The .shp extension promises a shapefile but the content is plain text, so the file
        // exists and yet cannot be opened.
        const std::string junk = write("junk.shp", "not a shapefile");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read(other, junk, &view));
        const std::string refused = testing::internal::GetCapturedStderr();
        EXPECT_NE(refused.find(c.notOpened), std::string::npos) << c.lang << ": " << refused;
    }
    // An unset variable is unset again, since an empty value is not the same as none.
    if (old)
        setenv("DARUR_LANG", saved.c_str(), 1);
    else
        unsetenv("DARUR_LANG");
}

// poly.shp (OSGB36 / British National Grid): taken to its own geographic system. The first
// vertex and the feature attributes as ogr2ogr -t_srs EPSG:4277 and ogrinfo report them.
TEST_F(ShapeMifRead, SampleShapefileMatchesOgr) {
    const std::string path = SamplePath("vector/shapefile/poly.shp");
    // A checkout without the sample products skips the test instead of failing it.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
    // Covers longitude 162.5 to 163.2 and latitude 87.3 down to 87.2 at 1000 pixels a degree. The
    // first vertex falls near pixel (359.4, 38.4).
    GeoPixelView view(162.5, 87.3, 1000, 700, 100);
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    EXPECT_EQ(kind, 5);
    ASSERT_EQ(features.size(), 10u);
    ASSERT_NE(image.ClosedLines(0), nullptr);
    // One ring for each feature, so none of the ten polygons has been dropped or has holes.
    EXPECT_EQ(image.ClosedLines(0)->size(), 10u);
    const FloatPoint first = (*image.ClosedLines(0))[0][0];
    // The tolerance is in pixels: 0.05 of a pixel is 0.00005 of a degree at this scale.
    EXPECT_NEAR(first.x, (162.85937115845 - 162.5) * 1000, 0.05);
    EXPECT_NEAR(first.y, (87.3 - 87.2616451849968) * 1000, 0.05);
    EXPECT_EQ(features[0].attributes.at(CString("EAS_ID")), CString("168"));
    EXPECT_EQ(features[0].attributes.at(CString("PRFEDEA")), CString("35043411"));
    // Attributes are kept as text, so the number is compared with the decimals exactly as they are
    // formatted.
    EXPECT_EQ(features[0].attributes.at(CString("AREA")), CString("215229.266"));
}

// small.mif has a non-earth system: coordinates are taken as they are.
TEST_F(ShapeMifRead, SampleMapInfoFileMatchesOgr) {
    const std::string path = SamplePath("vector/mapinfo/small.mif");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing: " << path;
    // The view's corner and scale are in the file's own units: one pixel per unit, with 407100,
    // 155400 at the upper left.
    GeoPixelView view(407100, 155400, 1, 100, 100, false);
    CVectorImage image(nullptr, &view);
    ASSERT_TRUE(read(image, path, &view));
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[0].attributes.at(CString("OWNER")), CString("Shiffer James A and Martha L"));
    EXPECT_EQ(features[1].attributes.at(CString("OWNER")), CString("Guarino \"Chucky\" Sandra"));
    ASSERT_NE(image.ClosedLines(0), nullptr);
    const VectorisedPolyLine& ring = (*image.ClosedLines(0))[0];
    ASSERT_EQ(ring.size(), 6u);
    // The first vertex lands near (31.7, 77.6), inside the 100 x 100 view.
    EXPECT_NEAR(ring[0].x, 407131.721 - 407100, 1e-2);
    EXPECT_NEAR(ring[0].y, 155400 - 155322.441, 1e-2);
}

}  // namespace
