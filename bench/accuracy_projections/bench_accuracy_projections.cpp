// Accuracy of the projection engine against PROJ over random points (fixed seed).
//
// Per projection: the forward error (metres between the engine's plane coordinates and PROJ's)
// and the inverse error (metres on the ellipsoid between the engine's inverse of PROJ's plane
// coordinates and the original point), worst and median, beside the goal and whether it is
// met. Transverse Mercator is split by distance from the central meridian over its whole
// validity box (latitudes -89.95..89.95, up to 30 degrees of longitude). Points an inverse
// refuses are counted apart; a polar stereographic south reading that comes back wrong
// without an error is counted as misread.
// Usage: bench_accuracy_projections [points per row, default 20000]
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ProjectionEngine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kA = 6378137.0;
constexpr double kRf = 298.257223563;
constexpr double kMillimetre = 1e-3;

struct ProjDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};
using ProjPtr = std::unique_ptr<PJ, ProjDeleter>;
using RecordPtr = std::unique_ptr<prj::Record, void (*)(prj::Record*)>;
using ShiftPtr = std::unique_ptr<prj::DatumShift, void (*)(prj::DatumShift*)>;

ProjPtr make_proj(const std::string& def) {
    ProjPtr p(proj_create(PJ_DEFAULT_CTX, def.c_str()));
    if (!p) {
        std::fprintf(stderr, "PROJ refuses \"%s\"\n", def.c_str());
        std::exit(1);
    }
    return p;
}

// PROJ forward of a geodetic point in degrees: plane (or geocentric) coordinates.
PJ_COORD proj_fwd(PJ* p, double lat, double lon, double h = 0.0) {
    return proj_trans(p, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), h, 0));
}

// Metres on the ellipsoid between two nearby geodetic points.
double ground_metres(double lat, double lon, double lat2, double lon2, double a = kA,
                     double rf = kRf) {
    const double f = 1.0 / rf, e2 = (2.0 - f) * f;
    const double s = std::sin(lat * kDeg);
    const double w = std::sqrt(1.0 - e2 * s * s);
    const double N = a / w, M = a * (1.0 - e2) / (w * w * w);
    double dl = std::remainder(lon2 - lon, 360.0);
    return std::hypot((lat2 - lat) * kDeg * M, dl * kDeg * N * std::cos(lat * kDeg));
}

std::string metres_text(double m) {
    char buf[32];
    if (!std::isfinite(m)) return "n/a";
    if (m < 1.0)
        std::snprintf(buf, sizeof buf, "%.3g mm", m * 1e3);
    else if (m < 1000.0)
        std::snprintf(buf, sizeof buf, "%.3g m", m);
    else
        std::snprintf(buf, sizeof buf, "%.3g km", m / 1e3);
    return buf;
}

struct Errors {
    std::vector<double> v;
    void add(double e) { v.push_back(std::isfinite(e) ? e : INFINITY); }
    double worst() const { return v.empty() ? NAN : *std::max_element(v.begin(), v.end()); }
    double median() const {
        if (v.empty()) return NAN;
        std::vector<double> c = v;
        std::nth_element(c.begin(), c.begin() + c.size() / 2, c.end());
        return c[c.size() / 2];
    }
};

struct Row {
    std::string name;
    Errors fwd, inv;
    double goal = kMillimetre;
    int refused = 0;  // inverse refused with an error result
    int misread = 0;  // inverse read without error but farther than the goal
};

bool print_row(const Row& r) {
    const bool fwdOk = r.fwd.v.empty() || r.fwd.worst() <= r.goal;
    const bool invOk = r.inv.v.empty() || r.inv.worst() <= r.goal;
    const bool met = fwdOk && invOk && r.misread == 0;
    std::printf("%-34s %10s %10s %10s %10s %8s %8d %8d   %s\n", r.name.c_str(),
                metres_text(r.fwd.worst()).c_str(), metres_text(r.fwd.median()).c_str(),
                metres_text(r.inv.worst()).c_str(), metres_text(r.inv.median()).c_str(),
                metres_text(r.goal).c_str(), r.refused, r.misread, met ? "met" : "NOT MET");
    return met;
}

struct TmCase {
    double lat0, lon0, k, fe, fn, a, rf;
};

