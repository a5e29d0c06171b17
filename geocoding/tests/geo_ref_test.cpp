// Ground ranges of a line and their polynomials, over wide and narrow pixel spans.
#include <gtest/gtest.h>

#include <cmath>

#include "GeoRef.h"
#include "synthetic_record.h"

namespace {

double poly4(const double* c, double x) {
    return (((c[4] * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0];
}

}  // namespace

TEST(GeoRef, GroundRangePolynomialsOfAFullLine) {
    Geocod_Data_Struct r = SyntheticRecord();
    CGeoRef ref;
    ref.m_model.InitLagrange(0, r);
    double s[5], g[5], l[5], minGround = 0;
    const double maxGround = ref.Calculate_Ground_Range(&r, 2500, s, g, l, &minGround);
    ASSERT_GT(maxGround, minGround);
    EXPECT_GT(minGround, 400);  // 850 km slant from 700 km: well off nadir
    EXPECT_NEAR(poly4(s, 0), ref.m_model.data_Rsl(0, &r), 1e-3);
    EXPECT_NEAR(poly4(s, maxGround - minGround), ref.m_model.data_Rsl(7999, &r), 1e-3);
    // The inverse fit runs on absolute slant ranges (850..910 km): metres, not millimetres.
    EXPECT_NEAR(poly4(g, ref.m_model.data_Rsl(0, &r)), 0, 5e-3);
    EXPECT_GT(poly4(l, maxGround - minGround), poly4(l, 0));  // look angle grows with range
}

TEST(GeoRef, NarrowSpansAreSampledWithinTheBuffer) {
    for (double span : {3.0, 4.0, 10.0, 19.0, 38.0, 100.0, 360.0}) {
        Geocod_Data_Struct r = SyntheticRecord();
        r.flag_image_subset = 1;
        r.subset_range_start = 1000;
        r.subset_range_end = 1000 + span;
        r.subset_azimuth_end = 5000;
        CGeoRef ref;
        ref.m_model.InitLagrange(0, r);
        double s[5], minGround = 0;
        const double maxGround =
            ref.Calculate_Ground_Range(&r, 100, s, nullptr, nullptr, &minGround);
        if (span < 4) {
            EXPECT_EQ(maxGround, -1) << span;
            continue;
        }
        ASSERT_GT(maxGround, minGround) << span;
        EXPECT_NEAR(poly4(s, maxGround - minGround), ref.m_model.data_Rsl(1000 + span, &r), 1e-3)
            << span;
    }
}
