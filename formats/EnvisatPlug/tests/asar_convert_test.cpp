// The ASAR conversion on small products written by the tests: outputs and their names,
// calibration, the window, the tags, and the refusals of damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "AsarConvert.h"
#include "FileLayer.h"
#include "GeoReferenceData.h"
#include "GeocodData.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "asar_fixture.h"

using namespace envisat;
using asar_fixture::Options;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads w float pixels of line y, from column 0, out of a finished sigma or gamma file. A file
// that cannot be opened gives an empty vector, so callers assert the size before they index it.
std::vector<float> Row(const std::string& rdp, int y, int w) {
    CFileLayer l;
    std::vector<float> out(static_cast<size_t>(w));
    if (!l.Open(rdp.c_str(), 1, 0, 1)) return {};
    l.ReadRow(out.data(), 0, y, w);
    l.Close();
    return out;
}

// A complex pixel takes two int16 values, so the buffer holds 2 * w while ReadRow still counts w
// pixels. Pixel i has its real part at 2 * i and its imaginary part at 2 * i + 1.
std::vector<int16_t> ComplexRow(const std::string& rdp, int y, int w) {
    CFileLayer l;
    std::vector<int16_t> out(static_cast<size_t>(2 * w));
    if (!l.Open(rdp.c_str(), 1, 0, 1)) return {};
    l.ReadRow(out.data(), 0, y, w);
    l.Close();
    return out;
}

// Asks for all three outputs, with the same factor for both data sets. The default k of 0 makes
// the conversion divide by one, so tests that do not look at calibration need not pick a factor.
NoughtChoices All(bool linear = true, float k = 0) {
    NoughtChoices c;
    c.source = c.sigma = c.gamma = 1;
    c.linear = linear ? 1 : 0;
    c.factor[0] = c.factor[1] = k;
    return c;
}

// One call of MakeOutputNames and the three names it must give. polar is the raw text of the
// product header, separator included.
struct NameCase {
    const char* path;
    int mds;
    const char* polar;
    const char* source;
    const char* sigma;
    const char* gamma;
};

// With an empty polar the source keeps its path and the other two gain a mark. Otherwise the mark
// starts with exactly two characters: H/V gives HV, a lone V is filled up to V_, and /./ gives two
// underscores. The underscore before sigma or gamma comes on top, hence the three in s(___sigma).
TEST(AsarNames, MarksGoBeforeTheExtension) {
    const NameCase cases[] = {
        {"/out/scene.rdp", 1, "", "/out/scene.rdp", "/out/scene(sigma).rdp", "/out/scene(gamma).rdp"},
        {"/out/scene.rdp", 2, "H/V", "/out/scene(HV).rdp", "/out/scene(HV_sigma).rdp",
         "/out/scene(HV_gamma).rdp"},
        // A dot in a folder name stays out of the way.
        {"/run.a/scene.rdp", 2, "H/H", "/run.a/scene(HH).rdp", "/run.a/scene(HH_sigma).rdp",
         "/run.a/scene(HH_gamma).rdp"},
        {"D:\\run.a\\scene", 1, "", "D:\\run.a\\scene", "D:\\run.a\\scene(sigma)",
         "D:\\run.a\\scene(gamma)"},
        // Letters of the header text only: no separator or dot reaches the name.
        {"/o/s.rdp", 2, "/./", "/o/s(__).rdp", "/o/s(___sigma).rdp", "/o/s(___gamma).rdp"},
        {"/o/s.rdp", 2, "V", "/o/s(V_).rdp", "/o/s(V__sigma).rdp", "/o/s(V__gamma).rdp"},
    };
    for (const NameCase& c : cases) {
        const OutputNames n = MakeOutputNames(c.path, c.mds, c.polar);
        EXPECT_EQ(n.source, c.source) << c.path;
        EXPECT_EQ(n.sigma, c.sigma) << c.path;
        EXPECT_EQ(n.gamma, c.gamma) << c.path;
    }
}