// Transverse Mercator points at |dl| in [lo, hi) degrees from the central meridian.
Row tm_band(std::mt19937_64& rng, int n, double lo, double hi) {
    static const TmCase cases[] = {
        {0, 39, 1.0, 7500000, 0, 6378245, 298.3},
        {49, -2, 0.9996012717, 400000, -100000, 6377563.396, 299.3249646},
        {-30, 147, 0.9999, 200000, 5000000, kA, kRf}};
    Row row;
    char name[64];
    std::snprintf(name, sizeof name, "TM %g-%g deg from the meridian", lo, hi);
    row.name = name;
    std::uniform_real_distribution<double> lat(-89.95, 89.95), band(lo, hi), coin(0.0, 1.0);
    for (const TmCase& c : cases) {
        RecordPtr r(prj::tm_create(c.a, c.rf, c.lat0, c.lon0, c.k), prj::prj_free);
        char def[256];
        std::snprintf(def, sizeof def,
                      "+proj=tmerc +lat_0=%.10g +lon_0=%.10g +k=%.12g +x_0=%.10g +y_0=%.10g "
                      "+a=%.10g +rf=%.12g +algo=poder_engsager",
                      c.lat0, c.lon0, c.k, c.fe, c.fn, c.a, c.rf);
        ProjPtr p = make_proj(def);
        for (int i = 0; i < n / 3; ++i) {
            const double la = lat(rng);
            const double lon = c.lon0 + (coin(rng) < 0.5 ? -1.0 : 1.0) * band(rng);
            const PJ_COORD q = proj_fwd(p.get(), la, lon);
            double x = 0, y = 0;
            if (prj::tm_geo_to_pr(r.get(), la, lon, &x, &y, int(c.fe), int(c.fn)) < 0) {
                row.fwd.add(INFINITY);
            } else {
                row.fwd.add(std::hypot(x - q.xy.x, y - q.xy.y));
            }
            double la2 = 0, lo2 = 0;
            prj::tm_pr_to_geo(r.get(), q.xy.x, q.xy.y, &la2, &lo2, int(c.fe), int(c.fn));
            row.inv.add(ground_metres(la, lon, la2, lo2, c.a, c.rf));
        }
    }
    return row;
}

Row utm_row(std::mt19937_64& rng, int n) {
    Row row;
    row.name = "UTM (zone +-3.5 deg, -80..84)";
    RecordPtr r(prj::utm_create(kA, kRf), prj::prj_free);
    std::uniform_int_distribution<int> zones(1, 60);
    std::uniform_real_distribution<double> lat(-80.0, 84.0), dl(-3.5, 3.5);
    std::vector<ProjPtr> ops(61);
    for (int i = 0; i < n; ++i) {
        const int zone = zones(rng);
        if (!ops[zone])
            ops[zone] = make_proj("+proj=utm +zone=" + std::to_string(zone) +
                                  " +ellps=WGS84 +algo=poder_engsager");
        const double la = lat(rng), lon = 6.0 * zone - 183.0 + dl(rng);
        PJ_COORD q = proj_fwd(ops[zone].get(), la, lon);
        if (q.xy.y < 0) q.xy.y += 10000000.0;
        int z = zone;
        double e = 0, nn = 0;
        if (prj::utm_geo_to_pr(r.get(), la, lon, &z, &e, &nn) < 0)
            row.fwd.add(INFINITY);
        else
            row.fwd.add(std::hypot(e - q.xy.x, nn - q.xy.y));
        double la2 = 0, lo2 = 0;
        prj::utm_pr_to_geo(r.get(), zone, q.xy.x, la < 0 ? -q.xy.y : q.xy.y, &la2, &lo2);
        row.inv.add(ground_metres(la, lon, la2, lo2));
    }
    return row;
}

Row mercator_row(std::mt19937_64& rng, int n) {
    Row row;
    row.name = "Mercator (-89..89)";
    std::uniform_real_distribution<double> lat(-89.0, 89.0), dl(-179.9, 179.9);
    const double tss[] = {0.0, 45.0, -20.0};
    for (double ts : tss) {
        RecordPtr r(prj::merc_create(kA, kRf, 30, ts), prj::prj_free);
        ProjPtr p = make_proj("+proj=merc +lon_0=30 +lat_ts=" + std::to_string(ts) +
                              " +x_0=1000 +y_0=-2000 +ellps=WGS84");
        for (int i = 0; i < n / 3; ++i) {
            const double la = lat(rng), lon = 30.0 + dl(rng);
            const PJ_COORD q = proj_fwd(p.get(), la, lon);
            double x = 0, y = 0;
            if (prj::merc_geo_to_pr(r.get(), la, lon, &x, &y, 1000, -2000) < 0)
                row.fwd.add(INFINITY);
            else
                row.fwd.add(std::hypot(x - q.xy.x, y - q.xy.y));
            double la2 = 0, lo2 = 0;
            prj::merc_pr_to_geo(r.get(), q.xy.x, q.xy.y, &la2, &lo2, 1000, -2000);
            row.inv.add(ground_metres(la, lon, la2, lo2));
        }
    }
    return row;
}

