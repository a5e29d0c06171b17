// Frames and elements, propagation and interpolation: against a closed circular orbit, the
// Runge-Kutta integration itself, and real Sentinel-1 state vectors.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Kepleria.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Has to follow kCentral and kGravityScale in the propagator. With another value the speed of
// Circle would not fit its radius and the reference would drift away.
constexpr double kMuModel = 62.5647465 * 6371.0;  // the gravity constant of the propagator

// Compares positions only, in km; the tests multiply by 1000 where they want metres.
double dist(const fVector& a, const fVector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}
double vdist(const fVector& a, const fVector& b) {
    return std::sqrt((a.vx - b.vx) * (a.vx - b.vx) + (a.vy - b.vy) * (a.vy - b.vy) +
                     (a.vz - b.vz) * (a.vz - b.vz));
}

fVector leo() {
    return fVector{4299.854769,
                   1453.596443,
                   5418.885179,
                   5.962611698,
                   -0.091122756,
                   -4.695177565,
                   44286,
                   44286 * 86400.0 + 19519.0,
                   0};
}

TEST(OrbitFrames, GreenwichRoundTripAndSiderealAngle) {
    const fVector v = leo();
    const fVector g = CKepleria::ABS_Grnv(v);
    const fVector b = CKepleria::Grnv_ABS(g);
    EXPECT_LT(dist(v, b), 1e-9);
    EXPECT_LT(vdist(v, b), 1e-12);
    EXPECT_EQ(b.day, v.day);
    EXPECT_EQ(b.time, v.time);
    // StarTime returns radians, while the two-argument conversion takes the angle in degrees,
    // hence the division by kDegree.
    const fVector s0 = CKepleria::ABS_Grnv(v, CKepleria::StarTime(v.day) / CKepleria::kDegree);
    EXPECT_LT(dist(g, s0), 1e-9);
    fVector midnight = v;
    // Day 1 starts at second 0, so the midnight that opens day n is (n - 1) * 86400.
    midnight.time = (v.day - 1) * 86400.0;
    const fVector m = CKepleria::ABS_GrnvR_t(
        midnight, CKepleria::StarTime(v.day) / CKepleria::kDegree, midnight.time);
    EXPECT_LT(dist(CKepleria::ABS_Grnv(midnight), m), 1e-9);
    // Greenwich mean sidereal angle at 0 h of 1 April 2021 (day 44286), from the IAU 1982
    // expression 6.697374558 h + 0.06570982441908 h per day since J2000: 189.5770 degrees.
    EXPECT_NEAR(CKepleria::StarTime(44286) * 180 / kPi, 189.5770, 1e-3);
    CKepleria k;
    EXPECT_EQ(k.GetfVector(2), nullptr);
    EXPECT_EQ(k.GetfVector(-1), nullptr);
    // Index 0 must give the address of the live state, not of a copy; the indexes 2 and -1 give
    // null.
    EXPECT_EQ(k.GetfVector(0), &k.m_state);
}

TEST(OrbitFrames, ElementsRoundTripInBothFrames) {
    Elements_Struct el;
    el.date.dayNumber = 44286;
    el.date.seconds = 19519;
    el.a = 7071;
    el.e = 0.0011;
    el.i = 98.18 * kPi / 180;
    el.omega = 1.2;
    el.u = 2.1;
    el.nu = 0.7;
    // The conversion to a state and back has to restore the elements in either frame, and the
    // frame number set beforehand must survive it.
    for (int frame : {0, 1}) {
        Ephemeris_Struct e;
        e.frame = frame;
        CKepleria::Elements_to_Ephemeris(&e, &el);
        EXPECT_EQ(e.frame, frame);
        Elements_Struct back;
        CKepleria::Ephemeris_to_Elements(&e, &back);
        EXPECT_NEAR(back.a, el.a, 1e-6);
        EXPECT_NEAR(back.e, el.e, 1e-9);
        EXPECT_NEAR(back.i, el.i, 1e-12);
        EXPECT_NEAR(back.omega, el.omega, 1e-12);
        EXPECT_NEAR(back.u, el.u, 1e-10);
        EXPECT_NEAR(back.nu, el.nu, 1e-7);
    }
    Geopoint p;
    p.x = 7000;
    // A point slightly on the negative y side: its longitude must come out just under a full turn,
    // not as a small negative angle. With z = 0 the latitude is exactly 0 and the height is the
    // plain radius minus the semi-axis.
    p.y = -1;
    p.z = 0;
    p.CalcGeodetic();
    EXPECT_EQ(p.latitude, 0);
    EXPECT_NEAR(p.height, std::hypot(7000.0, 1.0) - p.a, 1e-9);
    EXPECT_GT(p.longitude, kPi);
}

