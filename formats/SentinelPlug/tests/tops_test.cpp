// Burst merging and deramping of TOPS swaths.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "NullMeter.h"
#include "SafeGenerator.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "Tops.h"
#include "helpers.h"

using namespace sentinel;

namespace {
// Valid sample lists of one burst of L lines: f .. g (both inclusive) on good lines, and -1 in
// both lists on the invalid lines at the head and tail.
BurstLines Lines(int L, int invalidHead, int invalidTail, int f, int g) {
    BurstLines b;
    for (int j = 0; j < L; ++j) {
        const bool bad = j < invalidHead || j >= L - invalidTail;
        b.first.push_back(bad ? -1 : f);
        b.last.push_back(bad ? -1 : g);
    }
    return b;
}
}  // namespace

TEST(Deburst, OverlapOfBurstsOf1500LinesSpaced1350) {
    // The invalid lines at the seams (20 to 30) lie within the 75 lines cut on each side, so they
    // don't show in the plan. Only the head of burst 0 and the tail of burst 2 move its ends.
    std::vector<BurstLines> bursts = {Lines(1500, 30, 20, 900, 20500), Lines(1500, 25, 25, 1000, 20100),
                                      Lines(1500, 20, 30, 950, 20000)};
    const DeburstPlan p = PlanDeburst(1500, 1350, bursts, 0, 21631);
    // Half of what two bursts share: (1500 - 1350) / 2.
    EXPECT_EQ(p.overlap, 75);
    EXPECT_EQ(p.firstColumn, 1000);  // the largest first valid sample
    EXPECT_EQ(p.lastColumn, 20000);  // the smallest last valid sample
    ASSERT_FALSE(p.rows.empty());
    EXPECT_EQ(p.rows.front(), 30);  // leading invalid lines of burst 0
    // Burst 1 contributes rows 1575 .. 2924.
    const auto at = std::find(p.rows.begin(), p.rows.end(), 1575);
    ASSERT_NE(at, p.rows.end());
    // The seams: burst 0 stops at 1500 - 75 - 1 = 1424 and burst 1 starts at 1500 + 75 = 1575. The
    // next seam goes from 2924 to 3000 + 75 = 3075, so neighbouring entries of the plan may be 151
    // source rows apart.
    EXPECT_EQ(*(at - 1), 1424);
    EXPECT_EQ(*(at + (2924 - 1575)), 2924);
    EXPECT_EQ(*(at + (2924 - 1575) + 1), 3075);
    EXPECT_EQ(p.rows.back(), 4500 - 30 - 1);  // trailing invalid lines of the last burst cut
    EXPECT_EQ(p.rows.size(), size_t(1425 - 30 + 1350 + 1425 - 30));
}

TEST(Deburst, OneBurstAndShortValidLists) {
    // Spacing equal to the burst length leaves no overlap, so just the 2 leading and 3 trailing
    // invalid lines go.
    const DeburstPlan one = PlanDeburst(10, 10, {Lines(10, 2, 3, 1, 8)}, 0, 9);
    EXPECT_EQ(one.rows, (std::vector<int>{2, 3, 4, 5, 6}));
    BurstLines shortList = Lines(10, 0, 0, 1, 8);
    shortList.first.resize(6);  // lines beyond the list count as invalid
    shortList.last.resize(6);
    const DeburstPlan s = PlanDeburst(10, 10, {shortList}, 0, 9);
    EXPECT_EQ(s.rows.size(), 6u);
}

TEST(Deramp, EveryLineOfAnOddBurstHasItsPhaseAndColumnZeroIsTheReference) {
    DerampInput in;
    in.bursts = 2;
    in.linesPerBurst = 5;
    in.samples = 3;
    in.dt = 0.002;
    in.rangeSamplingRate = 6.4e7;
    in.slantRangeTime = 5.3e-3;
    in.steeringRate = 1.59 * M_PI / 180;
    in.radarFrequency = 5.405e9;
    in.velocity = 7500;
    // The first number is the range time the polynomial is centred on. It equals slantRangeTime,
    // so at column 0 the higher terms vanish and the rate is the plain -2300 used as ka below.
    in.fm = {{5.3e-3, -2300, 4.5e5, -7.9e7}, {5.3e-3, -2250, 4.5e5, -7.9e7}};
    // The two bursts differ in their constant terms here and in fm, which the comparison of rows 0
    // and 5 further down relies on.
    in.dc = {{5.35e-3, 10, 3.5e3, -3.3e6}, {5.35e-3, -40, 3.5e3, -3.3e6}};
    CDerampingInfo d;
    ASSERT_TRUE(d.Build(in));
    const double ks = 2 * 7500 * 5.405e9 * in.steeringRate / 299792458.0;
    const double ka = -2300;
    // With these inputs ks is about 7505 and kt about 1760, so the lines at k = -2 and 2 have a
    // phase near -0.089 rad, far above the 1e-12 tolerance.
    const double kt = ka * ks / (ka - ks);
    // Column 0: eta_ref = 0, so row b L + h + k has phase -pi k_t (k dt)^2.
    for (int k = -2; k <= 2; ++k)
        EXPECT_NEAR(d.Phase(2 + k, 0), -M_PI * kt * (k * 0.002) * (k * 0.002), 1e-12) << k;
    // The last line of the odd burst (k = 2) is not left at zero.
    EXPECT_NE(d.Phase(4, 0), 0.0);
    // Bursts with other estimates get other phases away from column 0.
    EXPECT_NE(d.Phase(0, 2), d.Phase(5, 2));
    // Two bursts of 5 lines fill rows 0 .. 9, so row 10 is the first one past the end.
    EXPECT_EQ(d.Phase(10, 0), 0.0);  // outside the grid
}

