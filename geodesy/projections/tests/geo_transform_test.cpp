// Coordinate transformation on the product catalogues, against PROJ where datums differ.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstring>

#include "GeoTransform.h"
#include "catalogue_fixture.h"

namespace {

class GeoTransformTest : public CatalogueFolder {
protected:
    void SetUp() override {
        CatalogueFolder::SetUp();
        CopyProductFiles();
    }
    static CoordStruct Geo(double lat, double lon, double h = 0) {
        return CoordStruct{lat, lon, h, 0};
    }
};

TEST_F(GeoTransformTest, SameSystemCopiesValues) {
    CGeoTransform t;
    ASSERT_EQ(t.SetGeoParam(1, 1, 3, 3), 1);
    CoordStruct c = Geo(12.3456789, -98.7654321, 17);
    t.SetGeoCoord(&c);
    ASSERT_EQ(t.GeoConvert(), 1);
    EXPECT_EQ(t.GetGeoCoordDest()->GetCoord()->first, 12.3456789);
    EXPECT_EQ(t.GetGeoCoordDest()->GetCoord()->second, -98.7654321);
    EXPECT_EQ(t.GetGeoCoordDest()->GetCoord()->third, 17);
}

TEST_F(GeoTransformTest, TwoZonesOfOneProjectionAreConverted) {
    // Gauss-Kruger zone 7 to zone 8 on one datum: the same code, another plane.
    CGeoTransform t;
    t.SetDatumAndPrSource(3, 0);
    t.SetDatumAndPrDest(3, 0);
    PrjParamTM z7{1, 39, 0, 7500000, 0}, z8{1, 45, 0, 8500000, 0};
    t.GetReferenceDataSource()->SetParam(&z7);
    t.GetReferenceDataDest()->SetParam(&z8);
    ASSERT_EQ(t.InitGeoParam(), 1);
    CGeoTransform toGeo;
    toGeo.SetDatumAndPrSource(3, 0);
    toGeo.GetReferenceDataSource()->SetParam(&z7);
    toGeo.SetDatumAndPrDest(1, 0);
    ASSERT_EQ(toGeo.InitGeoParam(), 1);
    CoordStruct c{5500000, 7600000, 0, 0};
    t.SetGeoCoord(&c);
    toGeo.SetGeoCoord(&c);
    ASSERT_EQ(t.GeoConvert(), 1);
    ASSERT_EQ(toGeo.GeoConvert(), 1);
    const CoordStruct* d = t.GetGeoCoordDest()->GetCoord();
    EXPECT_LT(d->second, 8500000);  // west of the zone-8 meridian
    CGeoTransform back;
    back.SetDatumAndPrSource(3, 0);
    back.GetReferenceDataSource()->SetParam(&z8);
    back.SetDatumAndPrDest(1, 0);
    ASSERT_EQ(back.InitGeoParam(), 1);
    CoordStruct p = *d;
    back.SetGeoCoord(&p);
    ASSERT_EQ(back.GeoConvert(), 1);
    EXPECT_NEAR(back.GetGeoCoordDest()->GetCoord()->first,
                toGeo.GetGeoCoordDest()->GetCoord()->first, 1e-8);
    EXPECT_NEAR(back.GetGeoCoordDest()->GetCoord()->second,
                toGeo.GetGeoCoordDest()->GetCoord()->second, 1e-8);
}

TEST_F(GeoTransformTest, NotInitialisedLeavesDestination) {
    CGeoTransform t;
    t.SetDatumAndPrSource(1, 3);
    t.SetDatumAndPrDest(2, 3);
    CoordStruct c = Geo(55.75, 37.62);
    t.SetGeoCoord(&c);
    t.GetGeoCoordDest()->GetCoord()->first = 42;
    EXPECT_EQ(t.GeoConvert(), 0);
    EXPECT_EQ(t.GetGeoCoordDest()->GetCoord()->first, 42);
}

TEST_F(GeoTransformTest, GeographicToUtmWithAutomaticZone) {
    CGeoTransform t;
    ASSERT_EQ(t.SetGeoParam(1, 2, 3, 3), 1);
    CoordStruct c = Geo(55.75, 37.62, 120);
    t.SetGeoCoord(&c);
    ASSERT_EQ(t.GeoConvert(), 1);
    const CoordStruct* d = t.GetGeoCoordDest()->GetCoord();
    EXPECT_EQ(d->zone, 37);
    EXPECT_NEAR(d->second, 413380.72, 0.01);
    EXPECT_NEAR(d->first, 6179118.15, 0.01);
    EXPECT_EQ(d->third, 120);
    char text[128];
    t.GetCoordStr(text, sizeof text, 0);
    EXPECT_STREQ(text, "6179118.15, 413380.72 (UTM, UTM Zone  37 / WGS 84)");
    t.GetCoordStr(text, 8, 0);
    EXPECT_STREQ(text, "6179118");
}

TEST_F(GeoTransformTest, RefusedPointIsAFailure) {
    // A fixed zone 37 cannot take a point at longitude 80: failure, destination untouched.
    CGeoTransform t;
    t.SetDatumAndPrSource(1, 3);
    t.SetDatumAndPrDest(2, 3);
    PrjParamUTM z{0, 0, 1, 37};
    t.GetReferenceDataDest()->SetParam(&z);
    ASSERT_EQ(t.InitGeoParam(), 1);
    CoordStruct c = Geo(40, 80);
    t.SetGeoCoord(&c);
    *t.GetGeoCoordDest()->GetCoord() = CoordStruct{1, 2, 3, 4};
    EXPECT_EQ(t.GeoConvert(), 0);
    EXPECT_EQ(t.GetGeoCoordDest()->GetCoord()->first, 1);
    EXPECT_EQ(t.GetGeoCoordDest()->GetCoord()->second, 2);
    // Mercator beyond its latitude limit, and a point that is not a number.
    CGeoTransform m;
    ASSERT_EQ(m.SetGeoParam(1, 5, 3, 3), 1);
    c = Geo(89.99999999, 0);
    m.SetGeoCoord(&c);
    EXPECT_EQ(m.GeoConvert(), 0);
    c = Geo(NAN, 0);
    m.SetGeoCoord(&c);
    EXPECT_EQ(m.GeoConvert(), 0);
}

TEST_F(GeoTransformTest, UtmSourceZoneAndSouthernHemisphere) {
    CGeoTransform t;
    t.SetDatumAndPrSource(2, 3);
    t.SetDatumAndPrDest(1, 3);
    PrjParamUTM z{0, 0, -1, 34};
    t.GetReferenceDataSource()->SetParam(&z);
    ASSERT_EQ(t.InitGeoParam(), 1);
    CGeoTransform f;
    f.SetGeoParam(1, 2, 3, 3);
    CoordStruct c = Geo(-33.9, 18.4);
    f.SetGeoCoord(&c);
    ASSERT_EQ(f.GeoConvert(), 1);
    CoordStruct u = *f.GetGeoCoordDest()->GetCoord();
    EXPECT_GT(u.first, 6000000);
    u.zone = 0;  // the system's zone is used
    t.SetGeoCoord(&u);
    ASSERT_EQ(t.GeoConvert(), 1);
    EXPECT_NEAR(t.GetGeoCoordDest()->GetCoord()->first, -33.9, 1e-8);
    EXPECT_NEAR(t.GetGeoCoordDest()->GetCoord()->second, 18.4, 1e-8);
    // Without a zone in the system or the coordinate the source cannot be read.
    CGeoTransform nz;
    nz.SetGeoParam(2, 1, 3, 3);
    u.zone = 0;
    nz.SetGeoCoord(&u);
    EXPECT_EQ(nz.GeoConvert(), 0);
}

TEST_F(GeoTransformTest, DatumShiftAgreesWithProj) {
    // Pulkovo 1942 (datum 0, Krassowsky, 28 -130 -95) geographic to WGS 84 UTM.
    CGeoTransform t;
    ASSERT_EQ(t.SetGeoParam(1, 2, 0, 3), 1);
    PJ* op = proj_create(
        PJ_DEFAULT_CTX,
        "+proj=pipeline +step +proj=cart +ellps=krass +step +proj=helmert +x=28 +y=-130 +z=-95 "
        "+step +inv +proj=cart +ellps=WGS84 +step +proj=utm +zone=37 +ellps=WGS84");
    ASSERT_NE(op, nullptr);
    for (double lat = 40; lat <= 70; lat += 7.5)
        for (double lon = 36.5; lon <= 40.5; lon += 2) {
            CoordStruct c = Geo(lat, lon, 100);
            t.SetGeoCoord(&c);
            t.GetGeoCoordDest()->GetCoord()->zone = 0;
            ASSERT_EQ(t.GeoConvert(), 1);
            const CoordStruct* d = t.GetGeoCoordDest()->GetCoord();
            ASSERT_EQ(d->zone, 37);
            PJ_COORD p =
                proj_trans(op, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 100, 0));
            // Molodensky's formulas stay within a few centimetres of the exact translation here.
            EXPECT_NEAR(d->second, p.xyz.x, 0.1);
            EXPECT_NEAR(d->first, p.xyz.y, 0.1);
            EXPECT_NEAR(d->third, p.xyz.z, 0.1);
        }
    proj_destroy(op);
}