// Circular equatorial orbit at geostationary radius: J2 moves it by well under a metre over
// the spans used here, so the analytic circle is the reference.
struct Circle {
    double r = 42164.0;
    // Angular rate that balances gravity at r, about 7.292e-5 rad/s, which gives a speed of about
    // 3.07 km/s. The radius is written out again here, so it must change together with r.
    double n = std::sqrt(kMuModel / (42164.0 * 42164.0 * 42164.0));
    fVector at(double t) const {
        // The phase is zero at t = 0 and the velocity is the exact time derivative of the
        // position. Day is fixed at 1 and drag at 0.
        const double a = n * t, v = n * r;
        return fVector{
            r * std::cos(a), r * std::sin(a), 0, -v * std::sin(a), v * std::cos(a), 0, 1, t, 0};
    }
};

TEST(OrbitPropagation, StepChoiceAndStepCount) {
    const fVector v = leo();
    struct Case {
        double span, step;
        int steps;
    };
    // The step is capped at 120 s and takes the sign of the span; shorter spans are halved. The
    // step count rounds up, so -300 s takes three steps and ends at -360 s.
    for (const Case& c :
         {Case{100, 50, 2}, Case{-300, -120, 3}, Case{120, 60, 2}, Case{241, 120, 3}}) {
        CKepleria k;
        k.InitLagrange(&v, c.span, 0);
        EXPECT_EQ(k.getStep(), c.step);
        // Times near 3.8e9 s are stored about 4.8e-7 s apart in a double, so a tighter tolerance
        // than 1e-6 would fail on rounding alone.
        EXPECT_NEAR(k.getVector().time, v.time + c.steps * c.step, 1e-6);
        EXPECT_EQ(k.getVector().day, v.day);
        EXPECT_TRUE(k.IsOrbitReady());
    }
}

TEST(OrbitPropagation, ZeroStepIsRefused) {
    const fVector v = leo();
    CKepleria k;
    k.InitLagrange(&v, 0.0, 0);  // a zero span gives a zero step
    EXPECT_FALSE(k.IsOrbitReady());
    EXPECT_EQ(k.getVector().time, v.time);
    // Reaches the same refusal through the other entry point, where the step is given directly and
    // the span is not zero.
    k.SetProgParam(&v, 0.0, 0);
    k.prog(500);
    EXPECT_FALSE(k.IsOrbitReady());
    double t = v.time;
    // Without a ready orbit the interpolation yields a zero vector, and the ground-point call
    // reports its own status.
    const fVector z = k.Lagrange(&t, 7);
    EXPECT_EQ(z.x, 0);
    Geopoint g;
    EXPECT_EQ(k.GeoLocation(g, t, 800, 1, 0, 0, 0), kGeoNoOrbit);
    EXPECT_EQ(g.kind, -1);
    // A step that is not a number would make the loop in prog end after one step with a spoilt
    // state, so it has to be refused beforehand.
    k.SetProgParam(&v, NAN, 0);
    k.prog(500);
    EXPECT_FALSE(k.IsOrbitReady());
}

TEST(OrbitPropagation, DragAndRotatingFrameTerms) {
    fVector v = leo();
    CKepleria a, b;
    a.InitLagrange(&v, 240, 0);
    v.drag = 0.01;
    b.InitLagrange(&v, 240, 0);
    EXPECT_GT(dist(a.getVector(), b.getVector()), 1e-6);  // drag acts at 700 km
    // Drag is a coefficient carried along with the state, not integrated, so it must come back
    // unchanged.
    EXPECT_EQ(b.getVector().drag, 0.01);
    // At radius 42164 km the altitude is about 35786 km, beyond the drag ceiling.
    fVector high = Circle().at(0);
    high.drag = 0.01;  // above 20000 km: no atmosphere
    CKepleria c, d;
    c.InitLagrange(&high, 240, 1);
    high.drag = 0;
    d.InitLagrange(&high, 240, 1);
    // Exact equality is intended: above the ceiling the drag factor stays 0, so both runs perform
    // the same arithmetic.
    EXPECT_EQ(dist(c.getVector(), d.getVector()), 0.0);
}

