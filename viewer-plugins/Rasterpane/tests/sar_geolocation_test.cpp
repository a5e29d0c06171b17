// The map points of a Sentinel-1 GRD in the viewer, from the tags its importer writes, against
// the geolocation grid of the product's own annotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AnnotationXml.h"
#include "FileLayer.h"
#include "GeocodData.h"
#include "ImageGeolocation.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "ViewRasterRDP.h"
#include "geolocation_accuracy.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// Metres between two points on the sphere of the Earth's mean radius.
double Metres(double lat1, double lon1, double lat2, double lon2) {
    const double dy = (lat2 - lat1) * kDeg, dx = (lon2 - lon1) * kDeg * std::cos(lat1 * kDeg);
    return 6371008.8 * std::hypot(dx, dy);
}

// A window of the product as its importer writes it: a raster of the window's size (bytes of
// 0) with the georeference tags of the window.
std::string WindowRaster(const std::string& path, const sentinel::ManifestFileEntry& e, const GeoTiffSubset& w) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), w.width, w.height, 1, 273, 0)) return {};
    std::vector<uint8_t> row(size_t(w.width), 0);
    for (int y = 0; y < w.height; ++y) layer.WriteRow(row.data(), 0, y, w.width, 0);
    layer.Close();
    return sentinel::WriteSentinelGeoreference(path, w, e) ? path : std::string();
}

// Every grid point of a ground-range annotation in a window around pixel (8200, 5344): the
// viewer's map point of its line (from its azimuth time) and pixel lies where the grid's point
// would lie at the height the view takes (the record's terrain height). The grid's point is on
// the terrain at its own height, so the two are apart by the height difference times the
// cotangent of the incidence angle, across the track.
TEST(SarGeolocation, Sentinel1GrdMapPointsAgainstTheAnnotationGrid) {
    TempDir scratch;
    int checked = 0;
    for (const auto& m : geoacc::Manifests(SamplePath("sentinel1"), scratch.Path().string(), nullptr)) {
        auto reader = sentinel::ReadSafeManifest(m);
        ASSERT_TRUE(reader) << m;
        for (const auto& e : static_cast<sentinel::SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            testxml::XmlDoc a(e.annotationPath);
            if (!a.Ok() || a.One("//productInformation/projection") != "Ground Range") continue;
            SCOPED_TRACE(e.annotationPath);
            const int samples = int(a.Num("//imageAnnotation/imageInformation/numberOfSamples"));
            const int lines = int(a.Num("//imageAnnotation/imageInformation/numberOfLines"));
            const GeoTiffSubset window{6000, 3800, 3200, 2400};
            if (window.x + window.width > samples || window.y + window.height > lines) continue;  // a cut-down product
            const std::string rdp = WindowRaster(scratch.File("grd.rdp"), e, window);
            ASSERT_FALSE(rdp.empty());
            unsigned char tag[kGeocodingTagSize];
            Geocod_Data_Struct record;
            ASSERT_TRUE(GetTag(rdp.c_str(), 0, kGeocodingTagId, sizeof tag, tag));
            ASSERT_TRUE(GeocodingTagFromBytes(tag, sizeof tag, &record));
            const double reference = record.target_height * 1000;
            CViewRasterRDP view;
            CreateViewStruct request{};
            request.uOptions = 0x8;
            request.iStretchMode = 4;
            request.dUpper = 1;
            ASSERT_EQ(view.Create(rdp.c_str(), &request, nullptr, 1), 1);
            ASSERT_NE(view.GetImageGeolocation(), nullptr);
            EXPECT_EQ(view.GetImageGeolocation()->Source(), CImageGeolocation::kSensorModel);

            const std::string p = "//geolocationGrid/geolocationGridPointList/geolocationGridPoint/";
            const auto times = a.All(p + "azimuthTime");
            const auto pixel = a.Nums(p + "pixel"), lat = a.Nums(p + "latitude");
            const auto lon = a.Nums(p + "longitude"), h = a.Nums(p + "height");
            const auto incidence = a.Nums(p + "incidenceAngle");
            ASSERT_FALSE(times.empty());
            const double start =
                testxml::IsoSeconds(a.One("//imageAnnotation/imageInformation/productFirstLineUtcTime"));
            const double interval = a.Num("//imageAnnotation/imageInformation/azimuthTimeInterval");
            std::vector<double> off;
            for (size_t i = 0; i < times.size(); ++i) {
                const double line = (testxml::IsoSeconds(times[i]) - start) / interval - window.y;
                const double column = pixel[i] - window.x;
                if (column < 0 || column > window.width - 1 || line < 0 || line > window.height - 1) continue;
                SPoint q{column, line};
                ASSERT_EQ(view.FileToMap(q, 0, false), 1) << i;
                const double shift = std::fabs(h[i] - reference) / std::tan(incidence[i] * kDeg);
                off.push_back(std::fabs(Metres(lat[i], lon[i], q.y, q.x) - shift));
                // Back to the same pixel.
                ASSERT_EQ(view.MapToFile(q, 0, false), 1) << i;
                EXPECT_NEAR(q.x, column, 0.5) << i;
                EXPECT_NEAR(q.y, line, 0.5) << i;
            }
            ASSERT_GE(off.size(), 4u);
            std::sort(off.begin(), off.end());
            std::printf("%s: %zu grid points, worst %.2f m, median %.2f m beyond the terrain's shift\n",
                        e.annotationPath.c_str(), off.size(), off.back(), off[off.size() / 2]);
            EXPECT_LT(off[off.size() / 2], 10.0);
            EXPECT_LT(off.back(), 30.0);
            ++checked;
        }
    }
    if (!checked) GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}

}  // namespace
