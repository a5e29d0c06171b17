// A raster view whose map-to-file model is in projected metres: with the projection flag the
// map points pass its forward and reverse coordinate transforms (UTM zone 31 north, WGS 84),
// checked against GDAL's coordinate transformation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ViewRaster.h"

#ifdef DARUR_HAVE_GDAL
#include <ogr_srs_api.h>
#endif

namespace {

struct ProjectedView {
    std::vector<uint8_t> px = std::vector<uint8_t>(200 * 100, 1);
    CViewRaster v;
    ProjectedView() {
        v.Create("utm", px.data(), 200, 100, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
        // 30 m pixels from (500000 E, 4000000 N): file = (E - 500000) / 30, (4000000 - N) / 30.
        v.SetTransFormMatrix(TransformMatrix{1.0 / 30, 0, 0, -1.0 / 30, -500000.0 / 30, 4000000.0 / 30});
        CGeoTransform* f = v.GetForwardTransform();
        f->SetDatumAndPrSource(2, 3);
        PrjParamUTM zone{0, 0, 1, 31};
        f->GetReferenceDataSource()->SetParam(&zone);
        f->SetDatumAndPrDest(1, 3);
        ok = f->InitGeoParam();
        CGeoTransform* r = v.GetReverseTransform();
        r->SetDatumAndPrSource(1, 3);
        r->SetDatumAndPrDest(2, 3);
        r->GetReferenceDataDest()->SetParam(&zone);
        ok = ok && r->InitGeoParam();
        v.SetProjectionFlag(1);
    }
    int ok = 0;
};

}  // namespace

TEST(RasterProjection, FileToMapAndBackThroughTheTransforms) {
    ProjectedView p;
    ASSERT_TRUE(p.ok);
    const double pixels[][2] = {{0, 0}, {199, 0}, {0, 99}, {123.5, 45.25}};
    for (const auto& px : pixels) {
        SPoint q{px[0], px[1]};
        ASSERT_EQ(p.v.FileToMap(q, 0, true), 1);
        const double e = 500000 + 30 * px[0], n = 4000000 - 30 * px[1];
#ifdef DARUR_HAVE_GDAL
        OGRSpatialReferenceH utm = OSRNewSpatialReference(nullptr), geo = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(utm, 32631);
        OSRImportFromEPSG(geo, 4326);
        OSRSetAxisMappingStrategy(utm, OAMS_TRADITIONAL_GIS_ORDER);
        OSRSetAxisMappingStrategy(geo, OAMS_TRADITIONAL_GIS_ORDER);
        OGRCoordinateTransformationH ct = OCTNewCoordinateTransformation(utm, geo);
        ASSERT_NE(ct, nullptr);
        double x = e, y = n;
        ASSERT_TRUE(OCTTransform(ct, 1, &x, &y, nullptr));
        OCTDestroyCoordinateTransformation(ct);
        OSRDestroySpatialReference(utm);
        OSRDestroySpatialReference(geo);
        EXPECT_NEAR(q.x, x, 1e-7) << px[0] << "," << px[1];
        EXPECT_NEAR(q.y, y, 1e-7) << px[0] << "," << px[1];
#else
        EXPECT_NEAR(q.x, 3.0, 0.1);  // near the zone's central meridian
        EXPECT_NEAR(q.y, 36.1, 0.1);
        (void)e;
        (void)n;
#endif
        ASSERT_EQ(p.v.MapToFile(q, 0, true), 1);
        EXPECT_NEAR(q.x, px[0], 1e-5);
        EXPECT_NEAR(q.y, px[1], 1e-5);
    }
    // Without the flag the model's own map units come back.
    p.v.SetProjectionFlag(0);
    SPoint q{10, 20};
    ASSERT_EQ(p.v.FileToMap(q, 0, true), 1);
    EXPECT_NEAR(q.x, 500300, 1e-6);
    EXPECT_NEAR(q.y, 3999400, 1e-6);
}

TEST(RasterProjection, RefusedPointIsNotConverted) {
    ProjectedView p;
    ASSERT_TRUE(p.ok);
    // Longitude 80 lies far outside zone 31: the reverse transform refuses it.
    SPoint q{80, 40};
    EXPECT_EQ(p.v.MapToFile(q, 0, true), 0);
    EXPECT_EQ(q.x, 80);
    EXPECT_EQ(q.y, 40);
}
