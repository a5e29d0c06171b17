#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "IceyeFormat.h"
#include "IceyeTime.h"
#include "IceyeUnit.h"
#include "MemoryMapRDP.h"
#include "RecordingMeter.h"
#include "product_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

using namespace iceye;
using namespace iceye_test;

namespace {

// The fixture's values, worked out by hand.
constexpr double kStartDay = 44312;          // 2021-04-27, 1900-01-01 being day 1
constexpr double kStartSec = 78687.09364;    // 21:51:27.093640
constexpr double kDuration = 0.762953;       // to 21:51:27.856593
constexpr double kPrf = 36909.214541622809;  // processing_prf
constexpr double kWavelength = 299792458.0 / 9650000000.0;

class Conversion : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_SAMPLE(); }
    // Converts one unit of the product made of xml; returns the output path.
    std::string Convert(const std::string& kind, Subset window,
                        const std::string& xml = FixtureXml(), CMeterInfoBase* progress = nullptr) {
        const std::string input = MakeProduct(dir, xml);
        MetadataDocument doc = LoadMetadataDocument(input);
        const std::string out = dir.File(kind + ".rdp");
        Output_unit unit(kind, 1, out, kind, doc);
        RecordingMeter meter;
        unit.Convert(&window, progress ? progress : &meter);
        return out;
    }
    TempDir dir;
};

TEST_F(Conversion, TheImageUnitWritesTheSamplesAndTheTagsOfTheProduct) {
    const std::string out = Convert("image", Subset{0, 0, 0, 0});
    ASSERT_TRUE(std::filesystem::exists(out));

    const auto t0 = Tag(out, 0, 24);
    ASSERT_EQ(t0.size(), 24u);
    EXPECT_EQ(At<int32_t>(t0, 4), 20);
    EXPECT_EQ(At<int32_t>(t0, 8), 20);
    EXPECT_EQ(At<int32_t>(t0, 12), 9);  // complex float, as stored

    const auto t303 = Tag(out, 303, 24);
    ASSERT_FALSE(t303.empty());
    EXPECT_EQ(At<int32_t>(t303, 8), 20);
    EXPECT_EQ(At<int32_t>(t303, 12), 20);
    EXPECT_EQ(At<int32_t>(t303, 16), 0);

    const auto t308 = Tag(out, 308, 56);
    ASSERT_FALSE(t308.empty());
    EXPECT_EQ(At<double>(t308, 8), 1.0);
    EXPECT_EQ(At<double>(t308, 16), 0.0);
    EXPECT_EQ(At<double>(t308, 32), 1.0);

    const auto t1000 = Tag(out, 1000, 170);
    ASSERT_FALSE(t1000.empty());
    EXPECT_EQ(At<int32_t>(t1000, 0), 170);
    EXPECT_EQ(TextAt(t1000, 8, 50), "Geographic");

    const auto t1001 = Tag(out, 1001, 136);
    ASSERT_FALSE(t1001.empty());
    EXPECT_EQ(TextAt(t1001, 8, 50), "WGS 84");
    EXPECT_EQ(TextAt(t1001, 58, 50), "WGS 84");
    EXPECT_EQ(At<double>(t1001, 108), 6378.137);
    EXPECT_EQ(At<double>(t1001, 116), 298.2572201434322);

    const auto t302 = Tag(out, 302, 72);
    ASSERT_FALSE(t302.empty());
    EXPECT_EQ(At<double>(t302, 8), 37.417000636684676);   // first near: latitude
    EXPECT_EQ(At<double>(t302, 16), -6.281848390805413);  // and longitude
    EXPECT_EQ(At<double>(t302, 24), 37.426459308597138);
    EXPECT_EQ(At<double>(t302, 64), -6.227300502306365);  // last far longitude

    const auto t307 = Tag(out, 307, 168);
    ASSERT_FALSE(t307.empty());
    EXPECT_EQ(TextAt(t307, 8, 50), "Image");
    EXPECT_EQ(TextAt(t307, 58, 50), "ICEYE");
    EXPECT_EQ(TextAt(t307, 108, 10), "1A");
    EXPECT_EQ(TextAt(t307, 118, 50), "SLC");

    const auto t305 = Tag(out, 305, 284);
    ASSERT_FALSE(t305.empty());
    EXPECT_EQ(At<int32_t>(t305, 0), 284);
    EXPECT_EQ(At<double>(t305, 52), 358148331.29232621);
    EXPECT_DOUBLE_EQ(At<double>(t305, 60), kWavelength);
    EXPECT_EQ(At<uint64_t>(t305, 68), ~0ull);
    EXPECT_EQ(At<int32_t>(t305, 128), 1);
    EXPECT_EQ(At<double>(t305, 176), kPrf);
    EXPECT_EQ(At<int32_t>(t305, 200), 81);
    EXPECT_DOUBLE_EQ(At<double>(t305, 268), 0.19142525627706425);
    EXPECT_DOUBLE_EQ(At<double>(t305, 276), 0.41853113892537552);
    EXPECT_EQ(At<int32_t>(t305, 8), 0);  // the times stay empty
}

