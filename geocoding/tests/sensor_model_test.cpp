// Range-Doppler model on a synthetic orbit: line times, ranges, image coordinates, and
// image-to-ground against ground-to-image as inverse pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "Orthogen.h"
#include "synthetic_record.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Model : ::testing::Test {
    Geocod_Data_Struct rec = SyntheticRecord();
    COrthogen o;
    void SetUp() override { o.InitLagrange(0, rec); }

    // Ground point of a full-frame line and pixel at height h under the cone angle delta.
    Geopoint Ground(double line, double pixel, double h, double delta = 90) {
        const double t = o.time_line(line, &rec);
        const fVector st = o.m_kepleria.Lagrange(&t, 7);
        double M[3][3];
        CKepleria::matr_bariz(st, M);
        return o.Process_Geocoding(&rec, o.data_Rsl(pixel, &rec), st, M, h, delta);
    }
    double CentreTime() const { return rec.StartTime() + 0.5 * rec.image_duration; }
};

}  // namespace

TEST_F(Model, TimeLineAgreesWithItsCoefficients) {
    for (int dir : {1, -1}) {
        rec.time_dir_lines = dir;
        double c[2];
        o.GetCoefficientsFor_TimeLine_Calculations(c, &rec);
        for (double line : {0.0, 17.5, 5000.0})
            EXPECT_NEAR(o.time_line(line, &rec), c[0] + c[1] * line, 1e-9) << dir << " " << line;
    }
    rec.time_dir_lines = -1;
    EXPECT_NEAR(o.time_line(0, &rec), rec.StartTime() + rec.image_duration, 1e-9);
}

TEST_F(Model, FileCoordMirrorsAndSubtractsTheSubset) {
    double out[2];
    const double Ts = rec.StartTime();
    rec.time_dir_lines = -1;
    EXPECT_EQ(COrthogen::Calculate_File_Coord(860, Ts + 1.0, &rec, out, 0), 0.0);
    EXPECT_NEAR(out[0], 5000 - 1000, 1e-6);
    COrthogen::Calculate_File_Coord(860, Ts - 1.0, &rec, out, 0);
    EXPECT_NEAR(out[0], -1000, 1e-6);  // before the frame: not mirrored
    rec.time_dir_pixels = -1;
    rec.subset_range_start = 100;
    rec.subset_azimuth_start = 50;
    COrthogen::Calculate_File_Coord(860, Ts - 1.0, &rec, out, 0);
    const double k = 10 * rec.sampling_rate * 2 / kLightSpeedKmS;
    EXPECT_NEAR(out[1], 8000 - k - 1 - 100, 1e-6);
    EXPECT_NEAR(out[0], -1050, 1e-6);
    EXPECT_NEAR(o.data_Rsl(8000 - k - 1, &rec), 860, 1e-9);
}

TEST_F(Model, GroundRangeInversion) {
    rec.flag_gnd_projection = 1;
    rec.range_pixel_spacing = 0.01;
    const double c[6] = {850, 0.5, 0.0004, 1e-7, 0, 0};
    std::copy(c, c + 6, rec.gnd2slt_coeffs);
    double out[2], g = 0;
    for (double pixel : {0.0, 1234.5, 7999.0}) {
        g = COrthogen::Calculate_File_Coord(o.data_Rsl(pixel, &rec), rec.StartTime(), &rec, out, g);
        EXPECT_NEAR(out[1], pixel, 1e-3);
        EXPECT_NEAR(g, pixel * 0.01, 1e-5);
    }
}

TEST_F(Model, GroundRangeInversionFailsInsteadOfLooping) {
    rec.flag_gnd_projection = 1;
    rec.range_pixel_spacing = 0.01;
    // Flat polynomial (zero slope), and g^3 - 2g + 2 whose Newton steps cycle 0, 1, 0, ...
    const double flat[6] = {850, 0, 0, 0, 0, 0};
    const double cycle[6] = {852, -2, 0, 1, 0, 0};
    for (const double* c : {flat, cycle}) {
        std::copy(c, c + 6, rec.gnd2slt_coeffs);
        double out[2] = {0, 0};
        EXPECT_EQ(COrthogen::Calculate_File_Coord(850, rec.StartTime(), &rec, out, 0.0), 0.0);
        EXPECT_EQ(out[0], -1.0);
        EXPECT_EQ(out[1], -1.0);
    }
}

TEST_F(Model, ZeroDopplerRoundTrip) {
    for (double h : {0.0, 1.5})
        for (double line : {0.0, 2500.0, 5000.0})
            for (double pixel : {0.0, 4000.0, 7999.0}) {
                const Geopoint G = Ground(line, pixel, h);
                ASSERT_NE(G.kind, -1);
                double t = CentreTime(), out[2];
                const double R = o.Reverse_Geocoding(G, &t, 7);
                ASSERT_GT(R, 0);
                COrthogen::Calculate_File_Coord(R, t, &rec, out, 0);
                EXPECT_NEAR(out[0], line, 0.01) << h << " " << line << " " << pixel;
                EXPECT_NEAR(out[1], pixel, 0.01) << h << " " << line << " " << pixel;
            }
}