TEST(OrbitPropagation, CircularOrbitForwardAndBackward) {
    const Circle c;
    // Five steps of 120 s forward, five backward, and a short span split into two steps of 45 s.
    for (double span : {600.0, -600.0, 90.0}) {
        CKepleria k;
        const fVector v = c.at(1000);
        k.InitLagrange(&v, span, 1);
        const fVector e = k.getVector();
        // J2 at this radius moves the orbit by up to 1.5 m over 600 s.
        EXPECT_LT(dist(e, c.at(e.time)), 3e-3) << span;  // km
        // Interpolated anywhere between the nodes, and at the nodes.
        const double h = k.getStep();
        // s counts steps back from the newest node. The eight nodes cover s = 0 to 7, and 0.37
        // does not divide a whole step, so nearly all samples fall between nodes. With a negative
        // h the same formula walks forward in time.
        for (double s = 0; s <= 7.0; s += 0.37) {
            double t = e.time - s * h;
            const fVector p = k.Lagrange(&t, 7);
            EXPECT_NEAR(p.time, t, 1e-9);
            EXPECT_LT(dist(p, c.at(t)), 3e-3) << span << " " << s;
            EXPECT_LT(vdist(p, c.at(t)), 1e-5);
        }
    }
}

TEST(OrbitInterpolation, OrdersAndEntryPointsAgree) {
    const fVector v = leo();
    CKepleria k;
    // Seven steps of 120 s, so the oldest of the eight nodes is the starting state itself.
    k.InitLagrange(&v, 840, 0);
    const fVector end = k.getVector();
    const double h = k.getStep();
    // The newest node itself, for every order.
    for (int order = 1; order <= 7; ++order) {
        double t = end.time;
        const fVector p = k.Lagrange(&t, order);
        // Compared without tolerance: at a node the interpolation must return the stored state,
        // not a value that is merely close.
        EXPECT_EQ(p.x, end.x);
        EXPECT_EQ(p.vz, end.vz);
    }
    double t = end.time - 2.5 * h;
    const fVector o5 = k.Lagrange(&t, 5), o7 = k.Lagrange(&t, 7), o4 = k.Lagrange(&t, 4);
    // Order 5 is expected to give the same result as order 7, to the last bit.
    EXPECT_EQ(o5.x, o7.x);
    fVectorSimple s{};
    // A marker in the caller's own bytes, checked below to show that the interpolation leaves them
    // alone.
    s.caller[0] = 11;
    CKepleria::s_Lagrange4(k, s, t);
    EXPECT_NEAR(s.x, o4.x, 1e-9);
    EXPECT_EQ(s.caller[0], 11);
    // This entry point takes the time as seconds before the newest node, here 2.5 steps or 300 s,
    // not as an absolute time.
    CKepleria::s_Lagrange_m_Fv_t(k, s, end.time - t, 7);
    EXPECT_NEAR(s.x, o7.x, 1e-9);
    fVector opt{};
    // For order 4 the preset day and time must survive the call, whereas the order 2 function
    // fetched below does write the time.
    opt.day = 5;
    opt.time = 6;
    CKepleria::GetFunLagrangeOpt(4)(k, opt, t);
    EXPECT_NEAR(opt.x, o4.x, 1e-9);
    EXPECT_EQ(opt.day, 5);
    EXPECT_EQ(opt.time, 6);
    CKepleria::GetFunLagrangeOpt(2)(k, opt, t);
    EXPECT_NEAR(opt.time, t, 1e-9);
    // Indexes out of range must select the order 0 function instead of reading past a table.
    EXPECT_EQ(CKepleria::GetFunLagrangeOpt(8), &CKepleria::s_LagrangeOpt_0);
    EXPECT_EQ(CKepleria::GetFunLagrangeOpt(-1), &CKepleria::s_LagrangeOpt_0);
    for (int bad : {0, 8, -1}) {
        const fVector z = k.Lagrange(&t, bad);
        EXPECT_EQ(z.x, 0);
        // A refused order has to clear the remembered last result too, so that no earlier state is
        // left there.
        EXPECT_EQ(k.m_last.x, 0);
    }
    // Order 1 moves the state back along its own velocity.
    const fVector o1 = k.Lagrange(&t, 1);
    EXPECT_NEAR(o1.x, end.x - 2.5 * h * end.vx, 1e-9);
    Geopoint g;
    // With the point at the origin the returned distance is simply the radius of the order 4
    // position.
    g.x = g.y = g.z = 0;
    EXPECT_NEAR(CKepleria::s_dLagrange4_rFv_t(k, g, end.time - t),
                std::sqrt(o4.x * o4.x + o4.y * o4.y + o4.z * o4.z), 1e-9);
}