TEST_F(Conversion, TheGeocodingRecordHoldsTheFrameAndSixVectorsAfterItsStart) {
    const std::string out = Convert("image", Subset{0, 0, 0, 0});
    const auto g = Tag(out, 309, 984);
    ASSERT_EQ(g.size(), 984u);
    EXPECT_EQ(At<int32_t>(g, 0), 984);
    EXPECT_EQ(At<double>(g, 8), kStartDay);
    EXPECT_NEAR(At<double>(g, 16), kStartSec, 1e-9);
    EXPECT_NEAR(At<double>(g, 24), kDuration, 1e-9);
    EXPECT_EQ(At<double>(g, 40), kPrf);
    EXPECT_EQ(At<double>(g, 48), 358148331.29232621);
    EXPECT_EQ(At<double>(g, 56), -1.0);  // right looking
    EXPECT_DOUBLE_EQ(At<double>(g, 64), kWavelength);
    EXPECT_EQ(At<double>(g, 72), 1.5707963267948966);
    EXPECT_EQ(At<int32_t>(g, 80), 20);
    EXPECT_EQ(At<int32_t>(g, 84), 20);
    EXPECT_DOUBLE_EQ(At<double>(g, 88), 0.19142525627706425 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 96), 0.41853113892537552 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 104), 0.004147432745721746 * 299792.458 * 0.5);
    EXPECT_EQ(At<int32_t>(g, 112), 0);
    EXPECT_EQ(At<int32_t>(g, 168), 1);
    EXPECT_EQ(At<int32_t>(g, 172), 1);
    EXPECT_EQ(At<int32_t>(g, 176), 0);  // the whole frame
    EXPECT_EQ(At<double>(g, 184), 0.0);
    EXPECT_EQ(At<double>(g, 192), 19.0);
    EXPECT_EQ(At<double>(g, 208), 19.0);
    // Vectors every 0.1 s from 21:51:24.0: the first after 27.09364 is number 31 (27.1 s).
    EXPECT_EQ(At<double>(g, 216), kStartDay);
    EXPECT_NEAR(At<double>(g, 224), 78687.1, 1e-9);
    EXPECT_NEAR(At<double>(g, 232), 0.1, 1e-9);
    EXPECT_NEAR(At<double>(g, 240), 0.1, 1e-9);
    EXPECT_EQ(At<int32_t>(g, 252), 81);
    EXPECT_DOUBLE_EQ(At<double>(g, 400), 5460289.2552669346 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 408), -924076.71610085713 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 424), -4693.905648637754 / 1000);
    EXPECT_DOUBLE_EQ(At<double>(g, 448), kStartDay);
    EXPECT_NEAR(At<double>(g, 456), (kStartDay - 1) * 86400 + 78687.1, 1e-6);
    EXPECT_NEAR(At<double>(g, 400 + 72 * 5 + 56), (kStartDay - 1) * 86400 + 78687.6, 1e-6);
    EXPECT_EQ(At<double>(g, 832), 6378.137);
    EXPECT_EQ(At<double>(g, 840), 6356.752314);
    EXPECT_DOUBLE_EQ(At<double>(g, 848), 110.74176025390625 / 1000);
    EXPECT_EQ(At<int32_t>(g, 856), 0);
}

