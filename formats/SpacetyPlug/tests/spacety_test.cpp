// The Spacety TY-SAR reader: its manifest vocabulary, measurement names, overlay corners,
// tags and the console import.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

#include "CreateViewStruct.h"
#include "GeocodData.h"
#include "ImportRequest.h"
#include "NullMeter.h"
#include "Orthogen.h"
#include "RecordingMeter.h"
#include "SafeGenerator.h"
#include "SpacetyPlugin.h"
#include "SpacetyReader.h"
#include "TempDir.h"
#include "helpers.h"

namespace fs = std::filesystem;
using namespace spacety;

namespace {

void Replace(std::string& s, const std::string& a, const std::string& b) {
    for (size_t at = 0; (at = s.find(a, at)) != std::string::npos; at += b.size()) s.replace(at, a.size(), b);
}

const char* kCorners = "10,50 11,50 11,51 10,51";

// A generated SAFE product turned into the Spacety form.
std::string SpacetyProduct(const TempDir& dir, safegen::Recipe recipe, bool overlay = true) {
    const std::string m = safegen::WriteSafe(dir.File("t.SAFE"), recipe);
    std::string text = ReadFile(m);
    Replace(text, "<dataObject ", "<contentUnit ");
    Replace(text, "</dataObject>", "</contentUnit>");
    Replace(text, "s1Level1MeasurementSchema", "b1Level1MeasurementSchema");
    Replace(text, "s1Level1ProductSchema", "b1Level2ProductSchema");
    dir.Write("t.SAFE/manifest.safe", text);
    if (overlay)
        dir.Write("t.SAFE/map-overlay.kml",
                  std::string("<kml><Document><Folder><GroundOverlay><gx:LatLonQuad><coordinates>") +
                      kCorners + "</coordinates></gx:LatLonQuad></GroundOverlay></Folder></Document></kml>");
    return m;
}

unsigned long ConsoleImport(const std::string& manifest, const std::string& out) {
    ConsoleApp console;
    NullMeter meter;
    CreateViewStruct view{};
    ImportRequest request{out.c_str(), &view, &meter, 0};
    return FormatInfoProc(0, manifest.c_str(), 13, &request, 0, nullptr, 1);
}

}  // namespace

TEST(SpacetyCorners, OverlayTextGivesTheFourCorners) {
    Corners c;
    ASSERT_TRUE(ParseCorners(kCorners, c));
    EXPECT_EQ(c.lat[2], 50);  // left down (50, 10)
    EXPECT_EQ(c.lon[2], 10);
    EXPECT_EQ(c.lat[3], 50);  // right down (50, 11)
    EXPECT_EQ(c.lon[3], 11);
    EXPECT_EQ(c.lat[1], 51);  // right up (51, 11)
    EXPECT_EQ(c.lat[0], 51);  // left up (51, 10)
    EXPECT_EQ(c.lon[0], 10);
    Corners d;
    EXPECT_FALSE(ParseCorners("10,50 11,50 11,51", d));
    EXPECT_FALSE(ParseCorners("10,50 11,50 11,51 10;51", d));
    EXPECT_TRUE(ParseCorners("10,50 11,50 11,51 10,51 ", d));
}

TEST(SpacetyReader, ManifestVocabularyOverlayAndMeasurementNames) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = SpacetyProduct(dir, recipe);
    auto r = ReadSpacetyManifest(m);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Layers().size(), 1u);
    EXPECT_TRUE(r->Layers()[0].annotation);
    EXPECT_EQ(r->Layers()[0].corners, kCorners);
    EXPECT_EQ(r->GetDataType(), 14);  // the first layer's type, not the constant 3
    const std::string tiff = r->Layers()[0].measurementPath;
    EXPECT_EQ(tiff.substr(tiff.size() - 5), ".tiff");  // only the .tiff exists
    // With a .tif beside it, the .tif is taken.
    fs::copy_file(tiff, tiff.substr(0, tiff.size() - 1));
    auto again = ReadSpacetyManifest(m);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Layers()[0].measurementPath, tiff.substr(0, tiff.size() - 1));
    // No overlay: no reader.
    fs::remove(dir.File("t.SAFE/map-overlay.kml"));
    EXPECT_FALSE(ReadSpacetyManifest(m));
}

