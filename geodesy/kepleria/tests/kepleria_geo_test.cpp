// Ground points of a radar look and Doppler and attitude quantities.
#include <gtest/gtest.h>

#include <cmath>

#include "Kepleria.h"

namespace {

constexpr double kA = 6378.137, kB = 6356.752314245;

// Zero on the surface and positive outside. Near the surface a height error dh gives about 2 * dh
// / kA, so the 1e-9 tolerance used below is roughly 3 mm.
double ellipsoid_residual(const Geopoint& g) {
    return (g.x / kA) * (g.x / kA) + (g.y / kA) * (g.y / kA) + (g.z / kB) * (g.z / kB) - 1.0;
}

class OrbitGeo : public ::testing::Test {
protected:
    // A span of 120 s gives two steps of 60 s. The look time, 30 s after the start, is therefore
    // 1.5 steps before the newest node and falls between nodes.
    void SetUp() override {
        const fVector v{4299.854769,
                        1453.596443,
                        5418.885179,
                        5.962611698,
                        -0.091122756,
                        -4.695177565,
                        44286,
                        44286 * 86400.0 + 19519.0,
                        0};
        k.InitLagrange(&v, 120, 0);
        t = v.time + 30;
        // Lagrange takes the time by pointer, so it gets a copy and t stays as set for the tests.
        double tt = t;
        sat = k.Lagrange(&tt, 7);
    }
    double range_to(const Geopoint& g) const {
        return std::sqrt((g.x - sat.x) * (g.x - sat.x) + (g.y - sat.y) * (g.y - sat.y) +
                         (g.z - sat.z) * (g.z - sat.z));
    }
    CKepleria k;
    double t = 0;
    fVector sat{};
};

TEST_F(OrbitGeo, LookOnBothSidesLiesOnTheEllipsoidAtTheRange) {
    Geopoint l, r;
    ASSERT_EQ(k.GeoLocation(l, t, 850, 1, 0, 0, 0), kGeoValid);
    ASSERT_EQ(k.GeoLocation(r, t, 850, -1, 0, 0, 0), kGeoValid);
    EXPECT_NEAR(range_to(l), 850, 1e-6);
    EXPECT_NEAR(ellipsoid_residual(l), 0, 1e-9);
    EXPECT_NEAR(ellipsoid_residual(r), 0, 1e-9);
    // Opposite sides of the orbit plane.
    const double nx = sat.y * sat.vz - sat.z * sat.vy, ny = sat.z * sat.vx - sat.x * sat.vz,
                 nz = sat.x * sat.vy - sat.y * sat.vx;
    // Signed offset from the orbit plane, along the normal position x velocity. The normal is not
    // scaled to unit length, since just the signs of sl and sr are compared.
    const double sl = (l.x - sat.x) * nx + (l.y - sat.y) * ny + (l.z - sat.z) * nz;
    const double sr = (r.x - sat.x) * nx + (r.y - sat.y) * ny + (r.z - sat.z) * nz;
    EXPECT_LT(sl * sr, 0);
    EXPECT_GE(l.longitude, 0);
    EXPECT_LT(l.longitude, 360);
    EXPECT_EQ(l.kind, 0);
    // The overload returning the point by value must agree to the last bit.
    const Geopoint same = k.GeoLocation(t, 850, 1, 0, 0, 0);
    EXPECT_EQ(same.x, l.x);
}

TEST_F(OrbitGeo, ImpossibleGeometryIsReported) {
    Geopoint g;
    // The satellite is about 7069 km from the Earth's centre, some 700 km up, so 100 km falls
    // short of the ground.
    EXPECT_EQ(k.GeoLocation(g, t, 100, 1, 0, 0, 0),
              kGeoNoPoint);  // the range cannot reach the Earth
    EXPECT_EQ(g.kind, -1);
    EXPECT_FALSE(std::isnan(g.latitude));
    // One second past the newest node is refused here, although Lagrange itself extrapolates
    // there. The newest node's own time, checked next, is still accepted.
    EXPECT_EQ(k.GeoLocation(g, k.getVector().time + 1, 850, 1, 0, 0, 0), kGeoNoPoint);
    EXPECT_EQ(k.GeoLocation(g, k.getVector().time, 850, 1, 0, 0, 0), kGeoValid);
    EXPECT_EQ(k.GeoProssess(g, t, 850, 9.0, 1), kGeoNoPoint);  // faster than the satellite
    EXPECT_EQ(k.GeoProssess(g, t, 85000, 0, 1), kGeoNoPoint);
    // The odd starting values of status, pitch and yaw let the checks show that the failing calls
    // really write their outputs.
    int status = 7;
    EXPECT_EQ(k.centroid(t, 100, 0, 0, 0, 1, &status), 0.0);
    EXPECT_EQ(status, kGeoNoPoint);
    double pitch = 5, yaw = 5;
    k.PitchYaw(t, 850, 9.0, 900, 0, &pitch, &yaw, 1, &status);
    EXPECT_EQ(status, kGeoNoPoint);
    EXPECT_EQ(pitch, 0);
    CKepleria none;
    EXPECT_EQ(none.attitude(t, &pitch, &yaw, nullptr, &status), 0.0);
    EXPECT_EQ(status, kGeoNoOrbit);
}

TEST_F(OrbitGeo, ZeroDopplerPointAndRadialSpeed) {
    Geopoint g;
    ASSERT_EQ(k.GeoProssess(g, t, 850, 0.0, 1), kGeoValid);
    EXPECT_NEAR(range_to(g), 850, 1e-6);
    EXPECT_NEAR(ellipsoid_residual(g), 0, 1e-9);
    // Zero Doppler means the line of sight is perpendicular to the velocity, so their dot product
    // vanishes.
    const double along = (g.x - sat.x) * sat.vx + (g.y - sat.y) * sat.vy + (g.z - sat.z) * sat.vz;
    EXPECT_NEAR(along, 0, 1e-6);
    // Round trip: the point found for radial speed q is passed on as latitude and longitude, and
    // radial_speed must return q and the 850 km range.
    for (double q : {-0.05, 0.0, 0.1}) {
        ASSERT_EQ(k.GeoProssess(g, t, 850, q, -1), kGeoValid);
        double range = 0;
        int status = 0;
        const double rs = k.radial_speed(t, g.latitude, g.longitude, 0.0, &range, &status);
        EXPECT_EQ(status, kGeoValid);
        // The geodetic conversion is an approximation good to a few metres.
        EXPECT_NEAR(rs, q, 2e-5);
        EXPECT_NEAR(range, 850, 5e-3);
    }
}

TEST_F(OrbitGeo, CentroidMatchesTheLookPoint) {
    Geopoint g;
    ASSERT_EQ(k.GeoLocation(g, t, 850, 1, 0.01, 0.02, 0.3), kGeoValid);
    int status = 0;
    const double c = k.centroid(t, 850, 0.01, 0.02, 0.3, 1, &status);
    ASSERT_EQ(status, kGeoValid);
    const double dx = g.x - sat.x, dy = g.y - sat.y, dz = g.z - sat.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The expected value is the rate of change of the range to a fixed point: negative while the
    // satellite approaches it.
    EXPECT_NEAR(c, -(sat.vx * dx + sat.vy * dy + sat.vz * dz) / d, 1e-9);
    const double n1 = k.centroid_NEW(t, 850, 0.2, 0.1, 0.0, 1);
    // Changing just the fifth argument from 0 to 123 must leave the result identical.
    const double n2 = k.centroid_NEW(t, 850, 0.2, 0.1, 123.0, 1);
    EXPECT_EQ(n1, n2);
}

TEST_F(OrbitGeo, AttitudeAndBeamPlane) {
    double pitch = 1, yaw = 1, roll = 1;
    int status = 0;
    const double speed = k.attitude(t, &pitch, &yaw, &roll, &status);
    ASSERT_EQ(status, kGeoValid);
    EXPECT_EQ(roll, 0);
    EXPECT_NEAR(speed, std::sqrt(sat.vx * sat.vx + sat.vy * sat.vy + sat.vz * sat.vz), 1e-12);
    EXPECT_LT(std::fabs(pitch), 0.01);
    k.PitchYaw(t, 850, 0, 900, 0, &pitch, &yaw, 1, &status);
    ASSERT_EQ(status, kGeoValid);
    // A yaw close to 0 or close to 180 passes: 179.9995 gives fmin(179.9995, 0.0005) = 0.0005.
    EXPECT_NEAR(std::fmin(yaw, 180 - yaw), 0, 1e-3);
    EXPECT_NEAR(pitch, 0, 1e-3);
}

TEST(OrbitFrameMatrices, AxesAreOrthonormal) {
    // Position and velocity are deliberately not perpendicular (their dot product is 1380), so the
    // axes come out orthogonal only if the code makes them so.
    const fVector v{7000, 100, -50, 0.1, 7.4, 1.2, 1, 0, 0};
    double M[3][3], R[3][3];
    EXPECT_NEAR(CKepleria::matr_bariz(v, M), std::sqrt(7000.0 * 7000 + 100 * 100 + 50 * 50), 1e-9);
    CKepleria::matr_barizRECT(v, R);
    for (const auto* m : {&M, &R})
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double s = 0;
                // Dot product of columns a and b: the axes are stored as columns, not rows.
                for (int i = 0; i < 3; ++i) s += (*m)[i][a] * (*m)[i][b];
                EXPECT_NEAR(s, a == b ? 1 : 0, 1e-12);
            }
}

}  // namespace