TEST_F(Conversion, AWindowIsCutFromItsOwnColumnsAndFlaggedAsASubset) {
    const std::string whole = Convert("image", Subset{0, 0, 0, 0});
    const std::string part = dir.File("part.rdp");
    {
        MetadataDocument doc = LoadMetadataDocument(dir.File(kStem + ".xml"));
        Output_unit unit("image", 1, part, "image", doc);
        const Subset w{5, 3, 10, 4};
        RecordingMeter meter;
        unit.Convert(&w, &meter);
        EXPECT_EQ(meter.text, "Export ICEYE dataset to RDP");
    }
    CMemoryMapRDP a, b;
    ASSERT_EQ(a.iRDPOpenAndLoad(whole.c_str()), 0);
    ASSERT_EQ(b.iRDPOpenAndLoad(part.c_str()), 0);
    ASSERT_EQ(b.iGetW(), 10);
    ASSERT_EQ(b.iGetH(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c) {
            const auto* pa = static_cast<const float*>(a.pGetRow(3 + r)) + 2 * (5 + c);
            const auto* pb = static_cast<const float*>(b.pGetRow(r)) + 2 * c;
            ASSERT_EQ(pa[0], pb[0]);
            ASSERT_EQ(pa[1], pb[1]);
        }
    const auto g = Tag(part, 309, 984);
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(At<int32_t>(g, 176), 1);
    EXPECT_EQ(At<double>(g, 184), 5.0);
    EXPECT_EQ(At<double>(g, 192), 14.0);
    EXPECT_EQ(At<double>(g, 200), 3.0);
    EXPECT_EQ(At<double>(g, 208), 6.0);
    const auto t303 = Tag(part, 303, 24);
    EXPECT_EQ(At<int32_t>(t303, 16), 5);
    EXPECT_EQ(At<int32_t>(t303, 20), 3);
    const auto t308 = Tag(part, 308, 56);
    EXPECT_EQ(At<double>(t308, 40), -5.0);
    EXPECT_EQ(At<double>(t308, 48), -3.0);
}

#ifdef DARUR_HAVE_GDAL
// The samples as GDAL reads them from the same data set.
std::vector<float> GdalSet(const std::string& set) {
    GDALAllRegister();
    const std::string name = "HDF5:\"" + SampleH5() + "\"://" + set;
    GDALDatasetH ds = GDALOpen(name.c_str(), GA_ReadOnly);
    if (!ds) return {};
    std::vector<float> v(400);
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, 20, 20, v.data(), 20, 20,
                                  GDT_Float32, 0, 0);
    GDALClose(ds);
    return e == CE_None ? v : std::vector<float>{};
}
#endif

TEST_F(Conversion, PixelsMatchGdalsReadingOfTheDataSets) {
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL is not installed: the pixels are not compared");
#else
    const std::vector<float> i = GdalSet("s_i"), q = GdalSet("s_q");
    DARUR_NEEDS_INSTALLED(!(i.empty() || q.empty()), "GDAL cannot read the HDF5 data sets");
    const std::string image = Convert("image", Subset{0, 0, 0, 0});
    const std::string beta = Convert("beta", Subset{0, 0, 0, 0});
    const std::string sigma = Convert("sigma", Subset{0, 0, 0, 0});
    CMemoryMapRDP m, bm, sm;
    ASSERT_EQ(m.iRDPOpenAndLoad(image.c_str()), 0);
    ASSERT_EQ(bm.iRDPOpenAndLoad(beta.c_str()), 0);
    ASSERT_EQ(sm.iRDPOpenAndLoad(sigma.c_str()), 0);
    ASSERT_EQ(bm.iGetType(), 7);
    const double k = 6.5880951177055681e-07;
    const MetadataDocument doc = LoadMetadataDocument(dir.File(kStem + ".xml"));
    const IncidencePolynomial theta = MakeIncidencePolynomial(doc);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            const float* p = static_cast<const float*>(m.pGetRow(r)) + 2 * c;
            const size_t n = static_cast<size_t>(r * 20 + c);
            ASSERT_EQ(p[0], i[n]) << r << "," << c;
            ASSERT_EQ(p[1], q[n]) << r << "," << c;
            const double power = double(i[n]) * i[n] + double(q[n]) * q[n];
            const double b = power == 0 ? 0 : 10 * std::log10(power * k);
            const double s =
                power == 0 ? 0 : 10 * std::log10(power * k * std::sin(theta(c) * M_PI / 180));
            ASSERT_NEAR(static_cast<const float*>(bm.pGetRow(r))[c], b, 1e-4);
            ASSERT_NEAR(static_cast<const float*>(sm.pGetRow(r))[c], s, 1e-4);
        }
#endif
}

TEST_F(Conversion, LookSideLeftIsPlusOne) {
    const std::string out =
        Convert("image", Subset{}, WithValue(FixtureXml(), "look_side", "left"));
    EXPECT_EQ(At<double>(Tag(out, 309, 984), 56), 1.0);
}