TEST(SpacetyCommands, ConsoleImportWritesTheSpacetyTags) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = SpacetyProduct(dir, recipe);
    ASSERT_EQ(ConsoleImport(m, dir.File("s.rdp")), 1u);
    const Raster r = ReadRaster(dir.File("s.rdp"));
    ASSERT_EQ(r.width, 64);
    ASSERT_EQ(r.height, 48);
    EXPECT_EQ(r.Sample32(5, 9), uint32_t(5 * 7 + 9 * 3));
    const auto type = Tag(dir.File("s.rdp"), 307, 168);
    EXPECT_EQ(TextAt(type, 58, 50), "Spacety TY-SAR");
    EXPECT_EQ(TextAt(type, 108, 10), "1A");
    EXPECT_EQ(TextAt(type, 118, 50), "SLC");
    const auto geo = Tag(dir.File("s.rdp"), 309, 984);
    EXPECT_DOUBLE_EQ(At<double>(geo, 832), 6378.137);
    EXPECT_DOUBLE_EQ(At<double>(geo, 840), 6356.752314);
    EXPECT_DOUBLE_EQ(At<double>(Tag(dir.File("s.rdp"), 1001, 136), 116), 298.2572201434322);
    // The console keeps the corners of the annotation's grid (the generator's footprint).
    const auto corners = Tag(dir.File("s.rdp"), 302, 72);
    EXPECT_DOUBLE_EQ(At<double>(corners, 8), 50.2);
    EXPECT_DOUBLE_EQ(At<double>(corners, 16), 10.0);
    EXPECT_DOUBLE_EQ(At<double>(corners, 56), 50.0);
    EXPECT_DOUBLE_EQ(At<double>(corners, 64), 10.3);
}

TEST(SpacetyCorners, TheOverlayStandsInForAGridWithoutTheFrameCorners) {
    struct Case {
        const char* overlay;
        double leftUp[2], rightDown[2];  // latitude, longitude
    } cases[] = {
        {kCorners, {51, 10}, {50, 11}},
        {"10,50 11,50 11,51", {0, 0}, {0, 0}},  // not four points: no partial frame
    };
    for (const Case& c : cases) {
        TempDir dir;
        safegen::Recipe recipe;
        recipe.mode = "SM";
        const std::string m = SpacetyProduct(dir, recipe);
        // The grid loses its right-hand corners.
        for (const auto& e : fs::directory_iterator(dir.File("t.SAFE/annotation"))) {
            std::string text = ReadFile(e.path().string());
            Replace(text, "<pixel>63</pixel>", "<pixel>30</pixel>");
            dir.Write("t.SAFE/annotation/" + e.path().filename().string(), text);
        }
        dir.Write("t.SAFE/map-overlay.kml",
                  std::string("<kml><Document><Folder><GroundOverlay><gx:LatLonQuad><coordinates>") +
                      c.overlay + "</coordinates></gx:LatLonQuad></GroundOverlay></Folder></Document></kml>");
        ASSERT_EQ(ConsoleImport(m, dir.File("o.rdp")), 1u) << c.overlay;
        const auto corners = Tag(dir.File("o.rdp"), 302, 72);
        ASSERT_FALSE(corners.empty()) << c.overlay;
        EXPECT_DOUBLE_EQ(At<double>(corners, 8), c.leftUp[0]) << c.overlay;
        EXPECT_DOUBLE_EQ(At<double>(corners, 16), c.leftUp[1]) << c.overlay;
        EXPECT_DOUBLE_EQ(At<double>(corners, 56), c.rightDown[0]) << c.overlay;
        EXPECT_DOUBLE_EQ(At<double>(corners, 64), c.rightDown[1]) << c.overlay;
    }
}

TEST(SpacetyCommands, GroundProductsAndFailedConversions) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    recipe.productType = "GRD";
    recipe.complex = false;
    const std::string m = SpacetyProduct(dir, recipe);
    ASSERT_EQ(ConsoleImport(m, dir.File("g.rdp")), 1u);
    const auto type = Tag(dir.File("g.rdp"), 307, 168);
    EXPECT_EQ(TextAt(type, 108, 10), "2B");
    EXPECT_EQ(TextAt(type, 118, 50), "GEO");
    // A measurement that cannot be converted is reported as a failure.
    for (const auto& e : fs::directory_iterator(dir.File("t.SAFE/measurement"))) fs::resize_file(e.path(), 16);
    EXPECT_EQ(ConsoleImport(m, dir.File("h.rdp")), 0u);
}

#include "Samples.h"

