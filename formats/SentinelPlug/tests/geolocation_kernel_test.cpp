// Ground-range geocoding of Sentinel-1 annotations through the kernel table, on the record a
// run reads from the imported raster: the geolocation grid points land where the annotation
// puts them, to the sensor model's own accuracy.
//
// For a grid point the input is a window of 17 x 17 samples whose subset puts its middle
// sample on the point's line and pixel; it alone is bright. The output is a grid of 1 m cells
// around the annotated point at its height. The centroid of the bright cells is where the
// kernels place the point (nearest sample: the cells within half a sample of it, so the
// centroid is the point to a fraction of a metre).
#include <gtest/gtest.h>

#include <cstdio>

#include "FileLayer.h"
#include "ImageFrame.h"
#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "GeoReferenceData.h"
#include "Samples.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "geolocation_accuracy.h"

using namespace sentinel;

namespace {

constexpr int kWindow = 17, kMiddle = 8;
constexpr int kCells = 44;          // output cells of 1 m on each side
constexpr double kCentroidM = 1.0;  // the centroid's own error and the kernels' arithmetic

// Where the kernels put image position (line, pixel) at height hKm: the ground point of the
// centroid of the bright cells on a grid of 1 m cells around (lat, lon) (radians); false
// when no cell is bright.
bool KernelPoint(COrthogen& model, const Geocod_Data_Struct& record, double line, double pixel,
                 double lat, double lon, double hKm, const std::string& output, Geopoint* out) {
    CMemoryMapRDP in, result;
    in.bCreateDataOfType(kWindow, kWindow, RDP_FLOAT32, 5);
    for (int y = 0; y < kWindow; ++y) {
        float* row = static_cast<float*>(in.pGetRow(y));
        for (int x = 0; x < kWindow; ++x) row[x] = x == kMiddle && y == kMiddle ? 200.f : 10.f;
    }
    result.bCreateDataOfType(kCells, kCells, RDP_FLOAT32, 5);
    ImgFilesStruct files;
    files.record = record;
    files.record.subset_azimuth_start = line - kMiddle;
    files.record.subset_range_start = pixel - kMiddle;
    files.record.target_height = hKm;
    files.output = output;
    const double a = model.m_kepleria.m_a * 1000;
    files.frame.step1 = 1 / a;
    files.frame.step2 = 1 / (a * std::cos(lat));
    files.frame.top = lat + (kCells - 1) / 2.0 * files.frame.step1;
    files.frame.left = lon - (kCells - 1) / 2.0 * files.frame.step2;
    files.frame.extent1 = (kCells - 1) * files.frame.step1;
    files.frame.extent2 = (kCells - 1) * files.frame.step2;
    CFileLayer none1, none2, none3, none4, none5;
    DatumParamTag datum{};
    if (model.Geocoding_OpenMP(none1, &in, 0, none2, nullptr, 0, none3, &result, none4, nullptr,
                               none5, nullptr, files, datum, 4, nullptr, nullptr, 1, 0, 0) != 1)
        return false;
    double sumLat = 0, sumLon = 0;
    int n = 0;
    for (int y = 0; y < kCells; ++y) {
        const float* row = static_cast<const float*>(result.pGetRow(y));
        for (int x = 0; x < kCells; ++x)
            if (row[x] == 200.f) {
                sumLat += files.frame.top - y * files.frame.step1;
                sumLon += files.frame.left + x * files.frame.step2;
                ++n;
            }
    }
    if (n == 0) return false;
    out->latitude = sumLat / n;
    out->longitude = sumLon / n;
    out->height = hKm;
    out->f = 0.003352810664775582;
    CalcCartesian(*out);
    return true;
}

}  // namespace

// The grid points of every annotation are taken in kParts interleaved parts (point i in part
// i % kParts), one test each, so that the parts run side by side; each part still spans the
// whole grid of every annotation.
constexpr int kParts = 8;

class GroundRangeGridPoints : public ::testing::TestWithParam<int> {};