TEST(OrbitInterpolation, TimesBeyondTheNewestNodeAreNotMirrored) {
    // A time past the newest node used to give the state at its mirror image; it is now
    // extrapolated along the orbit.
    const Circle c;
    CKepleria k;
    const fVector v = c.at(0);
    k.InitLagrange(&v, 600, 1);
    const double tn = k.getVector().time;
    // The two times lie 10 s on either side of the newest node. At about 3.07 km/s the states are
    // some 61 km apart, whereas mirroring would make them coincide.
    double after = tn + 10, before = tn - 10;
    const fVector pa = k.Lagrange(&after, 7), pb = k.Lagrange(&before, 7);
    EXPECT_GT(dist(pa, pb), 1.0);
    EXPECT_LT(dist(pa, c.at(after)), 5e-3);
    EXPECT_NEAR(pa.time, after, 1e-9);
}

TEST(OrbitInterpolation, InterpolationMatchesDirectIntegration) {
    // The history-based interpolation against Runge-Kutta integration in small steps.
    fVector v = leo();
    v.drag = 1.1e-8;  // 2.2 x 10 m^2 / 2000 kg
    CKepleria k;
    // Six steps of 120 s place the nodes from 120 s before the start to 720 s after it, so each dt
    // in the loop lies inside them.
    k.InitLagrange(&v, 720, 0);
    for (double dt = 0; dt <= 720; dt += 45) {
        fVector r = v;
        const int n = 90;
        // runceK is const and leaves the stored history alone, so the same object can supply the
        // reference. The substep grows with dt but is at most 8 s.
        for (int i = 0; i < n; ++i) r = k.runceK(r, dt / n);
        double t = v.time + dt;
        const fVector p = k.Lagrange(&t, 7);
        EXPECT_LT(dist(p, r) * 1000, 0.05) << dt;  // metres
    }
}

// Day number (1 January 1900 = 1) of a civil date.
double day_number(int y, int m, int d) {
    // Counting years from March puts the leap day last, so month lengths need no leap-year case.
    // For 1 April 2021: era 5, yoe 21, doy 31, doe 7701, 18718 days since 1970, result 44286.
    y -= m <= 2;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days1970 = era * 146097L + doe - 719468;
    return static_cast<double>(days1970 + 25567 + 1);  // 1900-01-01 is 25567 days before 1970
}

std::vector<fVector> read_orbit_list(const std::string& path) {
    std::vector<fVector> out;
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    // An unreadable file gives an empty list, which the callers' check for at least ten nodes
    // turns into a failure.
    if (!doc) return out;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathObjectPtr nodes = xmlXPathEvalExpression(BAD_CAST "//orbitList/orbit", ctx);
    auto text = [&](xmlNodePtr n, const char* xpath) {
        // Moving the context node makes the relative path search inside this orbit record. A path
        // without a match returns an empty string.
        ctx->node = n;
        xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST xpath, ctx);
        std::string s;
        if (r && r->nodesetval && r->nodesetval->nodeNr > 0) {
            xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[0]);
            s = reinterpret_cast<const char*>(c);
            xmlFree(c);
        }
        xmlXPathFreeObject(r);
        return s;
    };
    for (int i = 0; nodes && nodes->nodesetval && i < nodes->nodesetval->nodeNr; ++i) {
        xmlNodePtr n = nodes->nodesetval->nodeTab[i];
        // Only Earth-fixed records are kept, because the tests propagate them with the
        // rotating-frame terms or convert them from that frame.
        if (text(n, "frame") != "Earth Fixed") continue;
        int Y, M, D, h, mi;
        double s;
        // All six date and time parts must be read, or the record is skipped.
        if (std::sscanf(text(n, "time").c_str(), "%d-%d-%dT%d:%d:%lf", &Y, &M, &D, &h, &mi, &s) !=
            6)
            continue;
        fVector v{};
        v.day = day_number(Y, M, D);
        v.time = (v.day - 1) * 86400.0 + h * 3600 + mi * 60 + s;
        // The file holds metres and metres per second; the propagator works in km and km/s.
        v.x = std::stod(text(n, "position/x")) / 1000;
        v.y = std::stod(text(n, "position/y")) / 1000;
        v.z = std::stod(text(n, "position/z")) / 1000;
        v.vx = std::stod(text(n, "velocity/x")) / 1000;
        v.vy = std::stod(text(n, "velocity/y")) / 1000;
        v.vz = std::stod(text(n, "velocity/z")) / 1000;
        out.push_back(v);
    }
    // The node set points into the document, so it and the context are released before the
    // document.
    xmlXPathFreeObject(nodes);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return out;
}