TEST_F(GeoTransformTest, EveryProjectionRoundTrips) {
    // Each projection of the catalogue forward from WGS 84 and back, through a copy of the
    // transformation so that copies carry their own engine records.
    struct Case {
        int code;
        unsigned char block[32];
        double lat, lon;
    };
    PrjParamTM gk{1, 39, 0, 7500000, 0};
    PrjParamTM tm{0.9996, -75, 10, 500000, 100};
    PrjParamMercator me{30, 20, 0, 0};
    PrjParamMercator psN{-45, 70, 2000000, 2000000};
    PrjParamMercator psS{0, -71, 0, 2000000};
    PrjParamUTM ut{0, 0, 1, 0};
    const void* blocks[] = {&ut, &gk, &tm, &me, &psN, &psS, &ut};
    const int codes[] = {2, 3, 4, 5, 6, 6, 7};
    const double pts[][2] = {{55.1, 40.2}, {55.1, 40.2}, {12.5, -73.0}, {-40, 100},
                             {75, 100},    {-75, 150},   {-33, -60}};
    for (int i = 0; i < 7; ++i) {
        CGeoTransform fwd, inv;
        fwd.SetDatumAndPrSource(1, 4);  // WGS 72 geographic
        fwd.SetDatumAndPrDest(codes[i], 0);
        fwd.GetReferenceDataDest()->SetParam(blocks[i]);
        ASSERT_EQ(fwd.InitGeoParam(), 1);
        inv.SetDatumAndPrSource(codes[i], 0);
        inv.GetReferenceDataSource()->SetParam(blocks[i]);
        inv.SetDatumAndPrDest(1, 4);
        ASSERT_EQ(inv.InitGeoParam(), 1);
        CGeoTransform copy(fwd);
        fwd.FreeGeoParam();
        CoordStruct c = Geo(pts[i][0], pts[i][1], 250);
        copy.SetGeoCoord(&c);
        ASSERT_EQ(copy.GeoConvert(), 1) << codes[i];
        CoordStruct p = *copy.GetGeoCoordDest()->GetCoord();
        inv.SetGeoCoord(&p);
        ASSERT_EQ(inv.GeoConvert(), 1) << codes[i];
        const CoordStruct* b = inv.GetGeoCoordDest()->GetCoord();
        // Two Molodensky shifts there and back: within about a centimetre.
        EXPECT_NEAR(b->first, pts[i][0], 1e-7) << codes[i];
        EXPECT_NEAR((b->second - pts[i][1]) * std::cos(pts[i][0] * M_PI / 180), 0, 1e-7)
            << codes[i];
        EXPECT_NEAR(b->third, 250, 0.05) << codes[i];
    }
}

