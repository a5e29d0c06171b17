// The image locator on real products, against the geolocation grids the products carry: an
// Envisat IMS (slant range) and an ERS IMP in Envisat format (ground range) converted as a
// window, against every tie point of the grid GDAL reads from the product; a Sentinel-1 GRD
// through the tags its importer writes, against its annotation's geolocation grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AnnotationXml.h"
#include "AsarConvert.h"
#include "CreateViewStruct.h"
#include "EnvisatHeader.h"
#include "FileLayer.h"
#include "ImageGeolocation.h"
#include "RDPFormat.h"
#include "Samples.h"
#include "SafeManifest.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "geolocation_accuracy.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

// Horizontal metres between two points (degrees) on the WGS-84 ellipsoid, locally.
double Metres(double lat1, double lon1, double lat2, double lon2) {
    const double a = 6378137.0, e2 = 0.00669437999014;
    const double phi = (lat1 + lat2) / 2 * kPi / 180;
    const double w = std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double north = a * (1 - e2) / (w * w * w), east = a / w * std::cos(phi);
    double dlon = lon2 - lon1;
    if (dlon > 180) dlon -= 360;
    if (dlon < -180) dlon += 360;
    return std::hypot((lat2 - lat1) * kPi / 180 * north, dlon * kPi / 180 * east);
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

#ifdef DARUR_HAVE_GDAL
TEST(ImageGeolocationProducts, EnvisatWindowsAgainstTheProductsGrid) {
    const char* const files[] = {
        "envisat/ASA_IMS_1PNESA20040703_205338_000000182028_00172_12250_00001672562030318361237.N1",
        "envisat/SAR_IMP_1PXESA19960808_205906_00000017G158_00458_26498_2615.E1",
    };
    int checked = 0;
    for (const char* file : files) {
        const std::string sample = SamplePath(file);
        if (!std::filesystem::exists(sample)) {
            std::printf("sample absent: %s\n", sample.c_str());
            continue;
        }
        SCOPED_TRACE(file);
        TempDir dir;
        // The sample ends where its image records begin: two records of zeros after it.
        RDPFileSource head(sample);
        envisat::asaHeader mph, sph;
        ASSERT_TRUE(envisat::ReadN1Headers(head, mph, sph));
        const envisat::asaDsd* mds = sph.Dsd("MDS1");
        ASSERT_NE(mds, nullptr);
        std::vector<char> bytes = ReadAll(sample);
        bytes.resize(bytes.size() + 2 * static_cast<size_t>(mds->recordSize), 0);
        const std::string in = dir.File("product.N1"), out = dir.File("window.rdp");
        std::ofstream(in, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        CreateViewStruct view{};
        view.iLeft = 300;
        view.iTop = 0;
        view.iWidth = 40;
        view.iHeight = 2;
        ASSERT_EQ(envisat::AsarToRdp(out.c_str(), in.c_str(), 1, &view, envisat::NoughtChoices{},
                                     nullptr),
                  1);
        CImageGeolocation g;
        ASSERT_EQ(g.Load(out.c_str(), 0), 1);
        EXPECT_EQ(g.Source(), CImageGeolocation::kRows);

        GDALAllRegister();
        GDALDatasetH ds = GDALOpen(sample.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        const int n = GDALGetGCPCount(ds);
        ASSERT_GT(n, 100);
        const GDAL_GCP* gcps = GDALGetGCPs(ds);
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            // GDAL counts from the first pixel's outer corner; the locator from its centre.
            const double col = gcps[i].dfGCPPixel - 0.5 - view.iLeft;
            const double row = gcps[i].dfGCPLine - 0.5 - view.iTop;
            double lat, lon;
            ASSERT_TRUE(g.ToGeographic(col, row, &lat, &lon)) << i;
            worst = std::max(worst, Metres(lat, lon, gcps[i].dfGCPY, gcps[i].dfGCPX));
        }
        GDALClose(ds);
        std::printf("%s: %d tie points, worst %.2f m\n", file, n, worst);
        EXPECT_LT(worst, 5.0);
        ++checked;
    }
    if (!checked) GTEST_SKIP() << "no Envisat sample under " << SamplePath("envisat");
}
#endif

// Every ground-range annotation of the samples (SAFE folders and zipped products): the locator at
// each grid point's line, pixel and height against the point, to 5 m where the annotation
// agrees with itself (its grid and its ground-to-slant polynomials, measured as the Sentinel-1
// accuracy test does), else to 1 m beyond its own disagreement.
TEST(ImageGeolocationProducts, Sentinel1GrdAgainstItsAnnotationGrid) {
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
            geoacc::Result own;
            std::string why;
            if (!geoacc::Evaluate(e, scratch.File("acc.rdp"), &own, &why)) continue;
            const int samples = int(a.Num("//imageAnnotation/imageInformation/numberOfSamples"));
            const int lines = int(a.Num("//imageAnnotation/imageInformation/numberOfLines"));
            // The tags of the whole product on a small raster: the locator takes the record's
            // frame, as for a window at (0, 0).
            const std::string rdp = geoacc::BlankRaster(scratch.File("grd.rdp"));
            ASSERT_TRUE(sentinel::WriteSentinelGeoreference(rdp, {0, 0, samples, lines}, e));
            CImageGeolocation g;
            ASSERT_EQ(g.Load(rdp.c_str(), 0), 1);
            EXPECT_EQ(g.Source(), CImageGeolocation::kSensorModel);
            const std::string p = "//geolocationGrid/geolocationGridPointList/geolocationGridPoint/";
            const auto times = a.All(p + "azimuthTime");
            const auto pixel = a.Nums(p + "pixel"), lat = a.Nums(p + "latitude");
            const auto lon = a.Nums(p + "longitude"), h = a.Nums(p + "height");
            ASSERT_FALSE(times.empty());
            const double start = testxml::IsoSeconds(
                a.One("//imageAnnotation/imageInformation/productFirstLineUtcTime"));
            const double interval = a.Num("//imageAnnotation/imageInformation/azimuthTimeInterval");
            std::vector<double> d;
            for (size_t i = 0; i < times.size(); ++i) {
                const double line = (testxml::IsoSeconds(times[i]) - start) / interval;
                double la, lo;
                ASSERT_TRUE(g.ToGeographic(pixel[i], line, h[i], &la, &lo)) << i;
                d.push_back(Metres(la, lo, lat[i], lon[i]));
            }
            std::sort(d.begin(), d.end());
            const double worst = d.back(), median = d[d.size() / 2];
            std::printf("%s: %zu grid points, worst %.2f m, median %.2f m (annotation self %.2f m)\n",
                        own.product.c_str(), d.size(), worst, median, own.selfDisagreement);
            EXPECT_LT(median, geoacc::kGrdGoalM);
            EXPECT_LE(worst, own.Assessed() ? geoacc::kGrdGoalM
                                            : own.selfDisagreement + geoacc::kModelBudgetM);
            ++checked;
        }
    }
    if (!checked) GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}
