// Projection engine: the common series and box test, and every projection of the catalogue
// against PROJ on a table of points.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ProjectionEngine.h"

namespace {

constexpr double kA = 6378137.0;
constexpr double kRf = 298.257223563;
constexpr double kPi = 3.14159265358979323846;

struct ProjDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};

// One PROJ operation over radians / metres.
class ProjOp {
public:
    explicit ProjOp(const std::string& def) : op_(proj_create(PJ_DEFAULT_CTX, def.c_str())) {}
    bool ok() const { return op_ != nullptr; }
    // Forward: (lon, lat) degrees -> (x, y).
    void fwd(double lat, double lon, double* x, double* y) const {
        PJ_COORD c = proj_coord(proj_torad(lon), proj_torad(lat), 0, 0);
        PJ_COORD r = proj_trans(op_.get(), PJ_FWD, c);
        *x = r.xy.x;
        *y = r.xy.y;
    }
    PJ_COORD trans(PJ_COORD c, PJ_DIRECTION d = PJ_FWD) const {
        return proj_trans(op_.get(), d, c);
    }

private:
    std::unique_ptr<PJ, ProjDeleter> op_;
};

// Metres between two geodetic points (small distances).
double metres(double lat1, double lon1, double lat2, double lon2) {
    const double dn = (lat2 - lat1) * kPi / 180 * 6371000;
    const double de =
        std::remainder(lon2 - lon1, 360.0) * kPi / 180 * 6371000 * std::cos(lat1 * kPi / 180);
    return std::hypot(dn, de);
}

TEST(PrjCore, BoxTestMarginsAndDateLine) {
    prj::Record r{};
    prj::prj_record_init(&r, 0, 0, kA, kRf);
    r.box[0] = -80;
    r.box[1] = -30;
    r.box[2] = 89.95;
    r.box[3] = 30;
    EXPECT_EQ(prj::prj_check_bounds(&r, 10, 31), 17);
    EXPECT_EQ(prj::prj_check_bounds(&r, 10, 33), -17);
    EXPECT_EQ(prj::prj_check_bounds(&r, 91, 0), -17);
    EXPECT_EQ(prj::prj_check_bounds(&r, 90, 0), 17);
    EXPECT_EQ(prj::prj_check_bounds(&r, NAN, 0), -17);
    r.box[1] = 170;
    r.box[3] = -170;
    EXPECT_EQ(prj::prj_check_bounds(&r, 0, -175), 0);
    EXPECT_EQ(prj::prj_check_bounds(&r, 0, 0), -17);
    EXPECT_EQ(prj::prj_check_bounds(&r, 0, 169), 17);
    EXPECT_EQ(prj::prj_check_bounds(nullptr, 0, 0), -1);
}

TEST(PrjCore, WrapAndSphereSeries) {
    EXPECT_NEAR(prj::wrap_angle_rad(7 * kPi), 3 * kPi, 1e-12);
    for (double a = -3 * kPi; a <= 3 * kPi; a += 0.37)
        EXPECT_LE(std::fabs(prj::wrap_angle_rad(a)), kPi + 1e-12);
    EXPECT_EQ(prj::wrap_lon_deg(180.0), -180.0);
    EXPECT_EQ(prj::wrap_lon_deg(-180.5), 179.5);
    double A[5], D[4];
    prj::arc_coefficients(0.0, A);
    prj::footpoint_coefficients(0.0, D);
    EXPECT_EQ(prj::meridian_arc(0.7, std::sin(0.7), A), 0.7);
    EXPECT_EQ(prj::series_latitude(0.7, std::sin(0.7), D), 0.7);
}