std::vector<std::string> sentinel_annotations() {
    std::vector<std::string> files;
    const std::filesystem::path root = std::filesystem::path(DARUR_SAMPLES_DIR) / "sentinel1";
    // The error code makes a missing folder an ordinary false result instead of an exception, and
    // the empty list then skips the tests.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return files;
    for (const auto& product : std::filesystem::directory_iterator(root, ec)) {
        const auto annotation = product.path() / "annotation";
        if (!std::filesystem::is_directory(annotation, ec)) continue;
        for (const auto& f : std::filesystem::directory_iterator(annotation, ec))
            if (f.path().extension() == ".xml") {
                files.push_back(f.path().string());
                break;  // one polarisation per product: the orbit lists are the same
            }
    }
    return files;
}

TEST(OrbitSentinel1, LeftOutNodesAreInterpolatedWithinMetres) {
    const auto files = sentinel_annotations();
    if (files.empty()) GTEST_SKIP() << "no Sentinel-1 samples under " << DARUR_SAMPLES_DIR;
    int checked = 0;
    for (const std::string& file : files) {
        const std::vector<fVector> nodes = read_orbit_list(file);
        ASSERT_GE(nodes.size(), 10u) << file;
        // Propagate from one node only, then compare every other node within 60 s of it:
        // those nodes are left out of the orbit entirely.
        const size_t start = nodes.size() / 2;
        CKepleria k;
        k.InitLagrange(&nodes[start], 120, 0);  // nodes from start - 300 s to start + 120 s
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (i == start) continue;
            const double dt = nodes[i].time - nodes[start].time;
            // The extra half second keeps nodes nominally 60 s away whose time stamps differ by a
            // fraction.
            if (std::fabs(dt) > 60.5) continue;
            double t = nodes[i].time;
            const fVector p = k.Lagrange(&t, 7);
            EXPECT_LT(dist(p, nodes[i]) * 1000, 5.0) << file << " dt " << dt;    // metres
            EXPECT_LT(vdist(p, nodes[i]) * 1000, 0.05) << file << " dt " << dt;  // m/s
            ++checked;
        }
    }
    // Guards against a pass in which no node was close enough to be compared.
    EXPECT_GT(checked, 0);
}

TEST(OrbitSentinel1, InertialPropagationAgreesWithTheEarthFixedNodes) {
    // The same check in the inertial frame: nodes turned inertial, propagated without the
    // rotating-frame terms, interpolated and turned back.
    const auto files = sentinel_annotations();
    if (files.empty()) GTEST_SKIP() << "no Sentinel-1 samples under " << DARUR_SAMPLES_DIR;
    const std::vector<fVector> nodes = read_orbit_list(files.front());
    ASSERT_GE(nodes.size(), 10u);
    const size_t start = nodes.size() / 2;
    const fVector inertial = CKepleria::Grnv_ABS(nodes[start]);
    CKepleria k;
    // System 1 switches off the Coriolis and centrifugal terms, which do not belong in an inertial
    // frame. The negative span also exercises nodes stored from late to early.
    k.InitLagrange(&inertial, -120, 1);  // nodes from start - 120 s to start + 300 s
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double dt = nodes[i].time - nodes[start].time;
        if (i == start || std::fabs(dt) > 60.5) continue;
        double t = nodes[i].time;
        fVector p = k.Lagrange(&t, 7);
        // The rotation back must use the Earth's angle at the interpolated time, which p carries,
        // not the angle at the starting node.
        p = CKepleria::ABS_Grnv(p);
        EXPECT_LT(dist(p, nodes[i]) * 1000, 5.0) << "dt " << dt;
        EXPECT_LT(vdist(p, nodes[i]) * 1000, 0.05) << "dt " << dt;
    }
}

}  // namespace
