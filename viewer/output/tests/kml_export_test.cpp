// The KML of an export: its record, its files and the product text, and the outline of a
// georeferenced internal raster made from a real GeoTIFF read back by GDAL and compared with GDAL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "GeoTiffPlugClass.h"
#include "KmlArea.h"
#include "KmlExport.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#include "Needs.h"
#endif

TEST(KmlExport, AreaRecordHoldsTheMappedCornersInRingOrder) {
    // Latitude falls with the row and longitude rises with the column, at different scales, so
    // swapped axes or corners would change the expected numbers.
    const KmlMapper map = [](double x, double y, double& lat, double& lon) {
        lat = 50 - y * 0.01;
        lon = 10 + x * 0.02;
        return true;
    };
    KMLData d;
    // The centre is passed in separately from the area. Corner 0 is pixel (10, 69), which maps to
    // latitude 50 - 0.69 = 49.31 and longitude 10 + 0.2 = 10.2.
    ASSERT_TRUE(KmlDataForArea(10, 20, 100, 50, 60, 45, map, {"ERS-2", "20.12.1995"}, d));
    EXPECT_DOUBLE_EQ(d.aCorners[0].lat, 50 - 69 * 0.01);
    EXPECT_DOUBLE_EQ(d.aCorners[0].lon, 10 + 10 * 0.02);
    EXPECT_DOUBLE_EQ(d.aCorners[1].lon, 10 + 109 * 0.02);
    EXPECT_DOUBLE_EQ(d.aCorners[2].lat, 50 - 20 * 0.01);
    EXPECT_DOUBLE_EQ(d.ptCentre.lon, 10 + 60 * 0.02);
    EXPECT_EQ(d.strDate, "20.12.1995");
    EXPECT_EQ(d.strSatellite, "ERS-2");
    const KmlMapper refuses = [](double, double, double&, double&) { return false; };
    // A mapper that cannot place a point makes the whole record fail.
    EXPECT_FALSE(KmlDataForArea(0, 0, 10, 10, 5, 5, refuses, {}, d));
}

// Each export is named after its image, in the image's folder.
TEST(KmlExport, TheFilesOfAnExportAreNamedAfterTheImage) {
    const struct {
        const char* image;
        const char* kml;
        const char* bitmap;
        const char* subset;
    } cases[] = {
        {"/data/run/scene.rdp", "/data/run/scene_contour.kml", "/data/run/scene_quicklook.bmp",
         "/data/run/scene_subset.rdp"},
        {"/data/run.d/S1A_IW.grd.rdp", "/data/run.d/S1A_IW.grd_contour.kml",
         "/data/run.d/S1A_IW.grd_quicklook.bmp", "/data/run.d/S1A_IW.grd_subset.rdp"},
        {"scene.rdp", "./scene_contour.kml", "./scene_quicklook.bmp", "./scene_subset.rdp"},
        {"/scene.rdp", "/scene_contour.kml", "/scene_quicklook.bmp", "/scene_subset.rdp"},
        {"/data/noext", "/data/noext_contour.kml", "/data/noext_quicklook.bmp",
         "/data/noext_subset.rdp"},
    };
    for (const auto& c : cases) {
        // Only the last extension is removed, so "S1A_IW.grd.rdp" keeps its ".grd", and a dot in a
        // folder name is ignored. A bare name gets "./" in front, giving the path an explicit
        // folder.
        const KmlFiles f = KmlFilesOf(c.image);
        EXPECT_EQ(f.kml, c.kml) << c.image;
        EXPECT_EQ(f.bitmap, c.bitmap) << c.image;
        EXPECT_EQ(f.subset, c.subset) << c.image;
        // The contour path can be asked for alone and must agree with the one in the full set.
        EXPECT_EQ(KmlContourPath(c.image), c.kml) << c.image;
    }
    EXPECT_EQ(KmlFilesOf("/data/run/scene.rdp").bitmapName(), "scene_quicklook.bmp");
}