TEST(PrjCore, SeriesInvertEachOther) {
    // The meridian arc and its footpoint series, and the conformal latitude and its series.
    const double e = std::sqrt((2 - 1 / kRf) / kRf);
    double A[5], F[4], C[4];
    prj::arc_coefficients(e, A);
    prj::footpoint_coefficients(e, F);
    prj::conformal_coefficients(e, C);
    for (double deg = -89; deg <= 89; deg += 7.3) {
        const double phi = deg * kPi / 180;
        const double mu = prj::meridian_arc(phi, std::sin(phi), A) / A[0];
        EXPECT_NEAR(prj::series_latitude(mu, std::sin(mu), F), phi,
                    2e-10);  // 1.3 mm: truncation of the arc series
        const double s = std::sin(phi);
        const double chi = 2 * std::atan(std::tan(kPi / 4 + phi / 2) *
                                         std::pow((1 - e * s) / (1 + e * s), e / 2)) -
                           kPi / 2;
        EXPECT_NEAR(prj::series_latitude(chi, std::sin(chi), C), phi, 1e-11);
    }
}

struct Pt {
    double lat, lon;
};

TEST(PrjTm, UtmAgreesWithProjToTheMillimetre) {
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::utm_create(kA, kRf), prj::prj_free);
    for (int zone : {1, 18, 31, 37, 60}) {
        ProjOp proj("+proj=utm +zone=" + std::to_string(zone) +
                    " +ellps=WGS84 +algo=poder_engsager");
        ASSERT_TRUE(proj.ok());
        const double cm = 6.0 * zone - 183.0;
        for (double lat = -80; lat <= 84; lat += 8.2) {
            for (double dl : {-3.0, -1.7, 0.0, 0.9, 2.99}) {
                int z = zone;
                double e = 0, n = 0;
                ASSERT_GE(prj::utm_geo_to_pr(r.get(), lat, cm + dl, &z, &e, &n), 0);
                double pe, pn;
                proj.fwd(lat, cm + dl, &pe, &pn);
                if (pn < 0) pn += 10000000.0;
                EXPECT_NEAR(e, pe, 1e-3) << lat << " " << cm + dl;
                EXPECT_NEAR(n, pn, 1e-3) << lat << " " << cm + dl;
                double la, lo;
                prj::utm_pr_to_geo(r.get(), zone, e, lat < 0 ? -n : n, &la, &lo);
                EXPECT_NEAR(la, lat, 1e-8);
                EXPECT_NEAR(lo, cm + dl, 1e-8);
            }
        }
    }
}

TEST(PrjTm, UtmZonesAndKnownPoint) {
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::utm_create(kA, kRf), prj::prj_free);
    EXPECT_EQ(prj::utm_zone_of(-180), 1);
    EXPECT_EQ(prj::utm_zone_of(180), 60);
    EXPECT_EQ(prj::utm_zone_of(-0.1), 30);
    EXPECT_EQ(prj::utm_zone_of(0), 31);
    int zone = 0;
    double e, n;
    prj::utm_geo_to_pr(r.get(), 55.75, 37.62, &zone, &e, &n);
    EXPECT_EQ(zone, 37);
    EXPECT_NEAR(e, 413380.72, 0.01);
    EXPECT_NEAR(n, 6179118.15, 0.01);
    zone = 0;
    prj::utm_geo_to_pr(r.get(), -33.9, 18.4, &zone, &e, &n);
    EXPECT_EQ(zone, 34);
    EXPECT_GT(n, 6000000.0);
    // A fixed zone far from the point: refused, outputs untouched.
    zone = 37;
    e = n = 1.5;
    EXPECT_EQ(prj::utm_geo_to_pr(r.get(), 40, 80, &zone, &e, &n), -2);
    EXPECT_EQ(e, 1.5);
    EXPECT_EQ(n, 1.5);
}