// Type 14 is a pair of int16, so 3 and 4 give 9 + 16 = 25; type 3 is a single uint16, so 7 gives
// 49. At 30 degrees sigma is 25 * 0.5 = 12.5 and gamma is 25 * 0.57735, about 14.43, both divided
// by a factor of 1.
TEST(AsarCalibration, PowerSigmaGammaAndDecibels) {
    const int16_t s[2] = {3, 4};
    float p = 0;
    SamplePower(reinterpret_cast<const uint8_t*>(s), 14, 1, &p);
    EXPECT_FLOAT_EQ(p, 25);
    const uint16_t u = 7;
    SamplePower(reinterpret_cast<const uint8_t*>(&u), 3, 1, &p);
    EXPECT_FLOAT_EQ(p, 49);
    EXPECT_NEAR(SigmaNought(25, 30, 1, true), 12.5, 1e-5);
    EXPECT_NEAR(GammaNought(25, 30, 1, true), 25 * std::tan(kPi / 6), 1e-4);
    EXPECT_NEAR(SigmaNought(200, 30, 1, false), 20, 1e-5);  // linear 100 is 20 dB
    // Zero power has no logarithm. In decibels it comes out as 0 and not as minus infinity, for
    // sigma and gamma alike.
    EXPECT_EQ(SigmaNought(0, 30, 1, false), 0);
    EXPECT_EQ(GammaNought(0, 30, 2, false), 0);
}

// Zones are 6 degrees wide and count from 1 at -180. Longitude 12.610038 gives (12.610038 + 180) /
// 6 = 32.1, which falls in zone 33, and 0 gives exactly 30, the start of zone 31.
TEST(AsarTags, UtmZoneOfTheMidLongitude) {
    EXPECT_EQ(UtmZoneOfMicroDegrees(-179500000), 1);
    EXPECT_EQ(UtmZoneOfMicroDegrees(179500000), 60);
    EXPECT_EQ(UtmZoneOfMicroDegrees(0), 31);
    EXPECT_EQ(UtmZoneOfMicroDegrees(12610038), 33);
    // A longitude far outside the globe is held at the nearest end of the range, here zone 1,
    // instead of giving a negative zone.
    EXPECT_EQ(UtmZoneOfMicroDegrees(-999000000), 1);
}

// The rows of the grid are the first line of each granule and the last line of the last one: with
// 4 + 4 lines they lie at 0, 4 and 7. That is why a gets no incidenceLast here, while b needs
// both.
TEST(IncidenceGridTest, TiePointsRowsAndExtension) {
    GeoGranule a, b;
    a.lines = 4;
    b.lines = 4;
    for (int k = 0; k < 11; ++k) {
        // Sample numbers count from 1 and columns from 0, so the tie points 1, 11, ... 101 stand
        // at columns 0, 10, ... 100.
        a.samples[k] = b.samples[k] = 1 + 10 * k;
        a.incidenceFirst[k] = 20 + k;
        b.incidenceFirst[k] = 30 + k;
        b.incidenceLast[k] = 40 + k;
    }
    IncidenceGrid g;
    ASSERT_TRUE(g.Build({a, b}));
    EXPECT_EQ(g.RowLines(), (std::vector<double>{0, 4, 7}));
    float out[3];
    g.InterpolateRow(out, 3, 0, 0, 30);  // columns 0, 10, 20 of line 0
    EXPECT_FLOAT_EQ(out[0], 20);
    EXPECT_FLOAT_EQ(out[1], 21);
    EXPECT_FLOAT_EQ(out[2], 22);
    g.InterpolateRow(out, 1, 5, 2, 1);  // half way in both directions
    EXPECT_FLOAT_EQ(out[0], 25.5f);
    g.InterpolateRow(out, 1, 100, 7, 1);  // last line, on the last tie point
    EXPECT_FLOAT_EQ(out[0], 50);
    g.InterpolateRow(out, 1, 110, 7, 1);  // past the last tie point: the last interval goes on
    EXPECT_FLOAT_EQ(out[0], 51);
    g.InterpolateRow(out, 1, 0, 8.5f, 1);  // past the last line
    EXPECT_FLOAT_EQ(out[0], 45);

    // A granule without lines would put the rows at 0, 4 and 3. Rows that do not rise leave no
    // interval to interpolate in, so Build refuses the grid.
    GeoGranule empty = a;
    empty.lines = 0;
    EXPECT_FALSE(g.Build({a, empty}));
    // Two tie points on the same column make an interval of zero width, which interpolation would
    // have to divide by.
    GeoGranule unordered = a;
    unordered.samples[3] = unordered.samples[2];
    EXPECT_FALSE(g.Build({unordered}));
}