TEST(Deramp, PointTargetRampIsRemoved) {
    // A swath whose samples carry exactly the burst ramp exp(-j phase): after deramping the
    // phase is flat (zero) along every burst.
    TempDir dir;
    safegen::Recipe recipe;
    recipe.width = 16;
    recipe.height = 2 * 21;
    recipe.bursts = 2;
    recipe.linesPerBurst = 21;
    recipe.burstSpacing = 19;
    recipe.invalidLines = 0;
    recipe.firstValid = 0;
    recipe.lastValid = 15;
    // Written first with the default pixels, just to get the timing the importer reads. The ramp
    // built from it then goes into a second product with the same recipe, so both must keep the
    // same geometry.
    const std::string m0 = safegen::WriteSafe(dir.File("probe.SAFE"), recipe);
    auto probe = ReadSafeManifest(m0);
    ASSERT_TRUE(probe);
    DerampInput in;
    ASSERT_TRUE(ReadDerampInput(static_cast<SentinelPlug*>(probe.get())->Manifest().entries[0], in));
    CDerampingInfo d;
    ASSERT_TRUE(d.Build(in));
    // The lambda holds d by reference, so d must outlive the WriteSafe call that runs it.
    recipe.pixel = [&](int r, int c) {
        const std::complex<double> s = std::polar(20000.0, -d.Phase(r, c));
        const int16_t i = int16_t(std::lround(s.real())), q = int16_t(std::lround(s.imag()));
        return uint32_t(uint16_t(i)) | uint32_t(uint16_t(q)) << 16;
    };
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    auto reader = ReadSafeManifest(m);
    ASSERT_TRUE(reader);
    SentinelProduct p;
    reader->FillProduct(p, dir.File("flat.rdp"));
    ASSERT_EQ(p.units.size(), 1u);
    p.units[0]->SetDeramp(1);
    NullMeter meter;
    ASSERT_TRUE(p.units[0]->Convert({0, 0, 0, 0}, &meter));
    const Raster r = ReadRaster(dir.File("flat.rdp"));
    // The bursts aren't merged, so written row y is source row y and can be passed to d.Phase as
    // it is.
    ASSERT_EQ(r.height, 42);
    double worst = 0, ramp = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            int16_t iq[2];
            std::memcpy(iq, r.bytes.data() + (size_t(y) * r.width + x) * 4, 4);
            // The input phase was zero plus the ramp, so whatever angle is left is error. Rounding
            // to whole numbers at amplitude 20000 gives only some 1e-5 rad, well under the limit
            // of 1e-3.
            worst = std::max(worst, std::fabs(std::atan2(double(iq[1]), double(iq[0]))));
            ramp = std::max(ramp, std::fabs(d.Phase(y, x)));
        }
    EXPECT_GT(ramp, 0.01);  // the ramp was there to remove
    EXPECT_LT(worst, 1e-3);
}

TEST(Deramp, RefusedWhenTheBurstsDoNotCoverTheImage) {
    TempDir dir;
    safegen::Recipe recipe;
    recipe.height = 47;  // not 3 x 16
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    auto reader = ReadSafeManifest(m);
    SentinelProduct p;
    reader->FillProduct(p, dir.File("x.rdp"));
    ConsoleApp console;
    NullMeter meter;
    p.units[0]->SetDeramp(1);
    EXPECT_FALSE(p.units[0]->Convert({0, 0, 0, 0}, &meter));
}

TEST(AlignedGrid, StrideAndAlignment) {
    C2DMemoryLine<int64_t, double> g;
    ASSERT_TRUE(g.Create(5, 3, 32, 0));
    // Five doubles take 40 bytes, rounded up to the next multiple of 32.
    EXPECT_EQ(g.Stride(), 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g.Row0()) % 32, 0u);
    g.At(2, 4) = 1.5;
    EXPECT_EQ(g.At(2, 4), 1.5);
    C2DMemoryLine<int64_t, double> h;
    // An alignment of 20 is raised to 32, which four doubles fill exactly.
    ASSERT_TRUE(h.Create(4, 1, 20, 0));  // alignment 32
    EXPECT_EQ(h.Stride(), 32);
}