TEST(PrjTm, TransverseMercatorAgreesWithProjOverTheWholeBox) {
    // Forward and inverse against PROJ's exact transverse Mercator, from the central meridian
    // to the edge of the validity box at 30 degrees and over all its latitudes.
    struct Case {
        double lat0, lon0, k, fe, fn, a, rf;
    };
    const Case cases[] = {{0, 39, 1.0, 7500000, 0, 6378245, 298.3},  // Gauss-Kruger zone 7
                          {49, -2, 0.9996012717, 400000, -100000, 6377563.396, 299.3249646},
                          {-30, 147, 0.9999, 200000, 5000000, kA, kRf},
                          {0, 177, 1.0, 500000, 0, kA, kRf}};
    const double dls[] = {-30, -24.5, -17, -9.9, -6.1, -3, 0, 0.4, 2.5, 7.3, 12, 19.9, 26, 30};
    for (const Case& c : cases) {
        std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(
            prj::tm_create(c.a, c.rf, c.lat0, c.lon0, c.k), prj::prj_free);
        char def[256];
        std::snprintf(def, sizeof def,
                      "+proj=tmerc +lat_0=%.10g +lon_0=%.10g +k=%.12g +x_0=%.10g +y_0=%.10g "
                      "+a=%.10g +rf=%.12g +algo=poder_engsager",
                      c.lat0, c.lon0, c.k, c.fe, c.fn, c.a, c.rf);
        ProjOp proj(def);
        ASSERT_TRUE(proj.ok()) << def;
        for (double lat = -89.9; lat <= 89.95; lat += 8.99)
            for (double dl : dls) {
                const double lon = c.lon0 + dl;
                double x, y, px, py;
                ASSERT_EQ(prj::tm_geo_to_pr(r.get(), lat, lon, &x, &y, int(c.fe), int(c.fn)), 0);
                proj.fwd(lat, lon, &px, &py);
                EXPECT_NEAR(x, px, 1e-5) << def << " " << lat << " " << lon;
                EXPECT_NEAR(y, py, 1e-5) << def << " " << lat << " " << lon;
                double la, lo;
                prj::tm_pr_to_geo(r.get(), px, py, &la, &lo, int(c.fe), int(c.fn));
                EXPECT_LT(metres(lat, lon, la, lo), 1e-5) << def << " " << lat << " " << lon;
            }
    }
}

TEST(PrjTm, MarginIsConvertedAndBeyondRefused) {
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::tm_create(kA, kRf, 0, 20, 0.9996),
                                                           prj::prj_free);
    ProjOp proj("+proj=tmerc +lon_0=20 +k=0.9996 +x_0=500000 +ellps=WGS84 +algo=poder_engsager");
    double x, y, px, py;
    ASSERT_EQ(prj::tm_geo_to_pr(r.get(), 10, 51.5, &x, &y, 500000, 0), 17);
    proj.fwd(10, 51.5, &px, &py);
    EXPECT_NEAR(x, px, 1e-5);
    EXPECT_NEAR(y, py, 1e-5);
    double la, lo;
    EXPECT_EQ(prj::tm_pr_to_geo(r.get(), px, py, &la, &lo, 500000, 0), 17);
    EXPECT_LT(metres(10, 51.5, la, lo), 1e-5);
    // The pole lies in the margin; it comes back on the central meridian.
    ASSERT_EQ(prj::tm_geo_to_pr(r.get(), 90, 45, &x, &y, 500000, 0), 17);
    EXPECT_EQ(prj::tm_pr_to_geo(r.get(), x, y, &la, &lo, 500000, 0), 17);
    EXPECT_EQ(la, 90);
    EXPECT_NEAR(lo, 20, 1e-12);
    x = y = 3.0;
    EXPECT_EQ(prj::tm_geo_to_pr(r.get(), 10, 53.5, &x, &y, 500000, 0), -2);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 3.0);
}

TEST(PrjTm, CentralMeridianAcrossTheDateLine) {
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::tm_create(kA, kRf, 0, 177, 1.0),
                                                           prj::prj_free);
    double x1, y1, x2, y2;
    ASSERT_GE(prj::tm_geo_to_pr(r.get(), 50, -179.5, &x1, &y1, 7500000, 0), 0);
    ASSERT_GE(prj::tm_geo_to_pr(r.get(), 50, 180.5, &x2, &y2, 7500000, 0), 0);
    EXPECT_NEAR(x1, x2, 1e-6);
    EXPECT_NEAR(y1, y2, 1e-6);
    EXPECT_GT(x1, 7500000.0);
}