// The product's platform (tag 307) and observation date (tag 309); nothing for a file without
// them, a platform left "UNDEFINED", or a platform field that is not text.
TEST(KmlExport, TheProductTextComesFromItsTags) {
    TempDir dir;
    // Writes a small 4 by 3 raster and adds the tags by path once the layer is closed. A null
    // platform or a day of 0 leaves that tag out. The checks here are EXPECT because ASSERT cannot
    // be used in a lambda that returns a value.
    const auto raster = [&](const std::string& name, const char* platform, double day) {
        const std::string path = dir.File(name);
        CFileLayer out(nullptr);
        EXPECT_EQ(out.Create(path.c_str(), 4, 3, 1, 273, 7), 1);
        out.Close();
        if (platform) {
            // The record starts with two 32-bit integers, the first being its own size, and holds
            // the platform text from byte 58.
            std::vector<unsigned char> type(168, 0);
            const int32_t head[2] = {168, 1};
            std::memcpy(type.data(), head, sizeof head);
            // At most 50 bytes are copied into the zeroed buffer, so the text ends at byte 108 at
            // the latest and a zero always follows it.
            std::memcpy(type.data() + 58, platform, std::min<size_t>(std::strlen(platform), 50));
            EXPECT_TRUE(SetTag(path.c_str(), 0, 307, int(type.size()), type.data()));
        }
        if (day > 0) {
            std::vector<unsigned char> geocoding(984, 0);
            const int32_t head[2] = {984, 1};
            std::memcpy(geocoding.data(), head, sizeof head);
            // The day is a double at byte 8, directly after the two leading integers.
            std::memcpy(geocoding.data() + 8, &day, sizeof day);
            EXPECT_TRUE(SetTag(path.c_str(), 0, 309, int(geocoding.size()), geocoding.data()));
        }
        return path;
    };
    const struct {
        const char* name;
        const char* platform;
        double day;
        KmlProductText want;
    } cases[] = {
        {"s1.rdp", "Sentinel-1", 45659.5, {"Sentinel-1", "3.1.2025"}},
        {"padded.rdp", "  RADARSAT-1  ", 0, {"RADARSAT-1", ""}},
        {"undefined.rdp", "UNDEFINED", 36525, {"", "1.1.2000"}},
        {"binary.rdp", "\x01\x02", 0, {"", ""}},
        {"bare.rdp", nullptr, 0, {"", ""}},
    };
    for (const auto& c : cases) {
        // Day 45659.5 is two days after 45657, which is 1.1.2025, so it reads 3.1.2025 with the
        // half day dropped. Blanks around the platform are trimmed. Each field stands alone: an
        // unusable platform does not suppress the date.
        const KmlProductText t = KmlProductOf(raster(c.name, c.platform, c.day));
        EXPECT_EQ(t.satellite, c.want.satellite) << c.name;
        EXPECT_EQ(t.date, c.want.date) << c.name;
    }
    // A file that cannot be opened gives two empty texts, the same as one without tags.
    const KmlProductText none = KmlProductOf(dir.File("missing.rdp"));
    EXPECT_EQ(none.satellite, "");
    EXPECT_EQ(none.date, "");
}