// GoogleTest builds a new fixture object for each test, so the folder and the message log start
// afresh. Constructing messages also takes away any message left by an earlier test, which keeps
// checks of Last() from seeing it.
class AsarConvert : public ::testing::Test {
protected:
    // The call to asar_fixture::Product needs its qualifier, as the plain name would find this
    // method. Writing twice under the default name replaces the earlier product.
    std::string Product(const Options& o, const char* name = "ASA.N1") {
        return n1::Write(dir.File(name), asar_fixture::Product(o).Build());
    }
    // Gives a path in the test's folder and creates nothing there. The default is the name of the
    // source image; sigma and gamma are asked for by their marked names.
    std::string Out(const char* name = "scene.rdp") { return dir.File(name); }
    TempDir dir;
    asar_fixture::Messages messages;
};

TEST_F(AsarConvert, ThreeOutputsOfAWindowWithTheirTags) {
    Options o;
    o.map = true;
    const std::string in = Product(o);
    const CreateViewStruct v = asar_fixture::View(2, 1, 5, 3);
    RecordingMeter meter;
    ASSERT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, &v, All(true, 2), &meter), 3);
    EXPECT_EQ(std::string(meter.text.GetString()), "Import raster (MDS1)");
    EXPECT_EQ(meter.upper, 3);
    const std::string sigma = Out("scene(sigma).rdp"), gamma = Out("scene(gamma).rdp");
    // Source samples, swapped to host order, from column 2 of line 1 on.
    const auto src = ComplexRow(Out(), 0, 5);
    ASSERT_EQ(src.size(), 10u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(src[2 * i], asar_fixture::Re(2 + i, 1));
        EXPECT_EQ(src[2 * i + 1], 1);
    }
    // Tie points on columns 0 to 9 and 11; line 1 of granule 0 (lines 0..2, angles 20 + k on
    // line 0 and 21 + k on granule 1's first line 3): 20 + x + 1 / 3.
    const auto sig = Row(sigma, 0, 5), gam = Row(gamma, 0, 5);
    ASSERT_EQ(sig.size(), 5u);
    // For i = 0 the angle is 22.333 degrees and the power 13 * 13 + 1 = 170, so sigma is 0.38 *
    // 170 / 2, about 32.3; the 2 is the factor given to All. The tolerance is relative because
    // power grows with the square of the column.
    for (int i = 0; i < 5; ++i) {
        const double x = 2 + i, a = (20 + x + 1.0 / 3) * kPi / 180;
        const double power = std::pow(asar_fixture::Re(2 + i, 1), 2) + 1;
        EXPECT_NEAR(sig[i], std::sin(a) * power / 2, 1e-5 * sig[i]) << i;
        EXPECT_NEAR(gam[i], std::tan(a) * power / 2, 1e-5 * gam[i]) << i;
    }
    // All three files must carry the same tags, so each check runs on each file and not on the
    // source image alone.
    for (const std::string& f : {Out(), sigma, gamma}) {
        const auto t303 = n1::Tag(f, 303), t308 = n1::Tag(f, 308), t302 = n1::Tag(f, 302);
        ASSERT_EQ(t303.size(), 24u) << f;
        // The size of the whole image, 12 by 6, comes before the window's origin, 2 and 1.
        EXPECT_EQ(n1::At<int32_t>(t303, 8), 12);
        EXPECT_EQ(n1::At<int32_t>(t303, 12), 6);
        EXPECT_EQ(n1::At<int32_t>(t303, 16), 2);
        EXPECT_EQ(n1::At<int32_t>(t303, 20), 1);
        // Here the window's origin is stored with its sign turned.
        EXPECT_EQ(n1::At<double>(t308, 40), -2);
        EXPECT_EQ(n1::At<double>(t308, 48), -1);
        ASSERT_EQ(t302.size(), 72u);
        // Map projection corners 1, 2, 4, 3; 190 degrees is stored as -170.
        EXPECT_DOUBLE_EQ(n1::At<double>(t302, 8), 41.0);
        EXPECT_DOUBLE_EQ(n1::At<double>(t302, 16), -170.0);
        // A corner takes 16 bytes, latitude and then longitude, from offset 8 on. Offset 40 is
        // therefore the third place and holds corner 4 at 42.1, and offset 56 is the fourth and
        // holds corner 3 at 42.0.
        EXPECT_DOUBLE_EQ(n1::At<double>(t302, 40), 42.1);
        EXPECT_DOUBLE_EQ(n1::At<double>(t302, 56), 42.0);
        EXPECT_EQ(n1::Tag(f, 1000).size(), 170u);
        const auto t1001 = n1::Tag(f, 1001);
        ASSERT_EQ(t1001.size(), 136u);
        // The datum record's axis is in kilometres like every other importer's.
        EXPECT_DOUBLE_EQ(n1::At<double>(t1001, offsetof(DatumParamTag, axisKm)), 6378.137);
        EXPECT_NEAR(n1::At<double>(t1001, offsetof(DatumParamTag, invFlattening)), 298.257223563,
                    1e-6);
        EXPECT_EQ(n1::Tag(f, 307).size(), 168u);
        const auto t309 = n1::Tag(f, 309);
        ASSERT_EQ(t309.size(), 984u);
        const auto* d = reinterpret_cast<const Geocod_Data_Struct*>(t309.data() + 8);
        EXPECT_EQ(d->subset_range_start, 2);
        EXPECT_EQ(d->subset_range_end, 6);
        EXPECT_EQ(d->subset_azimuth_start, 1);
        EXPECT_EQ(d->subset_azimuth_end, 3);
        // The record's axes are kilometres; the product stores metres.
        EXPECT_NEAR(d->semimajor, 6378.137, 1e-3);
        EXPECT_NEAR(d->semiminor, 6356.752, 1e-3);
        const auto t321 = n1::Tag(f, 321);
        // After 12 bytes come 48 bytes per line for all 6 lines of the image, not for the window's
        // 3.
        ASSERT_EQ(t321.size(), 12u + 48 * 6);
        EXPECT_EQ(n1::At<int32_t>(t321, 8), 6);
        // Line 4 is line 1 of granule 1 (3 lines): a third of the way to its last line.
        EXPECT_NEAR(n1::At<double>(t321, 12 + 48 * 4), 41.1 + 0.09 / 2, 1e-9);
        EXPECT_NEAR(n1::At<double>(t321, 12 + 48 * 4 + 40), 12.010 + 0.0005 / 2, 1e-9);
    }
    EXPECT_EQ(messages.Last(), "");
}