TEST_F(GeoTransformTest, SouthPolarNorthingsAreSigned) {
    // South polar stereographic to geographic. Without a false origin (EPSG:3031) every
    // quadrant around the pole converts, as gdaltransform reads its eastings and northings.
    // With a false origin of 2 000 000 m a negative northing whose signed reading lies beyond
    // the equator is the -|y| form: that of (-10, 10) converts to (-10, 10).
    struct Case {
        int falseOrigin;
        double north, east, lat, lon;
    };
    const Case cases[] = {
        {0, 300000, 300000, -86.0966676140793, 45},
        {0, 300000, -300000, -86.0966676140793, -45},
        {0, -300000, -300000, -86.0966676140793, -135},
        {0, -300000, 300000, -86.0966676140793, 135},
        {0, -2500000, 1500000, -63.6240217956369, 149.036243467926},
        {2000000, -3100000, 2000000, 0, 0},  // filled below from the forward of (-10, 10)
    };
    for (Case k : cases) {
        PrjParamMercator ps{0, -71, k.falseOrigin, k.falseOrigin};
        CGeoTransform toGeo;
        toGeo.SetDatumAndPrSource(6, 3);
        toGeo.GetReferenceDataSource()->SetParam(&ps);
        toGeo.SetDatumAndPrDest(1, 3);
        ASSERT_EQ(toGeo.InitGeoParam(), 1);
        if (k.falseOrigin) {
            CGeoTransform fromGeo;
            fromGeo.SetDatumAndPrSource(1, 3);
            fromGeo.SetDatumAndPrDest(6, 3);
            fromGeo.GetReferenceDataDest()->SetParam(&ps);
            ASSERT_EQ(fromGeo.InitGeoParam(), 1);
            CoordStruct g = Geo(-10, 10);
            fromGeo.SetGeoCoord(&g);
            ASSERT_EQ(fromGeo.GeoConvert(), 1);
            const CoordStruct* p = fromGeo.GetGeoCoordDest()->GetCoord();
            ASSERT_GT(p->first, 0);
            k = {k.falseOrigin, -p->first, p->second, -10, 10};
        }
        CoordStruct p = Geo(k.north, k.east);
        toGeo.SetGeoCoord(&p);
        ASSERT_EQ(toGeo.GeoConvert(), 1) << k.north << " " << k.east;
        const CoordStruct* d = toGeo.GetGeoCoordDest()->GetCoord();
        EXPECT_NEAR(d->first, k.lat, 1e-9) << k.north << " " << k.east;
        EXPECT_NEAR(d->second, k.lon, 1e-9) << k.north << " " << k.east;
    }
}