TEST_F(Conversion, WithoutACalibrationFactorBetaAndSigmaAreNotWritten) {
    const std::string xml = Without(FixtureXml(), "calibration_factor");
    EXPECT_FALSE(std::filesystem::exists(Convert("beta", Subset{}, xml)));
    EXPECT_FALSE(std::filesystem::exists(Convert("sigma", Subset{}, xml)));
    EXPECT_FALSE(std::filesystem::exists(
        Convert("beta", Subset{}, WithValue(FixtureXml(), "calibration_factor", "-1"))));
    EXPECT_TRUE(std::filesystem::exists(Convert("image", Subset{}, xml)));
}

TEST_F(Conversion, ACancelLeavesNoOutput) {
    RecordingMeter meter;
    meter.cancelAfter = 5;  // during the rows
    const std::string out = Convert("image", Subset{}, FixtureXml(), &meter);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Conversion, DataSetsSmallerThanTheMetadataSaysAreNotReadPastTheirEnd) {
    std::string xml = WithValue(FixtureXml(), "number_of_range_samples", "4000");
    xml = WithValue(xml, "number_of_azimuth_samples", "3000");
    EXPECT_FALSE(std::filesystem::exists(Convert("image", Subset{}, xml)));
    EXPECT_FALSE(std::filesystem::exists(Convert("image", Subset{10, 10, 20, 20}, xml)));
    // A window inside the sets still converts.
    EXPECT_TRUE(std::filesystem::exists(Convert("image", Subset{2, 2, 5, 5}, xml)));
}

TEST_F(Conversion, FewerThanSixStateVectorsGiveNoGeocodingRecord) {
    std::string xml = FixtureXml();
    const size_t first = xml.find("<orbit_vector>");
    size_t end = first;
    for (int i = 0; i < 5; ++i) end = xml.find("</orbit_vector>", end) + 15;
    const size_t close = xml.find("</Orbit_State_Vectors>");
    xml.erase(end, close - end);
    const std::string out = Convert("image", Subset{}, xml);
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_TRUE(Tag(out, 309, 984).empty());
    EXPECT_FALSE(Tag(out, 305, 284).empty());
}

TEST(StateVectors, TheFirstVectorIsChosenByFullTimeAcrossMidnight) {
    std::string body = "<Orbit_State_Vectors><count>10</count>";
    // Vectors every second from 23:59:58, into the next day.
    const char* const times[10] = {
        "2021-12-31T23:59:58", "2021-12-31T23:59:59", "2022-01-01T00:00:00", "2022-01-01T00:00:01",
        "2022-01-01T00:00:02", "2022-01-01T00:00:03", "2022-01-01T00:00:04", "2022-01-01T00:00:05",
        "2022-01-01T00:00:06", "2022-01-01T00:00:07"};
    for (const char* t : times)
        body += std::string("<orbit_vector><time>") + t + "</time></orbit_vector>";
    body += "</Orbit_State_Vectors>";
    const MetadataDocument doc = ParseMetadataText("<Metadata>" + body + "</Metadata>");
    // A frame that starts at 23:59:58.5 takes the vector of 23:59:59, not the first one
    // of the new day whose seconds of day are small.
    const UtcDateTime start = ParseUtcDateTime("2021-12-31T23:59:58.5");
    EXPECT_EQ(FirstStateVector(doc, start), 1);
    // After the last vectors: moved back so that six follow.
    EXPECT_EQ(FirstStateVector(doc, ParseUtcDateTime("2022-01-01T00:00:06")), 4);
    const MetadataDocument few = ParseMetadataText(
        "<Metadata><Orbit_State_Vectors><count>900</count><orbit_vector><time>2021-01-01T00:00:00"
        "</time></orbit_vector></Orbit_State_Vectors></Metadata>");
    EXPECT_EQ(FirstStateVector(few, UtcDateTime{}), -1);
}

TEST(ProductTag, GrdProductsAreLevel1B) {
    const MetadataDocument doc = ParseMetadataText(
        "<Metadata><product_level>GRD</product_level><sample_precision>uint16</sample_precision>"
        "</Metadata>");
    const Bytes t = ProductTag(doc);
    EXPECT_EQ(TextAt(t, 108, 10), "1B");
    EXPECT_EQ(TextAt(t, 118, 50), "GRD");
    EXPECT_EQ(ImageTypeOf(doc), 3);
}

}  // namespace
