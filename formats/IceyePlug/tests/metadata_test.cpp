#include <gtest/gtest.h>

#include <cmath>

#include "IceyeFormat.h"
#include "IceyeImage.h"
#include "IceyeMetadata.h"
#include "IceyeTime.h"
#include "IceyeUnit.h"
#include "TempDir.h"
#include "product_fixture.h"

using namespace iceye;

namespace {

MetadataDocument Doc(const std::string& body) {
    return ParseMetadataText("<?xml version=\"1.0\"?><Metadata>" + body + "</Metadata>");
}

TEST(IceyeMetadata, ValuesAreReadBelowTheMetadataElement) {
    const MetadataDocument doc =
        Doc("<number_of_range_samples>7424</number_of_range_samples><look_side>right</look_side>"
            "<Orbit_State_Vectors><count>2</count><orbit_vector><posX>1.5</posX></orbit_vector>"
            "<orbit_vector><posX>-2e3</posX></orbit_vector></Orbit_State_Vectors>");
    EXPECT_EQ(StringToInt(GetMetadataString(doc, "number_of_range_samples")), 7424);
    EXPECT_EQ(GetMetadataString(doc, "look_side"), "right");
    EXPECT_EQ(StringToDouble(GetMetadataString(doc, "Orbit_State_Vectors.orbit_vector[1].posX")),
              -2000.0);
    EXPECT_EQ(GetMetadataString(doc, "missing"), "");
    EXPECT_EQ(StringToInt(GetMetadataString(doc, "missing")), 0);
    double v = 5;
    EXPECT_FALSE(MetadataNumber(doc, "look_side", v));
    EXPECT_FALSE(MetadataNumber(doc, "missing", v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(ParseNumberList("7424 1 37.42 -6.21 99"),
              (std::vector<double>{7424, 1, 37.42, -6.21}));
    EXPECT_EQ(ParseNumberList("1 x 3"), (std::vector<double>{1}));
}

TEST(IceyeMetadata, LabelsBecomeKeys) {
    EXPECT_EQ(Format::MetadataKey("Look Side"), "look_side");
    EXPECT_EQ(Format::MetadataKey("Acquisition start UTC"), "acquisition_start_utc");
    EXPECT_EQ(Format::MetadataKey("Ellipsoid Designator"), "geo_ref_system");
}

TEST(IceyeMetadata, UnreadableFilesGiveNoReader) {
    TempDir dir;
    EXPECT_EQ(CreateFormat(dir.File("missing.xml")), nullptr);
    EXPECT_EQ(CreateFormat(dir.Write("empty.xml", "")), nullptr);
    EXPECT_EQ(CreateFormat(dir.Path().string()), nullptr);  // a folder
    // A damaged document still gives a reader; what is missing reads as 0.
    auto reader = CreateFormat(dir.Write("cut.xml", "<Metadata><number_of_range_samples>12"));
    ASSERT_NE(reader, nullptr);
    EXPECT_GE(reader->GetWidth(), 0);
    EXPECT_EQ(reader->GetHeight(), 0);
}

TEST(IceyeTime, DayNumbersCountFrom1900AndFollowTheGregorianRule) {
    struct Case {
        const char* text;
        int day;
        double seconds;
    };
    const Case cases[] = {
        {"1900-01-01T00:00:00", 1, 0},
        {"1900-03-01T00:00:00", 60, 0},  // 1900 is no leap year
        {"2000-03-01T00:00:00", 36585, 0},
        {"2021-04-27T21:51:27.093640", 44312, 78687.09364},
        {"2100-03-01T12:00:00", 73109, 43200},  // nor is 2100
        {"2024-12-31T23:59:59.5", 45656, 86399.5},
        {"garbage", 1, 0},
    };
    for (const auto& c : cases) {
        const UtcDateTime t = ParseUtcDateTime(c.text);
        EXPECT_EQ(t.dayNumber, c.day) << c.text;
        EXPECT_NEAR(t.secondsOfDay, c.seconds, 1e-6) << c.text;
    }
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_TRUE(IsLeapYear(2024));
}

TEST(IceyeTypes, TheTypeIsTheOneTheImageUnitWrites) {
    struct Case {
        const char* level;
        const char* precision;
        int type;
    };
    // No HDF5 file beside these documents: SLC types come from the precision.
    const Case cases[] = {
        {"SLC", "float32", 9}, {"SLC", "int16", 14}, {"GRD", "float32", 7}, {"GRD", "uint16", 3}};
    for (const auto& c : cases) {
        const MetadataDocument doc =
            Doc(std::string("<product_level>") + c.level + "</product_level><sample_precision>" +
                c.precision + "</sample_precision>");
        EXPECT_EQ(ImageTypeOf(doc), c.type) << c.level << " " << c.precision;
    }
}

TEST(IceyeTypes, AnSlcTypeFollowsTheStoredSamples) {
    SKIP_WITHOUT_SAMPLE();
    TempDir dir;
    auto reader = CreateFormat(iceye_test::MakeProduct(dir));
    ASSERT_NE(reader, nullptr);
    // The metadata says int16, the data sets hold 32-bit floats.
    EXPECT_EQ(reader->GetDataType(), 9);
    EXPECT_EQ(reader->GetWidth(), 20);
    EXPECT_EQ(reader->GetHeight(), 20);
}

TEST(IceyeIncidence, ThePolynomialPassesThroughNearCentreAndFar) {
    for (int n : {20, 21, 7424, 3}) {
        const MetadataDocument doc =
            Doc("<number_of_range_samples>" + std::to_string(n) +
                "</number_of_range_samples><incidence_near>31.698124857246469</incidence_near>"
                "<incidence_center>30.5</incidence_center><incidence_far>32.208819936210446"
                "</incidence_far>");
        const IncidencePolynomial p = MakeIncidencePolynomial(doc);
        const int a = n - 1, e = a / 2;
        EXPECT_NEAR(p(0), 31.698124857246469, 1e-9) << n;
        EXPECT_NEAR(p(e), 30.5, 1e-9) << n;
        EXPECT_NEAR(p(a), 32.208819936210446, 1e-9) << n;
    }
    const IncidencePolynomial one = MakeIncidencePolynomial(Doc(
        "<number_of_range_samples>1</number_of_range_samples><incidence_near>20</incidence_near>"));
    EXPECT_EQ(one(0), 20);
}

TEST(IceyeRadiometry, GrdSamplesAreSigmaScaledAmplitudes) {
    // sigma0 = K A^2, beta0 = sigma0 / sin(theta); zero stays zero.
    EXPECT_NEAR(GrdSigmaDb(1000, 3.939204325311276e-08),
                10 * std::log10(1e6 * 3.939204325311276e-08), 1e-12);
    EXPECT_NEAR(GrdBetaDb(1000, 3.939204325311276e-08, 30),
                10 * std::log10(1e6 * 3.939204325311276e-08 / 0.5), 1e-9);
    EXPECT_EQ(GrdSigmaDb(0, 1), 0);
    EXPECT_EQ(GrdBetaDb(0, 1, 30), 0);
    EXPECT_EQ(PowerToDb(0), 0);
    EXPECT_NEAR(PowerToDb(100), 20, 1e-12);
}

TEST(IceyeWindow, TheConvertedWindowLiesInTheImage) {
    const Subset whole{0, 0, 0, 0};
    Window w = EffectiveWindow(&whole, 20, 10);
    EXPECT_EQ(w.width, 20);
    EXPECT_EQ(w.height, 10);
    const Subset past{15, -3, 10, 0};
    w = EffectiveWindow(&past, 20, 10);
    EXPECT_EQ(w.x, 15);
    EXPECT_EQ(w.y, 0);
    EXPECT_EQ(w.width, 5);
    EXPECT_EQ(w.height, 1);
    w = EffectiveWindow(nullptr, 20, 10);
    EXPECT_EQ(w.width, 20);
}

}  // namespace