TEST_F(Model, DopplerRoundTrip) {
    rec.dop_xy[0] = 800;
    rec.dop_xy[3] = -0.02;
    for (double line : {0.0, 2500.0, 5000.0})
        for (double pixel : {0.0, 4000.0, 7999.0}) {
            const double fd = COrthogen::ExctractVrPixel(&rec, pixel);
            const double vr = fd * rec.wave_length / -1000 * 0.5;
            const double t0 = o.time_line(line, &rec);
            const fVector st = o.m_kepleria.Lagrange(&t0, 7);
            const double v = std::sqrt(st.vx * st.vx + st.vy * st.vy + st.vz * st.vz);
            double delta = std::acos(std::fabs(vr) / v) * 180 / kPi;
            if (vr > 0) delta = -delta;
            const Geopoint G = Ground(line, pixel, 0.2, delta);
            ASSERT_NE(G.kind, -1);
            double t = CentreTime(), out[2];
            const double R = o.GeoLocation_Reverse(&rec, G, &t, 7);
            ASSERT_GT(R, 0);
            COrthogen::Calculate_File_Coord(R, t, &rec, out, 0);
            EXPECT_NEAR(out[0], line, 0.01) << line << " " << pixel;
            EXPECT_NEAR(out[1], pixel, 0.01) << line << " " << pixel;
        }
}

TEST_F(Model, ConeAnglesAndLookSides) {
    const Geopoint a = Ground(2500, 4000, 0, 90), b = Ground(2500, 4000, 0, -90);
    const double t = o.time_line(2500, &rec);
    const fVector st = o.m_kepleria.Lagrange(&t, 7);
    double M[3][3];
    CKepleria::matr_bariz(st, M);
    const Geopoint p = o.Geocoding_plane(&rec, o.data_Rsl(4000, &rec), st, M, 0);
    EXPECT_NEAR(a.x, p.x, 1e-6);
    EXPECT_NEAR(b.y, p.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
    // Right-looking (-1) from a northbound pass lies east of the track, left-looking west.
    rec.sensor_look_side = 1;
    const Geopoint left = Ground(2500, 4000, 0);
    EXPECT_GT(a.longitude, 10 * kPi / 180);
    EXPECT_LT(left.longitude, 10 * kPi / 180);
}

TEST_F(Model, GroundPosWithoutDopplerIsZeroDoppler) {
    const Geopoint a = Ground(1200, 3000, 0);
    const Geopoint b = o.Calculate_Ground_Pos(1200, 3000, &rec);
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
}

TEST_F(Model, UnreachableGeometryIsReported) {
    const double t = CentreTime();
    const fVector st = o.m_kepleria.Lagrange(&t, 7);
    double M[3][3];
    CKepleria::matr_bariz(st, M);
    // Shorter than the height, and a cone the range cannot reach.
    EXPECT_EQ(o.Process_Geocoding(&rec, 300, st, M, 0, 90).kind, -1);
    EXPECT_EQ(o.Process_Geocoding(&rec, 850, st, M, 0, 2).kind, -1);
    EXPECT_EQ(o.Geocoding_plane(&rec, 100, st, M, 0).kind, -1);
}

TEST_F(Model, ReverseSearchReportsNonConvergence) {
    const Geopoint G = Ground(2500, 4000, 0);
    // A Doppler whose radial velocity exceeds the orbit speed: never met.
    rec.dop_xy[0] = 4e6;
    double t = CentreTime();
    EXPECT_EQ(o.GeoLocation_Reverse(&rec, G, &t, 7), kReverseNoConvergence);
    double bad = NAN;
    EXPECT_EQ(o.Reverse_Geocoding(G, &bad, 7), kReverseNoConvergence);
}

TEST(ModelHelpers, LatLonAltAndCartesian) {
    COrthogen o;
    Geopoint g;
    g.latitude = -0.3;
    g.longitude = 2.5 - 2 * kPi;
    g.height = 1.25;
    g.f = 0.0033528106647474805;
    CalcCartesian(g);
    const double xyz[3] = {g.x, g.y, g.z};
    double out[4];
    ASSERT_EQ(o.Calculate_LatLonAlt(xyz, out), 1);
    EXPECT_NEAR(out[0], -0.3, 1e-10);
    EXPECT_NEAR(out[1], 2.5, 1e-10);
    EXPECT_NEAR(out[3], 2.5, 1e-10);
    EXPECT_NEAR(out[2], 1.25, 1e-7);
    const double west[3] = {1000, -6000, 0};
    o.Calculate_LatLonAlt(west, out);
    EXPECT_GT(out[1], kPi);
    EXPECT_LT(out[3], 0);
    EXPECT_EQ(COrthogen::Modulus(-1, 360), 359);
    EXPECT_EQ(COrthogen::Modulus(725, 360), 5);
}

TEST_F(Model, HostileFrameLeavesNoOrbit) {
    rec.image_duration = 1e12;  // from a damaged tag: would propagate for ages
    COrthogen fresh;
    fresh.InitLagrange(0, rec);
    EXPECT_FALSE(fresh.m_kepleria.IsOrbitReady());
    double t = CentreTime();
    Geopoint G;
    G.x = 6378;
    EXPECT_EQ(fresh.Reverse_Geocoding(G, &t, 7), kReverseNoConvergence);
}

TEST_F(Model, StaticReverseMatchesTheMemberSearch) {
    rec.dop_xy[0] = 300;
    for (double pixel : {0.0, 5000.0}) {
        const Geopoint G = Ground(1000, pixel, 0.3);
        double t1 = CentreTime(), t2 = CentreTime(), t3 = CentreTime(), t4 = CentreTime();
        const double a = o.Reverse_Geocoding(G, &t1, 7);
        const double b = COrthogen::s_Reverse_Geocoding_m_Fv_t(o.m_kepleria, G, &t2, 7);
        EXPECT_NEAR(a, b, 1e-6);
        EXPECT_NEAR(t1, t2, 1e-6);
        const double c = o.GeoLocation_Reverse(&rec, G, &t3, 7);
        const double d = COrthogen::s_GeoLocation_Reverse_m_Fv_t(o.m_kepleria, &rec, G, &t4, 7);
        EXPECT_NEAR(c, d, 1e-6);
        EXPECT_NEAR(t3, t4, 1e-6);
    }
}