// Sigma is the one output asked for, so the count is 1. A null view converts the whole image, and
// a null meter is accepted.
TEST_F(AsarConvert, DecibelsAndAZeroFactorDividesByOne) {
    const std::string in = Product(Options{});
    NoughtChoices c = All(false, 0);
    c.source = 0;
    c.gamma = 0;
    ASSERT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, c, nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(Out()));
    const auto sig = Row(Out("scene(sigma).rdp"), 0, 12);
    ASSERT_EQ(sig.size(), 12u);
    const double a = 20 * kPi / 180;  // column 0 of line 0
    EXPECT_NEAR(sig[0], 10 * std::log10(std::sin(a) * 2), 1e-3);
    // Tags reach the sigma file even without the source image.
    EXPECT_EQ(n1::Tag(Out("scene(sigma).rdp"), 302).size(), 72u);
}

// A call converts one data set, the one its third argument names. With two in the product both get
// their polarisation in the file name, the first as well, so the second call does not overwrite
// the files of the first.
TEST_F(AsarConvert, TwoPolarisationsMakeSixFiles) {
    Options o;
    o.twoMds = true;
    const std::string in = Product(o);
    EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, All(), nullptr), 3);
    EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 2, nullptr, All(), nullptr), 3);
    for (const char* name : {"scene(HH).rdp", "scene(HH_sigma).rdp", "scene(HH_gamma).rdp",
                             "scene(HV).rdp", "scene(HV_sigma).rdp", "scene(HV_gamma).rdp"})
        EXPECT_TRUE(std::filesystem::exists(Out(name))) << name;
    // The fixture stores the data set's number as the imaginary part, so a 2 proves the samples
    // are not those of MDS1. at() throws if the file could not be opened and the row is empty.
    EXPECT_EQ(ComplexRow(Out("scene(HV).rdp"), 0, 1).at(1), 2);  // MDS2's samples
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