// Polar stereographic over the whole hemisphere of the record. With partForm the south
// northings are given as -|y|, the hemisphere-marker form of stored coordinates: the inverse
// reads a northing in the signed form (PROJ's reading) unless that lies beyond the equator,
// and the error is taken from the reading expected.
Row polar_row(std::mt19937_64& rng, int n, bool south, bool partForm) {
    Row row;
    row.name = south ? (partForm ? "polar stereographic S, -|y| given" : "polar stereographic S")
                     : "polar stereographic N";
    struct Case {
        double ts, lon0;
        int fe, fn;
    };
    const Case north[] = {{70, -45, 0, 0}, {90, 0, 2000000, 2000000}, {60, 100, 0, 0}};
    const Case southCases[] = {
        {-71, 0, 0, 0}, {-90, 0, 2000000, 2000000}, {-71, 10, 2000000, 2000000}};
    const Case* cases = south ? southCases : north;
    std::uniform_real_distribution<double> alat(0.0, 90.0), lonD(-180.0, 180.0);
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        RecordPtr r(prj::ps_create(kA, kRf, c.ts, c.lon0), prj::prj_free);
        char def[256];
        std::snprintf(def, sizeof def,
                      "+proj=stere +lat_0=%d +lat_ts=%g +lon_0=%g +x_0=%d +y_0=%d +ellps=WGS84",
                      south ? -90 : 90, c.ts, c.lon0, c.fe, c.fn);
        ProjPtr p = make_proj(def);
        for (int i = 0; i < n / 3; ++i) {
            const double la = south ? -alat(rng) : alat(rng), lon = lonD(rng);
            PJ_COORD q = proj_fwd(p.get(), la, lon);
            if (!partForm) {
                double x = 0, y = 0;
                if (prj::ps_geo_to_pr(r.get(), la, lon, &x, &y, c.fe, c.fn) < 0)
                    row.fwd.add(INFINITY);
                else
                    row.fwd.add(std::hypot(x - q.xy.x, y - q.xy.y));
            }
            double wantLat = la, wantLon = lon;
            if (partForm) {
                q.xy.y = -std::fabs(q.xy.y);
                const PJ_COORD g = proj_trans(p.get(), PJ_INV, q);
                // The box's margin: two degrees beyond the equator.
                if (proj_todeg(g.lp.phi) <= 2.0) {
                    wantLat = proj_todeg(g.lp.phi);
                    wantLon = proj_todeg(g.lp.lam);
                }
            }
            double la2 = 0, lo2 = 0;
            if (prj::ps_pr_to_geo(r.get(), q.xy.x, q.xy.y, &la2, &lo2, c.fe, c.fn) ==
                prj::kRefused) {
                ++row.refused;
                continue;
            }
            const double e = ground_metres(wantLat, wantLon, la2, lo2);
            row.inv.add(e);
            if (partForm && e > row.goal) ++row.misread;
        }
    }
    if (partForm)
        row.inv.v.erase(std::remove_if(row.inv.v.begin(), row.inv.v.end(),
                                       [&](double e) { return e > row.goal; }),
                        row.inv.v.end());
    return row;
}

Row geocentric_row(std::mt19937_64& rng, int n) {
    Row row;
    row.name = "geocentric (h -1 km..1000 km)";
    RecordPtr r(prj::decart_create(kA, kRf), prj::prj_free);
    ProjPtr p = make_proj("+proj=cart +ellps=WGS84");
    std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0),
        h(-1000.0, 1000000.0);
    for (int i = 0; i < n; ++i) {
        const double la = lat(rng), lo = lon(rng), hh = h(rng);
        const PJ_COORD q = proj_fwd(p.get(), la, lo, hh);
        double X, Y, Z;
        prj::decart_geo_to_pr(r.get(), la, lo, hh, &X, &Y, &Z);
        row.fwd.add(std::sqrt((X - q.xyz.x) * (X - q.xyz.x) + (Y - q.xyz.y) * (Y - q.xyz.y) +
                              (Z - q.xyz.z) * (Z - q.xyz.z)));
        double la2, lo2, h2;
        prj::decart_pr_to_geo(r.get(), q.xyz.x, q.xyz.y, q.xyz.z, &la2, &lo2, &h2);
        row.inv.add(std::hypot(ground_metres(la, lo, la2, lo2), h2 - hh));
    }
    return row;
}