TEST(PrjMercator, AgreesWithProjAndKnownPoint) {
    for (double ts : {0.0, 45.0, -20.0}) {
        std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::merc_create(kA, kRf, 30, ts),
                                                               prj::prj_free);
        ProjOp proj("+proj=merc +lon_0=30 +lat_ts=" + std::to_string(ts) +
                    " +x_0=1000 +y_0=-2000 +ellps=WGS84");
        ASSERT_TRUE(proj.ok());
        for (double lat = -85; lat <= 85; lat += 8.5)
            for (double lon = -150; lon <= 180; lon += 41) {
                double x, y, px, py;
                ASSERT_GE(prj::merc_geo_to_pr(r.get(), lat, lon, &x, &y, 1000, -2000), 0);
                proj.fwd(lat, lon, &px, &py);
                // PROJ keeps the longitude difference as given; the engine wraps it.
                const double wrapped = prj::wrap_lon_deg(lon - 30) + 30;
                if (wrapped != lon) continue;
                EXPECT_NEAR(x, px, 1e-3);
                EXPECT_NEAR(y, py, 1e-3);
                double la, lo;
                prj::merc_pr_to_geo(r.get(), x, y, &la, &lo, 1000, -2000);
                EXPECT_NEAR(la, lat, 1e-9);
                EXPECT_NEAR(lo, lon, 1e-9);
            }
    }
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::merc_create(kA, kRf, 30, 0),
                                                           prj::prj_free);
    double x, y;
    prj::merc_geo_to_pr(r.get(), 55.75, 37.62, &x, &y, 0, 0);
    EXPECT_NEAR(x, 848254.52, 0.01);
    EXPECT_NEAR(y, 7473460.43, 0.01);
    double x2, y2;
    prj::merc_geo_to_pr(r.get(), 10, 220, &x2, &y2, 0, 0);  // 190 east of the meridian
    prj::merc_geo_to_pr(r.get(), 10, -140, &x, &y, 0, 0);   // 170 west of it
    EXPECT_NEAR(x2, x, 1e-6);
    x = y = 4.0;
    EXPECT_EQ(prj::merc_geo_to_pr(r.get(), 89.9999999, 0, &x, &y, 0, 0), -2);
    EXPECT_EQ(x, 4.0);
}