TEST(SpacetyCorners, RecalculatedCornersFollowTheSensorModel) {
    // The stripmap sample's annotation in a Spacety folder with a small measurement.
    fs::path annotation;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(SamplesDir()) / "sentinel1", ec))
        if (e.path().filename().string().rfind("S1A_S3_SLC", 0) == 0)
            for (const auto& a : fs::directory_iterator(e.path() / "annotation", ec))
                if (a.path().extension() == ".xml") annotation = a.path();
    if (annotation.empty()) GTEST_SKIP() << "stripmap SLC sample absent under " << SamplesDir();
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = SpacetyProduct(dir, recipe);
    for (const auto& e : fs::directory_iterator(dir.File("t.SAFE/annotation")))
        fs::copy_file(annotation, e.path(), fs::copy_options::overwrite_existing);
    auto r = ReadSpacetyManifest(m);
    ASSERT_TRUE(r);
    sentinel::SentinelProduct p;
    r->FillProduct(p, dir.File("c.rdp"));
    ASSERT_EQ(p.units.size(), 1u);
    auto* unit = static_cast<OutputUnitSpacety*>(p.units[0].get());
    unit->SetRecalculateCorners(1);
    ConsoleApp console;
    NullMeter meter;
    ASSERT_TRUE(unit->Convert({0, 0, 0, 0}, &meter));
    const auto corners = Tag(dir.File("c.rdp"), 302, 72);
    // The grid's first point is the left-up corner (line 0, pixel 0).
    const auto& layer = r->Layers()[0];
    const BXMLElement* grid = layer.Element("product.geolocationGrid.geolocationGridPointList");
    ASSERT_TRUE(grid);
    double lat = 0, lon = 0;
    std::sscanf(static_cast<const char*>(grid->pGetEl("geolocationGridPoint", 0)->bfsaGetElByPath("latitude")), "%lf", &lat);
    std::sscanf(static_cast<const char*>(grid->pGetEl("geolocationGridPoint", 0)->bfsaGetElByPath("longitude")), "%lf", &lon);
    EXPECT_NEAR(At<double>(corners, 8), lat, 0.01);
    EXPECT_NEAR(At<double>(corners, 16), lon, 0.01);
    EXPECT_NE(At<double>(corners, 56), 0.0);
}

TEST(SpacetyCorners, GroundRangeCornersTakeEachLinesPolynomial) {
    // The IW GRD sample's annotation in a Spacety folder: tag 304 is written, and the corners
    // the sensor model recalculates take the polynomial of their own line from it.
    fs::path annotation;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(SamplesDir()) / "sentinel1", ec))
        if (e.path().filename().string().rfind("S1B_IW_GRDH", 0) == 0)
            for (const auto& a : fs::directory_iterator(e.path() / "annotation", ec))
                if (a.path().extension() == ".xml") annotation = a.path();
    if (annotation.empty()) GTEST_SKIP() << "IW GRD sample absent under " << SamplesDir();
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    recipe.productType = "GRD";
    recipe.complex = false;
    const std::string m = SpacetyProduct(dir, recipe);
    for (const auto& e : fs::directory_iterator(dir.File("t.SAFE/annotation")))
        fs::copy_file(annotation, e.path(), fs::copy_options::overwrite_existing);
    auto r = ReadSpacetyManifest(m);
    ASSERT_TRUE(r);
    sentinel::SentinelProduct p;
    r->FillProduct(p, dir.File("c.rdp"));
    ASSERT_EQ(p.units.size(), 1u);
    auto* unit = static_cast<OutputUnitSpacety*>(p.units[0].get());
    unit->SetRecalculateCorners(1);
    ConsoleApp console;
    NullMeter meter;
    ASSERT_TRUE(unit->Convert({0, 0, 0, 0}, &meter));
    const std::string rdp = dir.File("c.rdp");
    const BXMLElement* conv =
        r->Layers()[0].Element("product.coordinateConversion.coordinateConversionList");
    ASSERT_TRUE(conv);
    const auto list = Tag(rdp, 304, 16);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(At<int32_t>(list, 8), conv->iGetCountEl());
    // The corners from the list, and from tag 309's middle polynomial alone.
    const auto tag = Tag(rdp, 309, kGeocodingTagSize);
    Geocod_Data_Struct g;
    ASSERT_EQ(GeocodingTagFromBytes(tag.data(), tag.size(), &g), 1);
    auto corner = [&](bool withList, int k) {
        COrthogen o;
        o.InitLagrange(0, g);
        if (withList) {
            EXPECT_EQ(o.LoadGroundSlantTag(rdp.c_str(), 0), 1);
        }
        const double t = o.time_line(k < 2 ? 0 : g.num_lines, &g);
        const fVector st = o.m_kepleria.Lagrange(&t, 7);
        double M[3][3];
        CKepleria::matr_bariz(st, M);
        Geopoint q = o.Process_Geocoding(&g, o.SlantRangeAt(k % 2 ? g.num_samples : 0, t, &g), st,
                                         M, g.target_height, 90);
        q.CalcGeodetic();
        return std::pair{q.latitude * 180 / M_PI, q.longitude * 180 / M_PI};
    };
    const auto corners = Tag(rdp, 302, 72);
    double apart = 0;
    for (int k = 0; k < 4; ++k) {
        const auto [lat, lon] = corner(true, k);
        EXPECT_NEAR(At<double>(corners, 8 + 16 * k), lat, 1e-7) << k;
        EXPECT_NEAR(At<double>(corners, 16 + 16 * k), lon, 1e-7) << k;
        const auto [lat309, lon309] = corner(false, k);
        apart = std::max(apart, std::hypot(lat309 - lat, (lon309 - lon) * std::cos(lat * M_PI / 180)) * 111195);
    }
    EXPECT_GT(apart, 100.0);  // metres
}