// Every ground-range annotation: the kernel's error at a grid point is the sensor model's at
// that point (image to ground through the same record and list) within kCentroidM. Where the
// annotation agrees with itself (the S1A sample: grid and polynomials within 5 m), that is
// the ground-range goal of 5 m; the S1B annotation disagrees with itself by up to ~15 m, so
// there only the model's own error, whatever the annotation allows, bounds the kernel.
TEST_P(GroundRangeGridPoints, LandWhereTheAnnotationPutsThem) {
    const size_t part = size_t(GetParam());
    TempDir dir;
    const auto manifests = geoacc::Manifests(SamplePath("sentinel1"), dir.Path().string(), nullptr);
    int checked = 0;
    for (const auto& m : manifests) {
        auto reader = ReadSafeManifest(m);
        ASSERT_TRUE(reader) << m;
        for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            geoacc::XmlDoc a(e.annotationPath);
            if (a.One("//productInformation/projection") != "Ground Range") continue;
            SCOPED_TRACE(e.annotationPath);
            geoacc::Result accuracy;
            std::string why;
            if (!geoacc::Evaluate(e, dir.File("acc.rdp"), &accuracy, &why)) {
                std::printf("skipped %s: %s\n", e.annotationPath.c_str(), why.c_str());
                continue;
            }

            // The record as a run reads it from the imported raster.
            const std::string rdp = geoacc::BlankRaster(dir.File("k.rdp"));
            const int samples = int(a.Num("//imageInformation/numberOfSamples"));
            const int lines = int(a.Num("//imageInformation/numberOfLines"));
            WriteSentinelGeoreference(rdp, {0, 0, samples, lines}, e);
            COrthogen o;
            Geocod_Data_Struct r;
            ASSERT_EQ(o.Get_Geocod_Data_Struct(rdp.c_str(), 0, &r), 1);
            ASSERT_NE(o.GroundSlantOf(&r), nullptr) << "tag 304 not loaded with the record";
            o.InitLagrange(0, r);
            o.SetGeocodMode(1);

            const std::string g =
                "//geolocationGrid/geolocationGridPointList/geolocationGridPoint/";
            const auto times = a.All(g + "azimuthTime");
            const auto pixel = a.Nums(g + "pixel");
            const auto lat = a.Nums(g + "latitude"), lon = a.Nums(g + "longitude");
            const auto h = a.Nums(g + "height");
            ASSERT_FALSE(times.empty());
            double worstKernel = 0, worstModel = 0;
            for (size_t i = part; i < times.size(); i += kParts) {
                const double line = (geoacc::IsoSeconds(times[i]) - r.StartTime()) * r.line_rate;
                const double la = lat[i] * geoacc::kPi / 180, lo = lon[i] * geoacc::kPi / 180;
                Geopoint want;
                want.latitude = la;
                want.longitude = lo;
                want.height = h[i] / 1000;
                want.f = 0.003352810664775582;
                CalcCartesian(want);
                // The sensor model alone at the same point.
                const double tl = o.time_line(line, &r);
                const fVector st = o.m_kepleria.Lagrange(&tl, 7);
                double M[3][3];
                CKepleria::matr_bariz(st, M);
                const Geopoint G = o.Process_Geocoding(&r, o.SlantRangeAt(pixel[i], tl, &r), st, M,
                                                       h[i] / 1000, 90);
                ASSERT_NE(G.kind, -1) << i;
                const double model = geoacc::Horizontal(G, want, la, lo);
                Geopoint K;
                ASSERT_TRUE(KernelPoint(o, r, line, pixel[i], la, lo, h[i] / 1000,
                                        dir.File("k_out.rdp"), &K))
                    << "point " << i << " fell outside the " << kCells << " m box";
                const double kernel = geoacc::Horizontal(K, want, la, lo);
                EXPECT_LE(kernel, model + kCentroidM) << "point " << i;
                worstKernel = std::max(worstKernel, kernel);
                worstModel = std::max(worstModel, model);
            }
            std::printf("%-28s part %zu of %d: kernels worst %.2f m, sensor model worst %.2f m, "
                        "self %.2f m\n",
                        accuracy.product.c_str(), part + 1, kParts, worstKernel, worstModel,
                        accuracy.selfDisagreement);
            if (accuracy.Assessed()) {
                EXPECT_LE(worstKernel, accuracy.Goal());
            }
            ++checked;
        }
    }
    if (!checked)
        GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}

INSTANTIATE_TEST_SUITE_P(GeolocationKernels, GroundRangeGridPoints, ::testing::Range(0, kParts));
