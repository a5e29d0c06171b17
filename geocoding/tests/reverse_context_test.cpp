// Per-thread and function-pointer forms of the reverse geolocation against the member forms.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ImageFrame.h"
#include "Orthogen.h"
#include "ThreadContext.h"
#include "synthetic_record.h"

namespace {

struct Reverse : ::testing::Test {
    ImgFilesStruct files;
    COrthogen o;
    Geopoint G;
    double centre = 0;
    void SetUp() override {
        files.record = SyntheticRecord();
        files.record.dop_xy[0] = 300;  // a Doppler centroid, Hz
        o.InitLagrange(0, files.record);
        const double t = o.time_line(1700, &files.record);
        const fVector st = o.m_kepleria.Lagrange(&t, 7);
        double M[3][3];
        CKepleria::matr_bariz(st, M);
        G = o.Process_Geocoding(&files.record, o.data_Rsl(4100, &files.record), st, M, 0, 90);
        centre = files.record.StartTime() + 0.5 * files.record.image_duration;
    }
};

}  // namespace

TEST_F(Reverse, ContextAndOptFormsAgreeWithTheMemberForms) {
    double tz = centre, td = centre;
    const double rz = o.Reverse_Geocoding(G, &tz, 7);
    const double rd = o.GeoLocation_Reverse(&files.record, G, &td, 7);
    ASSERT_GT(rz, 0);
    ASSERT_GT(rd, 0);
    EXPECT_GT(std::fabs(td - tz), 1e-4);  // the Doppler moves the time

    using Fun = double (*)(const CKepleria&, const ImgFilesStruct&, ThreadContext&);
    struct Case {
        Fun f;
        int order;
        bool doppler;
    } cases[] = {
        {COrthogen::s_GeoLocation_ReversePow4, 7, true},
        {COrthogen::s_GeoLocation_ReversePow4_m_Fv_t, 7, true},
        {COrthogen::s_GeoLocation_Reverse_m_Fv_t, 7, true},
        {COrthogen::s_Reverse_GeocodingPow4_m_Fv_t, 7, false},
        {COrthogen::s_Reverse_Geocoding_m_Fv_t, 5, false},
    };
    for (const Case& c : cases) {
        files.order = c.order;
        ThreadContext ctx;
        InitThreadContexts(&ctx, 1, centre, &files, 0);
        ctx.point = G;
        const double r = c.f(o.m_kepleria, files, ctx);
        EXPECT_NEAR(r, c.doppler ? rd : rz, 1e-6);
        EXPECT_NEAR(ctx.time, c.doppler ? td : tz, 1e-5);
        EXPECT_EQ(ctx.reverse, r);
        EXPECT_EQ(ctx.state.caller[0], ctx.time);
    }
    for (int order : {4, 7}) {
        double t1 = centre, t2 = centre;
        EXPECT_NEAR(o.Reverse_GeocodingOpt(G, &t1, CKepleria::GetFunLagrangeOpt(order)), rz, 1e-6);
        EXPECT_NEAR(
            o.GeoLocation_ReverseOpt(&files.record, G, &t2, CKepleria::GetFunLagrangeOpt(order)),
            rd, 1e-6);
    }
    double t = centre;
    EXPECT_EQ(o.Reverse_GeocodingOpt(G, &t, nullptr), kReverseNoConvergence);
}

TEST(ThreadContexts, InitResetsTimesAndRowBounds) {
    ImgFilesStruct files;
    files.record.target_height = 0.25;
    ThreadContext c[3];
    c[1].minRow = 5;
    c[2].valid = 0;
    InitThreadContexts(c, 3, 1234.5, &files, 7);
    for (const ThreadContext& x : c) {
        EXPECT_EQ(x.time, 1234.5);
        EXPECT_EQ(x.point.height, 0.25);
        EXPECT_EQ(x.valid, 1);
        EXPECT_EQ(x.minRow, INT_MAX);
        EXPECT_EQ(x.maxRow, INT_MIN);
        EXPECT_EQ(x.spare, 7);
        EXPECT_EQ(x.point.a, 6378.137);
    }
}

TEST_F(Reverse, FixedDopplerModelAndAttitude) {
    EXPECT_DOUBLE_EQ(o.ExctractDoppler(&files.record, 0), -3393.5475217);
    const double tau =
        std::fabs(o.data_Rsl(4000, &files.record) - o.data_Rsl(0, &files.record)) / 300000;
    EXPECT_NEAR(o.ExctractDoppler(&files.record, 4000),
                -3393.5475217 + 926876.6088973 * tau - 3141532695.785 * tau * tau, 1e-9);
    double pitch = NAN, yaw = NAN;
    o.PitchYawFun(&files.record, &pitch, &yaw, -1);
    EXPECT_TRUE(std::isfinite(pitch));
    EXPECT_TRUE(std::isfinite(yaw));
    EXPECT_LT(std::fabs(yaw), 0.2);  // radians: a few degrees at most
}

TEST_F(Reverse, MemberOrderFourForms) {
    double td = centre;
    const double rd = o.GeoLocation_Reverse(&files.record, G, &td, 7);
    ThreadContext c;
    InitThreadContexts(&c, 1, centre, &files, 0);
    c.point = G;
    EXPECT_NEAR(o.GeoLocation_ReversePow4(&files.record, c), rd, 1e-6);
    c.time = centre;
    EXPECT_NEAR(o.GeoLocation_ReversePow4_rFv_t(&files.record, c, -0.3), rd, 1e-6);
    EXPECT_NEAR(c.time, td, 5e-4);  // |f| <= 1e-5 km/s: about 0.15 ms
    // Prepared states around the centre: the search starts from them.
    auto prepared = [&](double t) {
        const fVector v = o.m_kepleria.Lagrange(&t, 7);
        return SatState{t, v.x, v.y, v.z, v.vx, v.vy, v.vz};
    };
    c.a = prepared(centre - 0.2);
    c.b = prepared(centre + 0.1);
    EXPECT_NEAR(o.GeoLocation_ReversePow4_fastF(&files.record, c), rd, 1e-6);
    EXPECT_NEAR(c.time, td, 5e-4);  // |f| <= 1e-5 km/s: about 0.15 ms
}