TEST(KmlExport, NothingWrittenIsReportedAndTheOldFileIsGone) {
    TempDir dir;
    // A folder that does not exist: the KML cannot be saved.
    const std::string path = dir.File("missing/contour.kml");
    KMLData d;
    // The failure comes back as the return value, and no file may be left at the path.
    EXPECT_FALSE(WriteContourKml(path, d, false));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(KmlExport, ContourOfTheSanAndreasDemMatchesGdalsCorners) {
    const std::string tif = SamplePath("geotiff/SanAnd_dem.tif");
    if (!std::filesystem::exists(tif)) GTEST_SKIP() << "sample absent: " << tif;
    TempDir dir;
    const std::string rdp = dir.File("dem.rdp");
    {
        // The importer lives only in this block, so it is destroyed before the raster is read
        // below.
        gtiff::CGeoTiffClass g;
        ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), rdp.c_str(), nullptr), 1);
    }
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL absent: the KML is not read back");
#else
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    // The six numbers are copied out before the dataset is closed: gt[0] and gt[3] place the outer
    // corner of the first pixel, gt[1] and gt[5] are the pixel steps, gt[2] and gt[4] the rotation
    // terms.
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    GDALClose(ds);

    // The mapper can come back empty, so it is tested before anything calls it.
    const KmlMapper map = KmlCornerMapper(rdp, w, h);
    ASSERT_TRUE(map) << "no corner record in the imported raster";
    // The imported raster has no geocoding record: no date is said.
    const KmlProductText product = KmlProductOf(rdp);
    EXPECT_EQ(product.date, "");
    const KmlPixel c = KmlImageCentre(w, h);
    KMLData data;
    // The area is the whole image, so its corners are pixels 0 and w - 1 across, 0 and h - 1 down.
    ASSERT_TRUE(KmlDataForArea(0, 0, w, h, c.x, c.y, map, product, data));
    const std::string kml = KmlContourPath(rdp);
    ASSERT_TRUE(WriteContourKml(kml, data, false));

    // The ring of four corners, closed by the first again.
    std::stringstream text;
    text << std::ifstream(kml).rdbuf();
    const std::string s = text.str();
    // The search starts at the ring because the centre point has a coordinates element too. If no
    // ring is found, the outer search starts at npos and fails as well, so the one check below
    // covers both.
    const auto open = s.find("<coordinates>", s.find("<LinearRing>"));
    ASSERT_NE(open, std::string::npos);
    const auto close = s.find("</coordinates>", open);
    // 13 is the length of "<coordinates>", which leaves only the text between the tags.
    std::istringstream ring(s.substr(open + 13, close - open - 13));
    std::vector<std::string> points;
    // Points are separated by white space and have none inside, so each read takes one whole
    // point.
    for (std::string p; ring >> p;) points.push_back(p);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[4], points[0]);

    // GDAL's corners (outer edges of the corner pixels) against the KML's (pixel centres):
    // within one pixel.
    const double px = std::fabs(gt[1]), py = std::fabs(gt[5]);
    // Applies GDAL's affine transform to pixel edges: (0, 0) is the outer upper-left corner and
    // (w, h) the outer lower-right one, hence w and h here, not w - 1 and h - 1.
    auto gdalAt = [&](double x, double y, double& lon, double& lat) {
        lon = gt[0] + x * gt[1] + y * gt[2];
        lat = gt[3] + x * gt[4] + y * gt[5];
    };
    // Ring order: lower-left, lower-right, upper-right, upper-left.
    const double edges[4][2] = {{0, double(h)}, {double(w), double(h)}, {double(w), 0}, {0, 0}};

    OGRDataSourceH src = OGROpen(kml.c_str(), 0, nullptr);
    ASSERT_NE(src, nullptr) << "GDAL cannot read " << kml;
    bool sawPolygon = false, sawPoint = false;
    for (int l = 0; l < OGR_DS_GetLayerCount(src); ++l) {
        OGRLayerH layer = OGR_DS_GetLayer(src, l);
        OGR_L_ResetReading(layer);
        // The caller owns each feature and destroys it at the end of the pass; the geometry
        // belongs to the feature and must not be used after that.
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            OGRGeometryH g = OGR_F_GetGeometryRef(f);
            // Flattening drops the height flag, so points written with an altitude still compare
            // equal to the plain types. A feature without geometry counts as unknown and is passed
            // over.
            const OGRwkbGeometryType t = g ? wkbFlatten(OGR_G_GetGeometryType(g)) : wkbUnknown;
            if (t == wkbPolygon) {
                sawPolygon = true;
                // Geometry 0 of a polygon is its outer ring. It has five points because the first
                // is repeated, so the loop compares four.
                OGRGeometryH r = OGR_G_GetGeometryRef(g, 0);
                ASSERT_EQ(OGR_G_GetPointCount(r), 5);
                for (int i = 0; i < 4; ++i) {
                    double lon, lat;
                    gdalAt(edges[i][0], edges[i][1], lon, lat);
                    EXPECT_NEAR(OGR_G_GetX(r, i), lon, px) << "corner " << i;
                    EXPECT_NEAR(OGR_G_GetY(r, i), lat, py) << "corner " << i;
                }
            } else if (t == wkbPoint) {
                sawPoint = true;
                double lon, lat;
                // This is the exact middle of the image, while the KML holds a whole pixel near
                // it, so the match is again within one pixel.
                gdalAt(w / 2.0, h / 2.0, lon, lat);
                EXPECT_NEAR(OGR_G_GetX(g, 0), lon, px);
                EXPECT_NEAR(OGR_G_GetY(g, 0), lat, py);
            }
            OGR_F_Destroy(f);
        }
    }
    OGR_DS_Destroy(src);
    // Without these two flags a KML with no features would pass, as the loop would have compared
    // nothing.
    EXPECT_TRUE(sawPolygon);
    EXPECT_TRUE(sawPoint);

    // Each row of the description table names the image corner whose place it holds.
    const struct {
        const char* label;
        double x, y;
    } rows[] = {{"Left Upper", 0, 0}, {"Right Upper", double(w), 0}, {"Left Lower", 0, double(h)},
                {"Right Lower", double(w), double(h)}};
    for (const auto& r : rows) {
        const std::string cell = std::string("<td>") + r.label + "</td>";
        const auto at = s.find(cell);
        ASSERT_NE(at, std::string::npos) << r.label;
        // The value sits in the cell after the label; adding 4 steps over its "<td>".
        const auto value = s.find("<td>", at + cell.size()) + 4;
        double lon = 0, lat = 0, gx, gy;
        // Longitude comes first in the cell, then latitude, and both must parse before they are
        // compared.
        ASSERT_EQ(std::sscanf(s.c_str() + value, "%lf,%lf", &lon, &lat), 2) << r.label;
        gdalAt(r.x, r.y, gx, gy);
        EXPECT_NEAR(lon, gx, px) << r.label;
        EXPECT_NEAR(lat, gy, py) << r.label;
    }
#endif
}
