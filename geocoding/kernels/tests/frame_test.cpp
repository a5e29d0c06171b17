// Run frame pieces: aligned buffers, thread records, tags of the output grid, statistics.
#include <gtest/gtest.h>

#include <cstring>

#include "KernelFrame.h"
#include "Orthogen.h"

// The second argument is a power of two: 5 asks for 32-byte alignment, which moves the data at
// most 31 bytes past the raw block. A count of 0 leaves both pointers null.
TEST(AlignedArray, AlignsToThePowerGiven) {
    AlignedArray<double> a;
    a.Allocate(0, 5);
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(a.Raw(), nullptr);
    a.Allocate(10, 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.Data()) % 32, 0u);
    EXPECT_LE(reinterpret_cast<char*>(a.Data()) - reinterpret_cast<char*>(a.Raw()), 31);
    // For the powers 1 and 11 the test expects no shift: the data starts at the raw pointer.
    for (int p : {1, 11}) {
        a.Allocate(3, p);
        EXPECT_EQ(a.Data(), a.Raw()) << p;
    }
    a.Free();
    EXPECT_EQ(a.Data(), nullptr);
}

// The expected time is the start plus half the image duration: 100 + 4 / 2 = 102.
TEST(ThreadContexts, StartAtTheFrameCentre) {
    Geocod_Data_Struct r;
    r.image_duration = 4;
    r.target_height = 0.25;
    KernelContext c[2];
    // A value is added beforehand to show that initialisation also empties the accumulators of a
    // used context.
    c[1].acc[0].Add(5);
    InitThreadContexts(c, 2, 100, &r);
    for (const KernelContext& k : c) {
        EXPECT_EQ(k.geo.time, 102);
        EXPECT_EQ(k.geo.point.height, 0.25);
        EXPECT_EQ(k.acc[0].n, 0);
    }
}

// Five columns of 0.5 degrees from 179.9 end at 181.9, which folds to -178.1; three rows down from
// 10 end at 9. The tag starts zeroed, so its datum is filled in, and the inverse flattening must
// agree with the record's axes: a / (a - b).
TEST(OutputTags, LongitudesFoldAndTheDatumIsCompleted) {
    ImgFilesStruct s;
    s.record.semimajor = 6378.137;
    s.record.semiminor = 6356.752314245;
    const double deg = 3.14159265358979323846 / 180;
    s.frame.top = 10 * deg;
    s.frame.left = 179.9 * deg;
    s.frame.step1 = 0.5 * deg;
    s.frame.step2 = 0.5 * deg;
    OutputGeoTags t;
    DatumParamTag d{};
    FillOutputGeoTags(t, s, 5, 3, d);
    EXPECT_NEAR(t.t302.c[1], 179.9, 1e-9);
    EXPECT_NEAR(t.t302.c[3], -178.1, 1e-9);
    EXPECT_NEAR(t.t302.c[4], 9, 1e-9);
    EXPECT_EQ(t.t303.width, 5);
    EXPECT_EQ(t.t303.height, 3);
    EXPECT_STREQ(d.datumName, "WGS 84");
    EXPECT_NEAR(d.invFlattening, 298.257223563, 1e-6);
    // Left edge at 190 degrees: -170.
    s.frame.left = 190 * deg;
    FillOutputGeoTags(t, s, 5, 3, d);
    EXPECT_NEAR(t.t302.c[1], -170, 1e-9);
    // A record with both names keeps them.
    DatumParamTag named{};
    std::strcpy(named.datumName, "Pulkovo 1942");
    std::strcpy(named.ellipsName, "Krassovsky");
    named.axisKm = 6378.245;
    FillOutputGeoTags(t, s, 5, 3, named);
    EXPECT_STREQ(named.datumName, "Pulkovo 1942");
    const double axis = named.axisKm;
    EXPECT_EQ(axis, 6378.245);
    // Only one name set: both become WGS 84.
    DatumParamTag half{};
    std::strcpy(half.datumName, "Pulkovo 1942");
    FillOutputGeoTags(t, s, 5, 3, half);
    EXPECT_STREQ(half.ellipsName, "WGS 84");
    EXPECT_STREQ(half.datumName, "WGS 84");
}

// Both threads' accumulators merge before the statistics are taken: 4, 8 and 2 give a mean of 14 /
// 3.
TEST(OutputStatistics, OverCountedCellsOnly) {
    KernelContext c[2];
    c[0].acc[0].Add(4);
    c[0].acc[0].Add(8);
    c[1].acc[0].Add(2);
    const StatsTag s = MakeStats(MergeAccumulators(c, 2, 0));
    EXPECT_EQ(s.min, 2);
    EXPECT_EQ(s.max, 8);
    EXPECT_NEAR(s.mean, 14.0 / 3, 1e-12);
    EXPECT_EQ(s.stats_ready, 1);
    // Nothing was added to accumulator 1, so its statistics must come out as zeros.
    const StatsTag none = MakeStats(MergeAccumulators(c, 2, 1));
    EXPECT_EQ(none.min, 0);
    EXPECT_EQ(none.max, 0);
    EXPECT_EQ(none.dev, 0);
}

// Ranges are in kilometres, hence the speed of light in km/s. One kilometre beyond the near range
// is a two-way path of 2 km, which at 1e8 samples per second gives 2e8 / 299792.458, about pixel
// 667.1. The line stays at 3.
TEST(FileCoordinates, SlantRangeUsesTheSpeedOfLight) {
    Geocod_Data_Struct r;
    r.near_slant_range = 800;
    r.sampling_rate = 1e8;
    r.num_samples = 5000;
    r.num_lines = 100;
    ThreadContext c;
    c.range = 801;
    c.line = 3;
    // The record itself selects the conversion function, so its fields must be set before the
    // index is taken.
    g_afunFileCoordOpt[FileCoordOptIndex(r)](c, &r);
    EXPECT_NEAR(c.pixel, 2e8 / 299792.458, 1e-9);
    EXPECT_NEAR(c.line, 3, 1e-12);
}