TEST(PrjPolar, NorthAndSouthAgreeWithProj) {
    struct Case {
        double ts, lon0;
        int fe, fn;
    };
    const Case cases[] = {{70, -45, 0, 0},
                          {90, 0, 2000000, 2000000},
                          {-71, 0, 0, 0},
                          {-71, 10, 2000000, 2000000},
                          {-90, 0, 0, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(
            prj::ps_create(kA, kRf, c.ts, c.lon0), prj::prj_free);
        const bool south = c.ts < 0;
        char def[256];
        std::snprintf(def, sizeof def,
                      "+proj=stere +lat_0=%d +lat_ts=%g +lon_0=%g +x_0=%d +y_0=%d +ellps=WGS84",
                      south ? -90 : 90, c.ts, c.lon0, c.fe, c.fn);
        ProjOp proj(def);
        ASSERT_TRUE(proj.ok()) << def;
        for (double alat = 50; alat <= 90; alat += 4.5)
            for (double lon = -180; lon < 180; lon += 37) {
                const double lat = south ? -alat : alat;
                double x, y, px, py;
                ASSERT_GE(prj::ps_geo_to_pr(r.get(), lat, lon, &x, &y, c.fe, c.fn), 0);
                proj.fwd(lat, lon, &px, &py);
                EXPECT_NEAR(x, px, 1e-3) << def << " " << lat << " " << lon;
                EXPECT_NEAR(y, py, 1e-3) << def << " " << lat << " " << lon;
                // Every point of either pole comes back, whatever the sign of its northing.
                double la = 7.0, lo = 7.0;
                EXPECT_GE(prj::ps_pr_to_geo(r.get(), x, y, &la, &lo, c.fe, c.fn), 0)
                    << def << " " << lat << " " << lon;
                EXPECT_NEAR(la, lat, 1e-9);
                if (alat < 90) {
                    EXPECT_NEAR(prj::wrap_lon_deg(lo - lon), 0, 1e-9);
                }
            }
    }
}

TEST(PrjPolar, SouthNorthingsReadSignedUnlessThatLeavesTheHemisphere) {
    // A negative south northing is the signed form y' + fn (PROJ's reading); it is the
    // hemisphere-marker form -|y' + fn| only where the signed reading lies beyond the equator.
    struct Case {
        int fn;
        double lat, lon;
        bool markerForm;  // the northing is given as -|y|
        bool own;         // read back as the point itself, else as PROJ reads the northing
    };
    const Case cases[] = {
        {2000000, -75, 10, false, true},
        {2000000, -75, 10, true, false},  // the signed reading, (-41.3, 177.1)
        {2000000, -10, 10, true, true},   // the signed reading lies beyond the equator
        {2000000, -75, 150, false, true},
        {2000000, -90, 0, false, true},
        // No false origin (EPSG:3031): the four quadrants around the pole.
        {0, -75, 30, false, true},
        {0, -75, 150, false, true},
        {0, -75, -150, false, true},
        {0, -60, -30, false, true},
        {0, -85, 179.9, false, true},
        {-2000000, -10, 180, false, true},  // the -|y| reading lies beyond the equator
    };
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::ps_create(kA, kRf, -71, 0),
                                                           prj::prj_free);
    for (const Case& c : cases) {
        char def[256];
        std::snprintf(def, sizeof def,
                      "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +x_0=2000000 +y_0=%d "
                      "+ellps=WGS84",
                      c.fn);
        ProjOp proj(def);
        ASSERT_TRUE(proj.ok()) << def;
        double x, y;
        ASSERT_EQ(prj::ps_geo_to_pr(r.get(), c.lat, c.lon, &x, &y, 2000000, c.fn), 0);
        if (c.markerForm) y = -std::fabs(y);
        double la = 7.0, lo = 7.0;
        const int status = prj::ps_pr_to_geo(r.get(), x, y, &la, &lo, 2000000, c.fn);
        EXPECT_EQ(status, 0) << c.fn << " " << c.lat << " " << c.lon;
        double wantLat = c.lat, wantLon = c.lon;
        if (!c.own) {
            const PJ_COORD g = proj.trans(proj_coord(x, y, 0, 0), PJ_INV);
            wantLat = proj_todeg(g.lp.phi);
            wantLon = proj_todeg(g.lp.lam);
            EXPECT_GT(metres(c.lat, c.lon, wantLat, wantLon), 1e6);
        }
        EXPECT_LT(metres(wantLat, wantLon, la, lo), 1e-4) << c.fn << " " << c.lat << " " << c.lon;
    }
}

TEST(PrjPolar, PoleAndOppositeHemisphere) {
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::ps_create(kA, kRf, -71, 0),
                                                           prj::prj_free);
    double la, lo, x, y;
    prj::ps_pr_to_geo(r.get(), 0, 0, &la, &lo, 0, 0);
    EXPECT_EQ(la, -90);
    EXPECT_EQ(lo, 0);
    // The opposite hemisphere is outside the projection.
    EXPECT_EQ(prj::ps_geo_to_pr(r.get(), 45, 0, &x, &y, 0, 0), -2);
}