// A three-parameter shift to WGS 84 and back against PROJ's geocentric translation, 3-D metres.
struct DatumCase {
    const char* name;
    double a, rf;
    short t[3];
};

Row datum_row(std::mt19937_64& rng, int n, const DatumCase& c) {
    Row row;
    row.name = c.name;
    row.goal = 0.06;
    const short zero[3] = {0, 0, 0};
    std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0), h(-500.0, 9000.0);
    ShiftPtr s(prj::datum_shift_create(c.a, c.rf, c.t, zero, kA, kRf, zero, zero),
               prj::datum_shift_free);
    ShiftPtr back(prj::datum_shift_create(kA, kRf, zero, zero, c.a, c.rf, c.t, zero),
                  prj::datum_shift_free);
    char def[400];
    std::snprintf(def, sizeof def,
                  "+proj=pipeline +step +proj=cart +a=%.10g +rf=%.12g +step +proj=helmert "
                  "+x=%d +y=%d +z=%d +step +inv +proj=cart +ellps=WGS84",
                  c.a, c.rf, c.t[0], c.t[1], c.t[2]);
    ProjPtr p = make_proj(def);
    for (int i = 0; i < n; ++i) {
        const double la = lat(rng), lo = lon(rng), hh = h(rng);
        const PJ_COORD q = proj_fwd(p.get(), la, lo, hh);
        const double pla = proj_todeg(q.lpz.phi), plo = proj_todeg(q.lpz.lam);
        double la2, lo2, h2;
        prj::datum_shift_apply(la, lo, hh, &la2, &lo2, &h2, s.get());
        row.fwd.add(std::hypot(ground_metres(pla, plo, la2, lo2), h2 - q.lpz.z));
        prj::datum_shift_apply(pla, plo, q.lpz.z, &la2, &lo2, &h2, back.get());
        row.inv.add(std::hypot(ground_metres(la, lo, la2, lo2, c.a, c.rf), h2 - hh));
    }
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (n < 3) return 2;
    std::mt19937_64 rng(20261227);
    std::printf("Projection engine against PROJ %s, %d random points a row (fixed seed)\n",
                proj_info().release, n);
    std::printf("%-34s %10s %10s %10s %10s %8s %8s %8s   %s\n", "", "fwd worst", "fwd median",
                "inv worst", "inv median", "goal", "refused", "misread", "result");
    std::vector<Row> rows;
    rows.push_back(tm_band(rng, n, 0, 6));
    rows.push_back(tm_band(rng, n, 6, 10));
    rows.push_back(tm_band(rng, n, 10, 20));
    rows.push_back(tm_band(rng, n, 20, 30));
    rows.push_back(utm_row(rng, n));
    rows.push_back(mercator_row(rng, n));
    rows.push_back(polar_row(rng, n, false, false));
    rows.push_back(polar_row(rng, n, true, false));
    rows.push_back(polar_row(rng, n, true, true));
    rows.push_back(geocentric_row(rng, n));
    const DatumCase datums[] = {
        {"datum Krassowsky 28 -130 -95", 6378245, 298.3, {28, -130, -95}},
        {"datum Hayford -87 -98 -121", 6378388, 297.0, {-87, -98, -121}},
        {"datum Bessel -148 507 685", 6377397.155, 299.1528128, {-148, 507, 685}},
        {"datum Clarke 1866 -8 160 176", 6378206.4, 294.9786982, {-8, 160, 176}},
        {"datum Airy 375 -111 431", 6377563.396, 299.3249646, {375, -111, 431}},
        {"datum GRS 80 0 0 0", 6378137.0, 298.257222101, {0, 0, 0}}};
    for (const DatumCase& d : datums) rows.push_back(datum_row(rng, n, d));
    int missed = 0;
    for (const Row& r : rows) missed += print_row(r) ? 0 : 1;
    std::printf("%d of %zu rows miss their goal\n", missed, rows.size());
    std::printf(
        "refused: the inverse gave an error; misread: read without an error but farther than\n"
        "the goal from the expected reading (-|y| given: the signed one unless that lies beyond\n"
        "the equator).\n"
        "Datum shifts: WGS 84 from each datum (fwd) and back (inv), 3-D metres.\n");
    return missed == 0 ? 0 : 1;
}