namespace {

// The product with a quick-look of w x h (red left half, blue right half) in its manifest.
std::string WithQuickLook(const TempDir& dir, const std::string& manifest, int w, int h) {
    std::string text = ReadFile(manifest);
    Replace(text, "</dataObjectSection>",
            "<contentUnit ID=\"quicklook\" repID=\"b1Level1QuickLookSchema\"><byteStream>"
            "<fileLocation locatorType=\"URL\" href=\"./preview/quick-look.png\"/></byteStream>"
            "</contentUnit>\n</dataObjectSection>");
    dir.Write("t.SAFE/manifest.safe", text);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgb[(size_t(y) * w + x) * 3 + (x < w / 2 ? 0 : 2)] = 255;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    std::filesystem::create_directories(dir.File("t.SAFE/preview"));
    EXPECT_TRUE(png_image_write_to_file(&image, dir.File("t.SAFE/preview/quick-look.png").c_str(), 0,
                                        rgb.data(), 0, nullptr));
    return manifest;
}

}  // namespace

TEST(SpacetyReader, QuickLookDecodingReportsOneStepPerRow) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = WithQuickLook(dir, SpacetyProduct(dir, recipe), 6, 9);
    auto r = ReadSpacetyManifest(m);
    ASSERT_TRUE(r);
    RecordingMeter meter;
    r->SetQuickLookProgress(&meter, "Preview preparation");
    sentinel::SentinelProduct p;
    r->FillProduct(p, dir.File("o.rdp"));
    EXPECT_STREQ(static_cast<const char*>(meter.text), "Preview preparation");
    EXPECT_EQ(meter.lower, 0);
    EXPECT_EQ(meter.upper, 9);
    EXPECT_EQ(meter.pos, 9);
    EXPECT_EQ(meter.steps, 10);  // position 0, then a step per row
    ASSERT_EQ(p.previewWidth, 6);
    ASSERT_EQ(p.previewHeight, 9);
    ASSERT_EQ(p.preview.size(), 6u * 9 * 3);
    EXPECT_EQ(p.preview[2], 255);  // blue, green, red: red on the left
    EXPECT_EQ(p.preview[5 * 3], 255);  // blue on the right
}

TEST(SpacetyReader, QuickLookCancelLeavesAndABrokenPictureGivesNoPreview) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.mode = "SM";
    const std::string m = WithQuickLook(dir, SpacetyProduct(dir, recipe), 4, 20);
    {
        auto r = ReadSpacetyManifest(m);
        ASSERT_TRUE(r);
        RecordingMeter meter;
        meter.cancelAfter = 5;
        r->SetQuickLookProgress(&meter, "Preview preparation");
        sentinel::SentinelProduct p;
        bool cancelled = false;
        try {
            r->FillProduct(p, dir.File("o.rdp"));
        } catch (CRDPExcept* e) {
            cancelled = e->IsCancel();
            e->Delete();
        }
        EXPECT_TRUE(cancelled);
    }
    const std::string png = ReadFile(dir.File("t.SAFE/preview/quick-look.png"));
    for (size_t keep : {size_t(0), size_t(8), size_t(40), png.size() - 20}) {
        dir.Write("t.SAFE/preview/quick-look.png", png.substr(0, keep));
        auto r = ReadSpacetyManifest(m);
        ASSERT_TRUE(r);
        RecordingMeter meter;
        r->SetQuickLookProgress(&meter, "Preview preparation");
        sentinel::SentinelProduct p;
        r->FillProduct(p, dir.File("o.rdp"));
        EXPECT_TRUE(p.preview.empty()) << keep;
        EXPECT_EQ(p.previewWidth, 0) << keep;
        EXPECT_FALSE(p.units.empty());
    }
}