TEST(PrjGeocentric, ForwardAndInverseKeepTheHeight) {
    std::unique_ptr<prj::Record, void (*)(prj::Record*)> r(prj::decart_create(kA, kRf),
                                                           prj::prj_free);
    double X, Y, Z;
    prj::decart_geo_to_pr(r.get(), 0, 0, 100, &X, &Y, &Z);
    EXPECT_NEAR(X, 6378237, 1e-6);
    EXPECT_NEAR(Y, 0, 1e-6);
    EXPECT_NEAR(Z, 0, 1e-6);
    ProjOp cart("+proj=cart +ellps=WGS84");
    for (double lat : {-90.0, -60.0, -1.0, 0.0, 33.3, 89.5, 90.0})
        for (double h : {-400.0, 0.0, 1234.5, 800000.0}) {
            prj::decart_geo_to_pr(r.get(), lat, 40, h, &X, &Y, &Z);
            PJ_COORD p = cart.trans(proj_coord(proj_torad(40), proj_torad(lat), h, 0));
            EXPECT_NEAR(X, p.xyz.x, 1e-3);
            EXPECT_NEAR(Y, p.xyz.y, 1e-3);
            EXPECT_NEAR(Z, p.xyz.z, 1e-3);
            double la, lo, hh;
            prj::decart_pr_to_geo(r.get(), X, Y, Z, &la, &lo, &hh);
            EXPECT_NEAR(la, lat, 1e-9);
            if (std::fabs(lat) < 90) {
                EXPECT_NEAR(lo, 40, 1e-9);
            }
            EXPECT_NEAR(hh, h, 1e-3);
        }
}

TEST(DatumShift, MethodChoiceAndWgs72Relation) {
    const short zero[3] = {0, 0, 0}, some[3] = {1, 2, 3};
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> s(
        prj::datum_shift_create(6378135, 298.26, zero, zero, kA, kRf, zero, zero),
        prj::datum_shift_free);
    EXPECT_EQ(s->method, 72);
    double dLat, dLon, dH;
    prj::datum_shift_deltas(0, 10, 0, &dLat, &dLon, &dH, s.get());
    EXPECT_NEAR(dLat, 4.5 / 6378135 * 180 / kPi, 1e-15);
    EXPECT_NEAR(dLon, 0.554 / 3600, 1e-12);
    EXPECT_NEAR(dH, -0.6, 1e-12);
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> m(
        prj::datum_shift_create(6378135, 298.26, some, zero, kA, kRf, zero, zero),
        prj::datum_shift_free);
    EXPECT_EQ(m->method, 2);
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> back(
        prj::datum_shift_create(kA, kRf, zero, zero, 6378145, 298.25, zero, zero),
        prj::datum_shift_free);
    EXPECT_EQ(back->method, -66);
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> same(
        prj::datum_shift_create(6378245, 298.3, some, zero, 6378245, 298.3, some, zero),
        prj::datum_shift_free);
    prj::datum_shift_deltas(45, 45, 100, &dLat, &dLon, &dH, same.get());
    EXPECT_EQ(dLat, 0);
    EXPECT_EQ(dLon, 0);
    EXPECT_NEAR(dH, 0, 1e-12);
    EXPECT_EQ(prj::datum_shift_deltas(0, 0, 0, &dLat, &dLon, &dH, nullptr), -1);
    double lon = 0;
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> toEast(
        prj::datum_shift_create(kA, kRf, zero, zero, 6378135, 298.26, zero, zero),
        prj::datum_shift_free);
    prj::datum_shift_apply(0, -179.9999999, 0, nullptr, &lon, nullptr, toEast.get());
    EXPECT_GT(lon, 179.99);
}

TEST(DatumShift, WgsRelationsRoundTrip) {
    const short zero[3] = {0, 0, 0};
    for (double a2 : {6378135.0, 6378145.0}) {
        const double rf2 = a2 == 6378135.0 ? 298.26 : 298.25;
        std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> fwd(
            prj::datum_shift_create(a2, rf2, zero, zero, kA, kRf, zero, zero),
            prj::datum_shift_free);
        std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> inv(
            prj::datum_shift_create(kA, kRf, zero, zero, a2, rf2, zero, zero),
            prj::datum_shift_free);
        for (double lat = -80; lat <= 80; lat += 20) {
            double la, lo, h, la2, lo2, h2;
            prj::datum_shift_apply(lat, 25, 300, &la, &lo, &h, fwd.get());
            prj::datum_shift_apply(la, lo, h, &la2, &lo2, &h2, inv.get());
            EXPECT_NEAR(la2, lat, 1e-7);
            EXPECT_NEAR(lo2, 25, 1e-7);
            EXPECT_NEAR(h2, 300, 0.05);
        }
    }
}