// The incidence angles come from the grid, so without one sigma and gamma cannot be computed. The
// conversion reports that and still writes the source image, hence a count of 1 and not 0.
TEST_F(AsarConvert, WithoutAGridNoSigmaOrGamma) {
    Options o;
    o.grid = false;
    const std::string in = Product(o);
    EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, All(), nullptr), 1);
    EXPECT_EQ(messages.Last(),
              "The product has no geolocation grid: sigma and gamma nought are not written");
    EXPECT_TRUE(std::filesystem::exists(Out()));
    EXPECT_FALSE(std::filesystem::exists(Out("scene(sigma).rdp")));
    EXPECT_FALSE(std::filesystem::exists(Out("scene(gamma).rdp")));
    // Tag 321 needs the grid's lines. Tag 302 keeps its full 72 bytes although this product has
    // neither a grid nor a map projection record.
    EXPECT_TRUE(n1::Tag(Out(), 321).empty());
    EXPECT_EQ(n1::Tag(Out(), 302).size(), 72u);
}

// The two granules add up to 5 or 7 lines while the image has 6. Tag 321 has an entry for each
// line, so it is left out, but the conversion goes on and tag 307 is still written.
TEST_F(AsarConvert, GranulesThatDoNotAddUpGiveNoRowTag) {
    for (int off : {-1, 1}) {
        Options o;
        o.linesOff = off;
        const std::string in = Product(o);
        ASSERT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, NoughtChoices{}, nullptr), 1);
        EXPECT_TRUE(n1::Tag(Out(), 321).empty()) << off;
        EXPECT_EQ(n1::Tag(Out(), 307).size(), 168u);
        // Removes the first round's file so that the second round cannot read its tags.
        std::filesystem::remove(Out());
    }
}

// The product differs from the default in its name alone, ASA_IMG for ASA_IMP. The message does
// not stop the conversion: the file is written and lacks tag 309, while the other tags are in
// place.
TEST_F(AsarConvert, ImgProductsGetNoGeocodingRecord) {
    Options o;
    o.product = "\"ASA_IMG_1PNESA20040703_205338_000000182028_00172_12250_0000.N1\"";
    const std::string in = Product(o);
    ASSERT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, NoughtChoices{}, nullptr), 1);
    EXPECT_EQ(messages.Last(), "No information for geocoding");
    EXPECT_TRUE(n1::Tag(Out(), 309).empty());
    for (int id : {1000, 1001, 302, 303, 308, 321, 307}) EXPECT_FALSE(n1::Tag(Out(), id).empty()) << id;
}