TEST_F(GeoTransformTest, RecordsFromRasterTags) {
    CGeoTransform t;
    t.SetDefault();
    ProjectionParamTag pr{};
    pr.size = 170;
    pr.version = 1;
    std::strcpy(pr.name, "UTM");
    pr.iparam1 = -1;
    pr.iparam2 = 37;
    ASSERT_EQ(t.SetProjectionSourceFromTag(&pr), 1);
    EXPECT_EQ(t.GetReferenceDataSource()->GetProjection(), 2);
    EXPECT_EQ(t.GetGeoCoordSource()->GetCoord()->zone, 37);
    std::strcpy(pr.name, "Decart coordinate system");
    ASSERT_EQ(t.SetProjectionSourceFromTag(&pr), 1);
    EXPECT_EQ(t.GetReferenceDataSource()->GetProjection(), 2);
    std::memset(pr.name, 'U', sizeof pr.name);
    EXPECT_EQ(t.SetProjectionSourceFromTag(&pr), 0);

    DatumParamTag dr{};
    dr.size = 136;
    dr.version = 1;
    std::strcpy(dr.datumName, "WGS 84");
    std::strcpy(dr.ellipsName, "WGS 84");
    dr.axisKm = 6378.137;
    dr.invFlattening = 298.257223563;
    ASSERT_EQ(t.SetDatumDestFromTag(&dr), 1);
    EXPECT_EQ(t.GetReferenceDataDest()->GetDatum(), 3);
    EXPECT_EQ(t.GetReferenceDataDest()->GetAxis(), 6378137.0);
    // A new datum joins the run; a malformed one is refused and leaves the side alone.
    std::strcpy(dr.datumName, "Local 1");
    dr.shift1[0] = 12;
    ASSERT_EQ(t.SetDatumSourceFromTag(&dr), 1);
    EXPECT_EQ(t.GetReferenceDataSource()->GetDatum(), 9);
    std::strcpy(dr.datumName, "Bad]name");
    EXPECT_EQ(t.SetDatumSourceFromTag(&dr), 0);
    EXPECT_EQ(t.GetReferenceDataSource()->GetDatum(), 9);
    dr.size = 100;
    EXPECT_EQ(t.SetDatumSourceFromTag(&dr), 0);
    EXPECT_EQ(Read("datum.ini").find("Local 1"), std::string::npos);
}

TEST_F(GeoTransformTest, RegistryRoundTrip) {
    CGeoTransform t;
    t.SetDatumAndPrSource(3, 0);
    PrjParamTM gk{0.7, 39, 0, 7500000, 0};
    t.GetReferenceDataSource()->SetParam(&gk);
    t.SetDatumAndPrDest(2, 3);
    ASSERT_EQ(t.SaveData("SOFTWARE\\Quorvane Darur\\TestTransform"), 1);
    CGeoTransform b;
    ASSERT_EQ(b.LoadData("SOFTWARE\\Quorvane Darur\\TestTransform"), 1);
    EXPECT_EQ(b.GetReferenceDataSource()->GetProjection(), 3);
    EXPECT_EQ(b.GetReferenceDataSource()->GetDatum(), 0);
    EXPECT_EQ(static_cast<PrjParamTM*>(b.GetReferenceDataSource()->GetParam())->scale, 1.0);
    EXPECT_EQ(b.GetReferenceDataDest()->GetProjection(), 2);
    EXPECT_EQ(b.GetGeoCoordDest()->GetProjection(), 2);
}

}  // namespace