// An IW SLC swath is read whole whatever the window; other measurements take the window.
TEST(Deburst, AnIwSlcSwathIsReadWholeWhateverTheWindow) {
    TempDir dir;
    safegen::Recipe recipe;  // 3 bursts of 16 lines, spacing 12, valid columns 3 .. 60
    const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
    auto reader = ReadSafeManifest(m);
    ASSERT_TRUE(reader);
    SentinelProduct p;
    reader->FillProduct(p, dir.File("w.rdp"));
    ConsoleApp console;
    NullMeter meter;
    // Neither merging nor the window shortens this output: it has all 3 x 16 = 48 rows and 64
    // columns.
    ASSERT_TRUE(p.units[0]->Convert({10, 10, 20, 5}, &meter));
    Raster r = ReadRaster(dir.File("w.rdp"));
    ASSERT_EQ(r.width, 64);
    ASSERT_EQ(r.height, 48);
    // The recipe's default pixel is row * 7 + column * 3, so a sample's value tells which source
    // pixel it came from.
    EXPECT_EQ(r.Sample32(47, 63), uint32_t(47 * 7 + 63 * 3));
    // Merged: the valid columns 3 .. 60 and every burst without its overlap.
    p.units[0]->SetDeburst(1);
    ASSERT_TRUE(p.units[0]->Convert({0, 10, 64, 15}, &meter));
    r = ReadRaster(dir.File("w.rdp"));
    ASSERT_EQ(r.height, 36);
    ASSERT_EQ(r.width, 58);
    // Each burst gives 12 rows once 2 lines are cut at each end. Written row 12 is thus the first
    // of burst 1, source row 16 + 2 = 18, and written column 0 is source column 3.
    EXPECT_EQ(r.Sample32(12, 0), uint32_t(18 * 7 + 3 * 3));
    const auto geo = Tag(dir.File("w.rdp"), 309, 984);
    // The stored georeference has to carry the merged row count too, not the 15 rows of the
    // window.
    EXPECT_EQ(At<int32_t>(geo, 84), 36);

    safegen::Recipe sm;
    sm.mode = "SM";
    const std::string other = safegen::WriteSafe(dir.File("sm.SAFE"), sm);
    auto smReader = ReadSafeManifest(other);
    ASSERT_TRUE(smReader);
    SentinelProduct q;
    smReader->FillProduct(q, dir.File("sm.rdp"));
    ASSERT_TRUE(q.units[0]->Convert({10, 10, 20, 5}, &meter));
    r = ReadRaster(dir.File("sm.rdp"));
    EXPECT_EQ(r.width, 20);
    EXPECT_EQ(r.height, 5);
    // Here the window holds: the first sample is source row 10, column 10.
    EXPECT_EQ(r.Sample32(0, 0), uint32_t(10 * 7 + 10 * 3));
}

TEST(Deburst, CountsFromTheTextAreBounded) {
    ManifestFileEntry e;
    // Two bursts of 2000000000 lines make 4000000000 rows, more than a 32-bit int holds. Both
    // readers must refuse this before sizing anything by it.
    e.annotation = std::shared_ptr<BXMLElement>(
        ParseXmlText("<product><swathTiming><linesPerBurst>2000000000</linesPerBurst>"
                     "<burstList count=\"2\"><burst/><burst/></burstList></swathTiming></product>")
            .release());
    DeburstPlan plan;
    EXPECT_FALSE(PlanDeburstFrom(e, 0, 10, plan));
    DerampInput in;
    EXPECT_FALSE(ReadDerampInput(e, in));
}

// Burst sensing times far apart give a spacing no int holds: no plan rather than a cast.
TEST(Deburst, ASpacingBeyondTheBurstLengthGivesNoPlan) {
    // At 1e-6 s a line, the first time is 2 s later and gives a spacing of 2000000 lines for
    // bursts of 4. The second equals the first burst's time and gives 0, and the year 9999 gives a
    // number far past the range of int.
    for (const char* second : {"2021-04-01T05:26:12.000000", "2021-04-01T05:26:10.000000",
                               "9999-04-01T05:26:10.000000"}) {
        SCOPED_TRACE(second);
        ManifestFileEntry e;
        const std::string xml =
            std::string("<product><imageAnnotation><imageInformation><azimuthTimeInterval>1e-6"
                        "</azimuthTimeInterval></imageInformation></imageAnnotation><swathTiming>"
                        "<linesPerBurst>4</linesPerBurst><burstList count=\"2\"><burst><sensingTime>"
                        "2021-04-01T05:26:10.000000</sensingTime></burst><burst><sensingTime>") +
            second + "</sensingTime></burst></burstList></swathTiming></product>";
        e.annotation = std::shared_ptr<BXMLElement>(ParseXmlText(xml).release());
        DeburstPlan plan;
        EXPECT_FALSE(PlanDeburstFrom(e, 0, 10, plan));
        // A refusal must also leave the plan without rows.
        EXPECT_TRUE(plan.rows.empty());
    }
}