TEST_F(AsarConvert, RefusalsWriteNothing) {
    struct Case {
        const char* what;
        Options o;
        CreateViewStruct view;
        size_t cut;  // bytes cut from the end of the file
        const char* message;
    };
    Options narrow;
    narrow.dsrExtra = -8;  // records two samples shorter than LINE_LENGTH
    // The first windows miss by one: 10 + 3 = 13 columns of 12, and 5 + 2 = 7 lines of 6. The
    // window over narrow records fits LINE_LENGTH, so the record's size has to be checked as well
    // as the header's width.
    std::vector<Case> cases = {
        {"window past the width", Options{}, asar_fixture::View(10, 0, 3, 1), 0,
         "The window lies outside the image"},
        {"window past the lines", Options{}, asar_fixture::View(0, 5, 1, 2), 0,
         "The window lies outside the image"},
        {"negative window", Options{}, asar_fixture::View(-1, 0, 2, 2), 0,
         "The window lies outside the image"},
        {"records shorter than the window", narrow, asar_fixture::View(0, 0, 12, 1), 0,
         "The window lies outside the image"},
        {"last record cut short", Options{}, asar_fixture::View(), 5,
         "The file is damaged or cut short: its data lie outside the file"},
    };
    // All outputs are asked for in each case, so a file opened before the checks would show up.
    for (const Case& c : cases) {
        n1::Bytes bytes = asar_fixture::Product(c.o).Build();
        bytes.resize(bytes.size() - c.cut);
        const std::string in = n1::Write(dir.File("bad.N1"), bytes);
        EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, &c.view, All(), nullptr), 0) << c.what;
        EXPECT_EQ(messages.Last(), c.message) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()) ||
                    !std::filesystem::exists(Out()))
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(Out("scene(sigma).rdp"))) << c.what;
    }
    // An annotation data set that runs past the file.
    n1::Builder b = asar_fixture::Product(Options{});
    // sets follows the order of the Add calls, so index 1 is the geolocation grid, after the main
    // parameters. It claims 40 records of 521 bytes, 20840 in all, and holds two.
    b.sets[1].sizeOverride = 521 * 40;
    b.sets[1].count = 40;
    const std::string in = n1::Write(dir.File("grid.N1"), b.Build());
    EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, All(), nullptr), 0);
    EXPECT_EQ(messages.Last(), "The file is damaged or cut short: its data lie outside the file");
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

// The image has 6 lines, so a stop after 2 steps falls among the rows, with all three files begun.
// A cancelled run returns 0, like a refused one.
TEST_F(AsarConvert, ACancelledProgressRemovesEveryOutput) {
    const std::string in = Product(Options{});
    RecordingMeter meter;
    meter.cancelAfter = 2;
    EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, All(), &meter), 0);
    for (const char* name : {"scene.rdp", "scene(sigma).rdp", "scene(gamma).rdp"})
        EXPECT_FALSE(std::filesystem::exists(Out(name))) << name;
}


// A cancellation at any step, while the rows are written or while an output is finished,
// leaves none of the three files.
TEST_F(AsarConvert, ACancellationAtAnyStepRemovesEveryOutput) {
    const std::string in = Product(Options{});
    // A run without cancellation counts the steps, which sets the range the loop below has to
    // cover.
    RecordingMeter whole;
    ASSERT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, All(), &whole), 3);
    ASSERT_GT(whole.steps, 6);  // the rows' steps and then those of finishing
    // The full run's files must go first, or the checks below could find them instead of leftovers
    // of a cancelled run.
    for (const char* name : {"scene.rdp", "scene(sigma).rdp", "scene(gamma).rdp"})
        std::filesystem::remove(Out(name));
    // Every one of the first steps, then about 30 spread over the rest.
    for (int after = 0; after < whole.steps;
         after += after < 10 ? 1 : std::max(1, whole.steps / 30)) {
        // after stays below the full count, so the stop falls inside the run. The stride is held
        // at 1 or more: with fewer than 30 steps the division gives 0 and the loop would not move
        // on.
        RecordingMeter meter;
        meter.cancelAfter = after;
        EXPECT_EQ(AsarToRdp(Out().c_str(), in.c_str(), 1, nullptr, All(), &meter), 0) << after;
        for (const char* name : {"scene.rdp", "scene(sigma).rdp", "scene(gamma).rdp"})
            EXPECT_FALSE(std::filesystem::exists(Out(name))) << name << " after " << after;
    }
}

}  // namespace