// The three-parameter datums of the shipped catalogue: ellipsoid and translation to WGS 84.
struct CatalogueDatum {
    const char* name;
    double a, rf;
    short t[3];
};
const CatalogueDatum kCatalogueDatums[] = {
    {"Pulkovo 1942", 6378245.0, 298.3, {28, -130, -95}},
    {"European 1950", 6378388.0, 297.0, {-87, -98, -121}},
    {"North American 1927", 6378206.4, 294.9786982, {-8, 160, 176}},
    {"Tokyo", 6377397.155, 299.1528128, {-148, 507, 685}},
    {"OSGB 1936", 6377563.396, 299.3249646, {375, -111, 431}},
    {"North American 1983", 6378137.0, 298.257222101, {0, 0, 0}},
};

// PROJ's geocentric translation from one catalogue datum to another (WGS 84 when `to` is null).
std::string translation_pipeline(const CatalogueDatum& from, const CatalogueDatum* to) {
    char def[500];
    std::snprintf(def, sizeof def,
                  "+proj=pipeline +step +proj=cart +a=%.10g +rf=%.12g +step +proj=helmert "
                  "+x=%d +y=%d +z=%d +step +proj=helmert +x=%d +y=%d +z=%d +step +inv "
                  "+proj=cart +a=%.10g +rf=%.12g",
                  from.a, from.rf, from.t[0], from.t[1], from.t[2], to ? -to->t[0] : 0,
                  to ? -to->t[1] : 0, to ? -to->t[2] : 0, to ? to->a : kA, to ? to->rf : kRf);
    return def;
}

// 3-D distance between our shift and PROJ's at a grid over the globe, the poles, the date line
// and heights from below sea level to flight altitude; the worst case over the grid.
double worst_against_proj(const prj::DatumShift* s, const ProjOp& proj, PJ_DIRECTION dir) {
    double worst = 0;
    const double lats[] = {-90, -89.9, -89.0, -88.9, -60, -23.5, 0, 0.3, 37, 71, 88.9, 89.0,
                           89.5, 89.9, 90};
    const double lons[] = {-180, -179.9999, -120, -45, 0, 10, 90, 135, 179.9999, 180};
    for (double lat : lats)
        for (double lon : lons)
            for (double h : {-500.0, 250.0, 9000.0}) {
                double la, lo, hh;
                prj::datum_shift_apply(lat, lon, h, &la, &lo, &hh, s);
                PJ_COORD p = proj.trans(proj_coord(proj_torad(lon), proj_torad(lat), h, 0), dir);
                const double plat = proj_todeg(p.lpz.phi), plon = proj_todeg(p.lpz.lam);
                // Near the pole longitude carries little distance; measure it there in 3-D.
                const double d = std::hypot(metres(la, lo, plat, plon) *
                                                (std::fabs(plat) > 89.999 ? 0 : 1),
                                            hh - p.lpz.z);
                const double dLat = std::fabs(la - plat) * kPi / 180 * 6371000;
                worst = std::max({worst, d, dLat});
                EXPECT_GE(lo, -180.0);
                EXPECT_LE(lo, 180.0);
            }
    return worst;
}

