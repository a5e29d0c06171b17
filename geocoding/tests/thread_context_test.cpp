// The per-thread file-coordinate forms agree with Calculate_File_Coord in every combination.
#include <gtest/gtest.h>

#include "Orthogen.h"
#include "ThreadContext.h"
#include "synthetic_record.h"

TEST(ThreadContext, EveryFormMatchesTheRecordFunction) {
    for (int index = 0; index < 8; ++index) {
        Geocod_Data_Struct r = SyntheticRecord();
        r.time_dir_lines = index & 1 ? 1 : -1;
        r.flag_gnd_projection = index & 2 ? 1 : 0;
        r.time_dir_pixels = index & 4 ? 1 : -1;
        r.subset_range_start = 12;
        r.subset_azimuth_start = 34;
        const double c[6] = {850, 0.5, 0.0004, 0, 0, 0};
        std::copy(c, c + 6, r.gnd2slt_coeffs);
        ASSERT_EQ(FileCoordOptIndex(r), index);
        for (double line : {-5.0, 0.0, 1234.5})
            for (double R : {851.0, 870.25}) {
                double out[2];
                const double t = r.StartTime() + line / r.line_rate;
                const double g = COrthogen::Calculate_File_Coord(R, t, &r, out, 91.0);
                ThreadContext ctx;
                ctx.line = line * (r.num_lines - 1) / r.image_duration / r.line_rate;
                ctx.range = R;
                s_Calculate_File_Coord_Opt(ctx, &r);
                // Absolute times near 4e9 s carry about 5e-7 s: 5e-4 of a line at 1000 Hz.
                EXPECT_NEAR(ctx.line, out[0], 1e-3) << index;
                EXPECT_NEAR(ctx.pixel, out[1], 1e-6) << index;
                EXPECT_EQ(ctx.valid, 1);
                if (r.flag_gnd_projection) {
                    EXPECT_NEAR(ctx.ground, g, 1e-9);
                }
            }
    }
}

TEST(ThreadContext, FailedInversionIsInvalid) {
    Geocod_Data_Struct r = SyntheticRecord();
    r.flag_gnd_projection = 1;
    r.gnd2slt_coeffs[0] = 850;  // flat polynomial: no inversion
    ThreadContext ctx;
    ctx.range = 860;
    s_Calculate_File_Coord_Opt(ctx, &r);
    EXPECT_EQ(ctx.valid, 0);
    EXPECT_EQ(ctx.line, -1);
    EXPECT_EQ(ctx.pixel, -1);
}