TEST(DatumShift, CatalogueTranslationsAgreeWithProjEverywhere) {
    // Each datum to WGS 84 (method 2), WGS 84 to the datum (-2) and datum to datum (0) within
    // a millimetre of PROJ's exact geocentric translation, poles and date line included.
    const short zero[3] = {0, 0, 0};
    using ShiftPtr = std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)>;
    for (const CatalogueDatum& d : kCatalogueDatums) {
        SCOPED_TRACE(d.name);
        const ProjOp proj(translation_pipeline(d, nullptr));
        ASSERT_TRUE(proj.ok());
        ShiftPtr to84(prj::datum_shift_create(d.a, d.rf, d.t, zero, kA, kRf, zero, zero),
                      prj::datum_shift_free);
        ShiftPtr from84(prj::datum_shift_create(kA, kRf, zero, zero, d.a, d.rf, d.t, zero),
                        prj::datum_shift_free);
        EXPECT_LT(worst_against_proj(to84.get(), proj, PJ_FWD), 1e-3);
        EXPECT_LT(worst_against_proj(from84.get(), proj, PJ_INV), 1e-3);
    }
    const CatalogueDatum& pulkovo = kCatalogueDatums[0];
    const CatalogueDatum& tokyo = kCatalogueDatums[3];
    ShiftPtr between(prj::datum_shift_create(pulkovo.a, pulkovo.rf, pulkovo.t, zero, tokyo.a,
                                             tokyo.rf, tokyo.t, zero),
                     prj::datum_shift_free);
    EXPECT_EQ(between->method, 0);
    const ProjOp proj(translation_pipeline(pulkovo, &tokyo));
    ASSERT_TRUE(proj.ok());
    EXPECT_LT(worst_against_proj(between.get(), proj, PJ_FWD), 1e-3);
}

TEST(DatumShift, DeltasAcrossTheDateLineAreTheShortWay) {
    const short zero[3] = {0, 0, 0}, west[3] = {0, -300, 0};
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> s(
        prj::datum_shift_create(6378245, 298.3, west, zero, kA, kRf, zero, zero),
        prj::datum_shift_free);
    // Near longitude 180 a -300 m Y translation moves the point east, past the date line: a
    // small positive delta, not one near -360 degrees.
    for (double lat : {0.0, 60.0, 89.5}) {
        double dLat, dLon, dH;
        prj::datum_shift_deltas(lat, 179.9999, 0, &dLat, &dLon, &dH, s.get());
        EXPECT_GT(dLon, 0.0) << lat;
        EXPECT_LT(dLon, 1.0) << lat;
    }
}

TEST(DatumShift, Wgs72RelationAgreesWithSevenParameterForm) {
    // The published relation is the seven-parameter WGS 72 -> WGS 84 transformation reduced
    // to closed formulas; both agree to a few decimetres.
    const short zero[3] = {0, 0, 0};
    std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)> s(
        prj::datum_shift_create(6378135, 298.26, zero, zero, kA, kRf, zero, zero),
        prj::datum_shift_free);
    ProjOp proj(
        "+proj=pipeline +step +proj=cart +ellps=WGS72 +step +proj=helmert +x=0 +y=0 +z=4.5 "
        "+rx=0 +ry=0 +rz=0.554 +s=0.2263 +convention=position_vector +step +inv +proj=cart "
        "+ellps=WGS84");
    ASSERT_TRUE(proj.ok());
    for (double lat = -80; lat <= 80; lat += 16)
        for (double lon = -150; lon <= 150; lon += 75) {
            double la, lo, h;
            prj::datum_shift_apply(lat, lon, 0, &la, &lo, &h, s.get());
            PJ_COORD p = proj.trans(proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
            EXPECT_LT(metres(la, lo, proj_todeg(p.lpz.phi), proj_todeg(p.lpz.lam)), 0.5);
            EXPECT_NEAR(h, p.lpz.z, 0.5);
        }
}

TEST(DatumShift, GeocentricToGeodeticAtThePole) {
    const double e2 = (2 - 1 / kRf) / kRf;
    double lat, lon, h;
    prj::xyz_to_geo(kA, e2, 0, 0, 6356752.3142, &lat, &lon, &h);
    EXPECT_EQ(lat, 90);
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(h, 0, 1e-3);
}

}  // namespace
